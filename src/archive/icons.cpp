/*
 * Holds one table of fixed-size weather icon records, fills it from a binary ICB file or converts
 * a text ICA file into one, and draws its icons onto a canvas at several scales with an optional
 * frame. Each record starts with four palette slots followed by a column-major grid of pixel
 * values 0 to 4, where 0 leaves the canvas untouched and 1 to 4 pick an ink. A second family of
 * icons lives in BMP pictures named through IDX index files, which are built from IBM text lists.
 * Those pictures are loaded once and kept in a locked cache. When no ICB is loaded, DrawIcon falls
 * back to a short coloured text, and the catalogue pages show the icons with their numbers and
 * texts.
 */
#include "archive/icons.h"

#include <QFile>
#include <QImage>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "foundation/dcolor.h"
#include "foundation/dfiles.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/numeric.h"
#include "platform/filecache.h"
#include "platform/nativefile.h"
#include "platform/paths.h"
#include "platform/prompter.h"

namespace nv {

// One table for the program, built on first use; IconTableInit, IconTableSelect and IconTableLoad
// change it in place, so all users of IconTable() see the same icons.
TIconTable& IconTable() {
    static TIconTable table;
    return table;
}

// Resets the settings without touching the icon records; loaded stays false until IconTableLoad
// succeeds, so DrawIcon draws text labels in the meantime.
void IconTableInit(TIconTable& t) {
    t.loaded = false;
    t.frameFlags = 1;
    t.scale = 1;
    t.colourOverride = kIconColourUnset;
    t.previousOverride = kIconColourUnset;
    t.fileName.clear();
}

// Keeps the replaced override in previousOverride so one earlier choice can be restored; passing
// kIconColourUnset lets DrawIcon use the record's or the caller's colours again.
void IconTableSelect(TIconTable& t, int colour) {
    t.previousOverride = t.colourOverride;
    t.colourOverride = colour;
}

int IconCount(const TIconTable& t) { return t.colourOverride; }

namespace {

// Replaces the extension of the last path component only, because a dot before the last slash or
// backslash belongs to a folder: "maps.v2/icons" gives "maps.v2/icons.ICB", while "icons.old.ica"
// gives "icons.old.ICB".
std::string WithExt(const std::string& fileName, const std::string& ext) {
    std::string s = fileName;
    const std::size_t slash = s.find_last_of("\\/");
    const std::size_t dot = s.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) s.erase(dot);
    return s + ext;
}

// Splits on LF and drops one CR before it, so both line-end styles give the same lines. Blank
// lines in the middle are kept as empty strings, which the ICA reader counts as icon rows, but a
// final line end adds no empty line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            if (!cur.empty() && cur.back() == '\r') cur.pop_back();
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) {
        if (cur.back() == '\r') cur.pop_back();
        lines.push_back(cur);
    }
    return lines;
}

// Leading whole number of a header field; false when it has none.
bool HeaderNumber(const std::string& field, int& n) {
    std::size_t i = 0;
    bool neg = false;
    // Accepts one sign; a lone sign, or a field that does not start with a digit after the sign,
    // fails.
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) neg = field[i++] == '-';
    if (i >= field.size() || field[i] < '0' || field[i] > '9') return false;
    long long v = 0;
    // Characters after the digits are ignored, so "12x" reads as 12. The magnitude is capped at
    // 1000000 while accumulating, so a long digit run cannot overflow the int.
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) v = std::min(v * 10 + (field[i] - '0'), 1000000LL);
    n = static_cast<int>(neg ? -v : v);
    return true;
}

}  // namespace

// Marks the table unloaded first, so a failed read leaves it in text-label mode even if it was
// loaded before. The records are only overwritten once the file is known to be long enough.
bool IconTableLoad(TIconTable& t, const std::string& fileName) {
    t.loaded = false;
    const std::string name = WithExt(fileName, ".ICB");
    std::string bytes;
    const std::string native = NativePath(name);
    if (!platform::ReadWholeFile(native, bytes)) return false;
    // A shorter file is refused outright rather than loaded in part; bytes beyond kIconCount
    // records are ignored.
    if (bytes.size() < static_cast<std::size_t>(kIconCount) * kIconRecordSize) return false;
    for (int n = 0; n < kIconCount; ++n)
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(n) * kIconRecordSize, kIconRecordSize,
                    t.icons[static_cast<std::size_t>(n)].begin());
    // The native path is kept for the catalogue title.
    t.fileName = native;
    t.loaded = true;
    return true;
}

// Converts a text ICA file into the binary ICB beside it. When the derived name does not exist, it
// asks the user for a file and gives up if that choice is not a file either.
bool IconFileLoadICA(const std::string& fileName) {
    std::string ica = WithExt(fileName, ".ICA");
    std::string native = NativePath(ica);
    if (!platform::IsNativeFile(native)) {
        const std::string dir = platform::NativeFolderOf(native);
        native = platform::CurrentPrompter().ChooseFile(GetLangText(1790), dir, "ICA (*.ica *.ICA)", false);
        if (!platform::IsNativeFile(native)) return false;
    }
    std::string text;
    if (!platform::ReadWholeFile(native, text)) return false;
    // Icons the text does not define stay all zero: palette 0 and no visible pixels.
    std::string out(static_cast<std::size_t>(kIconCount) * kIconRecordSize, '\0');
    const std::vector<std::string> lines = SplitLines(text);
    std::size_t i = 0;
    // Each icon is a header line "number p1 p2 p3 p4" followed by kIconSide rows. The rows are
    // taken by position whatever they hold, so a short or blank row still uses up one row.
    while (i < lines.size()) {
        const std::string& header = lines[i];
        const int headerLine = static_cast<int>(i) + 1;
        ++i;
        std::istringstream in(header);
        std::string field;
        int n = 0;
        if (!(in >> field) || !HeaderNumber(field, n)) continue;  // blank or stray line between icons
        std::array<std::uint8_t, 4> palette{};
        // Missing palette fields stop the loop and stay 0. A value of 77 is stored as 13; other
        // values are clamped to 0..255, so 300 becomes 255 and -4 becomes 0.
        for (std::size_t k = 0; k < 4; ++k) {
            int v = 0;
            if (!(in >> field) || !HeaderNumber(field, v)) break;
            palette[k] = static_cast<std::uint8_t>(v == 77 ? 13 : std::clamp(v, 0, 255));
        }
        // a number outside the set would be written outside the file: warn and skip the icon
        const bool usable = n >= 0 && n < kIconCount;
        if (!usable)
            platform::CurrentPrompter().Message(GetLangText(1791) + std::to_string(headerLine),
                                                platform::MessageKind::Warning);
        std::array<std::uint8_t, kIconRecordSize> rec{};
        std::copy(palette.begin(), palette.end(), rec.begin());
        for (int r = 0; r < kIconSide && i < lines.size(); ++r, ++i) {
            const std::string& row = lines[i];
            // Row r, column c goes to byte 4 + c*kIconSide + r, the column-major layout DrawIcon
            // reads. Characters other than 0 to 4, and columns past the end of a short row, stay 0
            // (not drawn).
            for (int c = 0; c < kIconSide && c < static_cast<int>(row.size()); ++c) {
                const char ch = row[static_cast<std::size_t>(c)];
                if (ch >= '0' && ch <= '4') rec[static_cast<std::size_t>(4 + c * kIconSide + r)] = static_cast<std::uint8_t>(ch - '0');
            }
        }
        // The rows of an unusable icon were still consumed above, so the next header is looked for
        // at the right line.
        if (usable) std::copy(rec.begin(), rec.end(), out.begin() + static_cast<std::ptrdiff_t>(n) * kIconRecordSize);
    }
    const std::string folder = platform::NativeFolderOf(native);
    const std::string icbName = WithExt(platform::NativeNameOf(native), ".icb");
    // an existing ICB twin keeps its name's case
    const std::vector<std::string> twins = platform::NativeEntries(folder, platform::EntryKind::Files, {icbName});
    // The target is the existing twin when the listing finds one, else the name derived from the
    // chosen ICA with a lower-case extension.
    return platform::SaveFileAtomically(folder + (twins.empty() ? icbName : twins.front()), out);
}

// For every IBM list in the folder, writes an IDX of kBitmapIconCount fixed-size records that
// IconBitmapPath reads by seeking. A missing folder does nothing.
void IconTableLoadIndexed(const std::string& directory) {
    std::string dir = NativePath(directory);
    if (!platform::IsNativeDir(dir)) return;
    if (dir.back() != '/') dir += '/';
    for (const std::string& e : platform::NativeEntries(dir, platform::EntryKind::Files, {"*.ibm"})) {
        std::string text;
        if (!platform::ReadWholeFile(dir + e, text)) continue;
        std::string idx;
        // Every record starts as length byte 8 followed by blanks, so numbers the list does not
        // name read back as an empty name after trimming, and IconBitmapPath returns no path for
        // them.
        for (int k = 0; k < kBitmapIconCount; ++k) idx += std::string("\x08        ", kIdxRecordSize);
        for (const std::string& line : SplitLines(text)) {
            // Lines have the form "n:name". Lines without a colon are skipped, and a later line
            // for the same n overwrites the earlier one.
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            int n = 0;
            std::string num = line.substr(0, colon);
            while (!num.empty() && num.back() == ' ') num.pop_back();
            while (!num.empty() && num.front() == ' ') num.erase(num.begin());
            // record n - 1: numbers below 1 would lie before the file
            if (!ParseInt(num, n) || n < 1 || n > kBitmapIconCount) continue;
            // Only the first eight characters after the colon are kept, blanks included. The
            // length byte records how many were taken and the rest of the slot is blank-padded:
            // "5:rain" gives record 4 with length 4 and "rain    ".
            std::string name = line.substr(colon + 1, 8);
            std::string& rec = idx;
            const std::size_t at = static_cast<std::size_t>(n - 1) * kIdxRecordSize;
            rec[at] = static_cast<char>(name.size());
            for (std::size_t k = 0; k < 8; ++k) rec[at + 1 + k] = k < name.size() ? name[k] : ' ';
        }
        const std::string target = WithExt(e, ".idx");
        const std::vector<std::string> existing = platform::NativeEntries(dir, platform::EntryKind::Files, {target});
        // An index that already holds these records stays as it is: most runs
        // find the one of their last start.
        platform::WriteFileIfChanged(dir + (existing.empty() ? target : existing.front()), idx);
    }
}

namespace {

// Accepts only a bare file name with no separator, parent reference or drive colon, so a name read
// from an index cannot point outside the index's folder.
bool SafePictureName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name.find(':') == std::string::npos;
}

// dir ends in "/".
std::string FindCaseBlind(const std::string& dir, const std::string& file) {
    // An exact match is tried first. Otherwise the first entry the folder listing returns for the
    // name is used, and an empty string means neither found it.
    if (platform::IsNativeFile(dir + file)) return dir + file;
    const std::vector<std::string> found = platform::NativeEntries(dir, platform::EntryKind::Files, {file});
    return found.empty() ? std::string() : dir + found.front();
}

// Pictures keyed by full path, shared by every caller. The lock guards the map while a picture is
// looked up or loaded.
struct BitmapCache {
    std::mutex lock;
    std::map<std::string, QImage> pictures;
};

BitmapCache& Bitmaps() {
    static BitmapCache cache;
    return cache;
}

}  // namespace

// Reads record n - 1 of the IDX beside indexFile: a length byte, capped at 8, then the name. An n
// outside 1..kBitmapIconCount, an unreadable or short record, or a rejected name gives an empty
// path.
std::string IconBitmapPath(int n, const std::string& indexFile) {
    if (n < 1 || n > kBitmapIconCount) return {};
    const std::string native = NativePath(WithExt(indexFile, ".idx"));
    QFile f;
    if (!platform::OpenNativeFile(f, native, QIODevice::ReadOnly) ||
        !f.seek(static_cast<qint64>(n - 1) * kIdxRecordSize))
        return {};
    const QByteArray rec = f.read(kIdxRecordSize);
    if (rec.size() < kIdxRecordSize) return {};
    const int len = std::min<int>(static_cast<unsigned char>(rec[0]), 8);
    std::string name(rec.constData() + 1, static_cast<std::size_t>(len));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    if (!SafePictureName(name)) return {};
    const std::string dir = platform::NativeFolderOf(native);
    std::string path = FindCaseBlind(dir, name + ".bmp");
    // A name with a leading zero falls back to the next two characters, so "05" tries "5.bmp" and
    // "012" tries "12.bmp".
    if (path.empty() && name[0] == '0' && name.size() >= 2) path = FindCaseBlind(dir, name.substr(1, 2) + ".bmp");
    return path;
}

namespace {

// The picture of index entry n as loaded once; a null image when it has none.
QImage IndexedPicture(int n, const std::string& indexFile) {
    // The path lookup reads the index on every call; only the picture itself is cached.
    const std::string path = IconBitmapPath(n, indexFile);
    if (path.empty()) return {};
    BitmapCache& cache = Bitmaps();
    std::lock_guard<std::mutex> guard(cache.lock);
    auto it = cache.pictures.find(path);
    // A failed load is stored as a null image too, so a broken picture is not read again and every
    // later call returns null for that path.
    if (it == cache.pictures.end()) {
        QImage loaded;
        // Converted to 32-bit RGB so IconFileLoadBitmap can read each scan line as QRgb values.
        if (platform::LoadNativeImage(loaded, path, "BMP")) loaded = loaded.convertToFormat(QImage::Format_RGB32);
        it = cache.pictures.emplace(path, loaded).first;
    }
    return it->second;
}

}  // namespace

// Centres the picture on (x, y): a 32 by 20 picture at x 100, y 50 starts at column 84, row 40.
// Pure black pixels are skipped, so black acts as transparent.
bool IconFileLoadBitmap(Canvas& canvas, int n, const std::string& indexFile, int y, int x) {
    const QImage picture = IndexedPicture(n, indexFile);
    if (picture.isNull()) return false;
    const int left = x - picture.width() / 2, top = y - picture.height() / 2;
    for (int r = 0; r < picture.height(); ++r) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(r));
        for (int c = 0; c < picture.width(); ++c) {
            const QRgb v = line[c];
            if ((v & 0xFFFFFF) == 0) continue;
            canvas.SetPixel(left + c, top + r,
                            Rgb{static_cast<std::uint8_t>(qRed(v)), static_cast<std::uint8_t>(qGreen(v)),
                                static_cast<std::uint8_t>(qBlue(v))});
        }
    }
    return true;
}

// ---- colours ---------------------------------------------------------------------

namespace {

struct Range {
    int lo, hi;
};
// Both ends of each range count.
bool InList(int code, std::initializer_list<Range> list) {
    for (const Range& r : list)
        if (code >= r.lo && code <= r.hi) return true;
    return false;
}

}  // namespace

namespace {

// The palette slot of a code's group. The lists are tried in order, and a code in none of them
// gets slot 7; code 38, for example, gets 12 here but 15 from WeatherIconColourSlot.
int GroupSlotOf(int c) {
    if (InList(c, {{5, 5}, {10, 12}, {28, 28}, {40, 47}, {104, 105}, {110, 110}, {120, 120}, {130, 134}, {241, 249},
                   {324, 324}, {331, 331}, {333, 333}, {341, 348}, {403, 403}, {405, 408}}))
        return 14;
    if (InList(c, {{13, 13}, {17, 19}, {24, 24}, {27, 27}, {29, 35}, {38, 39}, {48, 49}, {56, 57}, {66, 67},
                   {87, 99}, {112, 112}, {118, 118}, {125, 126}, {135, 135}, {147, 148}, {154, 156}, {164, 166},
                   {190, 196}, {199, 199}, {206, 211}, {219, 219}, {278, 279}, {281, 281}, {284, 293}, {329, 329},
                   {339, 339}, {349, 349}, {358, 358}, {376, 379}, {384, 385}, {390, 390}, {404, 404}}))
        return 12;
    if (InList(c, {{14, 16}, {20, 21}, {25, 25}, {50, 55}, {58, 65}, {80, 82}, {122, 123}, {143, 146}, {150, 153},
                   {157, 158}, {160, 163}, {180, 184}, {280, 280}, {325, 326}, {328, 328}, {335, 336}, {338, 338},
                   {380, 383}, {400, 400}}))
        return 10;
    if (InList(c, {{22, 23}, {26, 26}, {36, 37}, {68, 79}, {83, 86}, {111, 111}, {124, 124}, {127, 129},
                   {167, 168}, {170, 178}, {185, 189}, {227, 227}, {239, 239}, {259, 259}, {269, 269}, {282, 283},
                   {322, 323}, {327, 327}, {332, 332}, {337, 337}, {391, 399}, {401, 401}}))
        return 13;
    if (InList(c, {{300, 304}, {310, 314}, {320, 320}, {330, 330}, {340, 340}, {350, 350}, {360, 374}, {402, 402}}))
        return 11;
    return 7;
}

}  // namespace

// Codes 0 to kIconCount - 1 come from a table filled once on the first call. Other codes, negative
// ones included, walk the lists on every call.
int WeatherIconGroupSlot(int c) {
    // asked once per report of a map: the ranges are walked once per code
    static const auto kSlots = [] {
        std::array<std::uint8_t, kIconCount> table{};
        for (int n = 0; n < kIconCount; ++n) table[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(GroupSlotOf(n));
        return table;
    }();
    return c >= 0 && c < kIconCount ? kSlots[static_cast<std::size_t>(c)] : GroupSlotOf(c);
}

// Uses shorter lists than GroupSlotOf, with slot 15 where GroupSlotOf has 13; it colours the text
// labels drawn when no ICB is loaded.
int WeatherIconColourSlot(int c) {
    if (InList(c, {{5, 5}, {10, 12}, {28, 28}, {40, 47}, {114, 114}})) return 14;
    if (InList(c, {{13, 13}, {17, 19}, {24, 24}, {27, 27}, {29, 35}, {48, 49}, {56, 57}, {66, 67}, {87, 99},
                   {119, 119}}))
        return 12;
    if (InList(c, {{14, 16}, {20, 21}, {25, 25}, {50, 55}, {58, 65}, {80, 82}, {115, 116}, {118, 118}})) return 10;
    if (InList(c, {{22, 23}, {26, 26}, {36, 39}, {68, 79}, {83, 86}, {117, 117}})) return 15;
    return 7;
}

Rgb WeatherIconGroup(int code) { return PaletteColor(WeatherIconGroupSlot(code), Rgb{}); }

Rgb WeatherIconColour(const TIconTable&, int n) { return PaletteColor(WeatherIconColourSlot(n), Rgb{}); }

// ---- drawing ---------------------------------------------------------------------

void DrawIcon(const TIconTable& t, Canvas& canvas, int n, int frameRequest, int colour, const std::string& caption,
              int y, int x) {
    // Codes outside the table draw nothing, not even a label.
    if (n < 0 || n >= kIconCount) return;
    // Without a loaded ICB the icon becomes the caption's first two characters, or the number when
    // no caption is given, in the code's colour slot. The canvas font is restored afterwards.
    if (!t.loaded) {
        const std::string text = caption.empty() ? std::to_string(n) : caption.substr(0, 2);
        const FontSpec font = canvas.Font();
        FontSpec coloured = font;
        coloured.color = WeatherIconColour(t, n);
        canvas.SetFont(coloured);
        DrawTextLabel(canvas, x, y, text, 1, 1, -1);
        canvas.SetFont(font);
        return;
    }
    const TIconRecord& rec = t.icons[static_cast<std::size_t>(n)];
    std::array<Rgb, 5> ink{};
    // Ink 0 stays unused because pixel value 0 is never drawn. The override wins over the caller's
    // BGR colour, and colour -1 takes each ink from the record's palette slots: pixel value 2 uses
    // the slot in byte 1.
    for (std::size_t v = 1; v <= 4; ++v) {
        if (t.colourOverride != kIconColourUnset) ink[v] = Rgb::FromBgr(static_cast<std::uint32_t>(t.colourOverride));
        else if (colour == -1) ink[v] = PaletteColor(rec[v - 1], Rgb{});
        else ink[v] = Rgb::FromBgr(static_cast<std::uint32_t>(colour));
    }
    // On a picture the pixels go straight into its lines: a map draws thousands of icons.
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    int width = 0, height = 0;
    // Only 32-bit pictures get the direct path; any other canvas or format sets pixels through the
    // canvas.
    if (auto* picture = dynamic_cast<ImageCanvas*>(&canvas)) {
        QImage& image = picture->Image();
        const QImage::Format f = image.format();
        if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied) {
            bits = image.bits();
            bytesPerLine = image.bytesPerLine();
            width = image.width();
            height = image.height();
        }
    }
    // On the direct path, pixels outside the picture are dropped here; other canvases get every
    // coordinate.
    auto put = [&](int px, int py, const Rgb& c) {
        if (!bits) {
            canvas.SetPixel(px, py, c);
        } else if (px >= 0 && py >= 0 && px < width && py < height) {
            reinterpret_cast<QRgb*>(bits + py * bytesPerLine)[px] = qRgb(c.r, c.g, c.b);
        }
    };
    const int s = std::max(1, t.scale);
    // Only unscaled icons whose whole kIconSide square, starting at x - 7 and y - 7, lies inside
    // the picture take this path.
    if (bits && s == 1 && x - 7 >= 0 && y - 7 >= 0 && x - 7 + kIconSide <= width && y - 7 + kIconSide <= height) {
        // wholly inside the picture: row by row, without a check per pixel
        QRgb rgb[5] = {};
        for (std::size_t v = 1; v <= 4; ++v) rgb[v] = qRgb(ink[v].r, ink[v].g, ink[v].b);
        for (int r = 0; r < kIconSide; ++r) {
            QRgb* line = reinterpret_cast<QRgb*>(bits + (y + r - 7) * bytesPerLine) + (x - 7);
            for (int c = 0; c < kIconSide; ++c) {
                const int v = rec[static_cast<std::size_t>(4 + c * kIconSide + r)];
                if (v >= 1 && v <= 4) line[c] = rgb[v];
            }
        }
    } else {
        // At scale 1, pixel (c, r) lands at x + c - 7, y + r - 7.
        for (int c = 0; c < kIconSide; ++c) {
            for (int r = 0; r < kIconSide; ++r) {
                const int v = rec[static_cast<std::size_t>(4 + c * kIconSide + r)];
                if (v < 1 || v > 4) continue;
                const Rgb& ink_v = ink[static_cast<std::size_t>(v)];
                if (s == 1) {
                    put(x + c - 7, y + r - 7, ink_v);
                    continue;
                }
                int x0, y0, side;
                // At scale 2 each pixel becomes a 2 by 2 block; c = 7 covers x - 1 and x.
                if (s == 2) {
                    x0 = x + 2 * (c - 7) - 1;
                    y0 = y + 2 * (r - 7) - 1;
                    side = 2;
                } else {
                    const int half = s / 2;
                    x0 = x + s * (c - 7) - half;
                    y0 = y + s * (r - 7) - half;
                    side = 2 * half + 1;
                }
                for (int dy = 0; dy < side; ++dy)
                    for (int dx = 0; dx < side; ++dx) put(x0 + dx, y0 + dy, ink_v);
            }
        }
    }
    // A frame needs a bit shared by frameFlags and frameRequest, so the catalogues, which pass 0,
    // never get one. Codes 299 to 320 are never framed.
    if ((t.frameFlags & frameRequest) == 0 || (n >= 299 && n <= 320)) return;
    const Rgb frame = PaletteColor(8, Rgb{});
    // Draws the outline of the square from lo to hi around (x, y): the top and bottom rows in
    // full, then the sides without the corners already set.
    auto square = [&](int lo, int hi) {
        for (int k = lo; k <= hi; ++k) {
            put(x + k, y + lo, frame);
            put(x + k, y + hi, frame);
            if (k != lo && k != hi) {
                put(x + lo, y + k, frame);
                put(x + hi, y + k, frame);
            }
        }
    };
    // Scale 1 frames 19 by 19 pixels. Scale 2 draws two nested squares, giving a two-pixel
    // outline. Larger scales get no frame.
    if (s == 1) {
        square(-9, 9);
    } else if (s == 2) {
        square(-19, 18);
        square(-18, 17);
    }
}

// ---- catalogues ------------------------------------------------------------------

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// "number text" lines of a catalogue text file under the home directory.
std::map<int, std::string> CatalogueTexts(const std::string& programPath) {
    std::map<int, std::string> texts;
    std::string bytes;
    if (!platform::ReadWholeFile(platform::ResolvePath(programPath), bytes)) return texts;
    // Each line is optional blanks, digits, blanks or tabs, then the text. Lines without leading
    // digits are skipped, and a repeated number keeps its last text. A missing file gives an empty
    // map, so the lists show only numbers and icons.
    for (const std::string& line : SplitLines(bytes)) {
        std::size_t i = 0;
        while (i < line.size() && line[i] == ' ') ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] >= '0' && line[j] <= '9') ++j;
        int n = 0;
        if (j == i || !ParseInt(line.substr(i, j - i), n)) continue;
        while (j < line.size() && (line[j] == ' ' || line[j] == '\t')) ++j;
        texts[n] = line.substr(j);
    }
    return texts;
}

// Language number 1 picks the German texts; any other picks the English ones.
std::string LangSuffix() { return Language().number == 1 ? "de" : "en"; }

// Clears the shared display form and sets it up as a white page of the given size. Its canvas gets
// a black 9-point Arial font, and that canvas is returned for drawing.
Canvas& CataloguePage(const std::string& caption, int height, int width) {
    TDisplayForm& d = DisplayForm();
    d.Reset();
    d.init(-1, -1, kWhite, "", "", caption, height, width, 0, 0);
    Canvas& c = d.PageCanvas();
    FontSpec f = c.Font();
    f.name = "Arial";
    f.size = 9;
    f.color = Rgb{0, 0, 0};
    c.SetFont(f);
    return c;
}

void ShowCatalogue() {
    TDisplayForm& d = DisplayForm();
    // Shows the form only when it has a view attached.
    if (d.View()) d.View()->Show(d, d.Geometry());
}

// A column of icons with their numbers and texts.
void IconList(const TIconTable& t, const std::string& title, const std::vector<int>& numbers,
              const std::map<int, std::string>& texts) {
    // Rows grow with the icon scale so a scaled icon fits its row. Numbers fill columns of 50 from
    // top to bottom, so the 300 weather codes make 6 columns and a page 2180 pixels wide.
    const int rowHeight = 22 * std::max(1, t.scale);
    const int perColumn = 50;
    const int columns = (static_cast<int>(numbers.size()) + perColumn - 1) / perColumn;
    const int columnWidth = 360;
    Canvas& c = CataloguePage(title, 40 + perColumn * rowHeight, std::max(1, columns) * columnWidth + 20);
    c.TextOut(10, 8, title);
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const int n = numbers[k];
        const int col = static_cast<int>(k) / perColumn, row = static_cast<int>(k) % perColumn;
        const int x = 10 + col * columnWidth, y = 40 + row * rowHeight + rowHeight / 2;
        // The icon sits at x + 40, between the number at x and the text at x + 60; frameRequest 0
        // leaves it unframed.
        DrawIcon(t, c, n, 0, -1, "", y, x + 40);
        c.TextOut(x, y - c.TextHeight("1") / 2, std::to_string(n));
        const auto it = texts.find(n);
        if (it != texts.end()) c.TextOut(x + 60, y - c.TextHeight("1") / 2, it->second);
    }
    ShowCatalogue();
}

}  // namespace

void IconCatalogue(const TIconTable& t) {
    const std::string title = GetLangText(1792) + t.fileName;
    // A one-pixel canvas with the page font measures the text height before the page exists,
    // because the page size depends on it.
    ImageCanvas probe(1, 1);
    FontSpec f = probe.Font();
    f.name = "Arial";
    f.size = 9;
    probe.SetFont(f);
    const int th = probe.TextHeight("1");
    // cells of 1.5 text heights, never smaller than an icon
    const int size = std::max(th * 3 / 2, kIconSide * std::max(1, t.scale) + 3);
    const int left = 40, top = 40;
    // A grid of 10 columns by 42 rows with row and column numbers along the edges; icon n sits in
    // row n / 10, column n % 10, so 347 is in row 34, column 7.
    Canvas& c = CataloguePage(title, top + 42 * size + 10, left + 10 * size + 10);
    c.TextOut(10, 8, title);
    for (int col = 0; col < 10; ++col) c.TextOut(left + col * size + size / 2 - 3, top - th - 2, std::to_string(col));
    for (int row = 0; row < 42; ++row) {
        c.TextOut(4, top + row * size + size / 2 - th / 2, std::to_string(row));
        for (int col = 0; col < 10; ++col) {
            const int n = row * 10 + col;
            // Cells past the last icon stay empty.
            if (n >= kIconCount) break;
            DrawIcon(t, c, n, 0, -1, "", top + row * size + size / 2, left + col * size + size / 2);
        }
    }
    ShowCatalogue();
}

void IconCatalogueWeather(const TIconTable& t) {
    std::vector<int> numbers;
    // Weather codes 0 to 299, with texts from the ww_ file for the current language.
    for (int n = 0; n < 300; ++n) numbers.push_back(n);
    IconList(t, GetLangText(1797), numbers, CatalogueTexts("icn\\ww_" + LangSuffix() + ".txt"));
}

void IconCatalogueGround(const TIconTable& t) {
    std::vector<int> numbers;
    // Ground codes 300 to 339, with texts from the EE_ file for the current language.
    for (int n = 300; n <= 339; ++n) numbers.push_back(n);
    IconList(t, GetLangText(1798), numbers, CatalogueTexts("icn\\EE_" + LangSuffix() + ".txt"));
}

void IconCatalogueClouds(const TIconTable& t) {
    // Three rows of ten cloud icons with codes 340 + 10 * level + k, so 340 to 369; each row is
    // labelled with text 1794 + level.
    const int size = 24 * std::max(1, t.scale);
    const std::string title = GetLangText(1793);
    Canvas& c = CataloguePage(title, 40 + 3 * size + 20, 200 + 10 * size);
    c.TextOut(10, 8, title);
    const int th = c.TextHeight("1");
    for (int level = 0; level < 3; ++level) {
        const int y = 40 + level * size + size / 2;
        c.TextOut(10, y - th / 2, GetLangText(1794 + level));
        for (int k = 0; k <= 9; ++k) DrawIcon(t, c, 340 + 10 * level + k, 0, -1, "", y, 200 + k * size);
    }
    ShowCatalogue();
}

}  // namespace nv
