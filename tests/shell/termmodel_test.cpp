/*
 * Checks the term model's time and map helpers with no window open. Each test runs a table of
 * cases through one function and compares the result as a YYYYMMDDhhnn string, so a tiny floating
 * error in the day fraction cannot hide a wrong minute. The functions cover the observation slot
 * of a time, stepping the term, the slot for now, the data mode for a term, the time-step menu and
 * its hints, time box entries, patterns resolved against a temporary home directory, and
 * neighbouring map bounds.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "foundation/dtime.h"
#include "foundation/datamode.h"
#include "shell/termmodel.h"
#include "platform/paths.h"
#include "shell/mapview.h"
#include "support/test_support.h"

using namespace nv;

namespace {
// Adds hours and minutes to the day as a share of 1440 minutes; for example 12:47 adds 767/1440,
// about 0.5326 of a day.
TDateTime At(int y, int m, int d, int h, int n = 0) { return EncodeDate(y, m, d) + (h * 60 + n) / 1440.0; }
std::string Key(TDateTime t) { return DateTimeToYYYYMMDDhhnn(t); }
}  // namespace

TEST(TermModel, SlotsOfObservations) {
    struct {
        int h, n;
        double step;
        const char* slot;
    } cases[] = {{11, 46, 1.0 / 24, "199303121200"}, {11, 44, 1.0 / 24, "199303121100"},
                 {11, 56, 1.0 / 144, "199303121200"}, {11, 54, 1.0 / 144, "199303121150"},
                 {23, 50, 1.0 / 24, "199303130000"}};
    // The cases show rounding to the nearest slot. With an hourly step 11:46 goes to 12:00 and
    // 11:44 to 11:00, and 23:50 rolls into the next day.
    for (auto& c : cases) EXPECT_EQ(Key(GetAssignedDate(At(1993, 3, 12, c.h, c.n), c.step)), c.slot) << c.h << ":" << c.n;
}

TEST(TermModel, Stepping) {
    struct {
        TDateTime from;
        double dir, step;
        const char* to;
    } cases[] = {
        {At(1993, 3, 12, 7), 1, 0.25, "199303121200"},   // between slots: forward to the next slot
        {At(1993, 3, 12, 7), -1, 0.25, "199303120600"},  // and back to the previous one
        {At(1993, 3, 12, 12), 1, 0.25, "199303121800"},
        {At(1993, 3, 12, 12), -1, 1.0 / 24, "199303121100"},
        {At(1993, 3, 12, 23), 1, 1.0 / 24, "199303130000"},
        {At(1993, 3, 12, 12, 10), 1, 1.0 / 144, "199303121220"},
        {At(1993, 3, 12, 12, 30), 1, 1, "199303131200"},
        {At(1993, 3, 31, 6), 1, 30, "199304300600"},     // 31st into a 30-day month: its last day
        {At(1993, 1, 15, 6), -1, 30, "199212150600"},
        {At(1992, 2, 29, 6), 1, 365, "199302280600"},
        {At(1993, 3, 12, 6), 0.00001, 1.0 / 24, "199303120600"},
    };
    // A time between slots moves only to the next or previous slot, not by a whole step. A step of
    // 30 moves by a calendar month and 365 by a year, so 29 Feb 1992 lands on 28 Feb 1993. A
    // direction of 0.00001 leaves a time already on a slot where it is.
    for (auto& c : cases) EXPECT_EQ(Key(StepDateTime(c.from, c.dir, c.step)), c.to) << Key(c.from) << " " << c.dir;
}

TEST(TermModel, NowSlotDataModesAndNowButton) {
    const TDateTime now = At(1993, 3, 12, 12, 47);
    // NowSlot rounds down, not to the nearest: 12:47 gives 12:00 hourly, 12:30 half-hourly and
    // 12:40 for ten minutes. A step of 0 falls back to the hour.
    EXPECT_EQ(Key(NowSlot(now, 1.0 / 24)), "199303121200");
    EXPECT_EQ(Key(NowSlot(now, 1.0 / 48)), "199303121230");
    EXPECT_EQ(Key(NowSlot(now, 1.0 / 144)), "199303121240");
    EXPECT_EQ(Key(NowSlot(now, 0)), "199303121200");

    // A term 29 minutes ahead of now stays observed, while 31 minutes ahead turns the mode into
    // its forecast. Climate never changes.
    EXPECT_EQ(DataModeForTerm(DataMode::Synop, now + 29.0 / 1440, now), DataMode::Synop);
    EXPECT_EQ(DataModeForTerm(DataMode::Synop, now + 31.0 / 1440, now), DataMode::SynopForecast);
    EXPECT_EQ(DataModeForTerm(DataMode::SynopForecast, now - 1, now), DataMode::Synop);
    EXPECT_EQ(DataModeForTerm(DataMode::Temp, now + 1, now), DataMode::TempForecast);
    EXPECT_EQ(DataModeForTerm(DataMode::Climate, now + 1, now), DataMode::Climate);

    // The button is down only when the term equals the slot of now; 11:00 and 13:00 both miss
    // 12:00.
    EXPECT_TRUE(NowButtonDown(At(1993, 3, 12, 12), now, 1.0 / 24));
    EXPECT_FALSE(NowButtonDown(At(1993, 3, 12, 11), now, 1.0 / 24));
    EXPECT_TRUE(NowButtonDown(At(1993, 3, 12, 12), now, 0.25));  // steps above an hour count as one hour
    EXPECT_FALSE(NowButtonDown(At(1993, 3, 12, 13), now, 1.0 / 24));

    // The term follows the clock while the Now button is down.
    EXPECT_EQ(Key(FollowClock(At(1993, 3, 12, 11), now, 1.0 / 24, true)), "199303121200");
    // With the button up the term is left alone even when it lags the clock.
    EXPECT_EQ(Key(FollowClock(At(1993, 3, 12, 11), now, 1.0 / 24, false)), "199303121100");
    EXPECT_EQ(Key(FollowClock(At(1993, 3, 12, 12), now, 1.0 / 24, true)), "199303121200");
}

TEST(TermModel, TimeStepMenuAndHints) {
    // Every step in the menu maps back to its own item. A near-zero step maps to the auto item,
    // and a step not in the menu, such as 0.3, gives an empty name.
    EXPECT_EQ(TimeStepMenu().size(), 13u);
    for (const TimeStepItem& it : TimeStepMenu()) EXPECT_EQ(TimeStepMenuItemFor(it.step), it.name);
    EXPECT_EQ(TimeStepMenuItemFor(0.0000001), "autoTimeScrollMN");
    EXPECT_EQ(TimeStepMenuItemFor(0.3), "");
    struct {
        double step;
        const char* panel;
    } cases[] = {{0, "auto"}, {1.0 / 144, "<10>"}, {1.0 / 48, "<30>"}, {7, "<7 d>"},
                 {30, "<1 M>"}, {365, "<1 Y>"}, {0.25, "< 6 h>"}, {0.5, "<12 h>"}};
    for (auto& c : cases) EXPECT_EQ(MakeTimeScrollHint(c.step).panel, c.panel) << c.step;
    EXPECT_EQ(MakeTimeScrollHint(0.25).decHint.substr(0, 3), "- 6");
}


TEST(TermModel, TimeBoxEntries) {
    struct {
        const char* entry;
        int count;
    } cases[] = {{"FRE 12.03.1993 12:00 (417)", 417}, {"12.03.1993 12:00 ( 8 )", 8}, {"12.03.1993 12:00", 0},
                 {"12.03.1993 12:00 (x)", 0}, {"(", 0}};
    // The count is the number in the last parentheses, and spaces inside are allowed. A missing or
    // non-numeric count gives 0.
    for (auto& c : cases) EXPECT_EQ(TimeBoxEntryCount(c.entry), c.count) << c.entry;
    EXPECT_EQ(TimeBoxRows(1), 1);
    EXPECT_EQ(TimeBoxRows(8), 8);
    // The box shows at most 8 rows, so 9 entries still give 8.
    EXPECT_EQ(TimeBoxRows(9), 8);
    // Only entries that begin with a date get the weekday, and only once.
    const std::string dated = WeekdayPrefixed("12.03.1993 12:00 (5)");
    EXPECT_EQ(dated, DayName(1, 3, At(1993, 3, 12, 12)) + " 12.03.1993 12:00 (5)");
    EXPECT_EQ(WeekdayPrefixed(dated), dated);
    EXPECT_EQ(WeekdayPrefixed("----"), "----");
}

TEST(TermModel, ResolvingTheDataPattern) {
    nv::test::TempDir home;
    // Only these two day folders exist, so a term on 12 March must fall back to the folder of the
    // 10th.
    QDir(home.path()).mkpath("dcb/19930310");
    QDir(home.path()).mkpath("dcb/1993/03/11");
    platform::SetHomeDirectory(home.path().toStdString());
    const TDateTime now = At(1993, 3, 12, 12, 30);
    const std::string daily = "DCB\\YYYYMMDD\\YYYYMMDDHH.DCB";
    const std::string source = "FC\\YYYYMMDD\\YYYYMMDDHH.DCB";
    struct {
        int mode;
        TDateTime date;
        std::string pattern, sourceFile, resolved;
    } cases[] = {
        // The newest day folder at or before the term.
        {1, At(1993, 3, 12, 12), daily, "", "dcb\\19930310\\YYYYMMDDHH.DCB"},
        {1, At(1993, 3, 12, 13), daily, "", "dcb\\19930310\\YYYYMMDDHH.DCB"},  // 30 minutes ahead still observed
        // Further ahead the forecast pattern; without a folder it keeps its placeholders.
        {1, At(1993, 3, 12, 13, 1), daily, "", source},
        {3, At(1993, 3, 10, 12), "DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB", "", "DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB"},
        // folders of year, month and day are filled as the file's path fills them
        {1, At(1993, 3, 11, 6), "DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB", "", "dcb\\1993\\03\\11\\YYYYMMDDHH.DCB"},
        {2, At(1993, 3, 12, 18), daily, "FC\\RUN7\\1993031218.DCB", "FC\\RUN7\\YYYYMMDDHH.DCB"},
    };
    // In mode 2 with a source file, the result keeps the file's own folder and puts the
    // placeholder name back in place of the file name.
    for (auto& c : cases)
        EXPECT_EQ(ResolveDataPattern(DataMode(c.mode), c.pattern, source, c.sourceFile, c.date, now), c.resolved)
            << c.mode << " " << Key(c.date);
    // Clears the home directory so later tests do not resolve paths inside the deleted temporary
    // folder.
    platform::SetHomeDirectory({});
}

TEST(TermModel, NeighbourMaps) {
    struct {
        MapBounds from;
        int x, y;
        MapBounds to;
    } cases[] = {
        // 150 pixels from the right edge of a 60 degree wide map: 45 degrees east.
        {{-30, 30, 60, 20}, 850, 400, {15, 75, 60, 20}},
        {{-30, 30, 60, 20}, 100, 400, {-75, -15, 60, 20}},
        {{-30, 30, 60, 20}, 500, 700, {-30, 30, 30, -10}},
        // North stops at 85 degrees, south at -85.
        {{-30, 30, 80, 40}, 500, 50, {-30, 30, 85, 70}},
        {{-30, 30, -40, -80}, 500, 700, {-30, 30, -70, -85}},
        // Near no edge: unchanged.
        {{-30, 30, 60, 20}, 500, 400, {-30, 30, 60, 20}},
    };
    for (auto& c : cases) {
        // The map is 1000 by 800 pixels; only a point near an edge moves the bounds.
        const MapBounds b = NeighbourBounds(c.from, c.x, c.y, 1000, 800);
        EXPECT_DOUBLE_EQ(b.west, c.to.west) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(b.east, c.to.east) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(b.north, c.to.north) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(b.south, c.to.south) << c.x << "," << c.y;
    }
    // Swaps the Atlantic and Pacific world maps, in both spellings; any other map gives an empty
    // name.
    EXPECT_EQ(ExchangedWorldMap("WELT ATLANTIK.BLN"), "WELT PAZIFIK.BLN");
    EXPECT_EQ(ExchangedWorldMap("WORLD PACIFIC.BLN"), "WORLD ATLANTIC.BLN");
    EXPECT_EQ(ExchangedWorldMap("EUROPA.BLN"), "");
}
