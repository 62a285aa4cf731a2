/*
 * Checks the parameter tables behind the map window's menus and buttons, and the small helpers
 * that turn a chosen item, button or step into a map code or a new state. The first tests walk
 * ParamItems to prove that each row's codes lie in its family's range, that each surface caption
 * is whole in both program languages, and that every code the plotter or a button names is
 * reachable from some row, available where required. The helper tests feed fixed inputs and
 * compare exact codes, colours and states. The MapChoice group then drives one MapChoice through
 * the Choose handlers and checks the code, data mode, level and remembered code each leaves
 * behind.
 */
#include "shell/paramtable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/datamode.h"
#include "program_language.h"
#include "surface/synopstr.h"

namespace nv {
namespace {

// True when at least one row of the family offers code, whether or not that row is available; used
// where only the existence of a route to a map matters.
bool Reachable(ParamFamily family, int code) {
    return !ItemsForCode(family, code).empty();
}

TEST(ParamTable, NamesAreUniqueWithinAFamilyAndCodesLieInTheirRanges) {
    std::set<std::pair<int, std::string>> seen;
    for (const auto& i : ParamItems()) {
        // The key pairs the family with the name, so a name may repeat across families, as R1xMN
        // does below, but a second row of the same name in one family makes insert return false
        // and reports that name.
        EXPECT_TRUE(seen.insert({static_cast<int>(i.family), i.objectName}).second) << i.objectName;
        // An item may offer several codes, and every one of them must lie inside the closed range
        // of its family.
        for (int code : CodesOfItem(i)) {
            switch (i.family) {
                case ParamFamily::SurfaceItem:
                    EXPECT_TRUE(code >= 1001 && code <= 9209) << i.objectName;
                    break;
                case ParamFamily::UpperAirItem:
                    EXPECT_TRUE(code >= 131 && code <= 252) << i.objectName;
                    break;
                case ParamFamily::ClimateItem:
                    EXPECT_TRUE(code >= 10001 && code <= 10013) << i.objectName;
                    break;
                // Rows of button and command families land here only if CodesOfItem gives them
                // codes, so the test also requires those rows to offer none.
                default:
                    ADD_FAILURE() << i.objectName << " is no parameter item";
            }
        }
    }
    // R1xMN plots 9001 from the menu and is also a period control
    ASSERT_NE(FindParamItem("R1xMN"), nullptr);
    // The one-argument lookup must yield the menu row valued 9001, not the period control of the
    // same name, which the family argument selects next with value 1.
    EXPECT_EQ(FindParamItem("R1xMN")->value, 9001);
    ASSERT_NE(FindParamItem("R1xMN", ParamFamily::PrecipPeriodButton), nullptr);
    EXPECT_EQ(FindParamItem("R1xMN", ParamFamily::PrecipPeriodButton)->value, 1);
    // An unknown name yields nullptr rather than any row.
    EXPECT_EQ(FindParamItem("NoSuchMN"), nullptr);
}

// Every surface code of the menu says what its map shows: a name, and no caption that
// stops at a separator where its unit should follow.
TEST(ParamTable, EverySurfaceCaptionIsWhole) {
    // Both program languages are checked; the ProgramLanguage guard loads one for each pass, and
    // the assertion stops the test if its tables did not load.
    for (int language : {1, 2}) {
        test::ProgramLanguage lang(language);
        ASSERT_TRUE(lang.loaded());
        for (const auto& i : ParamItems()) {
            if (i.family != ParamFamily::SurfaceItem) continue;
            for (int code : CodesOfItem(i)) {
                SCOPED_TRACE(std::to_string(language) + " " + std::to_string(code));
                // Trailing spaces are stripped next, so padding cannot hide a caption that ends on
                // a separator.
                std::string c = MapParamCaption(code, 34040.5);
                while (!c.empty() && c.back() == ' ') c.pop_back();
                // The name is the text before the first " / "; with no separator find gives npos
                // and substr keeps the whole caption, so "A / B" yields "A" and "A" yields "A".
                const std::string name = c.substr(0, c.find(" / "));
                // The name must hold a character other than space and slash, so a caption such as
                // " / B" fails.
                EXPECT_NE(name.find_first_not_of(" /"), std::string::npos) << c;
                // Asserted before back(), which would be undefined on an empty string.
                ASSERT_FALSE(c.empty());
                // The last character may not be a slash, hyphen, comma or colon, any of which
                // would leave something missing after it.
                EXPECT_EQ(std::string("/-,:").find(c.back()), std::string::npos) << c;
                // one byte a character in the tables' code page (no UTF-8 left in a literal)
                EXPECT_EQ(c.find('\xC2'), std::string::npos) << c;
            }
        }
    }
}

// The codes the surface plotter draws today; each must be offered by an item
// that the window enables.
TEST(ParamTable, EveryCodeOfThePlotterIsReachableFromAnAvailableItem) {
    std::vector<int> codes;
    // The plotter's codes: 1001 to 1009, the 28 listed single codes and 4031 to 4037, 44 in all.
    for (int c = 1001; c <= 1009; ++c) codes.push_back(c);
    for (int c : {1011, 1012, 1013, 1022, 1023, 1024, 2011, 2012, 2013, 2014, 2021, 2022, 2023, 3001,
                  3002, 3003, 4001, 4002, 4011, 4013, 4014, 4015, 4021, 4022, 4023, 4024, 4101, 4102})
        codes.push_back(c);
    for (int c = 4031; c <= 4037; ++c) codes.push_back(c);
    for (int code : codes) {
        const auto items = ItemsForCode(ParamFamily::SurfaceItem, code);
        // ASSERT leaves the whole test at the first code no row offers, so later codes are not
        // reported in that run.
        ASSERT_FALSE(items.empty()) << code;
        bool available = false;
        // A code passes when any one of its offering rows is available; the others may be
        // disabled.
        for (const auto* i : items) available = available || i->available;
        EXPECT_TRUE(available) << code;
    }
}

TEST(ParamTable, EveryItemAndControlIsAvailable) {
    // every surface code of the item table plots
    for (int code : {4011, 4016, 4017, 5001, 5040, 5044, 7005, 7012, 8101, 9001, 9209})
        EXPECT_TRUE(IsCodeAvailable(ParamFamily::SurfaceItem, code)) << code;
    // Rows of the climate, upper-air, level, upper-wind and command families must all be
    // available, while a surface row's availability must match what IsCodeAvailable says of its
    // first code.
    for (const auto& i : ParamItems()) {
        if (i.family == ParamFamily::ClimateItem || i.family == ParamFamily::UpperAirItem ||
            i.family == ParamFamily::LevelButton || i.family == ParamFamily::UpperWindButton ||
            i.family == ParamFamily::Command) {
            EXPECT_TRUE(i.available) << i.objectName;
        }
        if (i.family == ParamFamily::SurfaceItem) {
            // front() needs each surface row to offer at least one code.
            const int code = CodesOfItem(i).front();
            EXPECT_EQ(i.available, IsCodeAvailable(ParamFamily::SurfaceItem, code)) << i.objectName;
        }
    }
}

// Codes the other tables of the window name must be reachable too, or a
// button would lead to a map no menu can show.
TEST(ParamTable, CodesNamedByTheButtonsAreReachable) {
    // Each surface code the window's buttons and other tables name must be offered by at least one
    // row, available or not.
    for (int code : {5001, 5010, 5011, 3001, 4031, 4011, 7005, 7024, 1023, 5036, 9105, 9106, 9209})
        EXPECT_TRUE(Reachable(ParamFamily::SurfaceItem, code)) << code;
    // The upper-air codes 221 to 228 each need a row.
    for (int code = 221; code <= 228; ++code) EXPECT_TRUE(Reachable(ParamFamily::UpperAirItem, code)) << code;
    for (int code : {10001, 10012, 10013}) EXPECT_TRUE(Reachable(ParamFamily::ClimateItem, code)) << code;
    // Exactly two climate rows offer 10012, so adding or dropping one shows here.
    EXPECT_EQ(ItemsForCode(ParamFamily::ClimateItem, 10012).size(), 2u);
    // 10008 lies inside the climate range of the first test yet no row offers it, so the range
    // check alone does not prove reachability.
    EXPECT_FALSE(Reachable(ParamFamily::ClimateItem, 10008));
}

TEST(ParamTable, PeriodItemsChooseByTheirReference) {
    // One row: an item name, the period choice given to it and the code it must plot.
    struct Case {
        const char* item;
        PeriodChoice periods;
        int code;
    } cases[] = {
        {"DboeenMN", {0, 1, 0}, 4033},
        {"DboeenMN", {1, 1, 0}, 4032},
        {"DboeenMN", {6, 1, 0}, 4031},
        {"DGustFXMN", {1, 1, 0}, 4035},
        {"DGustFXMN", {0, 1, 0}, 4034},
        {"DGustFXMN", {6, 1, 0}, 4034},
        {"DMaxwindMN", {1, 1, 0}, 4037},
        {"DMaxwindMN", {6, 1, 0}, 4036},
        // sunshine maps 0 to its second code, radiation 0 to its first
        {"SSDMN", {6, 0, 0}, 9105},
        {"SSDMN", {6, 1, 0}, 9104},
        {"SSDMN", {6, 24, 0}, 9106},
        {"GlobalMN", {6, 0, 0}, 9201},
        {"GlobalMN", {6, 1, 0}, 9202},
        {"GlobalMN", {6, 24, 0}, 9203},
        {"DiffusMN", {6, 1, 0}, 9205},
        {"LongwaveMN", {6, 24, 0}, 9209},
        {"Bot000MN", {6, 1, 0}, 5030},
        {"Bot000MN", {6, 1, 5}, 5031},
        {"Bot000MN", {6, 1, 100}, 5035},
        {"Bot000MN", {6, 1, 200}, 5036},
        {"TairMN", {0, 0, 200}, 5001},
        {"P_SUN60MN", {}, 8017},
    };
    // Taken together the cases show the first value of the choice picking among the gust codes
    // (DboeenMN gives 4033, 4032 and 4031 for 0, 1 and 6, while DGustFXMN gives 4034 for both 0
    // and 6), the second among the sunshine and radiation codes and the third among the Bot000MN
    // codes; TairMN ignores all three, and P_SUN60MN plots 8017 with a default choice.
    for (const auto& c : cases) {
        const ParamItem* item = FindParamItem(c.item);
        ASSERT_NE(item, nullptr) << c.item;
        // SurfaceItemCode takes the row itself, so the assertion above must stop a missing name
        // before it is dereferenced.
        EXPECT_EQ(SurfaceItemCode(*item, c.periods), c.code) << c.item;
    }
}

TEST(ParamTable, PeriodButtonsReChooseTheItemOnTheMap) {
    // One row: a code on the map and the item name each of the three period groups must re-choose
    // for it, nullptr where that group has none.
    struct Case {
        int code;
        const char* gust;
        const char* sunshine;
        const char* extreme;
    } cases[] = {
        {4017, "BKombiMN", nullptr, nullptr},   {4031, "DboeenMN", nullptr, nullptr},
        {4033, "DboeenMN", nullptr, nullptr},   {4034, "DGustFXMN", nullptr, nullptr},
        {4037, "DMaxwindMN", nullptr, nullptr}, {8105, nullptr, nullptr, nullptr},
        {9104, nullptr, "SSDMN", nullptr},      {9106, nullptr, "SSDMN", nullptr},
        {9203, nullptr, "GlobalMN", nullptr},   {9204, nullptr, "DiffusMN", nullptr},
        {9209, nullptr, "LongwaveMN", nullptr}, {9107, nullptr, nullptr, nullptr},
        {5010, nullptr, nullptr, "KtmaxMN"},    {5046, nullptr, nullptr, "TNdiffMN"},
        {5001, nullptr, nullptr, nullptr},
    };
    // Two nullptrs are equal, one nullptr against text is not, and two texts compare by content
    // rather than by pointer, since the expected literals and the returned names need not share
    // storage.
    auto same = [](const char* a, const char* b) {
        return (a == nullptr) == (b == nullptr) && (!a || std::string(a) == b);
    };
    for (const auto& c : cases) {
        // Each code is checked against all three groups, so a code that belongs to one group must
        // give nullptr from the other two; 5001 gives nullptr from all three.
        EXPECT_TRUE(same(GustReChoiceItem(c.code), c.gust)) << c.code;
        EXPECT_TRUE(same(SunshineReChoiceItem(c.code), c.sunshine)) << c.code;
        EXPECT_TRUE(same(ExtremeReChoiceItem(c.code), c.extreme)) << c.code;
    }
    // a re-chosen item plots the code of the new reference within its own range
    for (int code = 4031; code <= 4037; ++code)
        for (int ref : {0, 1, 6}) {
            // For each gust code the re-chosen row, replotted with reference 0, 1 or 6, must give
            // a code that re-chooses the same row; 4031 leads to DboeenMN, whose reference 0 plots
            // 4033, which leads back to DboeenMN.
            const ParamItem* item = FindParamItem(GustReChoiceItem(code));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(GustReChoiceItem(SurfaceItemCode(*item, {ref, 1, 0})), std::string(item->objectName));
        }
    // Of the periods tried, 6 alone gives green; 1, 24 and 0 give red.
    EXPECT_EQ(PrecipPeriodColour(6), (Rgb{0, 128, 0}));
    EXPECT_EQ(PrecipPeriodColour(1), (Rgb{255, 0, 0}));
    EXPECT_EQ(PrecipPeriodColour(24), (Rgb{255, 0, 0}));
    EXPECT_EQ(PrecipPeriodColour(0), (Rgb{255, 0, 0}));
}

TEST(ParamTable, TogglesReturnToTheCodeBefore) {
    // A CodeMemory holds the code on the map and the code to return to, 0 when none is remembered.
    CodeMemory s{4011, 0};
    // Switching on puts 7024 on the map and keeps 4011; switching off restores 4011 and clears the
    // memory.
    s = Ww96Toggle(true, s);
    EXPECT_EQ(s, (CodeMemory{7024, 4011}));
    s = Ww96Toggle(false, s);
    EXPECT_EQ(s, (CodeMemory{4011, 0}));
    EXPECT_EQ(Ww96Toggle(false, {5001, 0}), (CodeMemory{5001, 0})) << "nothing remembered keeps the map";

    // SpeciToggle flips on its own state: with nothing remembered it moves to 1023 and keeps 3001,
    // and with a remembered code it goes back to it.
    s = SpeciToggle({3001, 0});
    EXPECT_EQ(s, (CodeMemory{1023, 3001}));
    EXPECT_EQ(SpeciToggle(s), (CodeMemory{3001, 0}));

    // Each observation code and its difference code swap in both directions, and only the second
    // of each pair counts as a difference code.
    for (const auto& [obs, diff] : {std::pair{5001, 8101},
                                    {5010, 8102},
                                    {5011, 8103},
                                    {3001, 8104},
                                    {4031, 8105},
                                    {4011, 8106},
                                    {7005, 8107}}) {
        EXPECT_EQ(ForecastDifferenceSwap(obs), diff);
        EXPECT_EQ(ForecastDifferenceSwap(diff), obs);
        EXPECT_TRUE(IsForecastDifferenceCode(diff));
        EXPECT_FALSE(IsForecastDifferenceCode(obs));
    }
    // A code with no partner swaps to itself.
    EXPECT_EQ(ForecastDifferenceSwap(4032), 4032);

    // SwigosMN and ShoeheMN replace the shown 1002 with their own label codes, 1009 and 1024.
    EXPECT_EQ(UpperAirLabelCode("SwigosMN", 1002), 1009);
    EXPECT_EQ(UpperAirLabelCode("ShoeheMN", 1002), 1024);
    EXPECT_EQ(UpperAirLabelCode("SIcaoMN", 1013), 1013) << "no upper-air label: the label stays";
}

TEST(ParamTable, LevelButtonsReChooseWithinTheFamily) {
    // One row: the code on the map, the level asked for, and the code and level that must result.
    struct Case {
        int code, level;
        LevelChoice expected;
    } cases[] = {
        {225, 850, {223, 850}},
        {221, 200, {228, 200}},
        {228, 1000, {221, 1000}},
        {235, 925, {232, 925}},
        {241, 500, {245, 500}},
        // the dew point and humidity families end at 500 hPa: the map stays
        {233, 300, {233, 850}},
        {244, 200, {244, 700}},
        // outside the families nothing changes but the level
        {131, 700, {131, 700}},
    };
    // Within a family a new level moves to that family's code for it, so 225 at 850 gives 223 and
    // 221 at 200 gives 228; where the family lacks the level, 233 asked for 300 gives 233 at 850,
    // not at 300.
    for (const auto& c : cases)
        EXPECT_EQ(UpperAirCodeForLevel(c.code, c.level), c.expected) << c.code << " " << c.level;
    // 223 reaches 250, 243 does not, and 131, outside the families, is not available even at 500.
    EXPECT_TRUE(LevelAvailable(223, 250));
    EXPECT_FALSE(LevelAvailable(243, 250));
    EXPECT_FALSE(LevelAvailable(131, 500));
    // every level item sits at its level
    for (const auto& i : ParamItems()) {
        // Only rows with a level are checked; their value must be the upper-air code of that
        // level.
        if (i.level != 0) {
            EXPECT_EQ(LevelOfUpperAirCode(i.value), i.level) << i.objectName;
        }
    }
}

TEST(ParamTable, SmallSteps) {
    // From 10, plus lowers the overlap by 5, minus raises it by 5 and reset sets 0.
    EXPECT_EQ(ChangeOverlap(10, "PlusBtn"), 5) << "plus means more stations";
    EXPECT_EQ(ChangeOverlap(10, "MinusBtn"), 15);
    EXPECT_EQ(ChangeOverlap(10, "ResetOverlapBtn"), 0);
    // Months wrap in both directions between 12 and 1, and a step of 0 leaves the month.
    EXPECT_EQ(StepMonth(1, -1), 12);
    EXPECT_EQ(StepMonth(12, 1), 1);
    EXPECT_EQ(StepMonth(6, 0), 6);
    // The first flag gives 100 to 199, the second 0 to 99, and both together 0 to 199.
    EXPECT_EQ(PresentWeatherRange(true, false), (WeatherRange{100, 199}));
    EXPECT_EQ(PresentWeatherRange(false, true), (WeatherRange{0, 99}));
    EXPECT_EQ(PresentWeatherRange(true, true), (WeatherRange{0, 199}));
}

TEST(ParamTable, StationsHighsLowsMarkersAndBarbs) {
    // The second flag shows the highs and the third the lows, as ChooseHighsLows sets them below.
    StationDisplay d{false, true, false};
    // OBSCountPanel turns allStations on and clears both lists; a second press turns it off again.
    ChooseStations(d, "OBSCountPanel");
    EXPECT_EQ(d, (StationDisplay{true, false, false})) << "toggle ends the list";
    ChooseStations(d, "OBSCountPanel");
    EXPECT_FALSE(d.allStations);
    // AllBtn turns it on.
    ChooseStations(d, "AllBtn");
    EXPECT_TRUE(d.allStations);

    // Highs return 1 and set only the second flag, lows return -1 and set only the third.
    EXPECT_EQ(ChooseHighsLows(d, "HiListMN"), 1);
    EXPECT_EQ(d, (StationDisplay{false, true, false}));
    EXPECT_EQ(ChooseHighsLows(d, "LoBtn"), -1);
    EXPECT_EQ(d, (StationDisplay{false, false, true}));
    EXPECT_EQ(ChooseHighsLows(d, nullptr), -1) << "no control keeps the list";

    // Pressing a button sets its flag and clears the other; releasing clears only its own.
    MarkersAndBarbs m{false, true};
    m = PressMarkerOrWind(m, "MarkerBtn", true);
    EXPECT_EQ(m, (MarkersAndBarbs{true, false}));
    m = PressMarkerOrWind(m, "WindBtn", true);
    EXPECT_EQ(m, (MarkersAndBarbs{false, true}));
    m = PressMarkerOrWind(m, "WindBtn", false);
    EXPECT_EQ(m, (MarkersAndBarbs{false, false})) << "releasing one does not press the other";
}

TEST(ParamTable, SizeSpinStepsWhatTheMapShows) {
    // The state starts default-built, and each case sets only the fields it needs.
    SizeSpinState s;
    s.fontSize = 14;
    // In Synop mode with a surface code the spin steps the font size, 14 up to 18; at 48 an upward
    // step leaves it at 48.
    StepSizeSpin(s, DataMode::Synop, 5001, 0, true);
    EXPECT_EQ(s.fontSize, 18);
    s.fontSize = 48;
    StepSizeSpin(s, DataMode::Synop, 5001, 0, true);
    EXPECT_EQ(s.fontSize, 48);
    s.fontSize = 8;
    // In Temp mode with upper-air code 131 a downward step leaves a font size of 8.
    StepSizeSpin(s, DataMode::Temp, 0, 131, false);
    EXPECT_EQ(s.fontSize, 8);
    // A size that is not on the ladder moves by one in the step's direction, so 11 goes to 12 up
    // and to 10 down.
    EXPECT_EQ(FontLadderStep(11, true), 12) << "off the ladder";
    EXPECT_EQ(FontLadderStep(11, false), 10);

    // The snapshot lets the soil scale be compared after the TEMP-mode steps.
    SizeSpinState before = s;
    s.previewSize = 150;
    // With code 139 in Temp mode an upward step leaves previewSize at 150, while code 140 in
    // TempForecast steps it down to 140; the surface code 5040 counts in neither.
    StepSizeSpin(s, DataMode::Temp, 5040, 139, true);
    EXPECT_EQ(s.previewSize, 150);
    StepSizeSpin(s, DataMode::TempForecast, 5040, 140, false);
    EXPECT_EQ(s.previewSize, 140);
    EXPECT_EQ(s.soilProfileScale, before.soilProfileScale) << "the surface code counts only in surface modes";
    // In SynopForecast the same 5040 steps the soil profile scale instead, giving 90.
    StepSizeSpin(s, DataMode::SynopForecast, 5040, 139, false);
    EXPECT_EQ(s.soilProfileScale, 90);
    // Code 7016 steps the icon scale to 2, and code 2012 leaves a sea-state scale of 1 on a
    // downward step.
    StepSizeSpin(s, DataMode::Synop, 7016, 0, true);
    EXPECT_EQ(s.iconScaleStep, 2);
    s.seaStateScale = 1;
    StepSizeSpin(s, DataMode::Synop, 2012, 0, false);
    EXPECT_EQ(s.seaStateScale, 1);

    // With markers on the spin steps the marker size, not the font: up from 10 it stays 10, down
    // it gives 9.
    s.markers = true;
    s.markerSize = 10;
    const int font = s.fontSize;
    StepSizeSpin(s, DataMode::Synop, 5001, 0, true);
    EXPECT_EQ(s.markerSize, 10);
    StepSizeSpin(s, DataMode::Synop, 5001, 0, false);
    EXPECT_EQ(s.markerSize, 9);
    EXPECT_EQ(s.fontSize, font);
}


}  // namespace
}  // namespace nv

namespace nv {
namespace {

// Choosing any item from the menus yields the code of its row, in the data
// mode of its map.
TEST(MapChoiceTest, EveryItemYieldsItsCode) {
    // Every row gets a fresh MapChoice with surface code 3001, so nothing chosen for one row
    // carries into the next.
    for (const auto& i : ParamItems()) {
        MapChoice m;
        m.surfaceCode = 3001;
        switch (i.family) {
            case ParamFamily::SurfaceItem:
                // SpeciToggle rows are skipped because choosing one swaps with a remembered code
                // rather than yielding the row's own code, as the next test shows.
                if (i.rule == CodeRule::SpeciToggle) continue;
                ChooseSurfaceItem(m, i.objectName);
                // The expected code uses the choice's own periods, so the check holds for whatever
                // periods a fresh MapChoice starts with.
                EXPECT_EQ(m.surfaceCode, SurfaceItemCode(i, m.periods)) << i.objectName;
                EXPECT_EQ(m.dataMode, DataMode::Synop);
                break;
            case ParamFamily::UpperAirItem:
                // An upper-air row sets its code and Temp mode, and a row with a level sets that
                // level too.
                ChooseUpperAirItem(m, i.objectName);
                EXPECT_EQ(m.upperAirCode, i.value) << i.objectName;
                EXPECT_EQ(m.dataMode, DataMode::Temp);
                if (i.level != 0) {
                    EXPECT_EQ(m.level, i.level) << i.objectName;
                }
                break;
            case ParamFamily::ClimateItem:
                // A climate row must be accepted and sets both the climate code and the last
                // climate code.
                ASSERT_TRUE(ChooseClimateItem(m, i.objectName));
                EXPECT_EQ(m.climateCode, i.value) << i.objectName;
                EXPECT_EQ(m.lastClimateCode, i.value);
                EXPECT_EQ(m.dataMode, DataMode::Climate);
                break;
            default:
                // Rows of the button and command families are not menu items and are passed over.
                break;
        }
    }
}

TEST(MapChoiceTest, SurfaceHandlerSpecialCases) {
    // The choice starts in climate mode with a climate code, a surface code and a default code all
    // set.
    MapChoice m;
    m.dataMode = DataMode::Climate;
    m.climateCode = 10004;
    m.surfaceCode = 4011;
    m.defaultCode = 7005;
    // With no control the surface code stays, but the mode returns to Synop and the climate code
    // is cleared.
    ChooseSurfaceItem(m, nullptr);
    EXPECT_EQ(m.surfaceCode, 4011) << "no control keeps the code";
    EXPECT_EQ(m.dataMode, DataMode::Synop);
    EXPECT_EQ(m.climateCode, 0);
    // A control that is not a surface item takes defaultCode.
    ChooseSurfaceItem(m, "dpaBtn");
    EXPECT_EQ(m.surfaceCode, 7005) << "another control takes the default";

    m.surfaceCode = 5001;
    // The first SPECIpanel press shows 1023 and remembers 5001; the second restores 5001 and
    // forgets it.
    ChooseSurfaceItem(m, "SPECIpanel");
    EXPECT_EQ(m.surfaceCode, 1023);
    EXPECT_EQ(m.rememberedCode, 5001);
    ChooseSurfaceItem(m, "SPECIpanel");
    EXPECT_EQ(m.surfaceCode, 5001);
    EXPECT_EQ(m.rememberedCode, 0);
    // Switched on again and then left through another item, the memory is cleared rather than kept
    // for a later return.
    ChooseSurfaceItem(m, "SPECIpanel");
    ChooseSurfaceItem(m, "TaupMN");
    EXPECT_EQ(m.rememberedCode, 0) << "another item forgets the remembered code";

    // The MapChoice's own period choice decides the code, as in the period table: reference 1
    // gives DboeenMN 4032.
    m.periods.gustReference = 1;
    ChooseSurfaceItem(m, "DboeenMN");
    EXPECT_EQ(m.surfaceCode, 4032);

    // in a TEMP mode the label items choose the upper-air label
    m.dataMode = DataMode::TempForecast;
    m.upperAirCode = 223;
    // In a TEMP mode a label item sets both upperAirCode and upperAirLabel to its label code,
    // while the surface code and the mode stay.
    ChooseSurfaceItem(m, "ShoeheMN");
    EXPECT_EQ(m.upperAirCode, 1024);
    EXPECT_EQ(m.upperAirLabel, 1024);
    EXPECT_EQ(m.surfaceCode, 4032);
    EXPECT_EQ(m.dataMode, DataMode::TempForecast);
    ChooseSurfaceItem(m, "TairMN");
    EXPECT_EQ(m.upperAirCode, 1024) << "other items keep the label";

    // The level 700 moves the code RF850MN chose to 244.
    ChooseUpperAirItem(m, "RF850MN");
    ChooseLevel(m, 700);
    EXPECT_EQ(m.upperAirCode, 244);
    // 250 is not available for that family, so both the code and the level stay.
    ChooseLevel(m, 250);
    EXPECT_EQ(m.upperAirCode, 244);
    EXPECT_EQ(m.level, 700);
    // A surface item's name is refused by the climate handler.
    EXPECT_FALSE(ChooseClimateItem(m, "TairMN"));
}

}  // namespace
}  // namespace nv
