// Colour-map operations, copying and optimising pictures.
#include <algorithm>
#include <numeric>

#include "gif/gifextensions.h"
#include "gif/gifpicture.h"

namespace nv::gif {

// ---- Colour maps -------------------------------------------------------------------

void TGIFColorMap::CopyFrom(const TGIFColorMap& other) {
    colors_ = other.colors_;
    capacity_ = other.capacity_;
    sorted_ = other.sorted_;
}

// Reuses an existing entry, so adding the same colour twice does not grow the map; with
// duplicates, IndexOf picks the first match on a sorted map and the last otherwise.
int TGIFColorMap::AddUnique(TGIFColor c) {
    const int i = IndexOf(c);
    return i >= 0 ? i : Add(c);
}

// Later entries shift down by one; pixel data referring to them is not remapped here.
void TGIFColorMap::Delete(int index) {
    if (index < 0 || index >= Count()) throw GIFException("Invalid color index");
    colors_.erase(colors_.begin() + index);
}

// A bad index only warns through the owning item and falls back to entry 0; only an empty table
// throws.
TGIFColor TGIFColorMap::Color(int index) const {
    if (colors_.empty()) throw GIFException("Color table is empty");
    if (index < 0 || index >= Count()) {
        if (const TGIFItem* owner = Owner()) owner->Warning(1, "Invalid color index");
        index = 0;
    }
    return colors_[static_cast<size_t>(index)];
}


// Each entry is four bytes in blue, green, red order, hence the reversed offsets: entry 1 takes
// red from table[6], green from table[5] and blue from table[4]. Reading stops at 256 because Add
// throws beyond that.
void TGIFColorMap::ImportDIBColors(const std::uint8_t* table, int count) {
    Clear();
    for (int i = 0; i < count && i < 256; ++i) Add(TGIFColor{table[4 * i + 2], table[4 * i + 1], table[4 * i]});
}

// Orders entries by falling pixel use over every sub-image drawing with this map, remaps their
// pixels, then drops trailing unused entries. Example: uses {0:5, 1:0, 2:9} give order {2,0,1},
// remap 2→0, 0→1, 1→2, and used 2, so the unused colour is cut.
void TGIFColorMap::Optimize() {
    if (Count() <= 1) return;
    const std::vector<TGIFSubImage*> users = Users();
    // Indexed by pixel byte, so all 256 values fit even when the map is shorter.
    std::vector<std::uint64_t> use(256, 0);
    for (const TGIFSubImage* sub : users)
        for (std::uint8_t p : sub->Data) ++use[p];
    std::vector<int> order(static_cast<size_t>(Count()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return use[static_cast<size_t>(a)] > use[static_cast<size_t>(b)]; });
    // stable_sort keeps ties in place, so an unchanged order means the map is already arranged by
    // use and nothing is rewritten.
    if (std::is_sorted(order.begin(), order.end())) return;

    std::array<std::uint8_t, 256> remap{};
    // Values beyond Count() map to themselves.
    for (int i = 0; i < 256; ++i) remap[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i);
    std::vector<TGIFColor> sorted;
    int used = 0;
    for (int i = 0; i < Count(); ++i) {
        const int old = order[static_cast<size_t>(i)];
        remap[static_cast<size_t>(old)] = static_cast<std::uint8_t>(i);
        sorted.push_back(colors_[static_cast<size_t>(old)]);
        if (use[static_cast<size_t>(old)] > 0) used = i + 1;
    }
    for (TGIFSubImage* sub : users) {
        for (std::uint8_t& p : sub->Data) p = remap[p];
        // Remapped even when transparency is off, so the index keeps naming the same colour.
        if (sub->GraphicControlExtension) {
            auto& t = sub->GraphicControlExtension->TransparentColorIndex;
            t = remap[t];
        }
        sub->Changed();
    }
    // A transparent index beyond the used entries must stay inside the map.
    for (const TGIFSubImage* sub : users)
        if (sub->Transparent()) used = std::max(used, sub->GraphicControlExtension->TransparentColorIndex + 1);
    // At least one entry stays even when no pixel uses any.
    sorted.resize(static_cast<size_t>(std::max(used, 1)));
    colors_ = std::move(sorted);
    sorted_ = true;
}

const TGIFItem* TGIFGlobalColorMap::Owner() const { return header_; }

// Only frames without a local map draw with the global map, so only they count toward its use.
std::vector<TGIFSubImage*> TGIFGlobalColorMap::Users() const {
    std::vector<TGIFSubImage*> users;
    if (header_ && header_->Image())
        for (const auto& sub : header_->Image()->Images)
            if (sub->ColorMap.Count() == 0) users.push_back(sub.get());
    return users;
}

const TGIFItem* TGIFLocalColorMap::Owner() const { return sub_; }

std::vector<TGIFSubImage*> TGIFLocalColorMap::Users() const { return {sub_}; }

// ---- Copying -----------------------------------------------------------------------

int TGIFSubImage::Delay() const { return GraphicControlExtension ? GraphicControlExtension->Delay : 0; }

// Clear resets GraphicControlExtension, so AddExtension points it at this image's own first cloned
// graphic control, not the source's.
void TGIFSubImage::CopyFrom(const TGIFSubImage& other) {
    Clear();
    Separator = other.Separator;
    Left = other.Left;
    Top = other.Top;
    Packed = other.Packed;
    width_ = other.width_;
    height_ = other.height_;
    ColorMap.CopyFrom(other.ColorMap);
    Data = other.Data;
    for (const auto& ext : other.Extensions) AddExtension(ext->Clone(this));
}

void TGifPicture::Assign(const TGifPicture& source) {
    // Without this, Clear would wipe the source before copying.
    if (&source == this) return;
    Clear();
    // The copy reports through the source's events while it runs.
    const ProgressEvent ownProgress = OnProgress;
    const auto ownWarning = OnWarning;
    OnProgress = source.OnProgress;
    OnWarning = source.OnWarning;
    try {
        Header.Width = source.Header.Width;
        Header.Height = source.Header.Height;
        Header.Packed = source.Header.Packed;
        Header.Background = source.Header.Background;
        Header.AspectRatio = source.Header.AspectRatio;
        Header.ColorMap.CopyFrom(source.Header.ColorMap);
        Settings = source.Settings;
        const int n = static_cast<int>(source.Images.size());
        for (int i = 0; i < n; ++i) {
            auto sub = std::make_unique<TGIFSubImage>(this);
            sub->CopyFrom(*source.Images[static_cast<size_t>(i)]);
            Images.push_back(std::move(sub));
            Progress(ProgressStage::Running, (i + 1) * 100 / n, "Copying...");
        }
        Progress(ProgressStage::Ending, 100, "Copying...");
    } catch (...) {
        Progress(ProgressStage::Ending, 0, "Copying...");
        OnProgress = ownProgress;
        OnWarning = ownWarning;
        throw;
    }
    OnProgress = ownProgress;
    OnWarning = ownWarning;
    Changed();
}

// ---- Size optimisation ----------------------------------------------------------------

void TGifPicture::Optimize() {
    Progress(ProgressStage::Starting, 0, "Optimizing...");
    // Colour maps are remapped first, so the transparency check below compares against the new
    // indices.
    Header.ColorMap.Optimize();
    for (const auto& sub : Images) sub->ColorMap.Optimize();
    // Transparency that no pixel uses.
    for (const auto& sub : Images)
        if (sub->Transparent() && !sub->Empty() &&
            std::find(sub->Data.begin(), sub->Data.end(), sub->GraphicControlExtension->TransparentColorIndex) == sub->Data.end())
            sub->GraphicControlExtension->SetTransparent(false);
    // Frames without pixels give their delay to the frame before and go.
    for (size_t i = 1; i < Images.size();) {
        TGIFSubImage& sub = *Images[i];
        TGIFSubImage& before = *Images[i - 1];
        // A frame with no pixels whose only extension is its graphic control adds its delay,
        // capped at 0xFFFF, to the frame before and is erased. i stays put after an erase, so
        // consecutive such frames fold into the same earlier frame: delays 10, 20, 30 with the
        // last two delay-only become one frame of 60. Frame 0 is never removed.
        const bool onlyDelay = sub.Empty() && sub.GraphicControlExtension && sub.ExtensionCount() == 1;
        if (onlyDelay && before.GraphicControlExtension) {
            before.GraphicControlExtension->Delay =
                static_cast<std::uint16_t>(std::min(0xFFFF, before.Delay() + sub.Delay()));
            Images.erase(Images.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
    Changed();
    Progress(ProgressStage::Ending, 100, "Optimizing...");
}


}  // namespace nv::gif
