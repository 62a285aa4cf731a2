// Drawing a term as a surface map: which stations, in which order, what is
// skipped and what the count label says.
#include <gtest/gtest.h>

#include <QFile>
#include <fstream>
#include <map>
#include <set>
#include <cmath>
#include <algorithm>
#include <functional>
#include <QImage>
#include <string>
#include <vector>

#include "archive/dcbcontents.h"
#include "platform/paths.h"
#include "archive/icons.h"
#include "archive/mwetter.h"
#include "foundation/shellsettings.h"
#include "foundation/termfiles.h"
#include "foundation/dtime.h"
#include "archive/stations.h"
#include "foundation/dstring.h"
#include "platform/canvas.h"
#include "surface/dmaps.h"
#include "surface/mapicons.h"
#include "surface/obsparam.h"
#include "surface/plotcells.h"
#include "surface/plotpos.h"
#include "surface/polygons.h"
#include "surface/synopmap.h"
#include "surface/extremes.h"
#include "surface/highlow.h"
#include "surface/stationtools.h"
#include "support/test_support.h"
#include "synop_fixture.h"
#include "program_language.h"
#include "foundation/dlingua.h"
#include "foundation/display.h"
#include "gif/gifcodec.h"
#include "platform/prompter.h"
#include "surface/voyage.h"
#include "surface/climate.h"
#include "surface/gtsstats.h"

namespace nv {
namespace {

// Tests of drawing a term's reports as a surface map. Each test builds a station catalogue and a
// term file through the fixture, calls PrepareSynopTerm and then DrawSynopMap on a recording or
// image canvas, and checks the texts, pixels, plot positions and labels the plotter is left with.
// Settings(), IconTable(), CurrentMap(), StationCatalogue() and ExtremeList() are global. Tests
// set them, and the fixture, the DemoTerm guard and some tests reset parts of them. A TOBSPlotter
// keeps its term table and marks between drawings, so TermReloadDue is set again wherever a test
// rewrites the file. The demo tests rewrite the demo's 12 UTC term in other record orders and
// require the same pictures, counts and hit lists.
std::vector<std::string> Texts(const RecordingCanvas& c) {
    std::vector<std::string> out;
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Text) out.push_back(p.text);
    return out;
}

// The outcome of one Draw: whether DrawSynopMap accepted the drawing, the canvas texts in the
// order they were drawn, and the marked count DrawSynopMap wrote through its reference parameter.
struct Drawn {
    bool ok = false;
    std::vector<std::string> texts;
    int marked = 0;
};

// Uses a fresh 600×400 recording canvas on each call, so the texts are those of this drawing
// alone. The term is prepared before the drawing, as every direct DrawSynopMap call in this file
// also does, and the background is white.
Drawn Draw(TOBSPlotter& p, const TermFiles& term, std::uint16_t code, bool showMarked = false) {
    RecordingCanvas canvas(600, 400);
    Drawn d;
    PrepareSynopTerm(p, term);
    d.ok = DrawSynopMap(p, canvas, Rgb{255, 255, 255}, showMarked, d.marked, code, term);
    d.texts = Texts(canvas);
    return d;
}

// The plotter lives for the whole test, so its term table, marks, LastCode and comparison table
// carry from one drawing to the next within a test.
class SynopMapTest : public ::testing::Test {
protected:
    test::SynopFixture fx;
    TOBSPlotter plotter;
    // a loaded set of empty icons: the texts of the values stay apart from icon captions
    void SetUp() override {
        // Makes the first drawing read the term file the test writes.
        plotter.TermReloadDue = true;
        IconTableInit(IconTable());
        // The table is emptied after the init but still counts as loaded.
        // WeatherAndCloudSymbolsByCode calls IconTableInit alone to get the captions back.
        IconTable().icons = {};
        IconTable().loaded = true;
    }
    // Re-initialises the global table, so this test's empty loaded set does not reach the next
    // test.
    void TearDown() override { IconTableInit(IconTable()); }
};

TEST_F(SynopMapTest, ClassOrderSkipsAndCountLabel) {
    // MANUAL and AUTOSIG are 0.05° of longitude apart and so compete for one plot cell. LATE,
    // FARAWAY and SOLO stand on their own.
    fx.AddStation(test::CatalogueStation(10001, 50, 10, "MANUAL"));
    fx.AddStation(test::CatalogueStation(10002, 50, 10.05, "AUTOSIG"));
    fx.AddStation(test::CatalogueStation(10003, 45, 5, "LATE"));
    fx.AddStation(test::CatalogueStation(10004, -30, 10, "FARAWAY"));
    fx.AddStation(test::CatalogueStation(10005, 55, 15, "SOLO"));

    TObs manual = test::FixtureObs(10001, 50, 10);  // class 1, first in the file
    TObs autosig = test::FixtureObs(10002, 50, 10.05);  // class 3: wins the shared place
    autosig.automatic = true;
    autosig.significantWeather = true;
    // Set one hour back, this report belongs to the previous term and is not counted for this one.
    TObs late = test::FixtureObs(10003, 45, 5);
    late.dateTime -= 1.0 / 24.0;  // previous term
    TObs far = test::FixtureObs(10004, -30, 10);  // south of the map
    TObs solo = test::FixtureObs(10005, 55, 15);
    // Station 10009 is not in the catalogue, so its report has no listed station.
    TObs nil = test::FixtureObs(10009, 0, 0);  // not listed, at 0/0
    fx.WriteTerm({manual, autosig, late, far, solo, nil});
    // The frame's latitudes run down to -5, so FARAWAY at -30 lies outside while SOLO and 0/0 lie
    // inside.
    CurrentMap() = test::MakeFrame(kPlatt, -5, 20, 60, -5, 600, 400);  // 0/0 lies inside

    Drawn d = Draw(plotter, fx.Term(), 0);  // code 0 plots names
    ASSERT_TRUE(d.ok);
    // MANUAL loses its cell to AUTOSIG, LATE belongs to another term, FARAWAY is off the map and
    // the unlisted report is skipped, so only two names are drawn.
    EXPECT_EQ(d.texts, (std::vector<std::string>{"AUTOSIG", "SOLO"}));
    // in map and term: manual, autosig, solo, nil (nil skipped, manual occupied)
    EXPECT_EQ(plotter.Labels.countCaption, " 2/4 ");
    // Red because fewer reports were drawn than counted.
    EXPECT_EQ(plotter.Labels.countColour, (Rgb{0xFF, 0, 0}));
    EXPECT_FALSE(plotter.Labels.speciVisible);
    // A drawing with code 0 leaves 1001 as the last code.
    EXPECT_EQ(plotter.LastCode, 1001);

    // the station outside the map is handled, at its unshown place
    bool farHandled = false;
    // Node values are 1-based term-table indices in file order. The table also holds LATE's
    // record, so FARAWAY, the fourth record written, has value 4.
    for (const FeldTyp& n : plotter.PlotPositions.nodes())
        if (n.value == 4) farHandled = true;
    EXPECT_TRUE(farHandled);

    // everything drawn: grey label; overlapping draws the occupied one too
    Settings().overlapping = true;
    // Code 1001 draws the names just as code 0 did.
    d = Draw(plotter, fx.Term(), 1001);
    EXPECT_EQ(d.texts, (std::vector<std::string>{"AUTOSIG", "MANUAL", "SOLO"}));
    EXPECT_EQ(plotter.Labels.countCaption, " 3/4 ");
    EXPECT_EQ(plotter.Labels.countColour, (Rgb{0x80, 0x80, 0x80}));
}

TEST_F(SynopMapTest, OnePassInTableOrderOffTheHour) {
    // Three stations 6° of longitude apart, at longitudes 2, 8 and 14, far enough apart that none
    // takes another's cell.
    for (int i = 0; i < 3; ++i) fx.AddStation(test::CatalogueStation(10001 + i, 50, 2 + 6 * i, "S" + std::to_string(i)));
    std::vector<TObs> obs;
    for (int i = 0; i < 3; ++i) {
        TObs o = test::FixtureObs(10001 + i, 50, 2 + 6 * i);
        // Every report is half past the hour, so it belongs to the term only once the step and the
        // term are moved by half an hour below.
        o.dateTime += 0.5 / 24.0;
        if (i == 2) {
            o.automatic = true;
            o.significantWeather = true;
        }
        obs.push_back(o);
    }
    fx.WriteTerm(obs);
    // With a half-hour step a term at hh:30 is a valid term and its reports are not off-term.
    Settings().timestep = 0.5 / 24.0;
    fx.Term().term = test::FixtureTerm() + 0.5 / 24.0;

    // One pass in table order: the automatic report with significant weather at the third station
    // does not move ahead of the others.
    EXPECT_EQ(Draw(plotter, fx.Term(), 1001).texts, (std::vector<std::string>{"S0", "S1", "S2"}));
    // With no priority list the first placed cell holds table entry 1.
    EXPECT_EQ(plotter.PlotPositions.At(1).value, 1);
    // Naming station 10003 in the priority list makes its entry (index 3) the first one placed.
    Settings().priority_list = "10003";
    Draw(plotter, fx.Term(), 1001);
    EXPECT_EQ(plotter.PlotPositions.At(1).value, 3);
}

TEST_F(SynopMapTest, MinuteWindowOfAutomaticReportsAndSpeci) {
    fx.AddStation(test::CatalogueStation(10001, 50, 2, "HALFPAST"));
    fx.AddStation(test::CatalogueStation(10002, 50, 8, "ONTIME"));
    fx.AddStation(test::CatalogueStation(10003, 50, 14, "SPECI"));
    TObs a = test::FixtureObs(10001, 50, 2);
    // Both kind-3 reports are automatic. A is 20 minutes past the hour and B is on it.
    a.kindDigit = 3;
    a.dateTime += 20.0 / 1440.0;  // hh:20, same hourly slot
    TObs b = test::FixtureObs(10002, 50, 8);
    b.kindDigit = 3;
    TObs c = test::FixtureObs(10003, 50, 14);
    // Kind 6 is counted as a SPECI in the label.
    c.kindDigit = 6;
    fx.WriteTerm({a, b, c});
    fx.Term().allTimes = true;  // every record belongs to the term

    Drawn d = Draw(plotter, fx.Term(), 1001);
    // HALFPAST is skipped even though allTimes admits every record. The kind-6 report is drawn and
    // also counted in the SPECI caption.
    EXPECT_EQ(d.texts, (std::vector<std::string>{"ONTIME", "SPECI"}));
    EXPECT_TRUE(plotter.Labels.speciVisible);
    EXPECT_EQ(plotter.Labels.speciCaption, "1 SPECI");

    // a 30-minute map: more than 5 minutes away is skipped, too
    Settings().timestep = 0.5 / 24.0;
    // The step changed while the file did not, so the reload is forced to select the term's
    // reports again under the new step.
    plotter.TermReloadDue = true;
    d = Draw(plotter, fx.Term(), 1001);
    EXPECT_EQ(d.texts, (std::vector<std::string>{"ONTIME", "SPECI"}));
}

TEST_F(SynopMapTest, MinuteOffsetTurnsLikeAClockHand) {
    fx.AddStation(test::CatalogueStation(10001, 50, 10, "M"));
    // allTimes keeps every rewritten report in the term whatever its minute.
    fx.Term().allTimes = true;
    WindowSwitches().minuteOffset = true;
    // The offset radius in pixels: each expected shift below has length 8 or rounds to it.
    Settings().metar_offset = 8;
    int x0 = 0, y0 = 0;
    // LatLon2XY takes the longitude before the latitude.
    CurrentMap().LatLon2XY(x0, y0, 10, 50);
    struct Case {
        int minute, dx, dy;
    };
    // The nonzero minutes fit dx = round(8·sin(6°·minute)) and dy = −round(8·cos(6°·minute)), with
    // screen y growing downward. For example, minute 10 gives 60°, so dx = 7 (6.93) and dy = −4,
    // and minute 30 gives dy = +8. A report on the hour stays at the station.
    for (const Case& c : std::vector<Case>{{0, 0, 0}, {15, 8, 0}, {30, 0, 8}, {45, -8, 0}, {10, 7, -4}}) {
        TObs o = test::FixtureObs(10001, 50, 10);
        o.kindDigit = 4;
        o.dateTime += c.minute / 1440.0;
        fx.WriteTerm({o});
        // The file is rewritten each round, so the table must be read again.
        plotter.TermReloadDue = true;
        Draw(plotter, fx.Term(), 1001);
        // Exactly one position shows that the reload replaced the previous round's report.
        ASSERT_EQ(plotter.PlotPositions.count(), 1) << c.minute;
        EXPECT_EQ(plotter.PlotPositions.At(1).x - x0, c.dx) << c.minute;
        EXPECT_EQ(plotter.PlotPositions.At(1).y - y0, c.dy) << c.minute;
    }
}

TEST_F(SynopMapTest, MarkedEntriesAndReloadAfterComparisonCodes) {
    fx.AddStation(test::CatalogueStation(10001, 50, 2, "ONE"));
    fx.WriteTerm({test::FixtureObs(10001, 50, 2)});
    ASSERT_TRUE(Draw(plotter, fx.Term(), 1001).ok);
    // Marks entry 1, the only report.
    DcbStationTableToggleMark(plotter.TermTable, 1);
    Drawn d = Draw(plotter, fx.Term(), 1001);
    // A marked entry is not drawn when marked entries are hidden, and the drawing reports one
    // marked entry.
    EXPECT_TRUE(d.texts.empty());
    EXPECT_EQ(d.marked, 1);
    d = Draw(plotter, fx.Term(), 1001, true);  // shown and unmarked
    EXPECT_EQ(d.texts, std::vector<std::string>{"ONE"});
    // Drawing with showMarked true removes the mark as it draws.
    EXPECT_FALSE(DcbStationTableMarked(plotter.TermTable, 1));

    // A comparison code leaves LastCode at 0 and, in this test, an empty comparison table.
    Draw(plotter, fx.Term(), 5044);
    EXPECT_EQ(plotter.LastCode, 0);
    EXPECT_EQ(plotter.CompareTable.count, 0);

    // the reload after a comparison code: an unchanged file drops the marks as a read
    // would, a changed one is read again
    DcbStationTableToggleMark(plotter.TermTable, 1);
    // The mark set just before is dropped by the reload that follows the comparison code, so the
    // next drawing sees no marked entry.
    Draw(plotter, fx.Term(), 5044);
    d = Draw(plotter, fx.Term(), 1001);
    EXPECT_EQ(d.marked, 0);
    EXPECT_EQ(d.texts, std::vector<std::string>{"ONE"});
    fx.AddStation(test::CatalogueStation(10002, 45, 5, "TWO"));
    // The file now holds a second station, and the drawing after the comparison code reads it
    // again.
    fx.WriteTerm({test::FixtureObs(10001, 50, 2), test::FixtureObs(10002, 45, 5)});
    Draw(plotter, fx.Term(), 5044);
    EXPECT_EQ(Draw(plotter, fx.Term(), 1001).texts.size(), 2u);
}

// A report the user deleted is passed over on every path and its station's next report
// takes its place, also while every term is shown; shown again, it is the report. One row per
// path: what it sees with the deleted report hidden and with hidden reports shown.
TEST_F(SynopMapTest, ADeletedReportIsNoCandidateOnAnyPath) {
    // Berlin, whose January normals the climate file holds
    fx.AddStation(test::CatalogueStation(10384, 52.57, 13.3, "ONE"));
    // The on-the-hour report is flagged (flag5). The special and the next report are built from
    // it, so they share its station and its values.
    TObs hour = test::FixtureObs(10384, 52.57, 13.3, "ONE");
    hour.flag5 = true;
    hour.temperatures[0] = 20;
    hour.temperatures[5] = 95;  // maximum 9.5, 5.0 above the normal
    // A kind-6 special at 12:16 of the same station, with temperature 3.0 against the hour's 2.0.
    TObs special = hour;
    special.dateTime += 16.0 / 1440.0;
    special.kindDigit = 6;
    special.temperatures[0] = 30;
    TObs next = hour;  // the next term's report: a change code compares it with this term's
    next.dateTime += 1.0 / 24.0;
    next.flag5 = false;
    next.temperatures[0] = 50;
    // All three reports go into one file: the term's hour, its special and the next term's report.
    const std::string termFile = fx.WriteTerm({hour, special, next}, "obs.dcb");
    const std::string dir = termFile.substr(0, termFile.rfind('/'));
    Settings().DCB_file = termFile;  // one file for every term, as a day's file holds the hours
    // Hit lists long enough to hold every report of the station.
    Settings().hitlist_map = Settings().hitlist_table = 10;
    Settings().CLB_file = dir + "/klima.clb";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(test::DataPath("climate/klima_py.clb")),
                            QString::fromStdString(Settings().CLB_file)));
    // One block range that contains station 10384, for the GTS statistics path.
    const std::string rangeFile = dir + "/block.lst";
    {
        std::ofstream f(rangeFile);
        f << "10001-10999 Germany\n";
    }
    platform::ScriptedPrompter prompter;
    platform::SetCurrentPrompter(&prompter);
    // Guard: resets the global prompter when the test scope ends, even if an ASSERT returns early.
    struct PrompterBack {
        ~PrompterBack() { platform::SetCurrentPrompter(nullptr); }
    } prompterBack;
    gif::RegisterGifCodec();  // the voyage's pictures, as the program does at start
    // Gives the display form that the voyage listing opens a fixed screen size.
    TDisplayForm::SetScreenSizeForTests(QSize(1000, 800));

    ASSERT_TRUE(Draw(plotter, fx.Term(), 1001).ok);
    // The table holds all three records of the file, including the next term's report.
    ASSERT_EQ(plotter.TermTable.count, 3);
    // Takes the characters from index 8 of YYYYMMDDhhnn, that is hhnn, for example "1200".
    const auto hhnn = [](double t) { return DateTimeToYYYYMMDDhhnn(t).substr(8); };
    // Maps a 1-based table index to the time of its record. Index 0, or one past the table, gives
    // "none", so a path that selects nothing reads as "none".
    const auto timeOf = [&](int i) -> std::string {
        if (i < 1 || i > plotter.TermTable.count) return "none";
        TOBSbuffer b;
        DcbSetRecord(b, plotter.TermTable.entries[static_cast<std::size_t>(i - 1)].record, 0);
        return hhnn(b.dateTime);
    };
    // Returns the first 1-based index whose record time matches, or 0.
    const auto indexOf = [&](const std::string& time) {
        for (int i = 1; i <= plotter.TermTable.count; ++i)
            if (timeOf(i) == time) return i;
        return 0;
    };
    // deleted anew before each path: a drawing that shows hidden reports unmarks them
    const auto deleteHour = [&] {
        PrepareSynopTerm(plotter, fx.Term());
        const int i = indexOf("1200");
        // ToggleObsDeleteMark flips the mark, so it is only called while the 12:00 report is still
        // unmarked.
        if (!DcbStationTableMarked(plotter.TermTable, i)) {
            SetSelectedObs(plotter, i);
            ASSERT_TRUE(ToggleObsDeleteMark(plotter));
        }
        // Clears the selection and the search cursor, so each path's search or stepping starts
        // from nothing.
        SetSelectedObs(plotter, 0);
        plotter.SearchCursor = 0;
    };

    // One path: its label, a callback that reports what the path sees, and the expected text with
    // hidden reports hidden and with them shown.
    struct Path {
        const char* name;
        std::function<std::string(bool shown)> sees;
        std::string hidden, shown;
    };
    const std::vector<Path> paths = {
        {"the choice of the term's report, then while every term is shown",
         [&](bool shown) {
             std::string s;
             for (const bool all : {false, true}) {
                 TermFiles t = fx.Term();
                 t.allTimes = all;
                 // Returns one class per entry, indexed by the 1-based table index. The classes 0,
                 // 1 and 2 print as T, S and D.
                 const std::vector<char> c = SupersededReports(plotter, t, shown);
                 for (const char* time : {"1200", "1216"})
                     s += "TSD"[static_cast<unsigned char>(c[static_cast<std::size_t>(indexOf(time))])];
                 s += " ";
             }
             return s;
         },
         "DT DT ", "TS TT "},
        {"the map, its count and SPECI label",
         [&](bool shown) {
             Draw(plotter, fx.Term(), 1001, shown);
             // Reads the drawn entry only when exactly one cell was placed, otherwise 0, which
             // reads as "none".
             const int drawn = plotter.PlotPositions.count() == 1 ? plotter.PlotPositions.At(1).value : 0;
             return timeOf(drawn) + plotter.Labels.countCaption + plotter.Labels.speciCaption;
         },
         "1216 1/1 1 SPECI", "1200 1/1 1 SPECI"},
        {"the station search",
         [&](bool shown) {
             // Searches for the station named ONE and reports the time of the report that the
             // search selected.
             return SearchStationOnMap(plotter, fx.Term(), "ONE", false, false, shown) ? timeOf(GetSelectedObs(plotter))
                                                                                     : "none";
         },
         "1216", "1200"},
        {"the steps to the next flagged report",
         [&](bool shown) {
             std::string s;
             // Stops after three steps, so a stepping that cycles cannot loop for ever. Each side
             // sees a single report.
             for (int n = 0; n < 3 && SelectNextFlaggedObs(plotter, fx.Term(), shown); ++n)
                 s += timeOf(GetSelectedObs(plotter));
             return s;
         },
         "1216", "1200"},
        {"the hit list",
         [&](bool shown) {
             // Builds the list for code 5001 with sign 1. Each node's station field holds a table
             // index.
             FindHighsLows(plotter, fx.Term(), 5001, 1, shown);
             ShowHighsLows(ExtremeList(), 1);
             std::string s;
             for (const TExtremeNode& n : ExtremeList().nodes) s += timeOf(n.station);
             // The extreme list is global and is cleared, so the next path and the next round
             // start empty.
             ExtremeListClear(ExtremeList());
             return s;
         },
         "1216", "1200"},
        {"the copy of the term's reports, and what it says it left out",
         [&](bool shown) {
             const std::string target = dir + "/copy.dcb";
             std::string why;
             ExportLeftOut left;
             // Returns 1 on success. Any other result returns the reason text, which then shows up
             // in the failed expectation.
             if (ExportSynopsToFile(fx.Term(), target, 0, 20, 60, 40, why, DeletedRecords(plotter.TermTable, shown),
                                    &left) != 1)
                 return why;
             TDcbStationTable copied;
             TOBSbuffer b;
             // Reads the copy back and takes the time of its first record.
             if (!DcbLoadStationTable(copied, b, target, true)) return std::string("unread");
             DcbSetRecord(b, copied.entries[0].record, 0);
             // With the 12:00 report deleted, the copy holds the special and counts one deleted.
             // With it shown, the special is left out as superseded.
             return hhnn(b.dateTime) + " deleted " + std::to_string(left.deleted) + " superseded " +
                    std::to_string(left.superseded);
         },
         "1216 deleted 1 superseded 0", "1200 deleted 0 superseded 1"},
        {"the GTS statistics",
         [&](bool shown) {
             std::vector<TGtsRange> ranges;
             if (!ReadGtsRanges(rangeFile, ranges) || ranges.empty()) return std::string("no ranges");
             CountGtsRanges(plotter, fx.Term(), ranges, shown);
             // Counts for the first range only, which here is the only one.
             return "land " + std::to_string(ranges[0].land) + " SPECI " + std::to_string(ranges[0].speci);
         },
         "land 0 SPECI 1", "land 1 SPECI 1"},
        {"the maximum's departure from the normal (5050)",
         [&](bool shown) {
             TClimateData climate;
             // January's normals, the month the climate file holds for this station.
             climate.Index = -1;
             climate.Month = 1;
             RecordingCanvas cv(600, 400);
             // With the 12:00 report hidden no text is drawn. Shown, its maximum is 5 above the
             // normal.
             DrawClimateMap(climate, cv, 0xFFFFFF, 5050, fx.Term(), DeletedRecords(plotter.TermTable, shown));
             std::string s;
             for (const std::string& t : Texts(cv)) s += t;
             return s;
         },
         "", "5"},
        {"the change since the report an hour before (5044) of the next term's report",
         [&](bool shown) {
             TermFiles every = fx.Term();
             every.allTimes = true;
             // Selects the next term's 13:00 report, which code 5044 compares with the report an
             // hour before it.
             SetSelectedObs(plotter, indexOf("1300"));
             std::string text;
             int x = 0, y = 0;
             // The temperatures are in tenths, so 50 − 20 gives the change 3. With the 12:00
             // report hidden there is no report an hour before, and the summary shows "/".
             if (!SelectedObsSummary(plotter, every, 5044, shown, text, y, x)) return std::string("none");
             return text;
         },
         "/", "3"},
        {"the voyage listing of the file",
         [&](bool shown) {
             const test::ProgramLanguage english(2);
             const std::string copy = dir + "/voyage.dcb";
             QFile::remove(QString::fromStdString(copy));
             // Works on a fresh copy each round, and the listing's .WAV and .SWA files are written
             // beside it.
             QFile::copy(QString::fromStdString(termFile), QString::fromStdString(copy));
             // The scripted prompter's next answer for the voyage.
             prompter.files.push_back("TEST");
             const bool made = ShipVoyageReport(copy, DeletedRecords(plotter.TermTable, shown));
             // Closes the display form the voyage listing opened, before the next round.
             DisplayForm().CloseNow();
             if (!made) return std::string("none");
             const std::string wav = test::ReadFileBytes(dir + "/voyage.WAV");
             // Each newline of the .WAV file counts as one listed report.
             std::string s = std::to_string(std::count(wav.begin(), wav.end(), '\n')) + " listed";
             // The .SWA file names, in one line, the one deleted report that was left out.
             if (test::ReadFileBytes(dir + "/voyage.SWA").find("\r\n     1 " + GetLangText(9312) + "\r\n") !=
                 std::string::npos)
                 s += ", 1 deleted left out";
             return s;
         },
         "2 listed, 1 deleted left out", "3 listed"},
    };
    // Each path runs twice, and the 12:00 report is deleted anew before each run.
    for (const Path& path : paths)
        for (const bool shown : {false, true}) {
            deleteHour();
            EXPECT_EQ(path.sees(shown), shown ? path.shown : path.hidden)
                << path.name << (shown ? ", hidden reports shown" : "");
        }
}

TEST_F(SynopMapTest, BusyPlotterRefusesASecondDrawingAndAbortStops) {
    fx.AddStation(test::CatalogueStation(10001, 50, 2, "ONE"));
    fx.WriteTerm({test::FixtureObs(10001, 50, 2)});
    // A busy plotter refuses the drawing and returns false.
    plotter.Busy = true;
    EXPECT_FALSE(Draw(plotter, fx.Term(), 1001).ok);
    plotter.Busy = false;
    EXPECT_TRUE(Draw(plotter, fx.Term(), 1001).ok);
    // A finished drawing clears Busy again.
    EXPECT_FALSE(plotter.Busy);

    // Esc: the drawing stops at the next station, the labels are still set
    AbortFlag = true;
    const Drawn d = Draw(plotter, fx.Term(), 1001);
    AbortFlag = false;
    EXPECT_TRUE(d.texts.empty());
    // The abort stops before any station is drawn, yet the count label is still set: 0 drawn of 1
    // counted.
    EXPECT_EQ(plotter.Labels.countCaption, " 0/1 ");
    // Busy is cleared on the abort path too.
    EXPECT_FALSE(plotter.Busy);
}

TEST_F(SynopMapTest, MarkerModeAndCalmWind) {
    fx.AddStation(test::CatalogueStation(10001, 50, 2, "CALM"));
    fx.AddStation(test::CatalogueStation(10002, 50, 10, "WINDY"));
    TObs calm = test::FixtureObs(10001, 50, 2);
    calm.windDirection = 0;
    calm.windSpeed = 0;
    TObs windy = test::FixtureObs(10002, 50, 10);
    windy.windDirection = 27;
    windy.windSpeed = 100;  // 10 m/s, 19 kt
    fx.WriteTerm({calm, windy});

    RecordingCanvas c(600, 400);
    int marked = 0;
    PrepareSynopTerm(plotter, fx.Term());
    ASSERT_TRUE(DrawSynopMap(plotter, c, Rgb{255, 255, 255}, false, marked, 3001, fx.Term()));
    // Only WINDY's speed is drawn as text: 100 tenths of m/s is 10 m/s, and 10 × 1.944 ≈ 19 kt.
    EXPECT_EQ(Texts(c), std::vector<std::string>{"19"});
    EXPECT_EQ(plotter.Labels.countCaption, " 2/2 ");  // the calm one is plotted as its icon

    // Marker mode replaces every plot with a dot.
    Settings().marker_mode = true;
    c.Clear();
    PrepareSynopTerm(plotter, fx.Term());
    DrawSynopMap(plotter, c, Rgb{255, 255, 255}, false, marked, 3001, fx.Term());
    EXPECT_TRUE(Texts(c).empty());
    int dotPixels = 0;
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Pixel) ++dotPixels;
    // A dot of size 3 covers (2·3+1)² = 7×7 pixels, one dot per station.
    EXPECT_EQ(dotPixels, 2 * 7 * 7);  // both stations, dots of the configured size 3
    EXPECT_EQ(plotter.Labels.countCaption, " 2/2 ");
}

TEST_F(SynopMapTest, DrawingByCode) {
    fx.AddStation(test::CatalogueStation(10001, 50, 10, "LAND"));
    TObs land = test::FixtureObs(10001, 50, 10);
    land.windDirection = 27;
    // 150 tenths of m/s is 15 m/s, and 15 × 1.944 ≈ 29 kt.
    land.windSpeed = 150;  // 29 kt
    // 1013.2 hPa is drawn as "132", the last three digits of its tenths (10132).
    land.pressures = {950.0, 1013.2, 9999.0};
    land.pressureWord = -15;
    land.pressureCode = 3;
    // A ship report with station number 0. Its name comes from the report, not from the catalogue.
    TObs ship = test::FixtureObs(0, 45, 5);
    ship.kindDigit = 2;
    ship.ship = true;
    ship.station.name = "SHIP1";
    ship.marineValues = {10, 6, 200, 20, 9, 9999, 9999, 9999, 9999, 9999};
    struct Case {
        int code;
        bool arrows;
        std::vector<std::string> texts;
        bool lines;  // barb or arrow drawn
    };
    // Per case: the code, whether wind arrows are shown with items, the texts expected once empty
    // texts are dropped, and whether any line shapes are drawn.
    const std::vector<Case> cases = {
        {3001, false, {"29"}, false},        {3001, true, {"29"}, true},   {3003, false, {}, true},
        {4011, false, {"132"}, false},       {4011, true, {"132"}, true},  {4015, false, {"-15", "132"}, false},
        {2011, false, {}, true},             {2021, false, {"10001", "SHIP1"}, false},
        {1023, false, {}, false},  // an icon of the (empty) icon table
    };
    for (const Case& c : cases) {
        Settings().show_items_with_wind_arrows = c.arrows;
        // Rewritten and reloaded for each case, so each drawing starts from a fresh table.
        fx.WriteTerm({land, ship});
        plotter.TermReloadDue = true;
        RecordingCanvas canvas(600, 400);
        int marked = 0;
        PrepareSynopTerm(plotter, fx.Term());
        ASSERT_TRUE(DrawSynopMap(plotter, canvas, Rgb{255, 255, 255}, false, marked,
                                 static_cast<std::uint16_t>(c.code), fx.Term()));
        std::vector<std::string> texts = Texts(canvas);
        // Drops empty texts, so only visible values are compared.
        texts.erase(std::remove(texts.begin(), texts.end(), std::string()), texts.end());
        EXPECT_EQ(texts, c.texts) << c.code << " arrows " << c.arrows;
        bool lines = false;
        // Any line, polyline, polygon or ellipse counts as a barb or arrow drawn.
        for (const Primitive& pr : canvas.primitives)
            lines = lines || pr.kind == Primitive::Kind::Line || pr.kind == Primitive::Kind::Polyline ||
                    pr.kind == Primitive::Kind::Polygon || pr.kind == Primitive::Kind::Ellipse;
        EXPECT_EQ(lines, c.lines) << c.code << " arrows " << c.arrows;
    }
}

TEST_F(SynopMapTest, WeatherAndCloudSymbolsByCode) {
    IconTableInit(IconTable());  // no set: every icon shows as its caption
    // A file that does not exist: the ranking read falls back to what WwRankingRead provides
    // without a file.
    WwRankingRead(WwRanking(), "no ranking file");
    fx.AddStation(test::CatalogueStation(10001, 50, 10, "LAND"));
    TObs o = test::FixtureObs(10001, 50, 10);
    o.cloud.weatherWord = 71;  // -SN
    o.cloud.words[0] = 95;     // TSRA, right and up
    o.cloud.totalCover = 6;
    o.cloud.lowCover = 3;
    o.cloud.cloudTypes = {5, 3, 2};
    o.cloud.code = 106;
    struct Case {
        int code;
        int weather;
        std::vector<std::string> texts;
    };
    // Per case: the code, the present weather set on the report, and the captions expected after
    // sorting.
    const std::vector<Case> cases = {
        {7005, 71, {"71", "TS"}},  // the present weather once, the worse further weather at its corner
        {7005, 2, {"306"}},        // weather below the rank: the cover; a present weather below 30 hides the rest
        {7015, 71, {"345", "353", "362"}},
        {7016, 71, {"306", "345", "353", "362"}},
        {7024, 71, {"-S", "TS"}},
    };
    for (const Case& c : cases) {
        // Only the present weather changes between cases. The further weather 95 and the cloud
        // values stay.
        o.cloud.weatherWord = static_cast<std::int16_t>(c.weather);
        fx.WriteTerm({o});
        plotter.TermReloadDue = true;
        const Drawn d = Draw(plotter, fx.Term(), static_cast<std::uint16_t>(c.code));
        std::vector<std::string> texts = d.texts;
        // Sorted, because the order in which the captions are drawn is not what is checked.
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, c.texts) << c.code << " ww " << c.weather;
    }

    // a station of kind B takes the mountain cover symbols, the plain one beside it does not
    fx.AddStation(test::CatalogueStation(10002, 45, 5, "PEAK", "-B---L-"));
    o.cloud.weatherWord = 71;
    TObs peak = test::FixtureObs(10002, 45, 5);
    peak.cloud = o.cloud;
    fx.WriteTerm({o, peak});
    plotter.TermReloadDue = true;
    std::vector<std::string> both = Draw(plotter, fx.Term(), 7016).texts;
    std::sort(both.begin(), both.end());
    // LAND's cover caption 306 shows as 316 at PEAK. The cloud captions 345, 353 and 362 appear
    // once for each station.
    EXPECT_EQ(both, (std::vector<std::string>{"306", "316", "345", "345", "353", "353", "362", "362"}));

    // 7007: the picture of the set named by the picture index
    nv::test::TempDir pictures;
    ASSERT_TRUE(test::CopyTree(QString(NUBIVANE_SOURCE_DIR) + "/demo/icn", pictures.path()));
    // Loads the demo icons as an indexed set, which code 7007 draws through the picture index.
    IconTableLoadIndexed(pictures.path().toStdString());
    plotter.PictureIndex = pictures.filePath("ww.idx").toStdString();
    o.cloud.weatherWord = 71;
    fx.WriteTerm({o});
    plotter.TermReloadDue = true;
    RecordingCanvas canvas(600, 400);
    int marked = 0;
    PrepareSynopTerm(plotter, fx.Term());
    ASSERT_TRUE(DrawSynopMap(plotter, canvas, Rgb{255, 255, 255}, false, marked, 7007, fx.Term()));
    // With pictures loaded the weather is drawn as pixels, not as a caption.
    EXPECT_TRUE(Texts(canvas).empty());
    EXPECT_GT(std::count_if(canvas.primitives.begin(), canvas.primitives.end(),
                            [](const Primitive& p) { return p.kind == Primitive::Kind::Pixel; }),
              10);
}

// Cloud tops and ceilings of one-station terms: the tops as texts, a ceiling as
// its height, NSC as text, clear sky and a cover below the ceiling as the cover
// icon (its caption here: no icon set) and never a marker number.
TEST_F(SynopMapTest, CloudTopsAndCeilingsOfOneStation) {
    IconTableInit(IconTable());
    fx.AddStation(test::CatalogueStation(10001, 50, 10, "LAND"));
    const TObs base = test::FixtureObs(10001, 50, 10);
    // Copies the base report and lets the case fill only its cloud part.
    auto with = [&](const std::function<void(TCloud&)>& fill) {
        TObs o = base;
        fill(o.cloud);
        return o;
    };
    const struct {
        const char* what;
        int code;
        TObs report;
        std::vector<std::string> texts;
    } cases[] = {
        {"two cloud tops", 7017, with([](TCloud& c) {
             c.group15[0] = {5, 6, 12, 4};
             c.group15[1] = {3, 3, 30, 1};
         }),
         {"3AC30-", "5SC12~"}},
        {"broken at 800 ft", 7011, with([](TCloud& c) {
             // Two layers with cover 2 and 6 in the same layout as each other. The ceiling drawn
             // is the broken layer's height, "08".
             c.layers[0] = {2, 255, 4};
             c.layers[1] = {6, 255, 8};
             c.layerCount = 2;
             c.totalCover = 6;
             c.lowCover = 6;
         }),
         {"08"}},
        {"no significant cloud", 7011, with([](TCloud& c) { c.code = 110; }), {"NSC"}},
        {"clear sky", 7011, with([](TCloud& c) { c.code = 100; }), {"300"}},
        {"few clouds, no ceiling", 7011, with([](TCloud& c) {
             c.code = 101;
             c.totalCover = 2;
             c.lowCover = 2;
         }),
         {"302"}},
    };
    for (const auto& c : cases) {
        fx.WriteTerm({c.report});
        plotter.TermReloadDue = true;
        const Drawn d = Draw(plotter, fx.Term(), static_cast<std::uint16_t>(c.code));
        std::vector<std::string> texts = d.texts;
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, c.texts) << c.what;
        // Each case counts its one station as plotted.
        EXPECT_EQ(plotter.LastPlotted, 1) << c.what;
    }
    // A METAR without any sky group (stored as no low cloud, total cover unknown) tells
    // nothing of the sky: no clear-sky icon, nothing counted. One with "CLR" is clear.
    for (const bool clr : {false, true}) {
        // A METAR at a visibility of 11.3 with no cloud group filled in.
        TObs metar = base;
        metar.kindDigit = 4;
        metar.cloud.metarKind = true;
        metar.cloud.visibility = 11.3;
        if (clr) metar.cloud.code = 100;
        fx.WriteTerm({metar});
        plotter.TermReloadDue = true;
        const Drawn d = Draw(plotter, fx.Term(), 7011);
        // Without CLR nothing is drawn and nothing counted. With CLR, the clear-sky caption 300 is
        // drawn and counted.
        EXPECT_EQ(std::count(d.texts.begin(), d.texts.end(), "300"), clr ? 1 : 0) << clr;
        EXPECT_EQ(plotter.LastPlotted, clr ? 1 : 0) << clr;
    }
}

TEST_F(SynopMapTest, IconsAtAPlaceOfTheMap) {
    // No set is loaded, so each icon is drawn as its caption.
    IconTableInit(IconTable());
    RecordingCanvas c(600, 400);
    // DrawIconScaledA and DrawIconScaledB take the latitude first, while LatLon2XY below takes the
    // longitude first.
    DrawIconScaledA(IconTable(), c, 50, 10);
    DrawIconScaledB(IconTable(), c, 45, 5);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    CurrentMap().LatLon2XY(x0, y0, 10, 50);
    CurrentMap().LatLon2XY(x1, y1, 5, 45);
    ASSERT_EQ(Texts(c), (std::vector<std::string>{"0", "409"}));
    // A's caption is centred horizontally on the place: its left edge plus half its width gives
    // x0.
    EXPECT_EQ(c.primitives[0].points[0].x + c.TextWidth("0") / 2, x0);
    // B's caption is centred vertically: its top plus half its height gives y1.
    EXPECT_EQ(c.primitives[1].points[0].y + c.TextHeight("409") / 2, y1);
}

// The demo's 12 UTC term over North America with the demo's catalogue and icon set;
// the settings come back after.
struct DemoTerm {
    // Saves the step and the file pattern at construction, so the destructor can restore them.
    DemoTerm() : savedStep(Settings().timestep), savedPattern(Settings().DCB_file) {
        // Loaded only if both the catalogue and the small icon set load. Each test asserts this
        // first.
        loaded = LoadStationList(StationCatalogue(), test::SourceCopy("demo/wmo/stations.wmo")) &&
                 IconTableLoad(IconTable(), demo + "icn/small.icb");
        WwRankingRead(WwRanking(), "no ranking file");
        Settings().timestep = 1.0 / 24.0;
        // A dated pattern, so a comparison code can find the file of another hour by its date.
        Settings().DCB_file = demo + "dcb/YYYY/MM/DD/YYYYMMDDHH.dcb";
        // Half a day after the date's start: the 12 UTC term.
        term.term = EncodeDate(1993, 3, 12) + 0.5;
        term.synop = demo + "dcb/1993/03/12/1993031212.dcb";
        MapFrame& f = CurrentMap();
        f.SetMapSize(1200, 700);
        f.SetBoundsOnly(-130, -60, 55, 20);
        f.setReferenceEast(180);
        f.SetProjection(kPlatt);
    }
    // Restores the two settings and empties the global catalogue and icon table, so later tests
    // start without the demo's data.
    ~DemoTerm() {
        Settings().timestep = savedStep;
        Settings().DCB_file = savedPattern;
        StationCatalogue().records.clear();
        StationCatalogue().locators.clear();
        IconTableInit(IconTable());
    }
    // Declared before the members the constructor body reads, so it is set before the body uses
    // it.
    const std::string demo = std::string(NUBIVANE_SOURCE_DIR) + "/demo/";
    const double savedStep;
    const std::string savedPattern;
    bool loaded = false;
    TermFiles term;
};

// Every code of groups 5 to 9 on the demo term with the demo icon set: no failure, and the
// built codes plot values.
TEST(SynopMapDemo, EveryCodeOfGroupsFiveToNineDraws) {
    DemoTerm d;
    ASSERT_TRUE(d.loaded);
    const TermFiles& term = d.term;
    TOBSPlotter p;
    // 4016 and 4017, 5001–5060, 6001–6060, 7001–7060, 8001–8060, 8101–8107 and 9001–9009,
    // 9101–9109, 9201–9209.
    std::vector<int> codes = {4016, 4017};
    for (int base : {5000, 6000, 7000, 8000}) for (int k = 1; k <= 60; ++k) codes.push_back(base + k);
    for (int k = 101; k <= 107; ++k) codes.push_back(8000 + k);
    for (int base : {9000, 9100, 9200}) for (int k = 1; k <= 9; ++k) codes.push_back(base + k);
    std::map<int, int> plotted;
    for (int code : codes) {
        p.TermReloadDue = true;
        // A real image canvas, so every code is also drawn in pixels.
        ImageCanvas canvas(1200, 700);
        int marked = 0;
        PrepareSynopTerm(p, term);
        // Each code must be accepted, including the ones that plot nothing.
        ASSERT_TRUE(DrawSynopMap(p, canvas, Rgb{255, 255, 255}, false, marked,
                                 static_cast<std::uint16_t>(code), term));
        // Counted stations per code. Only the codes listed below are required to plot values.
        plotted[code] = p.LastPlotted;
    }
    for (int code : {4017, 5001, 5002, 5025, 5027, 5041, 5044, 5060, 6001, 6003, 7003, 7005, 7009, 7012})
        EXPECT_GT(plotted[code], 100) << code;
    // the demo's reports name no cloud type: nothing to draw, nothing counted
    EXPECT_EQ(plotted[7015], 0);
    EXPECT_EQ(plotted[7016], 0);
}

// Every map code on the demo's 12 UTC term: a station counted as plotted holds a cell
// and shows something there; one that draws nothing (a tendency, gust or temperature
// that is missing, a picture the set does not hold) is neither counted nor placed.
TEST(SynopMapDemo, EveryCountedStationShowsSomething) {
    DemoTerm d;
    ASSERT_TRUE(d.loaded);
    nv::test::TempDir pictures;
    // Copies the demo icons, so the indexed set and its picture index can be loaded from a
    // temporary directory.
    ASSERT_TRUE(test::CopyTree(QString::fromStdString(d.demo + "icn"), pictures.path()));
    IconTableLoadIndexed(pictures.path().toStdString());
    const TermFiles& term = d.term;
    const std::pair<int, int> runs[] = {{1001, 1024}, {2011, 2023}, {3001, 3003}, {4001, 4037}, {4101, 4102},
                                        {5001, 5060}, {6001, 6006}, {7001, 7024}, {8001, 8017}, {8101, 8107},
                                        {9001, 9007}, {9101, 9107}, {9201, 9209}};
    int codesDrawn = 0;
    for (const auto& [first, last] : runs)
        for (int code = first; code <= last; ++code) {
            SCOPED_TRACE(code);
            // A fresh plotter for each code, so no plotter state carries over from the previous
            // code.
            TOBSPlotter p;
            p.PictureIndex = pictures.filePath("ww.idx").toStdString();
            p.TermReloadDue = true;
            RecordingCanvas canvas(1200, 700);
            int marked = 0;
            PrepareSynopTerm(p, term);
            DrawSynopMap(p, canvas, Rgb{255, 255, 255}, false, marked, static_cast<std::uint16_t>(code), term);
            std::vector<Point> ink;
            for (const Primitive& pr : canvas.primitives) {
                // Ink is the points of every shape, plus the centre of every text that holds more
                // than spaces.
                if (pr.kind != Primitive::Kind::Text)
                    ink.insert(ink.end(), pr.points.begin(), pr.points.end());
                else if (pr.text.find_first_not_of(' ') != std::string::npos)
                    ink.push_back({pr.points[0].x + canvas.TextWidth(pr.text) / 2,
                                   pr.points[0].y + canvas.TextHeight(pr.text) / 2});
            }
            int placed = 0, bare = 0;
            for (const FeldTyp& n : p.PlotPositions.nodes()) {
                // Only cells inside the map count. Cells of stations placed off the map are not
                // expected to have ink.
                if (!CurrentMap().PointInMap(n.x, n.y, 0)) continue;
                ++placed;
                // A placed cell is bare when no ink lies within 20 pixels of it in x and in y.
                bare += std::none_of(ink.begin(), ink.end(), [&n](const Point& q) {
                    return std::abs(q.x - n.x) <= 20 && std::abs(q.y - n.y) <= 20;
                });
            }
            // Each station counted as plotted holds exactly one cell in the map.
            EXPECT_EQ(placed, p.LastPlotted);
            EXPECT_EQ(bare, 0);
            codesDrawn += p.LastPlotted > 0;
        }
    // The number of codes that plotted anything must stay above 60.
    EXPECT_GT(codesDrawn, 60);
}

// Weather pictures: a station without weather has no picture (its cover icon is
// none of the set), so it neither counts nor keeps the thunderstorm beside it off.
TEST_F(SynopMapTest, WeatherPicturesOnlyWhereThereIsAPicture) {
    nv::test::TempDir pictures;
    ASSERT_TRUE(test::CopyTree(QString(NUBIVANE_SOURCE_DIR) + "/demo/icn", pictures.path()));
    IconTableLoadIndexed(pictures.path().toStdString());
    plotter.PictureIndex = pictures.filePath("ww.idx").toStdString();
    WwRankingRead(WwRanking(), "no ranking file");
    fx.AddStation(test::CatalogueStation(10001, 50, 10, "CLOUDY"));
    fx.AddStation(test::CatalogueStation(10002, 50, 10.8, "STORM"));
    fx.AddStation(test::CatalogueStation(10003, 45, 5, "FOG"));
    TObs cloudy = test::FixtureObs(10001, 50, 10);  // first in the file, no significant weather
    cloudy.cloud.weatherWord = 2;
    cloudy.cloud.code = 103;
    cloudy.cloud.totalCover = 3;
    TObs storm = test::FixtureObs(10002, 50, 10.8);  // 24 pixels away: within the picture's cell
    storm.cloud.weatherWord = 95;
    TObs fog = test::FixtureObs(10003, 45, 5);
    fog.cloud.weatherWord = 45;
    fx.WriteTerm({cloudy, storm, fog});
    RecordingCanvas canvas(600, 400);
    int marked = 0;
    PrepareSynopTerm(plotter, fx.Term());
    // 7007 with a picture index: each report is drawn as its weather picture from the indexed set.
    ASSERT_TRUE(DrawSynopMap(plotter, canvas, Rgb{255, 255, 255}, false, marked, 7007, fx.Term()));

    // Counts the pixel primitives within 8 pixels of the place in x and in y.
    auto pixelsAround = [&](double lat, double lon) {
        int x = 0, y = 0;
        CurrentMap().LatLon2XY(x, y, lon, lat);
        return std::count_if(canvas.primitives.begin(), canvas.primitives.end(), [&](const Primitive& p) {
            return p.kind == Primitive::Kind::Pixel && std::abs(p.points[0].x - x) <= 8 &&
                   std::abs(p.points[0].y - y) <= 8;
        });
    };
    // CLOUDY draws no picture, so its place stays empty. STORM, 24 pixels away, is still drawn.
    EXPECT_EQ(pixelsAround(50, 10), 0);
    EXPECT_GT(pixelsAround(50, 10.8), 0);
    EXPECT_GT(pixelsAround(45, 5), 0);
    // counted and placed: the two pictures drawn
    EXPECT_EQ(plotter.LastPlotted, 2);
    std::vector<int> placed;
    for (const FeldTyp& n : plotter.PlotPositions.nodes()) placed.push_back(n.value);
    std::sort(placed.begin(), placed.end());
    // The cells hold STORM (index 2) and FOG (index 3). CLOUDY, index 1, holds none.
    EXPECT_EQ(placed, (std::vector<int>{2, 3}));
}

TEST_F(SynopMapTest, StationsChangePixelsOnAnImage) {
    fx.AddStation(test::CatalogueStation(10001, 50, 5, "ALPHA"));
    fx.AddStation(test::CatalogueStation(10002, 45, 15, "BRAVO"));
    TObs a = test::FixtureObs(10001, 50, 5);
    a.windDirection = 27;
    a.windSpeed = 150;
    TObs b = test::FixtureObs(10002, 45, 15);
    b.windDirection = 9;
    b.windSpeed = 80;
    fx.WriteTerm({a, b});
    // Draws once with names (1001) and once with wind (3001) on a real image.
    for (std::uint16_t code : {1001, 3001}) {
        ImageCanvas canvas(600, 400, Rgb{255, 255, 255});
        int marked = 0;
        PrepareSynopTerm(plotter, fx.Term());
        ASSERT_TRUE(DrawSynopMap(plotter, canvas, Rgb{255, 255, 255}, false, marked, code, fx.Term()));
        for (const auto& [lat, lon] : {std::pair{50.0, 5.0}, std::pair{45.0, 15.0}}) {
            int x = 0, y = 0;
            CurrentMap().LatLon2XY(x, y, lon, lat);
            bool changed = false;
            // Looks for any non-white pixel within ±12 pixels in x and ±6 in y of each station.
            for (int dy = -6; dy <= 6 && !changed; ++dy)
                for (int dx = -12; dx <= 12 && !changed; ++dx)
                    changed = canvas.GetPixel(x + dx, y + dy) != Rgb{255, 255, 255};
            EXPECT_TRUE(changed) << code << " at " << lat << "/" << lon;
        }
        EXPECT_EQ(plotter.Labels.countCaption, " 2/2 ");
    }
}

TEST_F(SynopMapTest, TermListCountsReportsPerTerm) {
    fx.AddStation(test::CatalogueStation(10001, 50, 2, "ONE"));
    TObs a = test::FixtureObs(10001, 50, 2);
    TObs b = a;
    b.dateTime -= 1.0 / 24.0;
    // the file name carries the date of its term
    fx.WriteTerm({a, a, b}, "2026010112.dcb");
    Settings().DCB_file = "YYYYMMDDHH.DCB";
    LoadSynopTerm(plotter, fx.Term());
    // One entry per term, ordered by time, each with its count of reports. The duplicate counts
    // twice.
    EXPECT_EQ(plotter.TermList, (std::vector<std::string>{"01.01.26 11:00 (1)", "01.01.26 12:00 (2)"}));

    // terms far beyond 2036 are counted, too
    a.dateTime = EncodeDate(2070, 6, 30) + 0.5;
    fx.Term().term = a.dateTime;
    fx.WriteTerm({a}, "2070063012.dcb");
    // A term on 30 June 2070 is listed with its count.
    LoadSynopTerm(plotter, fx.Term());
    EXPECT_EQ(plotter.TermList, std::vector<std::string>{"30.06.70 12:00 (1)"});

    // in a file of shifted buoy times a buoy's 10 UTC report counts for 09 UTC, others as they are
    a.dateTime = EncodeDate(2026, 1, 1) + 0.5;
    fx.Term().term = a.dateTime;
    TObs buoy = a, station = a;
    buoy.buoy = true;
    // The buoy and the station report both carry 10:00. Only the buoy's is moved to 09:00.
    buoy.dateTime -= 2.0 / 24.0;
    station.dateTime = buoy.dateTime;
    Settings().buoytimeshift = true;
    fx.WriteTerm({a, buoy, station}, "2026010112.dcb");
    LoadSynopTerm(plotter, fx.Term());
    EXPECT_EQ(plotter.TermList,
              (std::vector<std::string>{"01.01.26 09:00 (1)", "01.01.26 10:00 (1)", "01.01.26 12:00 (1)"}));
}

// A term file named as the settings name it, under the home: the table read is
// kept for the next redraw like one named by its full path.
TEST_F(SynopMapTest, TermFileUnderTheHomeIsKeptForTheNextRedraw) {
    fx.AddStation(test::CatalogueStation(10001, 50, 2, "ONE"));
    const std::string path = fx.WriteTerm({test::FixtureObs(10001, 50, 2)}, "2026010112.dcb");
    // Sets the home directory to the folder that holds the term file.
    platform::SetHomeDirectory(path.substr(0, path.rfind('/') + 1));
    // A name with a leading backslash names the file under the home directory.
    fx.Term().synop = "\\2026010112.dcb";
    LoadSynopTerm(plotter, fx.Term());
    // The reader holds the one record read.
    EXPECT_EQ(plotter.Reader.count, 1);
    // The source path is kept, so the next redraw reuses the table that was read.
    EXPECT_FALSE(plotter.TermSource.path.empty());
    // Clears the home directory again for later tests.
    platform::SetHomeDirectory({});
}

TEST_F(SynopMapTest, ComparisonTermIsTheCurrentTermMinusThePeriod) {
    nv::test::TempDir dir;
    // The pattern puts comparison files into the temporary directory.
    Settings().DCB_file = dir.path().toStdString() + "/YYYYMMDDHH.DCB";
    Settings().killdubs = false;  // both copies stay in the table
    TObs old = test::FixtureObs(10001, 50, 2);
    // One day before the report's term, the term the period of 0 selects.
    old.dateTime -= 1.0;
    const std::string file = dir.path().toStdString() + "/2025123112.dcb";
    // Rewrites the comparison file with the given number of copies of the old report.
    auto write = [&](int copies) {
        QFile::remove(QString::fromStdString(file));
        TOBSbuffer w;
        ASSERT_TRUE(DcbOpenWrite(w, file, false));
        for (int i = 0; i < copies; ++i) DcbEncodeObs(w, old);
        DcbClose(w);
    };
    write(2);
    LoadCompareTermTable(plotter, fx.Term().term, 0.0);  // a period of 0 means one day
    ASSERT_EQ(plotter.CompareTable.count, 2);
    // Find returns the 1-based index of the station's first entry, or 0 if there is none.
    EXPECT_EQ(CompareTableFind(plotter, "10001"), 1);
    EXPECT_EQ(CompareTableFind(plotter, "10002"), 0);
    FreeCompareTable(plotter);
    // Once the table is freed, no station is found.
    EXPECT_EQ(CompareTableFind(plotter, "10001"), 0);
    // kept for the next load while the file is unchanged, read again once it changed
    LoadCompareTermTable(plotter, fx.Term().term, 0.0);
    // The file is unchanged, so the kept table is used again with its two entries.
    EXPECT_EQ(plotter.CompareTable.count, 2);
    EXPECT_EQ(CompareTableFind(plotter, "10001"), 1);
    FreeCompareTable(plotter);
    // Three copies and then one: the file differs each time, so each load reads it again and the
    // count follows the copies.
    for (const int copies : {3, 1}) {
        write(copies);
        LoadCompareTermTable(plotter, fx.Term().term, 0.0);
        EXPECT_EQ(plotter.CompareTable.count, copies);
        FreeCompareTable(plotter);
    }
}

TEST(PlotCells, SizesByCodeAndSettings) {
    test::SynopFixture fx;
    TOBSPlotter p;
    RecordingCanvas canvas(100, 100);
    // With the font this small the text unit is 1, so each cell size comes from the code and the
    // settings alone.
    FontSpec f;
    f.size = 1;  // "W" is 0 wide: u = 1
    canvas.SetFont(f);
    struct Case {
        int code;
        int margin;
        std::string presentation;
        bool overlapping, marker;
        int width, height;
    };
    // Per case: code, relative overlap margin, text presentation, overlapping, marker mode, and
    // the expected width and height.
    const std::vector<Case> cases = {
        {1001, 10, "normal", false, false, 70, 20},  {1001, 10, "rect", false, false, 140, 40},
        {3001, 0, "rect", false, false, 96, 60},     {1023, 0, "normal", false, false, 5, 5},
        {4015, 0, "normal", false, false, 26, 20},   {7007, 0, "normal", true, false, 66, 66},
        {1001, 0, "normal", true, false, 0, 0},      {4011, 0, "normal", false, true, 0, 0},
    };
    for (const Case& c : cases) {
        Settings().relative_overlap = c.margin;
        Settings().Text_presentation = c.presentation;
        Settings().overlapping = c.overlapping;
        Settings().marker_mode = c.marker;
        int w = -1, h = -1;
        // The height comes before the width in the arguments.
        PlotCellSize(p, canvas, static_cast<std::uint16_t>(c.code), h, w);
        EXPECT_EQ(w, c.width) << c.code;
        EXPECT_EQ(h, c.height) << c.code;
        EXPECT_EQ(Settings().relative_overlap, c.margin) << "the setting stays";
    }
}

TEST(SynopMapDemo, RealTermToPicture) {
    const std::string dcb = std::string(NUBIVANE_SOURCE_DIR) + "/demo/dcb/1993/03/12/1993031212.dcb";
    const std::string wmo = test::SourceCopy("demo/wmo/stations.wmo");
    // Skipped when the demo term is not present.
    if (!QFile::exists(QString::fromStdString(dcb))) GTEST_SKIP() << "no sample term";
    test::SynopFixture fx;
    ASSERT_TRUE(LoadStationList(StationCatalogue(), wmo));
    fx.Term().term = EncodeDate(1993, 3, 12) + 0.5;
    fx.Term().synop = dcb;
    MapFrame& frame = CurrentMap();
    frame = test::MakeFrame(kPlatt, -130, -60, 55, 20, 1600, 1000);
    ImageCanvas canvas(1600, 1000, Rgb{255, 255, 255});
    TPolygones cfg;
    cfg.polygonFile = test::SourceCopy("demo/bln/world.bln");
    // A fixed colour set for the base map, used as both the first and the current set.
    cfg.set1 = cfg.current = MapColourSet{Rgb{128, 128, 128}, Rgb{0, 0, 128}, Rgb{160, 160, 160},
                                          Rgb{0, 128, 0},     Rgb{0, 255, 0}, Rgb{128, 128, 128}};
    DrawBaseMap(cfg, frame, canvas, 1);
    TOBSPlotter p;
    p.TermReloadDue = true;
    int marked = 0;
    Settings().show_items_with_wind_arrows = true;  // sea-level pressure beside the wind barb
    PrepareSynopTerm(p, fx.Term());
    // Code 4011 on the demo term, with wind barbs as set above.
    ASSERT_TRUE(DrawSynopMap(p, canvas, Rgb{255, 255, 255}, false, marked, 4011, fx.Term()));
    EXPECT_GT(p.LastPlotted, 50);
    canvas.SetFont(FontSpec{});
    // Writes the term, the code and the count label in the picture's corner.
    canvas.TextOut(4, 4, "12.03.93 12:00 UTC  4011" + p.Labels.countCaption);
    const std::string out = test::OutputPath("surface/synopmap_1993031212.png");
    // The picture is saved under the test output path.
    ASSERT_TRUE(canvas.Image().save(QString::fromStdString(out)));
}

}  // namespace
}  // namespace nv

namespace nv {
namespace {

// The demo's 12 UTC term holds, for some stations, a later special beside the
// report on the hour; its file (as the duplicate remover writes it) puts the
// specials first. The maps of the term as written, without those specials and
// with each special behind its station's report are the same, and so are their
// counts and hit lists: each station shows its report of the term.
TEST(SynopMapDemo, EachStationShowsItsReportOfTheTermWhateverTheFileOrder) {
    // The demo term file, written with the specials first.
    const QString demoFile = QString(NUBIVANE_SOURCE_DIR) + "/demo/dcb/1993/03/12/1993031212.dcb";
    test::SynopFixture fx;
    ASSERT_TRUE(LoadStationList(StationCatalogue(), test::SourceCopy("demo/wmo/stations.wmo")));
    fx.Term().term = EncodeDate(1993, 3, 12) + 0.5;
    CurrentMap() = test::MakeFrame(kPlatt, -125, -66, 50, 24, 1400, 800);

    // the records as written, and which stations report on the hour
    TOBSPlotter source;
    fx.Term().synop = demoFile.toStdString();
    // Loads the term as written, to read back each record and its station.
    LoadSynopTerm(source, fx.Term());
    ASSERT_GT(source.TermTable.count, 500);
    struct Rec {
        DcbRecord record;
        std::string station;
        bool onTheHour;
    };
    std::vector<Rec> written;
    std::set<std::string> hourly;
    for (const TDcbStationEntry& e : source.TermTable.entries) {
        DcbSetRecord(source.Reader, e.record, 0);
        // The minute of the day is the fraction of the day × 1440, rounded. For example 12:16
        // gives 736, and 736 % 60 = 16, so that report is off the hour.
        const bool onTheHour = RoundHalfEven(std::fmod(source.Reader.dateTime, 1.0) * 1440.0) % 60 == 0;
        written.push_back({e.record, source.Reader.identifier, onTheHour});
        if (onTheHour) hourly.insert(source.Reader.identifier);
    }
    std::vector<DcbRecord> asWritten, withoutSpecials, specialsBehind;
    int specials = 0;
    for (const Rec& r : written) {
        asWritten.push_back(r.record);
        // A special beside a report means an off-the-hour record of a station that also reports on
        // the hour. Specials of stations with no report on the hour are kept in every order.
        const bool beside = !r.onTheHour && hourly.count(r.station);
        specials += beside;
        if (!beside) withoutSpecials.push_back(r.record);
        if (beside) continue;
        // Each on-the-hour report is followed directly by its station's specials.
        specialsBehind.push_back(r.record);
        if (r.onTheHour)
            for (const Rec& other : written)
                if (other.station == r.station && !other.onTheHour) specialsBehind.push_back(other.record);
    }
    // At least 31 specials must exist, so the three files really differ.
    ASSERT_GT(specials, 30);

    QFile in(demoFile);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray header = in.read(kDcbHeaderSize);  // flagged clean: read in this order
    nv::test::TempDir dir;
    // Writes the demo's header and then the raw records in the given order, each record as long as
    // the reader's record size.
    auto write = [&](const std::string& name, const std::vector<DcbRecord>& records) {
        const QString path = dir.filePath(QString::fromStdString(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(header);
        for (const DcbRecord& r : records)
            out.write(reinterpret_cast<const char*>(r.data()), source.Reader.recordSize);
        return path.toStdString();
    };
    const std::vector<std::string> files = {write("written.dcb", asWritten), write("without.dcb", withoutSpecials),
                                            write("behind.dcb", specialsBehind)};

    // Three codes, each drawn from all three files. The first file gives the reference.
    for (const std::uint16_t code : {4011, 3001, 5001}) {
        QImage reference;
        std::string referenceCount;
        std::vector<double> referenceRanks;
        for (const std::string& file : files) {
            SCOPED_TRACE(std::to_string(code) + " " + file);
            fx.Term().synop = file;
            TOBSPlotter p;
            p.TermReloadDue = true;
            PrepareSynopTerm(p, fx.Term());
            ImageCanvas canvas(1400, 800);
            int marked = 0;
            ASSERT_TRUE(DrawSynopMap(p, canvas, Rgb{255, 255, 255}, false, marked, code, fx.Term()));
            // The hit list for the code with sign 1. Its values must come in the same order for
            // every file.
            FindHighsLows(p, fx.Term(), code, 1, false);
            ShowHighsLows(ExtremeList(), 1);
            std::vector<double> ranks;
            for (const TExtremeNode& n : ExtremeList().nodes) ranks.push_back(n.value);
            ExtremeListClear(ExtremeList());
            if (reference.isNull()) {
                reference = canvas.Image();
                referenceCount = p.Labels.countCaption;
                referenceRanks = ranks;
                // CASPER: its 12:00 report (QFF 1038.1), not the 12:16 special, under the mouse
                int x = 0, y = 0;
                CurrentMap().LatLon2XY(x, y, -106.47, 42.9);
                std::string name;
                // Selects the station under that pixel.
                StationInfoAt(p, x, y, name);
                ASSERT_TRUE(LoadSelectedObs(p));
                EXPECT_EQ(p.Reader.identifier.substr(0, 5), "72569");
                // Minute 720 of the day is 12:00, so the hour's report was selected rather than
                // the 12:16 special.
                EXPECT_EQ(RoundHalfEven(std::fmod(p.Reader.dateTime, 1.0) * 1440.0), 720);
                continue;
            }
            EXPECT_TRUE(canvas.Image() == reference);
            EXPECT_EQ(p.Labels.countCaption, referenceCount);
            EXPECT_EQ(ranks, referenceRanks);
        }
    }
    // There is no DemoTerm guard here, so the catalogue is emptied by hand.
    StationCatalogue().records.clear();
    StationCatalogue().locators.clear();
}

}  // namespace
}  // namespace nv

namespace nv {
namespace {

// Which station wins a cell, and the order of equal values in a hit list, never follow
// the file: the demo's 12 UTC term written forward, backward and shuffled gives the same
// picture and the same hit lists for every map code.
TEST(SynopMapDemo, PicturesAndHitListsAreTheSameInAnyRecordOrder) {
    DemoTerm d;
    ASSERT_TRUE(d.loaded);
    QFile in(QString::fromStdString(d.term.synop));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray header = in.read(kDcbHeaderSize);  // flagged clean: read in the order written
    TOBSbuffer r;
    ASSERT_TRUE(DcbOpenRead(r, d.term.synop));
    std::vector<QByteArray> records;
    // Reads every record, numbered from 1 to count, as raw bytes.
    for (std::int32_t i = 1; i <= r.count; ++i) {
        ASSERT_TRUE(DcbReadRecord(r, i, 0));
        records.emplace_back(reinterpret_cast<const char*>(r.record.data()), r.recordSize);
    }
    DcbClose(r);
    ASSERT_GT(records.size(), 500u);
    std::vector<QByteArray> reversed(records.rbegin(), records.rend()), shuffled = records;
    // A fixed seed and a linear congruential step make the same shuffle on every run.
    std::uint32_t seed = 90;
    // Fisher–Yates: each position from the last down to 1 is swapped with a position chosen at or
    // before it.
    for (std::size_t i = shuffled.size() - 1; i > 0; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(shuffled[i], shuffled[seed % (i + 1)]);
    }
    nv::test::TempDir dir;
    std::vector<std::string> files;
    for (const auto* order : {&records, &reversed, &shuffled}) {
        // The files are named 0.dcb, 1.dcb and 2.dcb after their order index.
        const QString path = dir.filePath(QString::number(files.size()) + ".dcb");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(header);
        for (const QByteArray& rec : *order) out.write(rec);
        out.close();
        files.push_back(path.toStdString());
    }

    const std::pair<int, int> runs[] = {{1001, 1024}, {2011, 2023}, {3001, 3003}, {4001, 4037}, {4101, 4102},
                                        {5001, 5060}, {6001, 6006}, {7001, 7024}, {8001, 8017}, {8101, 8107},
                                        {9001, 9007}, {9101, 9107}, {9201, 9209}};
    // One plotter per order, kept across codes, so whatever a plotter keeps from the previous code
    // must also agree across orders.
    std::vector<TOBSPlotter> plotters(files.size());
    for (const auto& [first, last] : runs)
        for (int code = first; code <= last; ++code) {
            QImage reference;
            std::vector<std::string> referenceLines;
            for (std::size_t k = 0; k < files.size(); ++k) {
                SCOPED_TRACE(std::to_string(code) + " order " + std::to_string(k));
                TermFiles term = d.term;
                term.synop = files[k];
                TOBSPlotter& p = plotters[k];
                p.TermReloadDue = true;
                // Drawn at 600×350, which is smaller than the frame's 1200×700.
                ImageCanvas canvas(600, 350, Rgb{255, 255, 255});
                int marked = 0;
                PrepareSynopTerm(p, term);
                DrawSynopMap(p, canvas, Rgb{255, 255, 255}, false, marked, static_cast<std::uint16_t>(code), term);
                std::vector<std::string> lines;
                // Both hit lists, one for each sign, for the code. Their lines must match the
                // first order's lines.
                for (const int sign : {1, -1}) {
                    FindHighsLows(p, term, static_cast<std::uint16_t>(code), sign, false);
                    ShowHighsLows(ExtremeList(), sign);
                    const std::vector<std::string> ranked = HitListLines(p, static_cast<std::uint16_t>(code), term);
                    lines.insert(lines.end(), ranked.begin(), ranked.end());
                    ExtremeListClear(ExtremeList());
                }
                if (k == 0) {
                    reference = canvas.Image();
                    referenceLines = lines;
                    continue;
                }
                EXPECT_TRUE(canvas.Image() == reference);
                EXPECT_EQ(lines, referenceLines);
            }
        }
}

}  // namespace
}  // namespace nv
