/*
 * Builds the wind scale tables as text lines with a BGR colour each, for the output window. Fixed
 * string tables hold the rows; Row turns one row into right-aligned unit columns and a name.
 * BeaufortTableLines optionally puts the Saffir-Simpson and Fujita tables first, then the Beaufort
 * forces 12 down to 0 with optional wave heights and force names, and a conversion line.
 * ShowBeaufortTable writes these lines in a fixed-pitch font and restores the window's font
 * afterwards.
 */
#include "surface/windscales.h"

#include "foundation/dcolor.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"

namespace nv {

namespace {

// The published scales: ranges in m/s, km/h, mph and kt.
struct ScaleRow {
    // Each column holds the text exactly as printed, ranges included.
    const char *ms, *kmh, *mph, *kt, *name;
};
const ScaleRow kSaffirSimpson[] = {
    {">70", ">252", ">157", ">137", "CAT 5   <920hPa"}, {"58-70", "209-251", "130-156", "113-136", "CAT 4   920-944"},
    {"50-58", "178-208", "111-129", "96-112", "CAT 3   945-964"},   {"43-49", "154-177", "96-110", "83-95", "CAT 2   965-979"},
    {"33-42", "119-153", "74-95", "64-82", "CAT 1   >980hPa"},
};
const ScaleRow kFujita[] = {
    {"117-142", "419-512", "261-318", "227-276", "F-5"}, {"93-116", "333-418", "207-260", "181-226", "F-4"},
    {"70-92", "254-332", "158-206", "136-180", "F-3"},  {"50-69", "181-253", "113-157", "97-135", "F-2"},
    {"33-49", "117-180", "73-112", "64-96", "F-1"},     {"18-32", "64-116", "40-72", "35-63", "F-0"},
};
// Force 12 down to 0.
const ScaleRow kBeaufort[] = {
    {">32.7", ">118", ">73", ">64", "12"},   {"28.5-32.6", "103-117", "64-72", "56-63", "11"},
    {"24.5-28.4", "89-102", "55-63", "48-55", "10"}, {"20.8-24.4", "75-88", "47-54", "41-47", " 9"},
    {"17.2-20.7", "62-74", "39-46", "34-40", " 8"},   {"13.9-17.1", "50-61", "32-38", "28-33", " 7"},
    {"10.8-13.8", "39-49", "25-31", "22-27", " 6"},   {"8.0-10.7", "29-38", "19-24", "17-21", " 5"},
    {"5.5-7.9", "20-28", "13-18", "11-16", " 4"},     {"3.4-5.4", "12-19", "8-12", "7-10", " 3"},
    {"1.6-3.3", "6-11", "4-7", "4-6", " 2"},          {"0.3-1.5", "1-5", "1-3", "1-3", " 1"},
    {"<0.3", "<1", "<1", "<1", " 0"},
};
// Probable and maximum wave height in metres on the open sea, force 12 down to 0.
const char* const kWaves[] = {"14   >20", "11.5  16", "9   12.5", "7     10", "5.5  7.5", "4    5.5", "3      4",
                              "2    2.5", "1    1.5", "0.6    1", "0.2  0.3", "0.1  0.1", "0     0"};

// Columns 9, 8, 8 and 8 wide, right-aligned, then three blanks and the name.
std::string Row(const ScaleRow& r) {
    return PadLeftChar(r.ms, ' ', 9) + PadLeftChar(r.kmh, ' ', 8) + PadLeftChar(r.mph, ' ', 8) +
           PadLeftChar(r.kt, ' ', 8) + "   " + r.name;
}

}  // namespace

std::vector<TScaleLine> BeaufortTableLines(bool extras) {
    std::vector<TScaleLine> out;
    if (extras) {
        out.push_back({" m/s    km/h     mph     kt    Saffir-Simpson " + GetLangText(878), 0});
        // All Saffir-Simpson rows share the colour of scale value 12.
        for (const ScaleRow& r : kSaffirSimpson) out.push_back({Row(r), ColorScale1To12(12).ToBgr()});
        out.push_back({"", 0});
        out.push_back({" m/s    km/h     mph     kt   Fujita " + GetLangText(877), 0});
        // Fujita rows F-5 down to F-0 take colours 12 down to 7.
        for (int i = 0; i < 6; ++i) out.push_back({Row(kFujita[i]), ColorScale1To12(12 - i).ToBgr()});
        out.push_back({"", 0});
    }
    std::string header = " m/s    km/h     mph      kt   Bft  ";
    if (extras) header += PadRightBlank(GetLangText(864), 10) + "  ";
    out.push_back({header, 0});
    for (int i = 0; i < 13; ++i) {
        const int force = 12 - i;
        // Padded to 38 so the wave heights start in one column.
        std::string line = PadRightBlank(Row(kBeaufort[i]), 38);
        // The force name is text 866 plus the force, e.g. force 12 gives 878, force 0 gives 866.
        if (extras) line += " " + PadRightBlank(kWaves[i], 9) + "  " + GetLangText(866 + force);
        // Force 0 gets colour 0, the same value the header and blank lines use.
        out.push_back({line, force == 0 ? 0u : ColorScale1To12(force).ToBgr()});
    }
    std::string last = " 1 m/s = 3.6 km/h = 2.24 mph = 1.94 kt";
    if (extras) last += "   " + GetLangText(865);
    out.push_back({last, 0});
    return out;
}

void ShowBeaufortTable(TDisplayForm& window, bool extras) {
    // The window's own font is saved so later text is written in it again.
    const std::string font = window.FontName();
    window.SetFont("Courier New", 0, 0);
    for (const TScaleLine& l : BeaufortTableLines(extras)) window.StoreText(l.text, l.colourBgr);
    window.SetFont(font, 0, 0);
}

}  // namespace nv
