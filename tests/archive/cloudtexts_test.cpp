/*
 * Checks the texts, colours and ceiling values that the cloud and visibility formatters return,
 * using Cloud records built by hand and run through tables of cases. Most tests build a Cloud
 * field by field or through its Layers helper, where each layer is {cover, type, height}, then
 * compare each result with the expected text or number. Several formatters read shared settings
 * (ceiling cover, GAFOR scheme, visibility unit). The fixture resets all of them around every
 * test, so a setting changed partway through a test, as SetCeiling(2) is, applies only to the
 * checks after it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "archive/cloudtexts.h"
#include "archive/test_cloud.h"
#include "foundation/dcolor.h"
#include "foundation/meteor.h"
#include "foundation/shellsettings.h"

namespace nv {
namespace {

using test::Cloud;

// Writes straight into the shared Settings() object. Only the fixture's reset undoes it, so it
// affects every later check in the same test.
void SetCeiling(int octas) { Settings().ceiling_cover = octas; }
// Scheme 0 and 1 move the class limits. For example, 10 km is class 'C' under 0 but 'O' under 1,
// as the GaforClasses tables show.
void SetGafor(int scheme) { Settings().gafor_class = scheme; }
// Unit mode 0, 1 and 2 make ObsTextLine append km, sm and nm respectively.
void SetVisMode(int mode) { UnitSettings().visibilityMode = mode; }
// Reads a palette slot, passing a default Rgb as the second argument. Expected colours are read
// back through this, so the checks hold whatever colours the scheme holds.
Rgb PaletteColour(int slot) { return PaletteColor(slot, Rgb{}); }
// Indexes CurrentColors().c with no bounds check, so callers must pass an index the array holds.
// Only 1 and 5 are used here.
Rgb ScaleColour(int n) { return CurrentColors().c[static_cast<std::size_t>(n)]; }

class CloudTexts : public ::testing::Test {
protected:
    // Sets the colour scheme before resetting the settings structs, so the palette read by
    // PaletteColour and ScaleColour is the same for every test.
    void SetUp() override {
        Rgb old;
        SetColorScheme(old, Rgb{255, 255, 255});
        Settings() = ShellSettings{};
        WindowSwitches() = MainWindowSwitches{};
        UnitSettings().visibilityMode = 0;
    }
    // Running the reset again after each test keeps globals changed here from reaching any later
    // test in the binary.
    void TearDown() override { SetUp(); }
};

// The second argument picks the spelling. Code 104 gives "SCATTERED" in mode 0, "/" in mode 1, and
// code 4 gives "SC" in mode 2 and "SCT" in mode 3. Codes outside the known set, such as 112 or -1,
// give an empty string rather than a slash.
TEST_F(CloudTexts, CoverWords) {
    struct Case {
        int code;
        int mode;
        const char* text;
    };
    const Case cases[] = {
        {4, 3, "SCT"},       {4, 2, "SC"},      {104, 0, "SCATTERED"}, {104, 1, "/"},        {255, 3, "/ "},
        {255, 7, "/ "},      {100, 3, "SKC"},   {100, 5, "SKYCLEAR"},  {2, 3, "FEW"},        {107, 2, "BK"},
        {108, 0, "OVERCAST"}, {109, 2, "VV"},   {110, 1, "NOSIGCL"},   {111, 3, "CAV"},      {111, 4, "CAVOK"},
        {112, 3, ""},        {-1, 3, ""},
    };
    // One shared assertion serves every row, so the streamed code and mode identify the failing
    // row.
    for (const auto& c : cases) EXPECT_EQ(MetarCloudText(c.code, c.mode), c.text) << c.code << " " << c.mode;
    // Genus codes map to letters (9 to "CB", 81 to "TC"). An unknown genus or type digit, here 10,
    // gives an empty string.
    EXPECT_EQ(CloudGenusText(9), "CB");
    EXPECT_EQ(CloudGenusText(31), "A!");
    EXPECT_EQ(CloudGenusText(81), "TC");
    EXPECT_EQ(CloudGenusText(10), "");
    EXPECT_EQ(CloudTypeDigit(9), "9");
    EXPECT_EQ(CloudTypeDigit(10), "");
}

// CloudLayerText returns a ceiling and writes its text and colour. The kCeiling constants separate
// clear sky, no significant cloud, cloud without a ceiling, and an unknown ceiling, and each has
// its own text.
TEST_F(CloudTexts, CeilingsAndTheirTexts) {
    struct Case {
        const char* what;
        Cloud cloud;
        int elevation;
        int offset;
        int ceiling;
        const char* text;
    };
    // Every field is narrowed to int16. A base of 9999 is used throughout where a case gives no
    // base value.
    auto make = [](int code, int total, int low, int base, double vis, std::initializer_list<Cloud::Layer> ls) {
        Cloud c;
        c.code = static_cast<std::int16_t>(code);
        c.totalCover = static_cast<std::int16_t>(total);
        c.lowCover = static_cast<std::int16_t>(low);
        c.baseValue = static_cast<std::int16_t>(base);
        c.visibility = vis;
        c.Layers(ls);
        return c;
    };
    // Layer order does not decide the ceiling. Of {2,6,10}, {5,6,25} and {8,5,15}, the lowest
    // layer with enough cover is at 15. Elevation and offset shift the result: a layer at 15 with
    // elevation 300 and offset 3 gives 22. A height of 999 returns 999 but prints "HGH".
    const Case cases[] = {
        {"clear", make(100, 0, 0, 9999, 10, {}), 0, 0, kCeilingClear, "SKC"},
        {"obscured", make(109, 9, 9, 9999, 0.1, {}), 0, 0, 0, "00"},
        {"obscured high up", make(109, 9, 9, 9999, 0.1, {}), 500, 0, 16, "16"},
        {"nsc", make(110, 255, 255, 9999, 10, {}), 0, 0, kCeilingNoSig, "NSC"},
        {"few", make(101, 1, 1, 9999, 10, {}), 0, 0, kCeilingNone, "FEW"},
        {"cavok, low cover 0", make(111, 1, 0, 9999, 10, {}), 0, 0, kCeilingNone, "HGH"},
        {"cavok, only total", make(111, 1, 255, 9999, 10, {}), 0, 0, kCeilingNone, "/"},
        {"lowest layer of 4 octas", make(255, 8, 8, 9999, 10, {{2, 6, 10}, {5, 6, 25}, {8, 5, 15}}), 0, 0, 15, "15"},
        {"cover-code amounts", make(255, 8, 8, 9999, 10, {{110, 6, 5}, {106, 5, 40}}), 0, 0, 40, "40"},
        {"height 999", make(255, 8, 8, 9999, 10, {{8, 5, 999}}), 0, 0, 999, "HGH"},
        {"base value", make(255, 6, 5, 8, 10, {}), 0, 0, 8, "08"},
        {"base with little low cloud", make(255, 6, 2, 8, 10, {}), 0, 0, kCeilingNone, "FEW"},
        {"nothing but visibility, clear", make(255, 0, 0, 9999, 10, {}), 0, 0, kCeilingClear, "SKC"},
        // no total cover, none of it low (a METAR without any sky group is stored so): no clear sky, unknown
        {"nothing but visibility, no low cloud", make(255, 255, 0, 9999, 10, {}), 0, 0, kCeilingMissing, "/"},
        {"nothing but visibility, low cloud", make(255, 255, 3, 9999, 10, {}), 0, 0, kCeilingNone, "SCT"},
        {"nothing but visibility, cloud", make(255, 5, 255, 9999, 10, {}), 0, 0, kCeilingNone, "/"},
        {"nothing, poor visibility", make(255, 5, 255, 9999, 0.5, {}), 0, 0, 0, "00"},
        {"offset and elevation", make(255, 8, 8, 9999, 10, {{6, 6, 15}}), 300, 3, 22, "22"},
        // a scattered layer (up to 4 eighths) is no ceiling with the default cover
        {"scattered only", make(255, 4, 4, 9999, 10, {{4, 255, 250}}), 0, 0, kCeilingNone, "SCT"},
        {"broken without its base", make(255, 6, 255, 9999, 10, {{6, 255, 9999}}), 0, 0, kCeilingMissing, "/"},
        {"broken without its base above a known one", make(255, 8, 8, 9999, 10, {{8, 255, 20}, {6, 255, 9999}}), 0,
         0, 20, "20"},
    };
    for (const auto& c : cases) {
        std::string text;
        Rgb colour;
        // The returned ceiling and the text are checked separately, so a wrong sentinel with the
        // right text still fails.
        EXPECT_EQ(CloudLayerText(c.cloud, c.elevation, c.offset, text, colour), c.ceiling) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
    // Scattered layers whose low cover adds up to broken (KCOF: SCT015 SCT045) give no
    // ceiling: the low cover stands in only where a report gives no layers ("base value").
    std::string scattered;
    Rgb shade;
    EXPECT_EQ(CloudLayerText(make(255, 7, 6, 15, 10, {{4, 255, 15}, {4, 255, 45}, {4, 255, 90}}), 0, 0, scattered,
                             shade),
              kCeilingNone);
    // the cover setting decides which layer makes the ceiling
    SetCeiling(2);
    std::string text;
    Rgb colour;
    // The short form takes no elevation or offset. With the setting at 2, the layer at 5 becomes
    // the ceiling, where the default chose 40. Its colour is that of class 'M', which
    // GaforCeilingClass gives for 5 under scheme 0.
    EXPECT_EQ(CloudLayerTextShort(make(255, 8, 8, 9999, 10, {{110, 6, 5}, {106, 5, 40}}), text, colour), 5);
    EXPECT_EQ(colour, GaforClassColour('M'));
}

TEST_F(CloudTexts, ColourStates) {
    // One overcast layer of type 6 at the given height, with total and low cover 8, so only
    // visibility and height vary between cases.
    auto make = [](double vis, int ceilingHeight) {
        Cloud c;
        c.visibility = vis;
        c.totalCover = 8;
        c.lowCover = 8;
        c.Layers({{8, 6, static_cast<std::int16_t>(ceilingHeight)}});
        return c;
    };
    struct Case {
        Cloud cloud;
        bool fixedVisibility;
        bool noCloud;
        const char* text;
        int slot;
    };
    // Only visibility and code are set, so the "+" result must come from code 110 alone.
    Cloud nsc;
    nsc.visibility = 9;
    nsc.code = 110;
    Cloud missing = make(9999, 20);
    Cloud code90 = make(90, 50);  // below 50 m, not 90 km
    // The worse of the two limits wins: 0.79 km with a ceiling of 20 is RED, and 9 km with a
    // ceiling of 1 is also RED. With fixedVisibility set, 0.5 km is ignored and the result is BLU.
    // A visibility of 9999 gives "/" and the missing slot, while -9 is read like 9.
    const Case cases[] = {
        {make(0.79, 20), false, false, "RED", kSlotRed}, {make(0.8, 2), false, false, "AMB", kSlotAmb},
        {make(9, 1), false, false, "RED", kSlotRed},     {make(3, 50), false, false, "YLO", kSlotYlo},
        {make(9, 6), false, false, "YLO", kSlotYlo},     {make(4.9, 50), false, false, "GRN", kSlotGrn},
        {make(9, 20), false, false, "WHT", kSlotWht},    {make(9, 30), false, false, "BLU", kSlotBlu},
        {nsc, false, false, "+", kSlotBlu},              {make(9, 30), false, true, "+", kSlotBlu},
        {make(0.5, 30), true, false, "BLU", kSlotBlu},   {missing, false, false, "/", kSlotMissing},
        {make(-9, 30), false, false, "BLU", kSlotBlu},   {code90, false, false, "RED", kSlotRed},
    };
    for (const auto& c : cases) {
        std::string text;
        const Rgb colour = MetarColourState(c.cloud, c.fixedVisibility, c.noCloud, text, false);
        EXPECT_EQ(text, c.text) << c.cloud.visibility;
        EXPECT_EQ(colour, PaletteColour(c.slot)) << c.cloud.visibility;
    }
    std::string text;
    // The last argument shortens the word to its first letter, "RED" to "R", without changing the
    // colour.
    MetarColourState(make(0.79, 20), false, false, text, true);
    EXPECT_EQ(text, "R");
}

TEST_F(CloudTexts, GaforClasses) {
    Cloud c;
    c.visibility = 12;
    c.baseValue = 60;
    Rgb colour;
    // ObsValueCheck also writes the colour. Here 12 km gives class 'C' and scale colour 1.
    const char vis = ObsValueCheck(c, colour);
    const char ceil = CloudHeightScaled(c, 60);
    EXPECT_EQ(vis, 'C');
    EXPECT_EQ(ceil, 'C');
    EXPECT_EQ(colour, ScaleColour(1));
    EXPECT_EQ(StateCodeText(vis, ceil, colour), "C ");
    EXPECT_EQ(CloudHeightScaled(c, kCeilingMissing), '/');
    c.baseValue = 40;
    // The ceiling passed in is 60, yet lowering the record's own base value to 40 drops the class
    // from 'C' to 'O'.
    EXPECT_EQ(CloudHeightScaled(c, 60), 'O');  // the base value must be above 50 too

    struct VisCase {
        double km;
        char scheme0;
        char scheme1;
    };
    const VisCase vcases[] = {{10, 'C', 'O'}, {8, 'O', 'O'}, {5, 'D', 'D'}, {2, 'M', 'M'},
                              {1.5, 'M', 'X'}, {1.4, 'X', 'X'}, {9999, ' ', ' '}};
    for (const auto& v : vcases) {
        SetGafor(0);
        EXPECT_EQ(GaforVisibilityClass(v.km), v.scheme0) << v.km;
        SetGafor(1);
        EXPECT_EQ(GaforVisibilityClass(v.km), v.scheme1) << v.km;
    }
    struct CeilCase {
        int ceiling;
        char scheme0;
        char scheme1;
    };
    // Passing the ceiling with 60 as the second argument mirrors CloudHeightScaled(c, 60). Scheme
    // 1 is stricter lower down: 10 is 'D' under 0 but 'M' under 1.
    const CeilCase ccases[] = {{60, 'C', 'O'}, {20, 'O', 'O'}, {15, 'D', 'D'}, {10, 'D', 'M'}, {5, 'M', 'X'}, {4, 'X', 'X'}};
    for (const auto& k : ccases) {
        SetGafor(0);
        EXPECT_EQ(GaforCeilingClass(k.ceiling, 60), k.scheme0) << k.ceiling;
        SetGafor(1);
        EXPECT_EQ(GaforCeilingClass(k.ceiling, 60), k.scheme1) << k.ceiling;
    }
    SetGafor(0);

    struct StateCase {
        char v;
        char c;
        const char* text;
    };
    // The worse class of the pair leads the text, as in C with D giving "D1" and M with C giving
    // "M6". An 'X' on either side gives "X ". A missing class on either side (' ' or '/') gives an
    // empty text.
    const StateCase scases[] = {{'C', 'D', "D1"}, {'D', 'M', "M5"}, {'M', 'C', "M6"}, {'O', 'O', "O "},
                                {'X', 'C', "X "}, {'C', 'X', "X "}, {' ', 'C', ""},  {'C', '/', ""}};
    for (const auto& s : scases) EXPECT_EQ(StateCodeText(s.v, s.c, colour), s.text) << s.v << s.c;
    // StateCodeText also sets the colour from the worse class, here 'M' from D and M.
    StateCodeText('D', 'M', colour);
    EXPECT_EQ(colour, GaforClassColour('M'));
    // An unknown class letter falls back to the white palette slot, while 'X' takes scale colour
    // 5.
    EXPECT_EQ(GaforClassColour('Q'), PaletteColour(kSlotWht));
    EXPECT_EQ(GaforClassColour('X'), ScaleColour(5));
}

TEST_F(CloudTexts, VisibilityTexts) {
    struct Case {
        double v;
        int mode;
        int unitMode;
        bool unit;
        const char* text;
    };
    // Values 90 to 99 act as range codes ("<0.05" to ">50"), while 89.5 and 96.6 are plain
    // kilometres. A negative value prints as "5+". Unit modes convert before rounding: 16.09344 km
    // is 10 sm and 18.52 km is 10 nm. Mode 6 pads to width 6 with one decimal.
    const Case cases[] = {
        {10, 0, 0, false, "10"},    {0.5, 0, 0, false, "0.5"}, {0.05, 0, 0, false, "0.05"}, {3, 0, 0, false, "3"},
        {3, 1, 0, false, "3.0"},    {2.5, 1, 0, false, "2.5"}, {12.34, 6, 0, false, "  12.3"}, {-5, 0, 0, false, "5+"},
        {90, 0, 0, false, "<0.05"}, {93, 0, 0, false, "0.5-1"}, {97, 0, 0, false, "10-20"},  {99, 0, 0, false, ">50"},
        {10, 0, 0, true, "10 km"},  {16.09344, 0, 1, true, "10 sm"}, {18.52, 0, 2, true, "10 nm"},
        {9999, 0, 0, true, ""},
        // kilometres beyond the codes: a value with tenths among them, and above them
        {96.6, 0, 0, false, "97"},  {128.7, 0, 0, true, "129 km"}, {89.5, 1, 0, false, "90"},
        // the record's tenths are rounded already: a half goes to even, not up a second time
        // (9 sm = 14.48 km is kept as 14.5, 50 sm = 80.47 km as 80.5)
        {14.5, 0, 0, false, "14"},  {80.5, 1, 0, false, "80"}, {15.5, 0, 0, false, "16"},
    };
    for (const auto& c : cases) {
        SetVisMode(c.unitMode);
        Cloud cl;
        cl.visibility = c.v;
        EXPECT_EQ(ObsTextLine(cl, c.mode, c.unit), c.text) << c.v << " mode " << c.mode;
    }
    SetVisMode(0);
    Cloud cl;
    cl.visibility = 3;
    // The short and long forms give the same text as modes 0 and 1 of ObsTextLine.
    EXPECT_EQ(ObsTextLineShort(cl, false), "3");
    EXPECT_EQ(ObsTextLineLong(cl, false), "3.0");
}

TEST_F(CloudTexts, CombinedCoverAndTypesFromLayers) {
    Cloud c;
    c.Layers({{3, 6, 20}, {4, 3, 40}, {8, 7, 80}});
    // Only layers below the limit count: with 51, the layers at 20 and 40 take part and 80 does
    // not. With 10, none does, so the cover is 0.
    EXPECT_EQ(CloudCode(c, 51), 6);  // (1 - 5/8 x 4/8) x 8 = 5.5
    EXPECT_EQ(CloudCode(c, 9999), 8);
    EXPECT_EQ(CloudCode(c, 10), 0);
    Cloud none;
    // With no layers, the result comes from the code: 255 stays unknown, 100 gives 0 and 109 gives
    // 9.
    EXPECT_EQ(CloudCode(none, 9999), 255);
    none.code = 100;
    EXPECT_EQ(CloudCode(none, 9999), 0);
    none.code = 109;
    EXPECT_EQ(CloudCode(none, 9999), 9);
    // CloudTypeCode adds 100 to a known type (5 gives 105) and passes 255 through.
    EXPECT_EQ(CloudTypeCode(none, 5), 105);
    EXPECT_EQ(CloudTypeCode(none, 255), 255);
    // a layer reported without its base keeps its cover; below a height it may lie or not
    Cloud noBase;
    noBase.Layers({{6, 255, 9999}});
    EXPECT_EQ(CloudCode(noBase, 9999), 6);
    EXPECT_EQ(CloudCode(noBase, 51), 255);
    noBase.Layers({{8, 255, 10}, {6, 255, 9999}});
    EXPECT_EQ(CloudCode(noBase, 51), 8);  // overcast below the limit already

    Cloud s;
    s.Layers({{3, 6, 20}, {5, 3, 80}, {2, 9, 30}, {6, 0, 250}});
    // Fills cloudTypes from the layers. Types 6, 3, 9 and 0 yield [9, 3, 1].
    EXPECT_TRUE(CloudSelectCode(s));
    EXPECT_EQ(s.cloudTypes[0], 9);  // the CB layer always takes part
    EXPECT_EQ(s.cloudTypes[1], 3);
    EXPECT_EQ(s.cloudTypes[2], 1);
    Cloud kept;
    kept.cloudTypes = {2, 255, 255};
    kept.Layers({{3, 6, 20}, {7, 4, 90}});
    // Where cloudTypes[0] is already set, the call returns false and keeps it, yet still fills
    // cloudTypes[1] from the layers.
    EXPECT_FALSE(CloudSelectCode(kept));
    EXPECT_EQ(kept.cloudTypes[0], 2);
    EXPECT_EQ(kept.cloudTypes[1], 1);
    EXPECT_EQ(kept.cloudTypes[2], 255);
    Cloud tc;
    tc.Layers({{5, 6, 20}, {2, 81, 30}});
    CloudSelectCode(tc);
    EXPECT_EQ(tc.cloudTypes[0], 2);  // a towering cumulus takes part without raising the maximum
}

// A METAR's layer amounts are cumulative (the sky covered at and below each layer), so
// its total cover is the largest of them; a SYNOP's layer groups are independent layers.
TEST_F(CloudTexts, TotalCoverOfMetarAndSynopLayers) {
    // SYNOP layers combine as independent covers. Two 4/8 layers give (1 - 4/8 x 4/8) x 8 = 6, and
    // two 6/8 layers give 7.5, returned as 8. Low cover counts only layers below 51, so BKN030
    // BKN100 has low cover 6.
    struct Case {
        const char* what;
        bool metar;
        std::initializer_list<Cloud::Layer> layers;
        int total, low;
    } cases[] = {
        {"SCT120 SCT250", true, {{4, 255, 120}, {4, 255, 250}}, 4, 0},
        {"SCT013 SCT035", true, {{4, 255, 13}, {4, 255, 35}}, 4, 4},
        {"BKN030 BKN100", true, {{6, 255, 30}, {6, 255, 100}}, 6, 6},
        {"FEW020 SCT050 BKN100", true, {{2, 255, 20}, {4, 255, 50}, {6, 255, 100}}, 6, 4},
        {"SCT BKN OVC", true, {{4, 255, 20}, {6, 255, 40}, {8, 255, 120}}, 8, 6},
        {"BKN without base", true, {{6, 255, 9999}}, 6, 255},
        {"8NsChshs 4/8 and 4/8", false, {{4, 255, 13}, {4, 255, 35}}, 6, 6},
        {"8NsChshs 6/8 and 6/8", false, {{6, 255, 30}, {6, 255, 100}}, 8, 6},
    };
    for (const Case& c : cases) {
        Cloud cl;
        cl.metarKind = c.metar;
        cl.Layers(c.layers);
        EXPECT_EQ(CloudCode(cl, 9999), c.total) << c.what;
        EXPECT_EQ(CloudCode(cl, 51), c.low) << c.what;
    }
}

TEST_F(CloudTexts, EffectiveCoverForTheSymbol) {
    struct Case {
        int total;
        int low;
        int high;
        const char* text;
        int code;
    };
    // The high-cloud type changes the result even when total and low cover are equal: 8/3 gives
    // 105 with type 1, 107 with type 2 and 108 with type 0. When all three covers are 255,
    // weatherText alone decides: CAVOK 111, NSC 110, SKC 100, otherwise 255.
    const Case cases[] = {
        {8, 3, 1, "", 105},   {8, 3, 2, "", 107},  {8, 3, 0, "", 108},       {2, 0, 1, "", 101},
        {1, 0, 5, "", 101},   {0, 0, 5, "", 100},  {4, 255, 1, "", 104},     {6, 3, 255, "", 106},
        {255, 255, 255, "CAVOK", 111}, {255, 255, 255, "NSC", 110}, {255, 255, 255, "SKC", 100}, {255, 255, 255, "", 255},
    };
    for (const auto& c : cases) {
        Cloud cl;
        cl.totalCover = static_cast<std::int16_t>(c.total);
        cl.lowCover = static_cast<std::int16_t>(c.low);
        cl.cloudTypes[2] = static_cast<std::int16_t>(c.high);
        cl.weatherText = c.text;
        EXPECT_EQ(ObsWeatherCodeSelect(cl), c.code) << c.total << "/" << c.low << "/" << c.high << c.text;
    }
}

TEST_F(CloudTexts, GroupLayerAndTypeTexts) {
    Cloud c;
    c.Layers({{3, 6, 20}, {255, 255, 999}, {0, 255, 50}, {8, 9, 12}});
    // Each layer is written as cover, genus and a three-digit height, followed by a space. An
    // unknown layer becomes six slashes, and cover 0 is written as "SKC" with slashes for the
    // genus.
    EXPECT_EQ(CloudGroupText(c), "3SC020 ////// SKC//050 8CB012 ");
    EXPECT_EQ(CloudLayerShortText(c, 1), "3SC020");
    // Layer indices start at 1. An index past the last layer gives an empty text.
    EXPECT_EQ(CloudLayerShortText(c, 5), "");
    EXPECT_EQ(CloudLayerPairText(c, 1), "3/020");
    EXPECT_EQ(CloudLayerPairText(c, 2), "/999");
    EXPECT_EQ(CloudLayerPairText(c, 3), "SKC/050");
    const auto values = CloudLayerValues(c);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0].text, "3/020");
    // The layer colour follows its GAFOR ceiling class: height 20 is class 'O' under scheme 0.
    EXPECT_EQ(values[0].colour, GaforClassColour('O'));

    struct Case {
        int code;
        int total;
        int low;
        int lowType;
        int midType;
        int base;
        const char* text;
    };
    const Case cases[] = {
        {255, 6, 3, 5, 255, 8, "3Sc008"},      {255, 6, 3, 5, 3, 8, "3Sc008 Ac"},
        {255, 255, 255, 255, 255, 9999, "CLOUDS NIL"}, {255, 4, 255, 255, 255, 12, "SCT012"},
        {255, 0, 0, 255, 255, 9999, ""},       {255, 8, 8, 6, 255, 0, "OBSCURED"},
        {111, 0, 0, 255, 255, 9999, ""},       {100, 0, 0, 255, 255, 9999, ""},
    };
    // These records have no layers, so the text is built from code, covers, types and base value.
    // Unknown covers give "CLOUDS NIL", and codes 100 and 111 give nothing.
    for (const auto& k : cases) {
        Cloud g;
        g.code = static_cast<std::int16_t>(k.code);
        g.totalCover = static_cast<std::int16_t>(k.total);
        g.lowCover = static_cast<std::int16_t>(k.low);
        g.cloudTypes = {static_cast<std::int16_t>(k.lowType), static_cast<std::int16_t>(k.midType), 255};
        g.baseValue = static_cast<std::int16_t>(k.base);
        EXPECT_EQ(CloudGroupText(g), k.text) << k.text;
    }

    Cloud t;
    t.cloudTypes = {5, 3, 1};
    EXPECT_EQ(CloudTypesText(t), "Sc5Ac3Ci1");
    EXPECT_EQ(CloudTypeText(t, 'M', 0), "Ac tr          ");
    EXPECT_EQ(CloudTypeText(t, 'H', 3), "Ci ");
    t.baseValue = 7;
    t.totalCover = 8;
    t.lowCover = 255;
    EXPECT_EQ(CloudBaseText(t), "8 / h=07");
    // The base is padded to three digits. The check with a base of 100 gives "///".
    EXPECT_EQ(ObsBaseText(t, 3), "007");
    t.baseValue = 100;
    EXPECT_EQ(ObsBaseText(t, 3), "///");
    EXPECT_EQ(ObsByte17Text(t), "8");
    EXPECT_EQ(ObsByte18Text(t), "/");
    const auto noLayers = CloudLayerValues(t);
    // Without layers, the values are one base entry followed by one types entry.
    ASSERT_EQ(noLayers.size(), 2u);
    EXPECT_EQ(noLayers[0].text, "h=///");
    EXPECT_EQ(noLayers[1].text, "Sc5Ac3Ci1");

    Cloud e;
    e.group15[0] = {5, 6, 12, 4};
    e.group15[1] = {255, 255, 255, 255};
    // The first argument is a 1-based entry and the second picks the format. Format 3 and an entry
    // of all 255 give an empty text.
    EXPECT_EQ(CloudLayerEntryText(e, 1, 1), "5SC12~");
    EXPECT_EQ(CloudLayerEntryText(e, 1, 2), "5SC Tops1200m gewellt, geschlossen");
    EXPECT_EQ(CloudLayerEntryText(e, 1, 3), "");
    EXPECT_EQ(CloudLayerEntryText(e, 2, 1), "");
}

TEST_F(CloudTexts, GroundStateAndWeatherWords) {
    struct Case {
        int e;
        int e2;
        int selector;
        int temperature;
        bool variant;
        int icon;
    };
    const Case cases[] = {
        {0, 255, 1, 0, false, 302}, {1, 255, 1, 0, true, 314},  {2, 255, 1, 0, false, 306}, {3, 255, 1, 0, false, 323},
        {3, 255, 1, -5, false, 322}, {7, 255, 1, 0, false, 327}, {10, 255, 1, 0, false, 0},  {15, 255, 1, 0, false, 335},
        {20, 255, 1, 0, false, 9999}, {0, 5, 2, 0, false, 325},  {0, 2, 2, 0, false, 302},   {0, 10, 2, 0, false, 302},
        {4, 255, 2, 0, false, 324},
    };
    // The selector picks which state byte drives the icon. A negative temperature changes byte 3
    // from 323 to 322. Byte 10 gives 0, and byte 20 gives 9999.
    for (const auto& c : cases) {
        Cloud cl;
        cl.stateBytes = {static_cast<std::uint8_t>(c.e), static_cast<std::uint8_t>(c.e2)};
        EXPECT_EQ(CoverIconIndex(cl, c.selector, c.temperature, c.variant), c.icon) << c.e << "/" << c.e2;
    }
    Cloud cl;
    cl.stateBytes = {2, 255};
    EXPECT_EQ(ObsCodeText(cl, 1), "-");
    EXPECT_EQ(ObsCodeText(cl, 2), "/");
    cl.stateBytes = {10, 7};
    EXPECT_EQ(ObsCodeText(cl, 1), "/");
    EXPECT_EQ(ObsCodeText(cl, 2), "7");

    EXPECT_FALSE(HasCloudLayerValues(cl));
    cl.word = 60;
    // Layer values are reported only once word is set. The state bytes alone do not count.
    EXPECT_TRUE(HasCloudLayerValues(cl));

    Cloud w;
    w.weatherWord = 95;
    w.words[0] = 10;
    w.code = 104;
    EXPECT_EQ(WeatherCodeText(w), "95");
    EXPECT_EQ(WeatherCodeTextZero(w), "95 TSRA BR");
    EXPECT_EQ(WeatherCodeTextMinus(w), "95 TSRA BR");
    // Below a significant weather word, the text falls back to the cloud word from code, and 255
    // gives "/".
    w.weatherWord = 2;  // not significant: the cloud word
    EXPECT_EQ(WeatherCodeText(w, 3), "SCT");
    EXPECT_EQ(WeatherCodeText(w), "SC");
    w.code = 255;
    EXPECT_EQ(WeatherCodeText(w), "/");

    // The present weather alone: the cloud cover is no weather.
    struct Present {
        int weather, code;
        const char* text;
    };
    // Unlike WeatherCodeText, an insignificant word (2) gives an empty text whatever the cover
    // code. Word 9999 gives "/" only when the cover code is 255 too.
    for (const Present& p : {Present{95, 104, "95"}, Present{2, 104, ""}, Present{2, 100, ""}, Present{9999, 108, ""},
                             Present{9999, 255, "/"}, Present{2, 255, ""}}) {
        Cloud c;
        c.weatherWord = static_cast<std::int16_t>(p.weather);
        c.code = static_cast<std::int16_t>(p.code);
        EXPECT_EQ(PresentWeatherCodeText(c), p.text) << p.weather << "/" << p.code;
    }
}

}  // namespace
}  // namespace nv
