// Climate file: import against an independent writer, reading of damaged
// files, station search, normals at a date, table, map and diagram.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <cctype>
#include <cmath>
#include <fstream>
#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <vector>

#include "foundation/display.h"
#include "foundation/dprint.h"
#include "foundation/ui/printforms.h"
#include "platform/process.h"
#include "foundation/dlingua.h"
#include "foundation/dfiles.h"
#include "platform/prompter.h"
#include "foundation/dstring.h"
#include "surface/climate.h"
#include "surface/synopstr.h"
#include "synop_fixture.h"
#include "program_language.h"
#include "text_layout.h"
#include "test_support.h"
#include "foundation/shellsettings.h"

namespace nv {
namespace {

using test::DataPath;
using test::ReadFileBytes;

class ClimateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Settings().CLB_file = Path("klima.clb");
        ClimateSearchGlobal() = true;
        c_.Index = -1;
        c_.Month = 1;
        DisplayForm().Reset();
    }
    void TearDown() override {
        ClimateSearchGlobal() = true;
        DisplayForm().Reset();
    }
    std::string Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
    // The fixture's ".dat" imported into the climate file.
    void Import() {
        ASSERT_TRUE(QFile::copy(QString::fromStdString(DataPath("climate/klima.dat")),
                                QString::fromStdString(Path("klima.dat"))));
        ImportClimateData(c_);
    }
    void UsePythonFile() {
        ASSERT_TRUE(test::WriteFileBytes(Path("klima.clb"), ReadFileBytes(DataPath("climate/klima_py.clb"))));
    }

    test::SynopFixture synop_;  // restores settings, map and units
    nv::test::TempDir dir_;
    TClimateData c_;
};

TEST_F(ClimateTest, ImportGivesTheIndependentWritersBytesAndReplacesTheOldFile) {
    ASSERT_TRUE(test::WriteFileBytes(Path("klima.clb"), "old"));
    Import();
    const std::string ours = ReadFileBytes(Path("klima.clb"));
    const std::string theirs = ReadFileBytes(DataPath("climate/klima_py.clb"));
    ASSERT_EQ(theirs.size(), 3u * kClimateRecordSize);  // the cut-off station is not written
    EXPECT_TRUE(ours == theirs);
}

// Files that give no whole station leave the old climate file as it was and
// say so; a broken station is skipped with its line, the others are written.
// A value reads with a decimal point or comma, "---" or "/" is a missing value;
// any other word is never stored as missing: its station is named and skipped,
// and the stations that read replace the old file only when the user says yes.
TEST_F(ClimateTest, ImportKeepsAGoodFileAndSkipsBrokenStations) {
    const std::string dat = ReadFileBytes(DataPath("climate/klima.dat"));
    const std::string theirs = ReadFileBytes(DataPath("climate/klima_py.clb"));  // the fixture as it reads
    const std::size_t second = dat.find("725300 ORD");
    const std::size_t third = dat.find("10010 JAN");
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 256);
    std::string missingLine = dat;  // Chicago without its June line
    const std::size_t june = missingLine.find("06 M06", second);
    missingLine.erase(june, missingLine.find('\n', june) + 1 - june);
    const std::size_t july = dat.find("07 M07 1961 1990 9 19.5", second);
    // Chicago's July minimum and sunshine as the given words
    const auto july2 = [&](const std::string& minimum, const std::string& sunshine) {
        std::string d = dat;
        d.replace(july, 23, "07 M07 1961 1990 9 " + minimum);
        d.replace(d.find(" 8 16", july), 5, " " + sunshine + " 16");
        return d;
    };
    // Every value written another way.
    const auto everyValue = [&](const std::function<std::string(const std::string&)>& as) {
        std::istringstream in(dat);
        std::string out;
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::vector<std::string> w{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
            const bool values = w.size() == 14 && w[0].size() == 2 && std::isdigit(static_cast<unsigned char>(w[0][0]));
            if (values)
                for (std::size_t k = 4; k < w.size(); ++k) w[k] = as(w[k]);
            std::string joined;
            for (const std::string& word : w) joined += (joined.empty() ? "" : " ") + word;
            out += (values ? joined : line) + "\n";
        }
        return out;
    };
    const auto comma = [](std::string v) {
        if (const std::size_t dot = v.find('.'); dot != std::string::npos) v[dot] = ',';
        return v;
    };
    std::string noPosition = dat;  // Chicago's station line without latitude and longitude
    noPosition.replace(noPosition.find("KORD 4159 -8754 "), 16, "KORD ");
    using platform::Answer;
    struct Case {
        const char* what;
        std::string bytes;
        Answer answer;       // to the question whether to replace the file
        bool asked;
        int stations;        // 0: the old file stays
        int skipped;         // -1: not counted here
        const char* logged;  // part of the log line
    };
    const Case cases[] = {
        {"binary", binary, Answer::Yes, false, 0, -1, "no station read"},
        {"blank", "\r\n   \r\n\r\n", Answer::Yes, false, 0, 0, "no station read"},
        {"one long line", std::string(200000, 'x'), Answer::Yes, false, 0, 1, "no station read"},
        {"cut off", dat.substr(0, dat.find("03 M03", second)), Answer::No, false, 1, 1,
         "line 16: station 725300 skipped (cut off at line 20)"},
        {"a missing value line", missingLine, Answer::No, false, 2, 2,
         "line 16: station 725300 skipped (line 23: month 06 expected)"},
        {"a station line without position", noPosition, Answer::No, false, 2, 2, "2 stations written, 2 skipped"},
        {"decimal commas", everyValue([&](const std::string& v) { return v.find('.') == v.npos ? v + ",0" : comma(v); }),
         Answer::No, false, 3, 1, "3 stations written, 1 skipped"},
        {"commas beside whole numbers", everyValue(comma), Answer::No, false, 3, 1, "3 stations written, 1 skipped"},
        {"missing marks", july2("---", "/"), Answer::No, false, 3, 1, "3 stations written, 1 skipped"},
        {"letters, kept", july2("abc", "x"), Answer::No, true, 0, 2,
         "line 16: station 725300 skipped (line 24: \"abc\" is no number (value 2))"},
        {"letters, replaced", july2("abc", "x"), Answer::Yes, true, 2, 2, "2 stations written, 2 skipped"},
        {"a grouped number", july2("1.019,5", "8"), Answer::No, true, 0, 2, "\"1.019,5\" is no number"},
        {"words of letters", everyValue([](const std::string&) { return std::string("n/a"); }), Answer::Yes, false, 0,
         4, "line 1: station 103840 skipped (line 3: \"n/a\" is no number (value 1))"},
    };
    const std::string old(3 * kClimateRecordSize, 'o');
    Settings().logFile = Path("import.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(test::WriteFileBytes(Path("klima.clb"), old));
        ASSERT_TRUE(test::WriteFileBytes(Path("klima.dat"), c.bytes));
        QFile::remove(QString::fromStdString(Path("import.log")));
        platform::ScriptedPrompter prompter;
        prompter.answers.push_back(c.answer);
        platform::SetCurrentPrompter(&prompter);
        const TClimateImport r = ImportClimateData(c_);
        platform::SetCurrentPrompter(nullptr);
        const std::string log = ReadFileBytes(Path("import.log"));
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        if (c.skipped >= 0) {
            EXPECT_EQ(r.skipped, c.skipped);
        }
        ASSERT_EQ(prompter.questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {  // the station is named
            EXPECT_NE(prompter.questions[0].find(": 725300\n"), std::string::npos) << prompter.questions[0];
        }
        if (c.stations == 0) {
            EXPECT_EQ(ReadFileBytes(Path("klima.clb")), old);
            EXPECT_EQ(r.kept, 1);
            EXPECT_EQ(r.files, 0);
            if (c.asked) {
                EXPECT_NE(log.find("kept as it was"), std::string::npos) << log;
                continue;
            }
            ASSERT_EQ(prompter.messages.size(), 1u);
            EXPECT_NE(prompter.messages[0].find(Path("klima.dat")), std::string::npos);
            continue;
        }
        EXPECT_TRUE(prompter.messages.empty());
        EXPECT_EQ(r.stations, c.stations);
        const std::string written = ReadFileBytes(Path("klima.clb"));
        ASSERT_EQ(written.size(), static_cast<std::size_t>(c.stations) * kClimateRecordSize);
        for (int i = 0; i < c.stations; ++i) {
            ASSERT_TRUE(ClimateReadRecord(c_, i));
            EXPECT_NE(c_.Record.Latitude, 0.0);
            for (const auto& block : c_.Record.Block) EXPECT_GT(block[4], -50.0);  // no line of another station
        }
        const std::string what = c.what;
        if (what == "a missing value line" || what == "letters, replaced") {
            ASSERT_TRUE(ClimateReadRecord(c_, 1));
            EXPECT_EQ(c_.Record.Ident, "010010");  // the next station is not lost
        }
        if (what.find("comma") != std::string::npos) {
            EXPECT_TRUE(written == theirs);  // every value as with points
        }
        if (what == "missing marks") {
            ASSERT_TRUE(ClimateReadRecord(c_, 1));
            EXPECT_EQ(c_.Record.Block[7][1], 99.0);  // missing, not 0.0
            EXPECT_EQ(c_.Record.Block[7][8], 0.0);   // sunshine: missing is 0 or less
            EXPECT_EQ(c_.Record.Block[7][2], 24.0);
        }
    }
}

TEST_F(ClimateTest, ReadsTheIndependentFile) {
    UsePythonFile();
    ASSERT_TRUE(ClimateReadRecord(c_, 1));
    const TClimateRecord& r = c_.Record;
    EXPECT_EQ(r.Ident, "725300");
    EXPECT_EQ(r.Code2, "ORD");  // the fourth word "KORD" is a code: latitude from the fifth
    EXPECT_EQ(r.Code4, "72530");
    EXPECT_EQ(r.Name, "Chicago O'Hare");
    EXPECT_NEAR(r.Latitude, 41 + 59 / 60.0, 1e-9);
    EXPECT_NEAR(r.Longitude, -(87 + 54 / 60.0), 1e-9);  // negative ddmm
    EXPECT_EQ(r.Elevation, 205);
    EXPECT_DOUBLE_EQ(r.Block[0][4], 38.0);  // the year line is block 0
    EXPECT_FALSE(ClimateReadRecord(c_, 3));
    EXPECT_FALSE(ClimateReadRecord(c_, -1));
    ASSERT_TRUE(ClimateReadRecord(c_, 0));
    EXPECT_EQ(c_.Record.Name, "Berlin-Tegel Fl");
    EXPECT_DOUBLE_EQ(c_.Record.Block[1][9], 9999.0);  // field 9 of 99 stored as 9999
}

TEST_F(ClimateTest, DamagedFileReadsWithoutHarm) {
    TClimateRecord r;
    r.Ident = "123450";
    r.Name = "Name";
    ClimateRecordBytes b = ClimateRecordToBytes(r);
    b[16] = 200;  // name length beyond its field
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(b.data() + 64 + 80 * 3 + 8 * 3, &nan, 8);
    std::string bytes(reinterpret_cast<const char*>(b.data()), b.size());
    bytes += std::string(500, '\x7f');  // trailing partial record
    ASSERT_TRUE(test::WriteFileBytes(Path("klima.clb"), bytes));
    ASSERT_TRUE(OpenClimateFile(c_));
    EXPECT_EQ(c_.Count, 1);
    CloseClimateFile(c_);
    ASSERT_TRUE(ClimateReadRecord(c_, 0));
    EXPECT_EQ(c_.Record.Name.size(), 15u);
    EXPECT_GE(c_.Record.Block[3][3], 99.0);
    EXPECT_FALSE(ClimateReadRecord(c_, 1));

    Settings().CLB_file = Path("none.clb");
    EXPECT_FALSE(ClimateFileExists());
    EXPECT_FALSE(ClimateReadRecord(c_, 0));
    EXPECT_FALSE(FindClimateStation(c_, "BER", false));
}

TEST_F(ClimateTest, SearchByIndexNameAndMapSection) {
    UsePythonFile();
    ASSERT_TRUE(FindClimateStation(c_, "10384", false));
    EXPECT_EQ(c_.Record.Ident, "103840");
    EXPECT_FALSE(FindClimateStation(c_, "   ", false));

    // "E" is in every name: one after the other, then from the start again
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(FindClimateStation(c_, "e", i > 0));
        seen.push_back(c_.Record.Ident);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"103840", "725300", "010010", "103840"}));
    ASSERT_TRUE(FindClimateStation(c_, "ord", false));  // second code
    EXPECT_EQ(c_.Record.Ident, "725300");
    EXPECT_FALSE(FindClimateStation(c_, "Nowhere", false));

    // map section: Europe only (west 0, east 20, north 60, south 40)
    ClimateSearchGlobal() = false;
    EXPECT_FALSE(FindClimateStation(c_, "Chicago", false));
    EXPECT_FALSE(FindClimateStation(c_, "Jan Mayen", false));
    EXPECT_TRUE(FindClimateStation(c_, "Berlin", false));
}

TEST_F(ClimateTest, NormalsAtDateWeighTheNeighbouringMonths) {
    for (int m = 1; m <= 12; ++m) {
        c_.Record.Block[static_cast<std::size_t>(m)][3] = m;
        c_.Record.Block[static_cast<std::size_t>(m)][1] = -m;
    }
    // the figures people check by hand: 15 January 0.007 December, 1 July 0.516 June
    double up = 0, lo = 0;
    ClimateValuesAtDate(c_, EncodeDate(2026, 1, 15), up, lo);
    EXPECT_NEAR((up - 1) / 11, 0.007, 5e-4);
    EXPECT_NEAR(lo, -up, 1e-9);
    ClimateValuesAtDate(c_, EncodeDate(2026, 7, 1), up, lo);
    EXPECT_NEAR(7 - up, 0.516, 5e-4);
    // 31 December of a leap year (day 366) stays between December and January
    ClimateValuesAtDate(c_, EncodeDate(2024, 12, 31), up, lo);
    EXPECT_GT(up, 1.0);
    EXPECT_LT(up, 12.0);
    // a missing month gives no band
    c_.Record.Block[6][3] = 99;
    ClimateValuesAtDate(c_, EncodeDate(2026, 7, 1), up, lo);
    EXPECT_GE(up, 99.0);
    EXPECT_LT(lo, 0.0);
}

// Chicago's table printed with the default settings (portrait, Courier New 10)
// reaches the paper with every column: the last one of each row is in the PDF.
TEST_F(ClimateTest, PrintedTableKeepsItsLastColumn) {
    UsePythonFile();
    ASSERT_TRUE(ClimateReadRecord(c_, 1));
    DisplayForm().Reset();
    ClimateTable(c_);
    const std::vector<std::string> lines = DisplayForm().MemoLines();
    ASSERT_GT(lines.size(), 10u);
    const QString pdf = QString::fromStdString(Path("table.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        TPrintSettings s;
        InitPrintSettings(s, 1);
        ASSERT_TRUE(PrintLines(printer, lines, s));
    }
    const std::string text = Path("table.txt");
    const auto r = platform::RunProgram("pdftotext", {"-layout", pdf.toStdString(), text}, 30000);
    ASSERT_TRUE(r.started) << "pdftotext (poppler-utils) is not installed";
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream printed(ReadFileBytes(text));
    std::vector<std::string> rows;
    for (std::string row; std::getline(printed, row);)
        if (!Trim(row).empty()) rows.push_back(Trim(row));
    for (const std::string& line : lines) {
        if (Trim(line).empty()) continue;
        const std::string t = Trim(line);
        // the row ends as the table's line ends
        const std::string last = t.substr(t.find_last_of(' ') == std::string::npos ? 0 : t.find_last_of(' ') + 1);
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
            return row.size() >= last.size() && row.compare(row.size() - last.size(), last.size(), last) == 0 &&
                   row.rfind(t.substr(0, t.find(' ')), 0) == 0;
        })) << t;
    }
}

TEST_F(ClimateTest, TableCellsAndCaptions) {
    UsePythonFile();
    ASSERT_TRUE(ClimateReadRecord(c_, 2));  // Jan Mayen: no sunshine
    ClimateTable(c_);
    const std::vector<std::string> t = DisplayForm().MemoLines();
    ASSERT_EQ(t.size(), 14u);
    EXPECT_EQ(t[0].rfind("010010 JAN Jan Mayen", 0), 0u);
    EXPECT_NE(t[0].find("m NN"), std::string::npos);
    // cells counted from the line's end: 13 of a blank and 5 characters, so that
    // two values never run together ("-10.5-10.5")
    auto cell = [&](int line, int block) {
        const std::string& s = t[static_cast<std::size_t>(line)];
        if (s.size() < 78) return std::string("short");
        const std::string c = s.substr(s.size() - 6 * (13 - static_cast<std::size_t>(block)), 6);
        return c[0] == ' ' ? c.substr(1) : std::string("joined");
    };
    for (int line = 3; line < 14; ++line)
        for (int block = 0; block < 13; ++block) EXPECT_NE(cell(line, block), "joined") << line << " " << block;
    // each month's title stands over its column
    EXPECT_EQ(t[1].substr(t[1].size() - 6 * 12, 6), "   " + Upper(MonthName(1, 0, 3)));
    EXPECT_EQ(t[1].size(), t[3].size());
    EXPECT_EQ(cell(11, 1), "     ");  // sunshine a day
    EXPECT_EQ(cell(12, 0), "     ");  // sunshine a month
    EXPECT_EQ(cell(7, 1), "-21.0");   // field 0 of January, one decimal
    EXPECT_EQ(cell(9, 1), "   53");   // precipitation, no decimals

    // the table of a station with every value, for people to look at
    DisplayForm().Reset();
    ASSERT_TRUE(ClimateReadRecord(c_, 1));
    ClimateTable(c_);
    EXPECT_TRUE(DisplayForm().SaveToFile(test::OutputPath("climate/table_725300.txt"), 0));

    c_.Month = 3;
    EXPECT_EQ(ClimateMapCaption(c_, 10006).find(" : "), std::string::npos);
    EXPECT_NE(ClimateMapCaption(c_, 10005).find(" : "), std::string::npos);
    EXPECT_EQ(ClimateMapCaption(c_, 10013), "");
}

// ---- map ---------------------------------------------------------------------

const Primitive* TextAt(const RecordingCanvas& cv, const std::string& text) {
    for (const Primitive& p : cv.primitives)
        if (p.kind == Primitive::Kind::Text && p.text == text) return &p;
    return nullptr;
}

std::vector<std::string> Texts(const RecordingCanvas& cv) {
    std::vector<std::string> out;
    for (const Primitive& p : cv.primitives)
        if (p.kind == Primitive::Kind::Text) out.push_back(p.text);
    return out;
}

TEST_F(ClimateTest, MapTextAndColourPerCode) {
    UsePythonFile();
    CurrentMap() = test::MakeFrame(kPlatt, -180, 180, 80, -80, 1200, 600);
    c_.Month = 7;
    struct Case {
        int code;
        std::string berlin;  // July of the Berlin station
        Rgb colour;
    } cases[] = {
        {10004, "33", Rgb{}},
        {10011, "19", Rgb{}},
        {10005, "71", CurrentColors().q[2]},
        {10006, "834", CurrentColors().q[2]},
        {10007, "10", CurrentColors().q[2]},
        {10009, "8.0", PaletteColor(15, Rgb{})},
        {10008, "65", ColorScale50To90(65)},  // relative humidity
        {10010, "248", PaletteColor(15, Rgb{})},
        {10013, "Berl", ColorScale250To2750(49, false)},
    };
    for (const Case& k : cases) {
        RecordingCanvas cv(1200, 600);
        DrawClimateMap(c_, cv, 0xFFFFFF, k.code, synop_.Term());
        const Primitive* p = TextAt(cv, k.berlin);
        ASSERT_NE(p, nullptr) << k.code << " " << ::testing::PrintToString(Texts(cv));
        Rgb expected = k.colour;
        if (k.code == 10004 || k.code == 10011) TempToStrColor(std::stoi(k.berlin) * 10, expected);
        EXPECT_EQ(p->font.color, expected) << k.code;
        EXPECT_EQ(c_.CountCaption, " 3/3 ");
        EXPECT_EQ(c_.CountColour, (Rgb{128, 128, 128}));
    }
    // no sunshine at Jan Mayen, no water temperature in Berlin
    RecordingCanvas cv(1200, 600);
    DrawClimateMap(c_, cv, 0xFFFFFF, 10009, synop_.Term());
    EXPECT_EQ(Texts(cv).size(), 2u);
    cv.Clear();
    DrawClimateMap(c_, cv, 0xFFFFFF, 10012, synop_.Term());
    EXPECT_EQ(Texts(cv).size(), 2u);
}

// An amount is shown in the unit of the settings the same on the map, in the
// diagram and in the table, and a positive one never as 0; the captions name the unit.
TEST_F(ClimateTest, PrecipitationTextsFollowTheUnit) {
    const test::ProgramLanguage english(2);
    ASSERT_TRUE(english.loaded());
    const struct {
        int unit;  // 0 mm, 1 inches
        double mm;
        const char* month;  // the amount of each month
        const char* year;   // twelve of them
    } cases[] = {
        {0, 10, "10", "120"},       {0, 0.3, "0.3", "4"},       {0, 254, "254", "3048"},
        {1, 10, "0.39", "4.72"},    {1, 27, "1.06", "13"},   {1, 45, "1.77", "21"},
        {1, 0.3, "0.01", "0.14"},   {1, 0.1, "0.004", "0.05"},  {1, 254, "10", "120"},
    };
    TClimateRecord r;
    r.Ident = "103840";
    r.Name = "Berlin";
    r.Latitude = 52.5;
    r.Longitude = 13.3;
    CurrentMap() = test::MakeFrame(kPlatt, -180, 180, 80, -80, 1200, 600);
    c_.Month = 7;
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.mm) + (k.unit == 1 ? " mm in inches" : " mm"));
        UnitSettings().precipitationMode = k.unit;
        for (auto& block : r.Block) block[5] = k.mm;
        r.Block[0][5] = 12 * k.mm;
        const ClimateRecordBytes b = ClimateRecordToBytes(r);
        ASSERT_TRUE(test::WriteFileBytes(Path("klima.clb"), std::string(b.begin(), b.end())));
        RecordingCanvas map(1200, 600);
        DrawClimateMap(c_, map, 0xFFFFFF, 10005, synop_.Term());
        EXPECT_EQ(Texts(map), std::vector<std::string>{k.month});
        map.Clear();
        DrawClimateMap(c_, map, 0xFFFFFF, 10006, synop_.Term());
        EXPECT_EQ(Texts(map), std::vector<std::string>{k.year});
        const std::string unit = k.unit == 1 ? "in" : "mm";
        EXPECT_NE(ClimateMapCaption(c_, 10005).find(" / " + unit + "/"), std::string::npos);

        ASSERT_TRUE(ClimateReadRecord(c_, 0));
        RecordingCanvas diagram(800, 600);
        DrawClimateDiagram(c_, diagram);
        EXPECT_NE(TextAt(diagram, k.month), nullptr);
        EXPECT_NE(TextAt(diagram, "RR/" + unit), nullptr);
        const std::string row = GetLangText(k.unit == 1 ? 9702 : 976);
        EXPECT_NE(TextAt(diagram, Trim(row)), nullptr);
        EXPECT_NE(Trim(row).find(unit), std::string::npos);

        DisplayForm().Reset();
        ClimateTable(c_);
        const std::vector<std::string> t = DisplayForm().MemoLines();
        ASSERT_EQ(t.size(), 14u);
        EXPECT_EQ(t[9].rfind(row, 0), 0u) << t[9];
        EXPECT_EQ(t[9].substr(t[9].size() - 6 * 6, 6), PadLeftChar(k.month, ' ', 6));  // July
        EXPECT_EQ(t[9].substr(t[9].size() - 6 * 13, 6), PadLeftChar(k.year, ' ', 6));  // the year
    }
}

// The year's amount is the sum of twelve months: a station that lacks one has none.
TEST_F(ClimateTest, MapAnnualPrecipitationNeedsEveryMonth) {
    std::string dat = ReadFileBytes(DataPath("climate/klima.dat"));
    const std::string march = "03 M03 1961 1990 -12 -1.5 3 7.5 17 59 ";  // Chicago
    const std::size_t at = dat.find(march);
    ASSERT_NE(at, std::string::npos);
    dat.replace(at + march.size() - 3, 2, "/");
    ASSERT_TRUE(test::WriteFileBytes(Path("klima.dat"), dat));
    ImportClimateData(c_);
    CurrentMap() = test::MakeFrame(kPlatt, -180, 180, 80, -80, 1200, 600);
    c_.Month = 7;
    RecordingCanvas cv(1200, 600);
    DrawClimateMap(c_, cv, 0xFFFFFF, 10006, synop_.Term());
    EXPECT_EQ(Texts(cv), (std::vector<std::string>{"834", "834"}));  // Berlin and Jan Mayen
    cv.Clear();
    DrawClimateMap(c_, cv, 0xFFFFFF, 10005, synop_.Term());  // July is there
    EXPECT_EQ(Texts(cv), (std::vector<std::string>{"71", "71", "71"}));
}

TEST_F(ClimateTest, MapCountsVisibleAndOverlappingStations) {
    UsePythonFile();
    // Europe: only Berlin is inside
    RecordingCanvas cv(600, 400);
    DrawClimateMap(c_, cv, -1, 10003, synop_.Term());
    EXPECT_EQ(c_.CountCaption, " 1/1 ");
    EXPECT_EQ(c_.PlotList.count(), 1);
    // a world map so small that every station overlaps the first
    CurrentMap() = test::MakeFrame(kPlatt, -180, 180, 80, -80, 20, 10);
    WindowSwitches().stationSpacing = 100;
    RecordingCanvas small(20, 10);
    DrawClimateMap(c_, small, -1, 10003, synop_.Term());
    EXPECT_EQ(c_.CountCaption, " 1/3 ");
    EXPECT_EQ(c_.CountColour, (Rgb{255, 0, 0}));
    WindowSwitches().allStations = true;
    DrawClimateMap(c_, small, -1, 10003, synop_.Term());
    EXPECT_EQ(c_.CountCaption, " 3/3 ");
    EXPECT_EQ(c_.CountColour, (Rgb{128, 128, 128}));
}

TEST_F(ClimateTest, MapUnderlinesMountainStationsAndFindsThemByPosition) {
    UsePythonFile();
    synop_.AddStation(test::CatalogueStation(10384, 52.57, 13.3, "BERLIN", "-B---L-"));
    RecordingCanvas cv(600, 400);
    DrawClimateMap(c_, cv, -1, 10001, synop_.Term());
    ASSERT_EQ(Texts(cv).size(), 1u);
    EXPECT_TRUE(cv.primitives.back().font.underline || TextAt(cv, Texts(cv)[0])->font.underline);
    const FeldTyp& at = c_.PlotList.At(1);
    EXPECT_EQ(ClimateStationInfo(c_, at.x + 2, at.y + 1).rfind("103840 TXL Berlin-Tegel Fl 49m", 0), 0u);
    EXPECT_EQ(ClimateStationInfo(c_, at.x + 200, at.y + 100), "");
}

TEST_F(ClimateTest, DeviationFromTheNormalAroundTheColourLimits) {
    UsePythonFile();
    // Berlin's January normals: field 3 = 4.5, field 1 = -4.5
    c_.Month = 1;
    auto obs = test::FixtureObs(10384, 52.57, 13.3);
    obs.temperatures[5] = 95;   // max 9.5: +5.0
    obs.temperatures[6] = -40;  // min -4.0: +0.5
    synop_.WriteTerm({obs});
    struct Case {
        int code;
        std::string text;
        int slot;
    } cases[] = {{5050, "5", 13}, {5051, "1", 10}};
    for (const Case& k : cases) {
        RecordingCanvas cv(600, 400);
        DrawClimateMap(c_, cv, 0xFFFFFF, k.code, synop_.Term());
        const auto t = Texts(cv);
        ASSERT_EQ(t.size(), 1u) << k.code;
        EXPECT_NE(t[0].find(k.text), std::string::npos) << t[0];
        EXPECT_EQ(TextAt(cv, t[0])->font.color, PaletteColor(k.slot, Rgb{}));
    }
    // just below the limits
    obs.temperatures[5] = 94;   // +4.9
    obs.temperatures[6] = -56;  // -1.1
    synop_.WriteTerm({obs});
    for (const auto& [code, slot] : {std::pair{5050, 12}, std::pair{5051, 3}}) {
        RecordingCanvas cv(600, 400);
        DrawClimateMap(c_, cv, 0xFFFFFF, code, synop_.Term());
        ASSERT_EQ(Texts(cv).size(), 1u);
        EXPECT_EQ(TextAt(cv, Texts(cv)[0])->font.color, PaletteColor(slot, Rgb{}));
    }
    // Fahrenheit: 9.4 C = 48.92 F against 4.5 C = 40.1 F
    UnitSettings().temperatureMode = 3;
    RecordingCanvas cv(600, 400);
    DrawClimateMap(c_, cv, 0xFFFFFF, 5050, synop_.Term());
    EXPECT_EQ(Texts(cv), (std::vector<std::string>{"9"}));
    // a missing value plots nothing
    obs.temperatures[5] = 9999;
    synop_.WriteTerm({obs});
    cv.Clear();
    DrawClimateMap(c_, cv, 0xFFFFFF, 5050, synop_.Term());
    EXPECT_TRUE(Texts(cv).empty());
    // a special at the term beside the report: the station's report of the term counts,
    // in either order of the file
    UnitSettings().temperatureMode = 0;
    obs.temperatures[5] = 95;
    TObs special = obs;
    special.kindDigit = 6;
    special.temperatures[7] = 300;  // its maximum, 30.0
    for (const std::vector<TObs>& file : {std::vector<TObs>{obs, special}, std::vector<TObs>{special, obs}}) {
        synop_.WriteTerm(file);
        cv.Clear();
        DrawClimateMap(c_, cv, 0xFFFFFF, 5050, synop_.Term());
        EXPECT_EQ(Texts(cv), (std::vector<std::string>{"5"}));
    }
}

// ---- diagram -----------------------------------------------------------------

TEST_F(ClimateTest, DiagramAxisAndMissingSunshine) {
    UsePythonFile();
    ASSERT_TRUE(ClimateReadRecord(c_, 0));
    for (int m = 1; m <= 12; ++m) c_.Record.Block[static_cast<std::size_t>(m)][4] = m == 7 ? 23.4 : 10.0;
    c_.Record.Block[5][8] = 0;  // May without sunshine
    RecordingCanvas cv(800, 600);
    DrawClimateDiagram(c_, cv);
    EXPECT_NE(TextAt(cv, "-50"), nullptr);
    EXPECT_NE(TextAt(cv, "30"), nullptr);
    EXPECT_EQ(TextAt(cv, "40"), nullptr);
    EXPECT_EQ(TextAt(cv, "-60"), nullptr);
    EXPECT_NE(TextAt(cv, Real2Str(c_.Record.Block[4][8], 1, 1)), nullptr);
    EXPECT_EQ(TextAt(cv, "0.0"), nullptr);

    // a month without a value breaks its curve: Jan-May and Jul-Dec, none through June
    c_.Record.Block[6][4] = 99;
    RecordingCanvas gap(800, 600);
    DrawClimateDiagram(c_, gap);
    std::vector<std::size_t> pieces;
    for (const Primitive& p : gap.primitives)
        if (p.kind == Primitive::Kind::Polyline && p.pen.color == Rgb{255, 0, 0}) pieces.push_back(p.points.size());
    EXPECT_EQ(pieces, (std::vector<std::size_t>{5, 6}));

    // the real picture for people to look at
    UsePythonFile();
    ASSERT_TRUE(ClimateReadRecord(c_, 1));
    ImageCanvas img(900, 640);
    DrawClimateDiagram(c_, img);
    EXPECT_TRUE(img.Image().save(QString::fromStdString(test::OutputPath("climate/diagram_725300.png"))));
}

}  // namespace
}  // namespace nv

namespace nv {
namespace {

// Made-up normals say so in their column headings; the table, the diagram and the
// map's caption carry the mark, observed normals do not.
TEST_F(ClimateTest, SyntheticNormalsAreMarkedWhereShown) {
    std::string dat = ReadFileBytes(DataPath("climate/klima.dat"));
    // the second station's headings (Chicago O'Hare) mark it as made up
    const std::size_t second = dat.find("Mon  Jahr1", dat.find("725300"));
    ASSERT_NE(second, std::string::npos);
    dat.insert(dat.find('\n', second), "  SYNTHETIC - not observed");
    ASSERT_TRUE(test::WriteFileBytes(Path("klima.dat"), dat));
    ImportClimateData(c_);
    const test::ProgramLanguage english(2);
    ASSERT_TRUE(english.loaded());
    const std::string mark = GetLangText(6400);
    ASSERT_FALSE(mark.empty());
    struct Case {
        int index;
        bool synthetic;
    };
    for (const Case& k : {Case{0, false}, Case{1, true}}) {
        ASSERT_TRUE(ClimateReadRecord(c_, k.index));
        EXPECT_EQ(c_.Record.Synthetic, k.synthetic) << k.index;
        DisplayForm().Reset();
        ClimateTable(c_);
        const auto& lines = DisplayForm().MemoLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), mark), k.synthetic ? 1 : 0) << k.index;
        RecordingCanvas cv(800, 600);
        DrawClimateDiagram(c_, cv);
        bool titled = false;
        for (const test::TextBox& b : test::TextBoxes(cv)) titled = titled || b.text.find(mark) != std::string::npos;
        EXPECT_EQ(titled, k.synthetic) << k.index;
    }
    // the record keeps the mark through the file
    ASSERT_TRUE(ClimateReadRecord(c_, 1));
    EXPECT_TRUE(ClimateRecordFromBytes(ClimateRecordToBytes(c_.Record)).Synthetic);

    CurrentMap() = test::MakeFrame(kPlatt, -120, 30, 70, 20, 800, 500);  // Berlin and Chicago
    RecordingCanvas map(800, 500);
    DrawClimateMap(c_, map, 0xFFFFFF, 10003, synop_.Term());
    EXPECT_NE(ClimateMapCaption(c_, 10003).find(mark), std::string::npos);
    CurrentMap() = test::MakeFrame(kPlatt, 0, 30, 70, 40, 800, 500);  // Berlin only
    DrawClimateMap(c_, map, 0xFFFFFF, 10003, synop_.Term());
    EXPECT_EQ(ClimateMapCaption(c_, 10003).find(mark), std::string::npos);
}

// The panel labels stand beside the values, in both languages.
TEST_F(ClimateTest, DiagramLabelsLeaveTheValuesFree) {
    UsePythonFile();
    for (int language : {1, 2}) {
        const test::ProgramLanguage texts(language);
        ASSERT_TRUE(texts.loaded());
        for (int index : {0, 1}) {
            ASSERT_TRUE(ClimateReadRecord(c_, index));
            RecordingCanvas cv(900, 640);
            DrawClimateDiagram(c_, cv);
            EXPECT_EQ(test::LayoutFaults(cv), std::vector<std::string>{}) << language << " " << index;
        }
    }
}

}  // namespace
}  // namespace nv
