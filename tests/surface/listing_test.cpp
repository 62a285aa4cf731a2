// Station listings, the parameter table, report texts, enlarged station plots
// and panels, on fixture archives and on the demo archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "archive/dcbcontents.h"
#include "archive/fdcbutil.h"
#include "foundation/dcolor.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "program_language.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/termfiles.h"
#include "platform/clock.h"
#include "surface/reporttext.h"
#include "surface/stationplot.h"
#include "surface/synopstr.h"
#include "surface/synopsta.h"
#include "series_archive_fixture.h"
#include "synop_fixture.h"
#include "test_support.h"

namespace nv {
namespace {

// A date plus the time as a fraction of the day, so 06:00 adds 360 / 1440 = 0.25.
TDateTime At(int y, int m, int d, int hh, int nn = 0) { return EncodeDate(y, m, d) + (hh * 60 + nn) / 1440.0; }

// ---- field helpers and selection ---------------------------------------------------

TEST(Listing, FieldHelpers) {
    // Each field is the width plus one leading blank, so 42 in width 4 gives five characters. A
    // value equal to the missing marker becomes a slash in the same width.
    EXPECT_EQ(IntFieldOrSlash(42, 4, 9999), "   42");
    EXPECT_EQ(IntFieldOrSlash(9999, 4, 9999), "    /");
    EXPECT_EQ(IntFieldOrSlash(-5, 3, 9999), "  -5");
    // The value is divided by the second argument: 125 / 10 = 12.5 and 90 / 60 = 1.5.
    EXPECT_EQ(RatioFieldOrSlash(125, 10, 4, 9999), " 12.5");
    EXPECT_EQ(RatioFieldOrSlash(90, 60, 4, 9999), "  1.5");
    EXPECT_EQ(RatioFieldOrSlash(9999, 60, 4, 9999), "    /");
    EXPECT_EQ(TextFieldOrSlash("12", 3), "  12");
    EXPECT_EQ(TextFieldOrSlash("", 3), "   /");
    EXPECT_EQ(TextFieldOrSlash("-", 5), "     /");
}

TEST(Listing, ReportSelectionByPeriodValue) {
    struct Case {
        int n;
        int hour, minute;
        int referenceHour;
        bool kept;
    };
    // With n of 0 or 1 every report is kept. Otherwise a report is kept at multiples of n hours
    // from the reference hour, and shortly before them: 05:50 counts for 06:00 but 05:40 does not.
    // Periods such as 13 and 23 keep nothing, not even at the reference hour.
    const Case cases[] = {
        {0, 7, 13, 12, true},   {1, 7, 0, 12, true},    {3, 6, 0, 12, true},   {3, 7, 0, 12, false},
        {3, 5, 50, 12, true},   {3, 5, 40, 12, false},  {6, 18, 0, 12, true},  {6, 15, 0, 12, false},
        {12, 6, 0, 18, true},   {12, 18, 0, 6, true},   {12, 0, 0, 18, false}, {12, 12, 0, 0, true},
        {12, 6, 0, 12, false},  {24, 12, 0, 12, true},  {24, 6, 0, 12, false}, {13, 12, 0, 12, false},
        {23, 0, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeriesReportKept(At(2026, 2, 1, c.hour, c.minute), c.n, At(2026, 2, 1, c.referenceHour)), c.kept)
            << "n " << c.n << " at " << c.hour << ":" << c.minute;
}

TEST(Listing, HeaderUnitsAndNames) {
    test::SynopFixture fixture;
    TDisplayForm w;
    struct Case {
        char wind;
        int tempMode;
        std::string name;
        std::string start;
        std::string units;
    };
    // The name is cut at the slash or after 19 characters, and the dashes are dropped. Wind unit H
    // gives kph and D gives ms1; temperature mode 2 shows Cc in place of the degree unit.
    const Case cases[] = {
        {'H', 0, "ABC/DEFGH", "ABC                 DDD kph", " Tl \xB0" "C Td"},
        {'D', 2, "HAMBURG ---- FUHLSBUETTEL AIRPORT", "HAMBURG FUHLSBUETTE DDD ms1", " Tl Cc Td"},
    };
    for (const Case& c : cases) {
        // These unit settings are global and stay changed after this test.
        UnitSettings().windUnit = c.wind;
        UnitSettings().temperatureMode = c.tempMode;
        const std::string line = ObsListingHeader(w, c.name, 1);
        EXPECT_EQ(line.substr(0, c.start.size()), c.start) << c.name;
        EXPECT_NE(line.find(c.units), std::string::npos) << line;
        EXPECT_NE(line.find("RR24 SD24 SD1 TSN NSN"), std::string::npos);
    }
    const std::string sea = ObsListingHeader(w, "SHIP", 2);
    // The sea header, kind 2, pads the name to 35 places before " DDD ".
    EXPECT_EQ(sea.substr(0, 40), std::string("SHIP") + std::string(31, ' ') + " DDD ");
    EXPECT_NE(sea.find("HW  DW1  HW1 ICE"), std::string::npos);
    // Each of the three header calls adds one memo line.
    EXPECT_EQ(w.MemoLines().size(), 3u);
}

// ---- fixture archive ---------------------------------------------------------------------

class ListingTest : public test::SeriesArchiveTest {
protected:
    ListingTest() : SeriesArchiveTest(1) {}
    void SetUp() override {
        SeriesArchiveTest::SetUp();
        // A fixed screen size keeps the layouts that depend on it the same on every run.
        TDisplayForm::SetScreenSizeForTests(QSize(1200, 900));
    }
    void TearDown() override {
        SeriesArchiveTest::TearDown();
    }

    // Temperatures are in tenths and direction in tens of degrees, so the listing shows 10.5, 5.5
    // and 270.
    static TObs Land(TDateTime t) {
        TObs o = test::FixtureObs(10001, 50, 10);
        o.kindDigit = 3;
        o.dateTime = t;
        o.station.elevation = 123;
        o.temperatures[0] = 105;
        o.temperatures[1] = 55;
        o.windDirection = 27;
        o.windSpeed = 10;
        o.unitLetter = 'K';
        o.pressures[1] = 1013.2;
        return o;
    }
    void Write(const std::vector<TObs>& obs) {
        for (const TObs& o : obs) {
            TOBSbuffer w;
            // The file name is the first ten digits, YYYYMMDDhh, of the assigned date, so reports
            // of one assigned hour share a file.
            ASSERT_TRUE(DcbOpenWrite(w, root_ + DateTimeToYYYYMMDDhhnn(GetAssignedDate(o.dateTime, 1.0 / 24)).substr(0, 10) + ".dcb", true));
            ASSERT_TRUE(DcbEncodeObs(w, o));
            DcbClose(w);
        }
    }
    bool Build(const std::string& id, TDateTime end, double days = 3) {
        TDateTime e = end, s = end - days;
        return BuildStationSeries(list_, fixture_.Term(), id, e, s, 0);
    }
    // The record of an observation in a handle.
    static void Load(TOBSbuffer& h, const TObs& o) {
        // DcbBuildRecord fills h.record, which DcbSetRecord then installs as record 1.
        DcbBuildRecord(h, o);
        DcbSetRecord(h, h.record, 1);
    }
};

TEST_F(ListingTest, ListingHeadersAndLandLine) {
    std::vector<TObs> obs;
    for (int k = 0; k < 30; ++k) obs.push_back(Land(At(2026, 1, 31, 0) + k / 24.0));  // 31 Jan 00 .. 1 Feb 05
    Write(obs);
    ASSERT_TRUE(Build("10001", At(2026, 2, 1, 6)));
    // With language 1 loaded, the caption below reads in German.
    const test::ProgramLanguage german(1);
    ASSERT_TRUE(german.loaded());
    TDisplayForm w;
    ObsListing(list_, w, "Test", 0, At(2026, 2, 1, 6), 1);
    const auto& lines = w.MemoLines();
    // The 30 report lines come with three headers: one at the top, one at index 25 at the day
    // change, and one closing the listing.
    ASSERT_EQ(lines.size(), 30u + 3u);
    auto header = [](const std::string& l) { return l.find(" DDD ") != std::string::npos; };
    EXPECT_TRUE(header(lines[0]));
    // 24 lines of the 31st, then the header at the day change, 6 lines, the closing header
    EXPECT_TRUE(header(lines[25]));
    // The first line of a new day shows the date and time followed by the first two letters of the
    // day name in capitals.
    EXPECT_EQ(lines[26].substr(0, 19), "2026-02-01 00:00 " + Upper(DayName(0, 2, At(2026, 2, 1, 0))));
    EXPECT_TRUE(header(lines.back()));
    const std::string& line = lines[1];
    EXPECT_EQ(line.substr(0, 16), "2026-01-31 00:00");
    EXPECT_NE(line.find("  10.5   5.5"), std::string::npos) << line;
    EXPECT_NE(line.find(" 1013.2"), std::string::npos) << line;
    EXPECT_NE(line.find("     /     /"), std::string::npos) << line;  // no precipitation period
    EXPECT_EQ(w.Caption(), "Stationsliste Test");
}

TEST_F(ListingTest, EmptySeriesWritesAndDrawsNothing) {
    TDisplayForm w;
    ObsListing(list_, w, "T", 0, At(2026, 2, 1, 6), 1);
    ObsParameterTable(list_, w, "T", 1, At(2026, 2, 1, 6), 1);
    int start = 1;
    DrawStationPanels(list_, "film", w, start);
    EXPECT_TRUE(w.MemoLines().empty());
    // With no entries, no text is written and no bitmap is made.
    EXPECT_FALSE(w.HasBitmap());
}

TEST_F(ListingTest, UnreadableEntryKeepsItsTimeWithoutValues) {
    Write({Land(At(2026, 2, 1, 5)), Land(At(2026, 2, 1, 6))});
    ASSERT_TRUE(Build("10001", At(2026, 2, 1, 6)));
    ASSERT_EQ(list_.count(), 2);
    // Entries run newest first, so index 1 is the 05:00 report. Record 99 makes it unreadable, but
    // its time still appears, as the first line of the oldest-first listing.
    list_.entries[1].recordNumber = 99;  // the older report is gone
    TDisplayForm w;
    ObsListing(list_, w, "T", 0, At(2026, 2, 1, 6), 1);
    const std::string& gone = w.MemoLines()[1];
    EXPECT_EQ(gone.substr(0, 16), "2026-02-01 05:00");
    EXPECT_EQ(gone.find("10.5"), std::string::npos) << gone;
    EXPECT_NE(w.MemoLines()[2].find("10.5"), std::string::npos);
}

TEST_F(ListingTest, ParameterTableBlocksRowsAndTitle) {
    std::vector<TObs> obs;
    for (int k = 0; k < 30; ++k) obs.push_back(Land(At(2026, 1, 31, 0) + k / 24.0));
    obs[29].windSpeed = 0;  // calm at the newest report
    Write(obs);
    ASSERT_TRUE(Build("10001", At(2026, 2, 1, 6)));
    TDisplayForm w;
    ObsParameterTable(list_, w, "Title", 3, At(2026, 2, 1, 6), 1);
    // n = 3 keeps every third hour: 00, 03 .. of the 31st and 00, 03 of the 1st
    std::vector<std::string> lines = w.MemoLines();
    // With n = 3, ten columns remain: 00 to 21 on the 31st and 00 and 03 on the 1st. They fit into
    // one block, so no form feed appears.
    const auto ff = std::count(lines.begin(), lines.end(), "\f");
    EXPECT_EQ(ff, 0);

    w.Reset();
    ObsParameterTable(list_, w, "Title", 1, At(2026, 2, 1, 6), 1);
    lines = w.MemoLines();
    std::vector<std::size_t> blocks;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "\f") blocks.push_back(i);
    // With n = 1 the 30 hourly columns split into blocks of 12, 12 and 6, separated by two form
    // feeds.
    ASSERT_EQ(blocks.size(), 2u);  // blocks of 12, 12 and 6
    const std::string title = lines[0];
    EXPECT_NE(title.find(" 123m NN"), std::string::npos) << title;
    // rows by their place: title, date, time, separator, wind name, 913 ...
    auto rowOf = [&](std::size_t block, int row) {
        // A block starts after the form feed that ends the previous block. Row 0 is the line after
        // the block's title.
        const std::size_t first = block == 0 ? 0 : blocks[block - 1] + 1;
        return lines[first + 1 + static_cast<std::size_t>(row)];
    };
    constexpr int kDegrees = 4, kTemperature = 10, kTmax = 21;
    const std::string temps0 = rowOf(0, kTemperature), temps2 = rowOf(2, kTemperature);
    // a column of five places behind a blank
    EXPECT_EQ(temps0.size(), 19 + TempUnitShortText(UnitSettings()).size() + 12 * 6);
    EXPECT_EQ(temps2.size(), 19 + TempUnitShortText(UnitSettings()).size() + 6 * 6);
    EXPECT_EQ(temps0.substr(temps0.size() - 5), " 10.5");
    // calm: the name row says so, the degree row stays blank
    const std::string degrees = rowOf(2, kDegrees);
    // The last block's last two columns are 04:00 with 270 and the calm 05:00 report, whose degree
    // cell stays blank.
    EXPECT_EQ(degrees.substr(degrees.size() - 12), "   270      ");
    bool calm = false;
    for (const std::string& l : lines)
        if (l.size() >= 5 && l.substr(l.size() - 5) == " CALM") calm = true;
    EXPECT_TRUE(calm);
    EXPECT_EQ(rowOf(0, kTmax).size(), 19 + TempUnitShortText(UnitSettings()).size() + 12 * 6);

    // sea labels over land records: the row of the latitude holds the land field
    w.Reset();
    // Notation 2 puts sea labels on land records. Each of the 12 columns of row 25 shows a slash,
    // and substr(21) skips the label.
    ObsParameterTable(list_, w, "Title", 1, At(2026, 2, 1, 6), 2);
    std::string periods;
    for (int k = 0; k < 12; ++k) periods += "     /";
    EXPECT_EQ(w.MemoLines()[1 + 25].substr(21), periods);

    // In English the elevation is above mean sea level.
    const std::uint8_t language = Language().number;
    // Language().number is set back before the check, so a failing expectation does not leave it
    // changed.
    Language().number = 2;
    w.Reset();
    ObsParameterTable(list_, w, "Title", 1, At(2026, 2, 1, 6), 1);
    Language().number = language;
    EXPECT_NE(w.MemoLines()[0].find(" 123m MSL"), std::string::npos) << w.MemoLines()[0];
}

// Long labels keep a blank before their unit and full-width values a blank between them.
TEST_F(ListingTest, ParameterTableLabelsAndValuesStayApart) {
    TObs o = Land(At(2026, 2, 1, 6));
    o.temperatures[0] = -144;
    o.temperatures[1] = -139;
    TObs older = o;
    older.dateTime = At(2026, 2, 1, 5);
    older.temperatures[0] = -139;
    Write({older, o});
    ASSERT_TRUE(Build("10001", At(2026, 2, 1, 6)));
    for (int language : {1, 2}) {
        const test::ProgramLanguage texts(language);
        ASSERT_TRUE(texts.loaded());
        TDisplayForm w;
        ObsParameterTable(list_, w, "Title", 1, At(2026, 2, 1, 6), 1);
        const TUnitSettings& units = UnitSettings();
        struct Row {
            int text;
            std::string unit;
        };
        // Each row is found by the first eight characters of its language text. Its unit must
        // follow a blank even when the label is long.
        const Row rows[] = {{914, WindUnitText(units, units.windUnit)},
                            {918, WindUnitText(units, units.windUnit)},
                            {919, TempUnitShortText(units)},
                            {921, TempUnitShortText(units)},
                            {928, "hPa"}};
        for (const Row& r : rows) {
            const std::string start = GetLangText(r.text).substr(0, 8);
            const auto line = std::find_if(w.MemoLines().begin(), w.MemoLines().end(),
                                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
            ASSERT_NE(line, w.MemoLines().end()) << r.text;
            const std::size_t unit = line->find(r.unit, 8);
            ASSERT_NE(unit, std::string::npos) << *line;
            EXPECT_EQ((*line)[unit - 1], ' ') << language << ": " << *line;
        }
        const auto temps = std::find_if(w.MemoLines().begin(), w.MemoLines().end(), [](const std::string& l) {
            return l.find("-13.9") != std::string::npos;
        });
        ASSERT_NE(temps, w.MemoLines().end());
        // Columns run oldest first, so the older -13.9 comes before -14.4, and the two five-place
        // values keep a blank between them.
        EXPECT_NE(temps->find(" -13.9 -14.4"), std::string::npos) << *temps;
    }
}

std::string Fit5Lat() {
    std::string s = LatToStr(0, 50.0);
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    // The latitude text is right-aligned in five places. Text of five or more characters is kept
    // whole with no padding.
    return std::string(5 - std::min<std::size_t>(5, s.size()), ' ') + s;
}

TEST_F(ListingTest, SeaRowsFilledOnlyForMobileRecords) {
    TObs ship = Land(At(2026, 2, 1, 6));
    ship.kindDigit = 2;
    ship.station.number = 0;
    ship.station.name = "ABCD";
    ship.ship = true;
    ship.station.elevation = 0;
    ship.marineValues[0] = 25;  // wave height 2.5 m in units of 0.5 m... as the writer scales it
    Write({ship});
    // A ship report with no station number is built under its name, with the id "~ABCD".
    ASSERT_TRUE(Build("~ABCD", At(2026, 2, 1, 6)));
    TDisplayForm w;
    ObsParameterTable(list_, w, " Ship", 1, At(2026, 2, 1, 6), 2);
    const auto& lines = w.MemoLines();
    EXPECT_EQ(lines[0], " Ship");  // a title beginning with a blank stays
    ASSERT_GT(lines.size(), 26u);
    // A mobile record fills row 25 with its latitude instead of a slash.
    EXPECT_EQ(lines[1 + 25].substr(21), " " + Fit5Lat());  // 933: the latitude without blanks
}

// ---- report text -------------------------------------------------------------------

// The report window and the station listing show an altimeter setting in inches rounded
// down once from the setting: 30.09, 30.12 and 30.15 inHg (kept as 1019.0, 1020.0 and
// 1021.0 hPa) are 1018, 1019 and 1020 hPa, as on the QNH map.
TEST_F(ListingTest, AltimeterSettingsInInchesRoundDownOnce) {
    TStationRecord st = test::CatalogueStation(10001, 50, 10, "X");
    st.country = "US";
    fixture_.AddStation(st);
    const struct {
        double inches;
        int whole;
    } settings[] = {{30.09, 1018}, {30.12, 1019}, {30.15, 1020}};
    std::vector<TObs> obs;
    for (int k = 0; k < 3; ++k) {
        TObs o = Land(At(2026, 2, 1, 3 + k));
        // 33.8639 hPa per inch of mercury: 30.09 inHg is 1018.97 hPa, rounded down to 1018. The
        // first two pressures are missing, so the report falls back on the setting.
        o.pressures = {9999.0, 9999.0, settings[k].inches * 33.8639};
        obs.push_back(o);
        TOBSbuffer h;
        Load(h, o);
        std::vector<std::string> lines;
        ReportToText(lines, h);
        ASSERT_GE(lines.size(), 2u);
        const std::string want = "QNH " + std::to_string(settings[k].whole) + "hPa";
        EXPECT_NE(lines[1].find(want), std::string::npos) << want << " in " << lines[1];
    }
    Write(obs);
    ASSERT_TRUE(Build("10001", At(2026, 2, 1, 6)));
    TDisplayForm w;
    ObsListing(list_, w, "T", 0, At(2026, 2, 1, 6), 1);
    for (const auto& s : settings) {
        const std::string want = "  " + std::to_string(s.whole) + "Q";
        // Each whole value must appear, with the suffix Q, in exactly one listing line.
        EXPECT_EQ(std::count_if(w.MemoLines().begin(), w.MemoLines().end(),
                                [&](const std::string& l) { return l.find(want) != std::string::npos; }),
                  1)
            << want;
    }
}

TEST_F(ListingTest, ReportToTextWindPressureAndLinesByKind) {
    TOBSbuffer h;
    TObs o = Land(At(2026, 2, 1, 6));
    o.windSpeed = 0;
    Load(h, o);
    std::vector<std::string> lines;
    ReportToText(lines, h);
    ASSERT_GE(lines.size(), 2u);
    // With wind speed 0 the second line shows the calm text 949 in place of a direction and speed.
    EXPECT_NE(lines[0].find("01.02.26 0600z"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(GetLangText(949)), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("1013.2hPa"), std::string::npos) << lines[1];

    struct Case {
        double pressure, replacement;
        int kind;
        std::string expected;
    };
    // A missing QFF with no fallback shows NIL; 1500 shows as a height in gpm; a missing QFF with
    // a fallback shows QNH rounded down, so 1029.46 becomes 1029.
    const Case cases[] = {
        {9999, 9999, 3, " QFF NIL "},
        {1500, 9999, 3, "1500gpm"},
        {9999, 1015.0, 3, "QNH 1015hPa"},
        {9999, 1029.46, 3, "QNH 1029hPa"},  // 30.40 inHg, kept as 1029.5: rounded down as on the QNH map
    };
    for (const Case& c : cases) {
        o = Land(At(2026, 2, 1, 6));
        o.furtherSpeeds[0] = 25;  // the gust of the period, knots
        o.pressures[1] = c.pressure;
        o.pressures[2] = c.replacement;
        Load(h, o);
        lines.clear();
        ReportToText(lines, h);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_NE(lines[1].find(c.expected), std::string::npos) << c.expected << " in " << lines[1];
        // the wind with its gust; no unit text after a gust
        EXPECT_NE(lines[1].find("270 10 25kt/6hr"), std::string::npos) << lines[1];
    }

    // lines by kind: temperature and snow lines for land, marine for mobile, none for kind 7
    o = Land(At(2026, 2, 1, 6));
    o.temperatures[5] = 150;  // Tx
    o.group13Words[0] = 12;   // snow depth
    Load(h, o);
    lines.clear();
    ReportToText(lines, h);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find(" Tx 15.0") != std::string::npos; }));
    o.kindDigit = 7;
    Load(h, o);
    lines.clear();
    ReportToText(lines, h);
    // A kind 7 report gives only the heading and the main line.
    EXPECT_EQ(lines.size(), 2u);
    const std::string info = StationInfoText(h);
    EXPECT_EQ(std::count(info.begin(), info.end(), '\n'), 1);
    // StationInfoText is those two lines joined by a single newline.
    EXPECT_EQ(info, lines[0] + "\n" + lines[1]);
}

// ---- enlarged plot and panels --------------------------------------------------------

const Primitive* TextAt(const RecordingCanvas& c, const std::string& prefix) {
    // Returns the first text primitive whose text starts with the prefix, or null when none does.
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Text && p.text.compare(0, prefix.size(), prefix) == 0) return &p;
    return nullptr;
}

TEST_F(ListingTest, StationPlotDetailPositions) {
    for (int s : {8, 12}) {
        TObs o = Land(At(2026, 2, 1, 6));
        o.pressureWord = 9999;
        TOBSbuffer h;
        Load(h, o);
        RecordingCanvas c(400, 400);
        DrawStationPlotDetail(c, 10, 20, 13 * s, 15 * s, s, Rgb{255, 255, 255}, h);
        // The plot origin is the corner plus half a cell. For s = 8 the temperature sits at (14,
        // 24) and the dew point at y 24 + 64 - 4 = 84.
        const int x0 = 10 + s / 2, y0 = 20 + s / 2;
        const Primitive* t = TextAt(c, "10.5");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->points[0], (Point{x0, y0}));
        const Primitive* td = TextAt(c, "5.5");
        ASSERT_NE(td, nullptr);
        EXPECT_EQ(td->points[0], (Point{x0, y0 + 8 * s - s / 2}));
        // A QFF of 1013.2 hPa is plotted as 132, the last three digits in tenths, nine cells to
        // the right.
        const Primitive* qff = TextAt(c, "132");
        ASSERT_NE(qff, nullptr);
        EXPECT_EQ(qff->points[0], (Point{x0 + 9 * s, y0}));
        // No gust is set, so no G text is drawn.
        EXPECT_EQ(TextAt(c, "G"), nullptr);

        // with cloud layer values the upper rows move up by 2 s
        o.cloud.words[0] = 5;
        Load(h, o);
        c.Clear();
        DrawStationPlotDetail(c, 10, 20, 13 * s, 15 * s, s, Rgb{255, 255, 255}, h);
        EXPECT_EQ(TextAt(c, "10.5")->points[0], (Point{x0, y0 - 2 * s}));
        EXPECT_EQ(TextAt(c, "5.5")->points[0], (Point{x0, y0 + 8 * s - s / 2}));
    }
}

TEST_F(ListingTest, StationPlotTendencyColoursAndGusts) {
    struct Case {
        int tendency;
        std::string glyph;
        int slot;
    };
    // Falling, steady and rising tendencies each get their own glyph and palette slot. With origin
    // 0 and s = 8 the glyph's y is the half-cell offset 4 plus five cells.
    for (const Case& k : {Case{-12, " \\", 12}, Case{0, " -", 15}, Case{8, " /", 11}}) {
        TObs o = Land(At(2026, 2, 1, 6));
        o.pressureWord = static_cast<std::int16_t>(k.tendency);
        TOBSbuffer h;
        Load(h, o);
        RecordingCanvas c(400, 400);
        DrawStationPlotDetail(c, 0, 0, 104, 120, 8, Rgb{255, 255, 255}, h);
        const Primitive* g = TextAt(c, k.glyph);
        ASSERT_NE(g, nullptr) << k.tendency;
        EXPECT_EQ(g->font.color, PaletteColor(k.slot, Rgb{})) << k.tendency;
        EXPECT_EQ(g->points[0].y, 4 + 5 * 8);
    }
    // a strong gust shows only on aviation reports
    for (int kind : {3, 4, 6}) {
        TObs o = Land(At(2026, 2, 1, 6));
        o.kindDigit = static_cast<std::uint8_t>(kind);
        o.furtherSpeeds[0] = 40;  // knots: the period gust
        TOBSbuffer h;
        Load(h, o);
        RecordingCanvas c(400, 400);
        DrawStationPlotDetail(c, 0, 0, 104, 120, 8, Rgb{255, 255, 255}, h);
        // A 40 kt gust is drawn for kinds 4 and 6 and left out for kind 3.
        EXPECT_EQ(TextAt(c, "G40") != nullptr, kind != 3) << kind;
    }
}

TEST_F(ListingTest, PanelsFillFromTheBottomRightAndPageByEleven) {
    std::vector<TObs> obs;
    for (int k = 0; k < 30; ++k) obs.push_back(Land(At(2026, 2, 1, 0) + k / 24.0));
    Write(obs);
    int pw = 0, ph = 0;
    ObsPanelSize(8, pw, ph);
    EXPECT_EQ(pw, 108);
    EXPECT_EQ(ph, 124);

    auto boxes = [&](TSeriesList& l, int start, int& out) {
        // The canvas has room for 4 by 3 panels plus margins. The lambda returns the top-left
        // corners of the drawn rectangles, and out receives the adjusted start.
        RecordingCanvas c(4 * pw + 10, 3 * ph + 16 + 12);
        out = start;
        DrawStationPanels(l, c, 8, out);
        std::vector<Point> corners;
        for (const Primitive& p : c.primitives)
            if (p.kind == Primitive::Kind::Rectangle) corners.push_back(p.points[0]);
        return corners;
    };
    ASSERT_TRUE(Build("10001", At(2026, 2, 1, 6), 1));
    ASSERT_EQ(list_.count(), 7);
    // Five of the seven entries are kept, so the page is only partly filled.
    list_.entries.resize(5);
    int start = 0;
    const std::vector<Point> five = boxes(list_, 1, start);
    ASSERT_EQ(five.size(), 5u);
    // k = 1..4 the bottom row from the right, k = 5 the right-most of the middle row
    const int bottom = 16 + 2 * (ph - 1), middle = 16 + (ph - 1);
    EXPECT_EQ(five[0], (Point{3 * (pw - 1), bottom}));
    EXPECT_EQ(five[3], (Point{0, bottom}));
    EXPECT_EQ(five[4], (Point{3 * (pw - 1), middle}));

    ASSERT_TRUE(Build("10001", At(2026, 2, 2, 6), 2));
    ASSERT_EQ(list_.count(), 30);
    // A start of 9999 is pulled back to 19, so the last page shows 12 panels, 19 to 30.
    boxes(list_, 9999, start);
    EXPECT_EQ(start, 19);  // the last page: 19 .. 30
    TDisplayForm w;
    int page = 1;
    DrawStationPanels(list_, "film", w, page);
    // With no paging button pressed, the page comes back as -1.
    EXPECT_EQ(page, -1);  // no paging button pressed
    w.SetLastPagingButton(pbRight);
    page = 1;
    DrawStationPanels(list_, "film", w, page);
    // Paging right from 1 gives 12, so the first panel of the next page repeats the last panel of
    // this one.
    EXPECT_EQ(page, 12);  // the next page starts with the last report of this one
    EXPECT_EQ(w.Page().width(), 4 * pw + 10);
}

// ---- the demo archive ----------------------------------------------------------------

struct Row {
    std::string time;
    int t, td, dir, kt, mslp;
};

std::vector<Row> Reference(const std::string& wmo) {
    std::vector<Row> rows;
    std::istringstream in(test::ReadFileBytes(test::DataPath("surface/series_" + wmo + ".txt")));
    for (std::string line; std::getline(in, line);) {
        // Comment lines and lines starting with "range" carry no data row.
        if (line.empty() || line[0] == '#' || line.compare(0, 5, "range") == 0) continue;
        std::istringstream l(line);
        Row r;
        l >> r.time >> r.t >> r.td >> r.dir >> r.kt >> r.mslp;
        rows.push_back(r);
    }
    std::reverse(rows.begin(), rows.end());  // oldest first, as the listing
    return rows;
}

class ListingDemo : public test::DemoArchiveTest {
protected:
    void SetUp() override {
        DemoArchiveTest::SetUp();
        UnitSettings().windUnit = 'K';
        UnitSettings().temperatureMode = 0;
        TDisplayForm::SetScreenSizeForTests(QSize(1200, 900));
    }
    bool Build(const std::string& id) { return BuildDay(list_, id); }
    TSeriesList list_;
};

TEST_F(ListingDemo, BostonListingMatchesTheObservationTable) {
    ASSERT_TRUE(Build("+72509"));
    TDisplayForm w;
    ObsListing(list_, w, "BOSTON", 0, At(1993, 3, 12, 18), 1);
    const std::vector<Row> ref = Reference("72509");
    std::vector<std::string> lines;
    for (const std::string& l : w.MemoLines())
        if (l.compare(0, 4, "1993") == 0) lines.push_back(l);
    ASSERT_EQ(lines.size(), ref.size());
    for (std::size_t i = 0; i < ref.size(); ++i) {
        const Row& r = ref[i];
        const std::string& l = lines[i];
        // The listing time, with its separators removed, must match the reference stamp.
        EXPECT_EQ(l.substr(0, 4) + l.substr(5, 2) + l.substr(8, 2) + l.substr(11, 2) + l.substr(14, 2), r.time);
        const std::string wind = IntFieldOrSlash(r.dir, 3, 9999) + TextFieldOrSlash(Int2StrPad(r.kt, '0', 2), 3);
        EXPECT_EQ(l.substr(19, 8), wind) << l;
        const std::string temps = TempToStrWidth(r.t, 6, "/") + TempToStrWidth(r.td, 6, "/");
        EXPECT_NE(l.find(temps), std::string::npos) << l << " / " << temps;
        // The reference keeps MSLP in tenths of hPa.
        EXPECT_NE(l.find(Real2Str(r.mslp / 10.0, 7, 1)), std::string::npos) << l;
    }
    EXPECT_TRUE(w.SaveToFile(test::OutputPath("station/listing_72509.txt"), 0));
}

TEST_F(ListingDemo, WashingtonIsCalmAt11) {
    ASSERT_TRUE(Build("+72405"));
    TDisplayForm table;
    ObsParameterTable(list_, table, "WASHINGTON", 1, At(1993, 3, 12, 18), 1);
    const auto& lines = table.MemoLines();
    const auto calm = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find(" CALM") != std::string::npos; });
    ASSERT_NE(calm, lines.end());
    // oldest first from 06 UTC: 11 UTC is the sixth column
    EXPECT_EQ(calm->substr(21 + 5 * 6, 6), "  CALM");
    EXPECT_TRUE(table.SaveToFile(test::OutputPath("station/table_72405.txt"), 0));

    TOBSbuffer h;
    std::string open;
    const auto at11 = std::find_if(list_.entries.begin(), list_.entries.end(),
                                   [](const TSeries& e) { return std::abs(e.dateTime - At(1993, 3, 12, 11)) < 1e-4; });
    ASSERT_NE(at11, list_.entries.end());
    // The 11 UTC entry is found by its time, to within 1e-4 of a day, and read into a handle for
    // the report window.
    ASSERT_TRUE(SeriesReadEntry(*at11, h, open));
    TDisplayForm report;
    StationImageText(report, h);
    ASSERT_GE(report.MemoLines().size(), 3u);
    EXPECT_NE(report.MemoLines()[1].find(GetLangText(949)), std::string::npos) << report.MemoLines()[1];
    // The report text ends with a single blank line.
    EXPECT_EQ(report.MemoLines().back(), " ");
    EXPECT_TRUE(ReportTextListCreate().empty());
    EXPECT_TRUE(report.SaveToFile(test::OutputPath("station/report_72405.txt"), 0));
}

TEST_F(ListingDemo, MountWashingtonPanelsDrawPennants) {
    ASSERT_TRUE(Build("+72613"));
    ASSERT_EQ(list_.count(), static_cast<int>(Reference("72613").size()));
    int pw = 0, ph = 0;
    ObsPanelSize(8, pw, ph);
    RecordingCanvas c(4 * pw + 10, 3 * ph + 28);
    int start = 1;
    // All entries fit on one page, so every one of them is drawn.
    EXPECT_EQ(DrawStationPanels(list_, c, 8, start), list_.count());
    int pennants = 0;
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Polygon && p.points.size() == 3) ++pennants;
    EXPECT_GE(pennants, list_.count());  // 57 to 78 kt: one pennant each
    TDisplayForm w;
    DrawStationPanels(list_, "MOUNT WASHINGTON", w, start);
    EXPECT_TRUE(w.Page().save(QString::fromStdString(test::OutputPath("station/panels_72613.png"))));
}

}  // namespace
}  // namespace nv
