/*
 * Reads and writes the GIF extension blocks that sit between frames: each block is the "!"
 * introducer, a label byte and a body that ends in a run of length-prefixed sub-blocks. When
 * reading, CreateExtensionFor peeks at the label and, for application blocks, at the identifier,
 * picks a class from the registries and rewinds, so the chosen object's LoadFromStream reads the
 * block again from its introducer. A label no registry knows is left to SkipExtension. Clone
 * copies an extension and binds the copy to another frame.
 */
#include "gif/gifextensions.h"

#include <functional>

namespace nv::gif {

namespace {

// Writes a 16-bit value low byte first, as GIF stores every word: 0x1234 becomes 34 12.
void PutWord(ByteStream& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Reads a little-endian word back: bytes 34 12 give 0x1234.
std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

using Factory = std::function<std::unique_ptr<TGIFExtension>(TGIFSubImage*)>;

// Factory for class T that makes a new instance for the given frame on each call.
template <class T>
Factory Make() {
    return [](TGIFSubImage* s) { return std::make_unique<T>(s); };
}

struct LabelEntry {
    std::uint8_t label;
    Factory create;
};

struct AppEntry {
    std::string identifier, authentication;
    Factory create;
};

// Searched from the last entry to the first, so a later registration wins.
const std::vector<LabelEntry>& ExtensionRegistry() {
    static const std::vector<LabelEntry> list = {
        {kLabelPlainText, Make<TGIFTextExtension>()},
        {kLabelGraphicControl, Make<TGIFGraphicControlExtension>()},
        {kLabelComment, Make<TGIFCommentExtension>()},
        {kLabelApplication, Make<TGIFUnknownAppExtension>()},
    };
    return list;
}

// Application blocks refined by identifier and authentication code. Both names use the loop class,
// and LoadBody overwrites the identifier that its constructor sets, so an "ANIMEXTS" block is
// written back as "ANIMEXTS".
const std::vector<AppEntry>& AppExtensionRegistry() {
    static const std::vector<AppEntry> list = {
        {"NETSCAPE", "2.0", Make<TGIFAppExtNSLoop>()},
        {"ANIMEXTS", "1.0", Make<TGIFAppExtNSLoop>()},
    };
    return list;
}

template <class T>
std::unique_ptr<TGIFExtension> CloneAs(const T& self, TGIFSubImage* owner) {
    auto c = std::make_unique<T>(self);
    c->Rebind(owner);
    return c;
}

}  // namespace

// Splits bytes into sub-blocks of at most 255 bytes, each with a length byte before it: 300 bytes
// become a block of 255 and one of 45. It writes no terminator, and an empty string writes
// nothing, so callers add the closing 0.
void WriteSubBlocks(const std::string& bytes, ByteStream& out) {
    for (std::size_t i = 0; i < bytes.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, bytes.size() - i);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), bytes.begin() + static_cast<long>(i), bytes.begin() + static_cast<long>(i + n));
    }
}

// Collects sub-blocks until the zero terminator; a negative return at the end of data also ends
// the walk. Each sub-block comes back as its own string, so a line written longer than 255 bytes
// reads back in pieces.
std::vector<std::string> ReadSubBlocks(GifInputStream& in) {
    std::vector<std::string> blocks;
    for (;;) {
        const int n = in.ReadByte();
        if (n <= 0) break;
        std::string b(static_cast<std::size_t>(n), '\0');
        in.ReadExact(reinterpret_cast<std::uint8_t*>(b.data()), b.size());
        blocks.push_back(std::move(b));
    }
    return blocks;
}

// A null frame is allowed and gives an extension with no owning picture.
TGIFExtension::TGIFExtension(TGIFSubImage* subImage)
    : TGIFItem(subImage ? subImage->Image() : nullptr), subImage_(subImage) {}

void TGIFExtension::SaveToStream(ByteStream& out) {
    out.push_back(kExtensionIntroducer);
    out.push_back(Label());
    // SaveBody writes everything after the label, including any sub-blocks and their terminator.
    SaveBody(out);
}

// Reads again the introducer and label that CreateExtensionFor rewound over, and checks that the
// label fits this class.
void TGIFExtension::LoadFromStream(GifInputStream& in) {
    if (in.ReadByte() != kExtensionIntroducer) throw GIFException("Invalid extension introducer");
    if (in.ReadByte() != Label()) throw GIFException("Internal error: Extension Instance does not match Extension Label");
    LoadBody(in);
}

// ---- Graphic control ----------------------------------------------------------

void TGIFGraphicControlExtension::SetTransparent(bool t) {
    // Bit 0 of Packed holds the transparency flag; the frame is told through Changed.
    Packed = static_cast<std::uint8_t>(t ? (Packed | 0x01) : (Packed & ~0x01));
    if (subImage_) subImage_->Changed();
}

void TGIFGraphicControlExtension::SetTransparentColorIndex(int index) {
    // Without an owning frame any byte value passes; with one, the index must lie in the frame's
    // active table, so a 16-colour table turns index 20 into 0 with a warning.
    const int count = subImage_ ? subImage_->ActiveColorMap().Count() : 256;
    if (index < 0 || index >= count || index > 255) {
        Warning(1, "Invalid color index");
        index = 0;
    }
    TransparentColorIndex = static_cast<std::uint8_t>(index);
    if (subImage_) subImage_->Changed();
}

void TGIFGraphicControlExtension::SaveBody(ByteStream& out) const {
    // The fields are written back as they were read, including a size byte that was not 4.
    out.push_back(BlockSize);
    out.push_back(Packed);
    PutWord(out, Delay);
    out.push_back(TransparentColorIndex);
    out.push_back(Terminator);
}

void TGIFGraphicControlExtension::LoadBody(GifInputStream& in) {
    std::uint8_t b[6];
    // A short block only warns and keeps every field as it was; the bytes already read are not put
    // back.
    if (in.Read(b, 6) < 6) {
        Warning(1, "Premature end of data");
        return;
    }
    BlockSize = b[0];
    Packed = b[1];
    Delay = Word(b + 2);
    TransparentColorIndex = b[4];
    Terminator = b[5];
}

std::unique_ptr<TGIFExtension> TGIFGraphicControlExtension::Clone(TGIFSubImage* owner) const { return CloneAs(*this, owner); }

// ---- Texts --------------------------------------------------------------------

void TGIFTextExtensionBase::SaveText(ByteStream& out) const {
    // Each line becomes its own run of sub-blocks, and one 0 ends them all.
    for (const std::string& line : Text) WriteSubBlocks(line, out);
    out.push_back(0);
}

void TGIFTextExtension::SaveBody(ByteStream& out) const {
    out.push_back(BlockSize);
    PutWord(out, Left);
    PutWord(out, Top);
    PutWord(out, GridWidth);
    PutWord(out, GridHeight);
    out.push_back(CellWidth);
    out.push_back(CellHeight);
    out.push_back(ForegroundColorIndex);
    out.push_back(BackgroundColorIndex);
    SaveText(out);
}

// Reads the fixed 13 bytes: the size byte and twelve bytes of position, grid, cell and colour
// data.
void TGIFTextExtension::LoadBody(GifInputStream& in) {
    std::uint8_t b[13];
    in.ReadExact(b, 13);
    BlockSize = b[0];
    Left = Word(b + 1);
    Top = Word(b + 3);
    GridWidth = Word(b + 5);
    GridHeight = Word(b + 7);
    CellWidth = b[9];
    CellHeight = b[10];
    ForegroundColorIndex = b[11];
    BackgroundColorIndex = b[12];
    // A longer block carries bytes we do not know; they are skipped.
    if (BlockSize > 12) in.Skip(BlockSize - 12u);
    Text = ReadSubBlocks(in);
}

std::unique_ptr<TGIFExtension> TGIFTextExtension::Clone(TGIFSubImage* owner) const { return CloneAs(*this, owner); }

void TGIFCommentExtension::SaveBody(ByteStream& out) const { SaveText(out); }

void TGIFCommentExtension::LoadBody(GifInputStream& in) { Text = ReadSubBlocks(in); }

std::unique_ptr<TGIFExtension> TGIFCommentExtension::Clone(TGIFSubImage* owner) const { return CloneAs(*this, owner); }

// ---- Application --------------------------------------------------------------

void TGIFApplicationExtension::SetIdentifier(const std::string& id, const std::string& code) {
    // Both fields are zero-filled first, so shorter strings are padded with 0 and longer ones are
    // cut at 8 and 3 bytes.
    Identifier.fill(0);
    Authentication.fill(0);
    std::copy_n(id.begin(), std::min<std::size_t>(8, id.size()), Identifier.begin());
    std::copy_n(code.begin(), std::min<std::size_t>(3, code.size()), Authentication.begin());
}

void TGIFApplicationExtension::SaveBody(ByteStream& out) const {
    // The size byte is always written as 11, also for a block that was read with size 10.
    out.push_back(11);
    out.insert(out.end(), Identifier.begin(), Identifier.end());
    out.insert(out.end(), Authentication.begin(), Authentication.end());
    SaveData(out);
}

void TGIFApplicationExtension::LoadBody(GifInputStream& in) {
    const int size = in.ReadByte();
    if (size < 0) throw GIFException("Premature end of data");
    // With size 14, 11 bytes are read and 3 are skipped.
    if (size < 10) throw GIFException("Unsupported Application Extension block size");
    std::uint8_t id[11] = {};
    // A block of 10 bytes fills the identifier one byte short: the last
    // authentication byte stays 0.
    in.ReadExact(id, static_cast<std::size_t>(size == 10 ? 10 : 11));
    if (size > 11) in.Skip(static_cast<std::size_t>(size - 11));
    std::copy(id, id + 8, Identifier.begin());
    std::copy(id + 8, id + 11, Authentication.begin());
    LoadData(in);
}

// Unknown application data is kept as raw blocks, so it can be written back.
void TGIFUnknownAppExtension::SaveData(ByteStream& out) const {
    for (const TGIFBlock& b : Blocks) WriteSubBlocks(b.Data, out);
    out.push_back(0);
}

void TGIFUnknownAppExtension::LoadData(GifInputStream& in) {
    Blocks.clear();
    for (std::string& s : ReadSubBlocks(in)) Blocks.push_back(TGIFBlock{std::move(s)});
}

std::unique_ptr<TGIFExtension> TGIFUnknownAppExtension::Clone(TGIFSubImage* owner) const { return CloneAs(*this, owner); }

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage* subImage) : TGIFApplicationExtension(subImage) {
    SetIdentifier("NETSCAPE", "2.0");
}

// Writes sub-block 1 with the loop count (03 01 00 00 for a count of 0), then sub-block 2 with the
// 32-bit buffer size only when it is above 0, then the terminator.
void TGIFAppExtNSLoop::SaveData(ByteStream& out) const {
    out.insert(out.end(), {3, 1});
    PutWord(out, Loops);
    if (BufferSize > 0) {
        out.insert(out.end(), {5, 2});
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(BufferSize >> (8 * i)));
    }
    out.push_back(0);
}

void TGIFAppExtNSLoop::LoadData(GifInputStream& in) {
    for (const std::string& block : ReadSubBlocks(in)) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(block.data());
        // ReadSubBlocks keeps only blocks of at least one byte, so p[0] exists and rest counts the
        // bytes after the sub-block id.
        const std::size_t rest = block.size() - 1;
        // Only the low three bits select the id, so 0x09 is read as 1; other ids are ignored.
        switch (p[0] & 7) {
            case 1:
                if (rest < 2) throw GIFException("Invalid GIF data");
                Loops = Word(p + 1);
                break;
            case 2:
                if (rest < 4) throw GIFException("Invalid GIF data");
                BufferSize = static_cast<std::uint32_t>(p[1] | (p[2] << 8) | (p[3] << 16)) |
                             (static_cast<std::uint32_t>(p[4]) << 24);
                break;
            default:
                break;
        }
    }
}

std::unique_ptr<TGIFExtension> TGIFAppExtNSLoop::Clone(TGIFSubImage* owner) const { return CloneAs(*this, owner); }

// Chooses the class for the extension at the stream's position and returns it with the stream
// rewound to the introducer. When no registry entry fits the label it returns nullptr, with the
// stream also rewound. The introducer byte is not checked here.
std::unique_ptr<TGIFExtension> CreateExtensionFor(GifInputStream& in, TGIFSubImage* subImage) {
    const std::size_t start = in.Position();
    in.ReadByte();  // "!"
    const int label = in.ReadByte();
    if (label < 0) throw GIFException("Premature end of data");
    const auto& registry = ExtensionRegistry();
    for (auto it = registry.rbegin(); it != registry.rend(); ++it) {
        if (it->label != label) continue;
        if (label == kLabelApplication) {
            // Look ahead at the block size and identifier for a refined class.
            std::uint8_t id[12] = {};
            // Peeks at the size byte and the 11 identifier bytes.
            const std::size_t got = in.Read(id, 12);
            in.Seek(start);
            // With fewer than 12 bytes left, the generic class for the label is used.
            if (got == 12) {
                // As in LoadBody, a size of 10 leaves the last authentication byte 0, so both see
                // the same code.
                if (id[0] == 10) id[11] = 0;
                const char* ident = reinterpret_cast<const char*>(id + 1);
                const std::string name(ident, 8), code(ident + 8, 3);
                const auto& apps = AppExtensionRegistry();
                for (auto a = apps.rbegin(); a != apps.rend(); ++a)
                    if (a->identifier == name && a->authentication == code) return a->create(subImage);
            }
        }
        in.Seek(start);
        return it->create(subImage);
    }
    in.Seek(start);
    return nullptr;
}

// Passes over an extension without keeping it: first the introducer and label, then each sub-block
// by its length, stopping at the 0 terminator or at the end of data.
void SkipExtension(GifInputStream& in) {
    in.Skip(2);  // "!" and the label
    // Each step moves on by at least one byte: the data's end bounds the walk.
    for (int n = in.ReadByte(); n > 0; n = in.ReadByte()) in.Skip(static_cast<std::size_t>(n));
}

}  // namespace nv::gif
