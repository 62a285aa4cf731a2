// The sounding series of one station over hourly TEMP files.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <cstdio>
#include <set>
#include <sstream>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "platform/canvas.h"
#include "platform/paths.h"
#include "support/test_support.h"
#include "foundation/display.h"
#include "upperair/tdiagram.h"
#include "upperair/diagrameval.h"
#include "upperair/temptimeseries.h"
#include "upperair/ui/diagramform.h"
#include "upperair/ui/tempselectform.h"
#include "upperair/ui/tempseriesview.h"
#include "foundation/ui/displaywindow.h"
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

namespace nv {
namespace {

std::string Entry(const std::string& id, int day, int hour, double t500, bool with500 = true, double t850 = 9999,
                  bool groundWind = true) {
    char head[64], stamp[32];
    std::snprintf(head, sizeof head, "%s %02d.01.93 %02d UTC ESSEN", id.c_str(), day, hour);
    std::snprintf(stamp, sizeof stamp, "199301%02d%02d00", day, hour);
    std::ostringstream s;
    // a summer day: 850 hPa warm and moist
    const double temp850 = t850 < 9999 ? t850 : -1.0 - day, dew850 = t850 < 9999 ? t850 - 1 : -5.0;
    // heights above the ground from the temperatures, as the reader integrates them
    s << "Temp " << head << "\r\n0000\r\n  51.40    6.97  100 " << stamp << "\r\n1111\r\n"
      << "1000 100.0 " << 5.0 + day << " 1.0\r\n850 " << temp850 << " " << dew850 << "\r\n";
    if (with500) {
        // 700 hPa as a report gives it, on the line from 850 to 500 hPa (a standard level
        // is not interpolated across a gap that wide)
        const double f = std::log(850.0 / 700.0) / std::log(850.0 / 500.0);
        s << "700 " << temp850 + (t500 - temp850) * f << " " << dew850 + (-30.0 - dew850) * f << "\r\n";
        // a warm 500 hPa level gets a 400 hPa level that keeps the layer stable: the
        // reader drops a level that makes an absolutely unstable layer above it
        s << "500 " << t500 << " -30.0\r\n400 " << (t500 > -20 ? t500 - 12 : -35.0) << " -40.0\r\n";
    }  // else ends at 850
    // no tropopause given: the strongest wind is the maximum
    s << "2222\r\n" << (groundWind ? "1000 180 10\r\n" : "") << "850 200 " << 20 + day << "\r\n700 250 "
      << 40 + day << "\r\n9999\r\n";
    return s.str();
}

class SeriesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = dir_.path().toStdString() + "/";
        platform::SetHomeDirectory(home_);
        TempSources() = TempFileSources{};
        TempSources().archivePattern = "TLP\\YYYY\\MM\\DD\\YYYYMMDDHH.TLP";
        for (int day = 1; day <= 5; ++day)
            for (int hour : {0, 12}) {
                char rel[64];
                std::snprintf(rel, sizeof rel, "tlp/1993/01/%02d/199301%02d%02d.tlp", day, day, hour);
                const std::string path = rel;
                // the first sounding has no wind at the ground
                std::string text =
                    Entry("10410", day, hour, -20.0 - day, !(day == 3 && hour == 0), 9999, day + hour > 1) +
                    Entry("10035", day, hour, -40.0);
                if (day == 2 && hour == 12) text += Entry("10410", day, hour, -22.0);  // listed once
                ASSERT_TRUE(test::WriteFileBytes(home_ + path, text));
            }
    }
    void TearDown() override { platform::SetHomeDirectory(""); }
    nv::test::TempDir dir_;
    std::string home_;
    std::string termFile_ = "keep.tlp";  // the main window's TEMP file
};

TEST(TempSeriesRanges, RoundingAndHalfDayStart) {
    struct Case { double v, step, down, up; };
    for (const Case& c : {Case{980, 10, 970, 990}, Case{999, 5, 995, 1005}, Case{-999, 5, -1005, -995},
                          Case{-21, 5, -25, -15}, Case{22, 5, 15, 25}, Case{552, 10, 540, 560}}) {
        EXPECT_DOUBLE_EQ(SeriesRangeDown(c.v, c.step), c.down) << c.v;
        EXPECT_DOUBLE_EQ(SeriesRangeUp(c.v, c.step), c.up) << c.v;
    }
    const TDateTime day = EncodeDate(1993, 1, 2);
    EXPECT_DOUBLE_EQ(SeriesStart(day + 5.0 / 24), day);
    EXPECT_DOUBLE_EQ(SeriesStart(day + 7.0 / 24), day + 0.5);
    EXPECT_DOUBLE_EQ(SeriesStart(day + 20.0 / 24), day + 1.0);
}

TEST_F(SeriesFixture, CollectsOneStationOncePerSoundingAndKeepsTheFile) {
    TTempTimeSeries s;
    ASSERT_TRUE(CollectTempTimeSeries(s, "10410 01.01.93 00 UTC ESSEN", EncodeDate(1993, 1, 1) + 5.0 / 24,
                                      EncodeDate(1993, 1, 5) + 0.5, termFile_));
    EXPECT_EQ(s.Entries.size(), 10u);  // 00 UTC of day 1 on, the duplicate once
    for (const std::string& e : s.Entries) EXPECT_NE(e.find(" 10410 "), std::string::npos) << e;
    EXPECT_TRUE(std::is_sorted(s.Entries.begin(), s.Entries.end()));
    EXPECT_EQ(termFile_, "keep.tlp");
    EXPECT_DOUBLE_EQ(s.TempMin, -30.0);  // the lowest 500 hPa value -25 is a multiple: one step below
    EXPECT_DOUBLE_EQ(s.TempMax, 15.0);   // surface 10 -> 15
    EXPECT_DOUBLE_EQ(s.PressureMin, 970.0);
    // a start at 07 UTC begins at 12 UTC
    ASSERT_TRUE(CollectTempTimeSeries(s, "10410", EncodeDate(1993, 1, 1) + 7.0 / 24, EncodeDate(1993, 1, 2),
                                      termFile_));
    ASSERT_FALSE(s.Entries.empty());
    EXPECT_NE(s.Entries.front().find("01.01.93 12"), std::string::npos);
}

TEST_F(SeriesFixture, TableShowsDayOnlyWhereItChangesAndGaps) {
    TTempTimeSeries s;
    CollectTempTimeSeries(s, "10410", EncodeDate(1993, 1, 1), EncodeDate(1993, 1, 5) + 0.5, termFile_);
    const std::vector<std::string> rows = TempTimeSeriesTable(s);
    ASSERT_GE(rows.size(), 10u);
    EXPECT_EQ(rows[0].substr(18, 14), "      1       ");  // day 1 at 00 and 12
    EXPECT_EQ(rows[0].substr(32, 7), "      2");
    EXPECT_EQ(rows[1].substr(18, 14), "      0     12");
    for (const std::string& r : rows) EXPECT_EQ(r.size(), 18u + 7u * s.Entries.size()) << r;
    // T 500 of the 00 UTC sounding of day 3 is missing: blank cell
    EXPECT_EQ(rows[7].substr(18 + 7 * 4, 7), "       ");
    EXPECT_EQ(rows[7].substr(18 + 7 * 5, 7), "  -23.0");
    // Neighbouring values keep a blank between them, winds included.
    for (std::size_t row : {7u, 8u, 9u, 11u})
        for (std::size_t col = 0; col < s.Entries.size(); ++col)
            EXPECT_EQ(rows[row][18 + 7 * col], ' ') << rows[row];
    std::vector<TDateTime> times;
    const auto values = TempTimeSeriesValues(s, times);
    EXPECT_EQ(values[2][4], 9999.0);
    // the chart lifts the pen there: the T 500 curve is two polylines
    RecordingCanvas canvas(800, 600);
    DrawTempTimeSeries(s, canvas, 800, 600);
    int t500Lines = 0;
    for (const Primitive& p : canvas.primitives)
        if (p.kind == Primitive::Kind::Polyline && p.pen.color == Rgb{0, 0, 200}) ++t500Lines;
    EXPECT_EQ(t500Lines, 2);
}

// The hour's file still being written: its sounding keeps its column, with no
// value in it, and a line under the table says why; the chart lifts its pen there.
TEST_F(SeriesFixture, ASoundingStillBeingWrittenHasItsColumnAndNoValue) {
    std::string last = Entry("10410", 5, 12, -25.0);
    last.erase(last.rfind("9999"));
    ASSERT_TRUE(test::WriteFileBytes(home_ + "tlp/1993/01/05/1993010512.tlp", last));
    TTempTimeSeries s;
    CollectTempTimeSeries(s, "10410", EncodeDate(1993, 1, 4), EncodeDate(1993, 1, 5) + 0.5, termFile_);
    ASSERT_EQ(s.Entries.size(), 4u);
    const std::vector<std::string> rows = TempTimeSeriesTable(s);
    EXPECT_EQ(rows[1].substr(18 + 7 * 3, 7), "     12");
    for (std::size_t row = 3; row + 1 < rows.size(); ++row) EXPECT_EQ(rows[row].substr(18 + 7 * 3), "       ") << row;
    EXPECT_EQ(rows.back(), "05.01.93 12 UTC  " + GetLangText(kStillBeingWrittenText));
    std::vector<TDateTime> times;
    const auto values = TempTimeSeriesValues(s, times);
    ASSERT_EQ(times.size(), 4u);
    for (const auto& curve : values) EXPECT_EQ(curve[3], 9999.0);
    EXPECT_NE(values[2][2], 9999.0);  // the whole ones keep theirs
}

TEST_F(SeriesFixture, TimeAxisCarriesDatesAndOneSoundingStillShows) {
    // Hours at every sounding, the date where the day changes, and "UTC".
    TTempTimeSeries s;
    CollectTempTimeSeries(s, "10410", EncodeDate(1993, 1, 1), EncodeDate(1993, 1, 3) + 0.5, termFile_);
    RecordingCanvas canvas(800, 600);
    DrawTempTimeSeries(s, canvas, 800, 600);
    std::set<std::string> below;
    for (const Primitive& p : canvas.primitives)
        if (p.kind == Primitive::Kind::Text && p.points[0].y > 600 - 44) below.insert(p.text);
    for (const char* label : {"UTC", "01.01", "02.01", "03.01", "00", "12"}) EXPECT_TRUE(below.count(label)) << label;

    // One sounding: every value a dot, no empty chart.
    TTempTimeSeries one;
    CollectTempTimeSeries(one, "10410", EncodeDate(1993, 1, 4) + 0.5, EncodeDate(1993, 1, 4) + 0.6,
                          termFile_);
    ASSERT_EQ(one.Entries.size(), 1u);
    canvas.Clear();
    DrawTempTimeSeries(one, canvas, 800, 600);
    int dots = 0;
    for (const Primitive& p : canvas.primitives) dots += p.kind == Primitive::Kind::Ellipse;
    EXPECT_GE(dots, 5);  // temperatures, 500 hPa height and surface pressure at least
}

TEST_F(SeriesFixture, EmptyPeriodGivesStartRangesAndNoChart) {
    TTempTimeSeries s;
    ASSERT_TRUE(CollectTempTimeSeries(s, "99999", EncodeDate(1993, 1, 1), EncodeDate(1993, 1, 3), termFile_));
    EXPECT_TRUE(s.Entries.empty());
    EXPECT_DOUBLE_EQ(s.PressureMin, 970.0);
    EXPECT_DOUBLE_EQ(s.HeightMin, 530.0);
    EXPECT_DOUBLE_EQ(s.TempMin, 995.0);
    EXPECT_DOUBLE_EQ(s.TempMax, -995.0);
    RecordingCanvas canvas(400, 300);
    DrawTempTimeSeries(s, canvas, 400, 300);
    for (const Primitive& p : canvas.primitives) EXPECT_NE(p.kind, Primitive::Kind::Polyline);
}

TEST_F(SeriesFixture, SeriesWindowShowsTableOrChartOnItsOwn) {
    DisplayForm().Reset();
    DisplayForm().StoreText("kept", 0);
    const TDateTime end = EncodeDate(1993, 1, 5) + 0.5;
    ASSERT_TRUE(ShowTempTimeSeries(0, "10410 05.01.93 12 UTC ESSEN", end, termFile_));
    TDisplayForm& out = TempSeriesOutput();
    ASSERT_GE(out.MemoLines().size(), 10u);
    EXPECT_EQ(out.MemoLines()[0].size(), 18u + 7u * 10u);  // every sounding of the five days
    ASSERT_TRUE(ShowTempTimeSeries(1, "10410 05.01.93 12 UTC ESSEN", end, termFile_));
    ASSERT_FALSE(out.Page().isNull());
    int inked = 0;
    for (int y = 0; y < out.Page().height(); y += 2)
        for (int x = 0; x < out.Page().width(); x += 2) inked += out.Page().pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 500);
    EXPECT_FALSE(ShowTempTimeSeries(1, "99999 05.01.93 12 UTC NONE", end, termFile_));
    // the shared output window is not touched
    ASSERT_EQ(DisplayForm().MemoLines().size(), 1u);
    EXPECT_EQ(DisplayForm().MemoLines()[0], "kept");
    EXPECT_EQ(termFile_, "keep.tlp");
}

TEST_F(SeriesFixture, PredecessorsReplaceTheDiagramsSoundings) {
    TTempDiagram& d = GlobalDiagram();
    DiagramReset(d);
    TTempSelectForm::SelectEntries().clear();
    ASSERT_TRUE(DiagramAddTemp(d, "10410 03.01.93 12 UTC ESSEN", home_ + "tlp/1993/01/03/1993010312.tlp"));
    TDiagramForm form;
    form.SetTempFile(termFile_);
    form.SetUnattended(true);
    form.VorTemps();
    ASSERT_EQ(DiagramSoundingCount(), 3);
    EXPECT_NE(DiagramSoundingAt(1)->Header.find("02.01.93 12"), std::string::npos);
    EXPECT_NE(DiagramSoundingAt(2)->Header.find("03.01.93 00"), std::string::npos);
    EXPECT_NE(DiagramSoundingAt(3)->Header.find("03.01.93 12"), std::string::npos);
    EXPECT_EQ(TTempSelectForm::SelectEntries().size(), 3u);  // slot deletion reloads these
    EXPECT_EQ(form.TempFile(), "keep.tlp");
    DiagramReset(d);
    DiagramInit(d, 0, 0, 479, 639);
    TTempSelectForm::SelectEntries().clear();
}

// Every row of the table says what it holds, its caption whole, and the
// maximum wind is the strongest of each sounding when no tropopause is given;
// a sounding without a wind at the ground shows none, not calm.
TEST_F(SeriesFixture, TableRowsAreCaptionedAndCarryTheMaximumWind) {
    platform::SetHomeDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
    ASSERT_TRUE(LoadLanguage(Language(), "NUBIVANE", 2));
    platform::SetHomeDirectory(home_);
    TTempTimeSeries s;
    CollectTempTimeSeries(s, "10410", EncodeDate(1993, 1, 1), EncodeDate(1993, 1, 2) + 0.5, termFile_);
    ASSERT_EQ(s.Entries.size(), 4u);
    const std::vector<std::string> rows = TempTimeSeriesTable(s);
    Language() = TLanguage{};
    ASSERT_EQ(rows.size(), 15u);
    const std::size_t w = rows[2].size() - 7 * s.Entries.size();  // the caption column
    EXPECT_GE(w, 18u);
    for (const std::string& r : rows) EXPECT_NE(r.substr(0, w).find_first_not_of(' '), std::string::npos) << r;
    EXPECT_EQ(rows[8].substr(0, w), PadRightBlank("Temperature 850 hPa", static_cast<int>(w)));
    EXPECT_EQ(rows[4].substr(w), "    250    250    250    250");  // direction of the strongest wind
    EXPECT_EQ(rows[5].substr(w), "     41     41     42     42");
    EXPECT_EQ(rows[11].substr(w), std::string(7, ' ') + " 180/10 180/10 180/10");
}

// The chart's 850 hPa pseudo-potential temperature panel follows summer values
// instead of pinning them to its frame, and the chart window shows the whole
// chart, its date row at the bottom included, on a smaller screen too.
TEST_F(SeriesFixture, ChartFollowsSummerValuesAndShowsWhole) {
    for (int day = 1; day <= 2; ++day)
        for (int hour : {0, 12}) {
            char rel[64];
            std::snprintf(rel, sizeof rel, "tlp/1993/01/%02d/199301%02d%02d.tlp", day, day, hour);
            ASSERT_TRUE(test::WriteFileBytes(home_ + rel, Entry("10410", day, hour, -10.0, true, 22.0)));
        }
    TTempTimeSeries s;
    CollectTempTimeSeries(s, "10410", EncodeDate(1993, 1, 1), EncodeDate(1993, 1, 2) + 0.5, termFile_);
    std::vector<TDateTime> times;
    const auto values = TempTimeSeriesValues(s, times);
    ASSERT_FALSE(values[5].empty());
    ASSERT_GT(values[5][0], 60.0);
    RecordingCanvas canvas(800, 600);
    DrawTempTimeSeries(s, canvas, 800, 600);
    // the panel's frame and its curve: the curve inside, off the frame's edges
    std::vector<std::pair<int, int>> frames;  // top and bottom of each panel
    for (const Primitive& p : canvas.primitives)
        if (p.kind == Primitive::Kind::Rectangle) frames.emplace_back(std::min(p.points[0].y, p.points[1].y), std::max(p.points[0].y, p.points[1].y));
    ASSERT_EQ(frames.size(), 6u);
    const auto [top, bottom] = frames[3];
    bool curve = false;
    for (const Primitive& p : canvas.primitives)
        if (p.kind == Primitive::Kind::Polyline && p.pen.color == Rgb{0, 128, 128}) {
            curve = true;
            for (const Point& pt : p.points) {
                EXPECT_GT(pt.y, top);
                EXPECT_LT(pt.y, bottom);
            }
        }
    EXPECT_TRUE(curve);

    TDisplayForm::SetScreenSizeForTests(QSize(1024, 700));
    ASSERT_TRUE(
        ShowTempTimeSeries(1, "10410 02.01.93 12 UTC ESSEN", EncodeDate(1993, 1, 2) + 0.5, termFile_));
    auto* window = dynamic_cast<TDisplayWindow*>(TempSeriesOutput().View());
    ASSERT_NE(window, nullptr);
    const QSize page = TempSeriesOutput().Page().size();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_LE(window->height(), 700);
    EXPECT_GE(window->ScrollBox->viewport()->width(), page.width());
    EXPECT_GE(window->ScrollBox->viewport()->height(), page.height());
    // its table as text: every row in sight
    window->SwitchBtn->click();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_TRUE(window->Memo->isVisible());
    EXPECT_EQ(window->Memo->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(window->Memo->horizontalScrollBar()->maximum(), 0);
    window->close();
    TDisplayForm::SetScreenSizeForTests(QSize());
}

TEST(TempSeriesEntry, SelectOutOfRangeDoesNothing) {
    const std::string termFile = "keep.tlp";
    EXPECT_FALSE(SelectTempListEntry({"a.tlp 10410 x"}, 2));
    EXPECT_FALSE(SelectTempListEntry({}, 1));
    EXPECT_EQ(termFile, "keep.tlp");
}

}  // namespace
}  // namespace nv
