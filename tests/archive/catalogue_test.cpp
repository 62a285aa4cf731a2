/*
 * Tests the station catalogue: loading WMO station files with messages for skipped lines, the
 * parsed fields, lookups by number, locator and name, line layout and save round trips, display
 * texts, lookups by id in the global catalogue, selection files with includes, ship and side
 * lists, area extracts, radome conversion, and the token and base-32 helpers. Before each test the
 * fixture copies the catalogue data into a private home and fixes the name index, name affix, name
 * width, language 1 and metres. It then loads the STATIONS.WMO copy into cat_, the eight-record
 * catalogue that most tests read. TearDown resets the settings to defaults and the language to 1.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include <cstdio>

#include "archive/stations.h"
#include "foundation/dlingua.h"
#include "foundation/shellsettings.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "support/program_language.h"
#include "support/test_support.h"

namespace nv {
namespace {

// Creates the target first, then copies files and recurses into subdirectories; the results of
// mkpath and QFile::copy are not checked.
void CopyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    const QDir src(from);
    for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fi.isDir())
            CopyTree(fi.filePath(), to + "/" + fi.fileName());
        else
            QFile::copy(fi.filePath(), to + "/" + fi.fileName());
    }
}

// A private home directory holding a copy of the catalogue fixtures.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        CopyTree(QString::fromStdString(test::DataPath("catalogue")), home_.path());
        platform::SetHomeDirectory(home_.path().toStdString() + "/");
        platform::SetCurrentPrompter(&prompter_);
        Settings().WMO_file = "WMO\\STATIONS.WMO";
        Settings().logFile = Home("test.log");
        // Name variant 1, no affix and width 25 are the settings the expected texts in
        // NameAndIdTexts assume.
        SetStationNameIndex(1);
        SetStationNameAffix(false);
        SetStationNameWidth(25);
        Language().number = 1;
        Settings().heights = "meters";
        // Only the first test asserts loaded_; the other tests read cat_ directly.
        loaded_ = LoadStationList(cat_, "WMO\\STATIONS.WMO");
    }
    void TearDown() override {
        Settings() = ShellSettings{};
        Language().number = 1;
        platform::SetCurrentPrompter(nullptr);
        platform::SetHomeDirectory("");
    }
    std::string Home(const std::string& rel) const { return home_.path().toStdString() + "/" + rel; }

    nv::test::TempDir home_;
    platform::ScriptedPrompter prompter_;
    TStationCatalogue cat_;
    bool loaded_ = false;
};

TEST_F(CatalogueTest, LoadsGoodLinesAndSkipsBadOnesWithAMessage) {
    ASSERT_TRUE(loaded_);
    // header, trailer, comment and blank lines are not stations; four bad lines are skipped
    EXPECT_EQ(cat_.Count(), 8);
    // The message count equals the number of bad lines; each message must say "skipped".
    EXPECT_EQ(cat_.messages.size(), 4u);
    const std::string log = test::ReadFileBytes(Home("test.log"));
    for (const auto& m : cat_.messages) {
        EXPECT_NE(m.find("skipped"), std::string::npos) << m;
        // The first 40 characters of each message must also appear in the log file.
        EXPECT_NE(log.find(m.substr(0, 40)), std::string::npos) << m;
    }
    // Record is 1-based, and the numbers must be strictly ascending and within (0, 999999).
    for (int i = 1; i <= cat_.Count(); ++i) {
        EXPECT_GT(cat_.Record(i).number, 0);
        EXPECT_LT(cat_.Record(i).number, 999999);
        if (i > 1) {
            EXPECT_LT(cat_.Record(i - 1).number, cat_.Record(i).number);
        }
    }
    // no invented "previous + 1" station for the unparsable number
    EXPECT_EQ(FindStation(cat_, "EDQQ").used, 0);
    // Six of the eight records carry a locator in the index.
    EXPECT_EQ(cat_.LocatorCount(), 6);
}

TEST_F(CatalogueTest, EveryTruncationOfALineIsReadOrSkippedWithAMessage) {
    const std::string full = "103842 3 EDXX TXL  52.5600   13.2900   37  1234  7 \\-%I-H- 200 BE  00000042 Berlin-Tegel";
    std::string text;
    int lines = 0;
    // Each prefix of the full line, from one character to the whole, becomes a line of its own,
    // and lines counts them.
    for (std::size_t n = 1; n <= full.size(); ++n) {
        if (full[n - 1] == ' ') continue;  // a prefix ending in a blank reads like the shorter one
        text += full.substr(0, n) + "\n";
        ++lines;
    }
    const std::string path = Home("wmo/cut.wmo");
    ASSERT_TRUE(test::WriteFileBytes(path, text));
    TStationCatalogue c;
    LoadStationList(c, path);
    // Each line must become either a record or a message: none is dropped silently or counted
    // twice.
    EXPECT_EQ(c.Count() + static_cast<int>(c.messages.size()), lines);
    EXPECT_GT(c.Count(), 0);
    // No prefix may produce a different station number.
    for (const auto& r : c.records) EXPECT_EQ(r.number, 103842);
}

TEST_F(CatalogueTest, MissingCatalogueIsReportedAndEmpty) {
    // The same missing file is loaded under language 1 and then language 2.
    for (const auto& [language, words] :
         {std::pair{1, " existiert nicht!"}, std::pair{2, " does not exist!"}}) {
        // texts switches the program texts to this language for the loop pass.
        const test::ProgramLanguage texts(language);
        ASSERT_TRUE(texts.loaded());
        TStationCatalogue c;
        EXPECT_FALSE(LoadStationList(c, "WMO\\NOWHERE.WMO"));
        EXPECT_EQ(c.Count(), 0);
        ASSERT_FALSE(prompter_.messages.empty());
        const std::string& m = prompter_.messages.back();
        // The prompter's last message must end with that language's words.
        EXPECT_EQ(m.substr(m.size() - std::string(words).size()), words) << m;
    }
}

TEST_F(CatalogueTest, FieldsOfEveryKindOfLine) {
    struct Case {
        const char* id;
        int number;
        const char* locator;
        const char* flags;
        int notation;
        int elevation;
        int height;
        int value;
        const char* name;
    };
    // The id column is the lookup key. A five-digit id finds the number times ten (10384 gives
    // 103840), a six-digit id is the number itself, and a locator such as EDDF finds its record.
    // "----" is the locator of records that have none.
    const Case cases[] = {
        {"10384", 103840, "EDDT", "-X---L-", 1, 37, 22222, 255, "Berlin-Tegel$Berlin Tegel Flughafen"},
        {"EDDF", 106370, "EDDF", "-B---L-", 0, 111, 22222, 255, "Frankfurt/Main"},
        {"10962", 109620, "----", "-BR--L-", 1, 977, 22222, 255, "Hohenpei\xdf" "enberg$ M\xfc" "nchen-Land"},
        {"LSZH", 66100, "LSZH", "-X---H-", 1, 426, 4265, 12, "Z?rich"},
        {"103841", 103841, "----", "-X---L-", 0, 50, 22222, 255, "Berlin Zusatz"},
        {"EDXX", 103842, "EDXX", "/XR--L-", 0, 9999, 1230, 255, "Versuchsfeld"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const TStationRecord r = FindStation(cat_, c.id);
        EXPECT_EQ(r.used, 1);
        EXPECT_EQ(r.number, c.number);
        EXPECT_EQ(r.locator, c.locator);
        EXPECT_EQ(r.flags, c.flags);
        EXPECT_EQ(r.notation, c.notation);
        EXPECT_EQ(r.elevation, c.elevation);
        EXPECT_EQ(r.height, c.height);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.name, c.name);
    }
    // degrees and minutes written together
    const TStationRecord dm = FindStation(cat_, "103841");
    EXPECT_NEAR(dm.latitude, 52.0 + 32.0 / 60.0, 1e-9);
    EXPECT_NEAR(dm.longitude, 13.0 + 29.0 / 60.0, 1e-9);
    // ORG code with digits and the optional number
    const TStationRecord w = FindStation(cat_, "ENXX");
    EXPECT_EQ(w.secondaryNumber, 200);
    EXPECT_EQ(w.optionalNumber, 12345678);
    EXPECT_EQ(w.name, "Wigos Station");
    ASSERT_EQ(WigosIndexList().size(), 1u);
    // The entry joins the secondary number 200 and the optional number 12345678 written in eight
    // digits, then the station number 12340 written in six digits.
    EXPECT_EQ(WigosIndexList()[0], "20012345678 012340");
    // written once, not again on a load that finds it as it would write it
    const QString index = QString::fromStdString(Home("wmo/WIGOS_Index.lst"));
    ASSERT_TRUE(QFile::exists(index));
    // The index file holds the one entry with a CRLF line end.
    EXPECT_EQ(test::ReadFileBytes(Home("wmo/WIGOS_Index.lst")), "20012345678 012340\r\n");
    ASSERT_TRUE(test::WriteFileBytes(Home("wmo/WIGOS_Index.lst"), "20012345678 012340\r\n"));
    // The lambda returns inode 0 when stat fails.
    const auto inode = [this] {
        struct stat st {};
        return ::stat(Home("wmo/WIGOS_Index.lst").c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const ino_t before = inode();
    TStationCatalogue again;
    ASSERT_TRUE(LoadStationList(again, "WMO\\STATIONS.WMO"));
    EXPECT_EQ(inode(), before);  // a rewrite renames a new file in
    // A file with other content is replaced on the next load with the entry again.
    ASSERT_TRUE(test::WriteFileBytes(Home("wmo/WIGOS_Index.lst"), "stale\r\n"));
    ASSERT_TRUE(LoadStationList(again, "WMO\\STATIONS.WMO"));
    EXPECT_EQ(test::ReadFileBytes(Home("wmo/WIGOS_Index.lst")), "20012345678 012340\r\n");
}

TEST_F(CatalogueTest, LookupsByNumberLocatorAndName) {
    struct Case {
        const char* id;
        int number;
        const char* locator;
        bool found;
    };
    // "1038" is too short: number 0, the token kept as locator, not found. "99999" converts to
    // 999990, which no record has. "00012" gives number 0. "ZZZZZ9" keeps its first four
    // characters as the locator.
    const Case cases[] = {
        {"10384", 103840, "EDDT", true},   {"103840", 103840, "EDDT", true}, {"eddf", 106370, "EDDF", true},
        {"1038", 0, "1038", false},        {"99999", 999990, "----", false}, {"00012", 0, "----", false},
        {"ZZZZZ9", 0, "ZZZZ", false},      {"72530", 725300, "KORD", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const TStationRecord r = FindStation(cat_, c.id);
        EXPECT_EQ(r.used == 1, c.found);
        EXPECT_EQ(r.number, c.number);
        EXPECT_EQ(r.locator, c.locator);
        if (!c.found) {
            // A failed lookup returns a record named "NIL".
            EXPECT_EQ(r.name, "NIL");
        }
    }
    EXPECT_EQ(FindStationByIdOrName(cat_, "10637").number, 106370);
    EXPECT_EQ(FindStationByIdOrName(cat_, "chicago").number, 725300);
    // Case is ignored here, and the words match the start of the second variant, "Berlin Tegel
    // Flughafen", after the '$'.
    EXPECT_EQ(FindStationByIdOrName(cat_, "berlin tegel flug").number, 103840);  // second variant
    // With the flag set, "Tegel" is found although neither variant starts with it.
    EXPECT_EQ(FindStationByIdOrName(cat_, "Tegel", true).number, 103840);
    EXPECT_EQ(FindStationByIdOrName(cat_, "Atlantis").used, 0);
    // ICAO locators, in any case; four letters that are no locator are a name
    EXPECT_EQ(FindStationByIdOrName(cat_, "kord").number, 725300);
    EXPECT_EQ(FindStationByIdOrName(cat_, " EDDF ").number, 106370);
    // "Wigo" is no locator in the catalogue, so it is searched as a name and finds "Wigos
    // Station", number 12340.
    EXPECT_EQ(FindStationByIdOrName(cat_, "Wigo").number, 12340);
}

TEST_F(CatalogueTest, OneStationCatalogue) {
    const std::string path = Home("wmo/one.wmo");
    // The file holds a dated header, one station line and the trailer, each ending in CRLF.
    ASSERT_TRUE(test::WriteFileBytes(path, StationHeaderLine("01.01.26 00:00:00") + "\r\n" +
                                               "103840 0 EDDT TXL  52.5600   13.2900   37     /  / -----L- --- DEU Tegel\r\n" +
                                               kStationTrailerLine + "\r\n"));
    TStationCatalogue c;
    ASSERT_TRUE(LoadStationList(c, path));
    EXPECT_EQ(c.Count(), 1);
    EXPECT_EQ(FindStation(c, "10384").name, "Tegel");
}

TEST_F(CatalogueTest, LineLayoutAndSaveRoundTrip) {
    TStationRecord r;
    r.number = 103840;
    r.locator = "EDDT";
    r.iatCode = "TXL";
    r.latitude = 52.56;
    r.longitude = 13.29;
    r.elevation = 37;
    r.height = 370;  // equal to elevation x 10: not written
    r.country = "BE";
    r.name = "Berlin-Tegel";
    EXPECT_EQ(FormatStationLine(r),
              "103840 0 EDDT TXL  52.5600   13.2900   37     /  / ---W-L- --- BE  Berlin-Tegel");
    r.number = 103842;
    r.flags = "/X%--L-";
    r.notation = 1;
    r.value = 7;
    r.height = 1234;
    r.optionalNumber = 42;
    EXPECT_EQ(FormatStationLine(r),
              "103842 0 EDDT TXL  52.5600   13.2900   37  1234  7 \\-%I-H- --- BE  00000042 Berlin-Tegel");
    // a WIGOS issuer number gives kind and ORG code; the country comes from the state list
    TStationRecord w;
    w.number = 12340;
    w.secondaryNumber = 300;
    w.name = "X";
    const std::string wl = FormatStationLine(w);
    // Number 12340 is written in six digits with kind 3. Column 59 holds the issuer 300 and its
    // state FRA.
    EXPECT_EQ(wl.substr(0, 9), "012340 3 ");
    EXPECT_EQ(wl.substr(59, 7), "300 FRA");

    // The fixed clock makes the header date read 12.12.26 08:30:05, day first with a two-digit
    // year.
    platform::FixedClock clock(QDateTime(QDate(2026, 12, 12), QTime(8, 30, 5), Qt::UTC));
    platform::SetCurrentClock(&clock);
    const std::string out = Home("wmo/saved.wmo");
    ASSERT_TRUE(SaveStationList(cat_, out));
    platform::SetCurrentClock(nullptr);
    const std::string bytes = test::ReadFileBytes(out);
    EXPECT_EQ(bytes.rfind(StationHeaderLine("12.12.26 08:30:05") + "\r\n", 0), 0u);
    EXPECT_NE(bytes.find(std::string(kStationTrailerLine) + "\r\n"), std::string::npos);
    // The trailer and its CRLF end the file: nothing follows them.
    EXPECT_EQ(bytes.size() - bytes.find(kStationTrailerLine), std::string(kStationTrailerLine).size() + 2);

    TStationCatalogue again;
    ASSERT_TRUE(LoadStationList(again, out));
    EXPECT_TRUE(again.messages.empty());
    ASSERT_EQ(again.Count(), cat_.Count());
    for (int i = 1; i <= cat_.Count(); ++i) {
        const TStationRecord& a = cat_.Record(i);
        const TStationRecord& b = again.Record(i);
        SCOPED_TRACE(a.number);
        EXPECT_EQ(a.number, b.number);
        EXPECT_EQ(a.locator, b.locator);
        EXPECT_EQ(a.name, b.name);
        // A record with a secondary number takes its country from the state list, so only the
        // other records compare countries. Flags compare only positions 1 and 2.
        if (a.secondaryNumber == 0) {
            EXPECT_EQ(a.country, b.country);
        }
        EXPECT_EQ(a.elevation, b.elevation);
        EXPECT_EQ(a.notation, b.notation);
        EXPECT_NEAR(a.latitude, b.latitude, 1e-4);
        EXPECT_NEAR(a.longitude, b.longitude, 1e-4);
        EXPECT_EQ(a.flags.substr(1, 2), b.flags.substr(1, 2));
    }
}

TEST_F(CatalogueTest, SavingInventsNoKindOrCountry) {
    // A record of kind 0 with country "---" between two kind-3 DEU neighbours must keep both
    // values after a save and reload.
    TStationCatalogue c;
    TStationRecord a, b, m;
    a.number = 100010; a.kind = 3; a.country = "DEU"; a.name = "A";
    m.number = 100020; m.kind = 0; m.country = "---"; m.name = "M";
    b.number = 100030; b.kind = 3; b.country = "DEU"; b.name = "B";
    c.records = {a, m, b};
    const std::string out = Home("wmo/neighbours.wmo");
    ASSERT_TRUE(SaveStationList(c, out));
    TStationCatalogue again;
    LoadStationList(again, out);
    const TStationRecord* r = FindStationByNumber(again, 100020);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, 0);
    EXPECT_EQ(r->country, "---");
}

// Lookups by number follow the records when they change after a lookup.
TEST_F(CatalogueTest, LookupByNumberFollowsChangedRecords) {
    TStationCatalogue c;
    TStationRecord a, b;
    a.number = 100010;
    b.number = 100030;
    c.records = {a, b};
    // The first lookup must not leave an index that answers later lookups with stale numbers.
    ASSERT_NE(FindStationByNumber(c, 100030), nullptr);
    c.records[1].number = 100040;  // changed in place: same count
    EXPECT_EQ(FindStationByNumber(c, 100030), nullptr);
    EXPECT_EQ(FindStationByNumber(c, 100040), &c.records[1]);
    c.records[0].number = 100040;  // two records, one number: the first wins
    EXPECT_EQ(FindStationByNumber(c, 100040), &c.records[0]);
    b.number = 100050;
    c.records.push_back(b);
    // An appended record is found at its new index.
    EXPECT_EQ(FindStationByNumber(c, 100050), &c.records[2]);
}

TEST_F(CatalogueTest, LargeCatalogueKeepsEveryStationAndLocator) {
    // more stations than the old record limit and more locators than the old index limit
    std::string text = StationHeaderLine("01.01.26 00:00:00") + "\n";
    // 41000 stations are written, each with a locator.
    const int n = 41000;
    char buf[160];
    for (int i = 0; i < n; ++i) {
        // The locator spells i in base 26 with the letters A to Z in four places. All 41000 values
        // lie below 26^4 = 456976, so every locator is distinct.
        const char loc[5] = {static_cast<char>('A' + i / 17576 % 26), static_cast<char>('A' + i / 676 % 26),
                             static_cast<char>('A' + i / 26 % 26), static_cast<char>('A' + i % 26), 0};
        // Numbers are 100000 + 10·i: six digits, ascending.
        std::snprintf(buf, sizeof buf, "%06d 0 %s ---  50.0000   10.0000   10     /  / -----L- --- DEU S%d\n",
                      100000 + i * 10, loc, i);
        text += buf;
    }
    text += std::string(kStationTrailerLine) + "\n";
    const std::string path = Home("wmo/big.wmo");
    ASSERT_TRUE(test::WriteFileBytes(path, text));
    TStationCatalogue big;
    ASSERT_TRUE(LoadStationList(big, path));
    EXPECT_EQ(big.Count(), n);
    EXPECT_EQ(big.LocatorCount(), n);
    // BKRX is the digits 1, 10, 17, 23: 1·17576 + 10·676 + 17·26 + 23 = 24801, hence S24801.
    EXPECT_EQ(FindStation(big, "BKRX").name, "S24801");
    EXPECT_EQ(FindStation(big, std::to_string(100000 + (n - 1) * 10)).name, "S" + std::to_string(n - 1));
}

TEST_F(CatalogueTest, NameAndIdTexts) {
    const TStationRecord tegel = FindStation(cat_, "10384");
    // Name index 1 picks the text before '$', and index 2 the text after it.
    EXPECT_EQ(StationNameText(tegel), "Berlin-Tegel");
    SetStationNameIndex(2);
    EXPECT_EQ(StationNameText(tegel), "Berlin Tegel Flughafen");
    SetStationNameIndex(1);
    const TStationRecord frankfurt = FindStation(cat_, "EDDF");
    // Without the affix the name is cut at '/', so "Frankfurt/Main" shows as "Frankfurt".
    EXPECT_EQ(StationNameText(frankfurt), "Frankfurt");
    SetStationNameAffix(true);
    EXPECT_EQ(StationNameText(frankfurt), "Frankfurt/Main");
    SetStationNameAffix(false);
    const TStationRecord hp = FindStation(cat_, "10962");
    EXPECT_EQ(StationNameText(hp), "Hohenpei\xdf" "enberg");
    SetStationNameIndex(2);
    Language().number = 2;
    // Under index 2 and language 2, the second variant " München-Land" loses its leading blank and
    // ü becomes ue.
    EXPECT_EQ(StationNameText(hp), "Muenchen-Land");
    Language().number = 1;
    SetStationNameIndex(1);

    struct Case {
        const char* id;
        const char* idText;
        const char* shortInfo;
        const char* country;
    };
    // The id text is five digits plus a blank when the number ends in 0, and six digits otherwise.
    // EDXX gives six blanks, and ENXX with number 12340 gives 01234. EDXX's short info shows 123
    // m, its height of 1230 over ten, not its elevation of 9999.
    const Case cases[] = {
        {"10384", "10384 ", "10384 Berlin-Tegel 37 m", "BE"},
        {"103841", "103841", "103841 Berlin Zusatz 50 m", "DEU"},
        {"EDXX", "      ", "EDXX Versuchsfeld 123 m", "DEU"},
        {"ENXX", "01234 ", "01234 Wigos Station 10 m", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const TStationRecord r = FindStation(cat_, c.id);
        EXPECT_EQ(StationIdText(r), c.idText);
        EXPECT_EQ(StationShortInfo(r), c.shortInfo);
        EXPECT_EQ(StationCountryCode(r), c.country);
    }
    // 66100 is written zero-padded to six digits.
    EXPECT_EQ(StationIdText6(FindStation(cat_, "LSZH")), "066100");
    EXPECT_EQ(StationInfoLine(tegel), "10384 EDDT BE Berlin-Tegel 37 m");
    Settings().heights = "feet";
    // 37 m / 0.3048 = 121.4 ft, shown as " 121 ft".
    EXPECT_EQ(StationElevationText(tegel), " 121 ft");
    Settings().heights = "meters";

    const std::string d = StationDescription(tegel);
    // The description is padded to the name column's width.
    EXPECT_EQ(static_cast<int>(d.size()), StationNameColumn());
    EXPECT_EQ(d, "EDDT Berlin-Tegel             10384 DEU ");
    EXPECT_EQ(StationDescription(FindStation(cat_, "KORD")).substr(36), "USA ");
    EXPECT_EQ(StationDescription(FindStation(cat_, "EDXX")).substr(30), "------ DEU");
}

TEST_F(CatalogueTest, FactsById) {
    TStationCatalogue& global = StationCatalogue();
    // The *ById functions read the global catalogue, so cat_ is copied into it. It is emptied
    // again at the end so that no station stays behind for other tests.
    global = cat_;
    EXPECT_TRUE(IsStationKindBById("10962"));
    EXPECT_TRUE(IsStationKindBById("EDDF"));
    EXPECT_FALSE(IsStationKindBById("10384"));
    EXPECT_TRUE(IsStationKindRById("10962"));
    EXPECT_EQ(GetStationSubCodeById("EDDF"), "FRA");
    EXPECT_EQ(GetStationSubCodeById("10962"), "");
    // The number text drops the last digit: 106370 gives 10637.
    EXPECT_EQ(GetStationNumberTextById("EDDF"), "10637");
    EXPECT_EQ(GetStationRawNameById("EDDF"), "Frankfurt/Main");
    EXPECT_EQ(GetStationNameById("EDDF"), "Frankfurt");
    // The flag position counts from 1: position 2 of "-B---L-" is B.
    EXPECT_EQ(GetStationFlagById("EDDF", 2), 'B');
    EXPECT_EQ(GetStationIdText6ById("LSZH"), "066100");
    EXPECT_EQ(GetStationCountryById("LSZH"), "CHE");
    global = TStationCatalogue{};
}

TEST_F(CatalogueTest, SelectionsWithIncludeCycles) {
    TSelection sel;
    CreateSelectionList(sel);
    // A newly created selection has current -1.
    EXPECT_EQ(sel.current, -1);
    ASSERT_TRUE(LoadSelectionFile(sel, "first"));
    // each file read once: first (10384, then second: EDDF, 06610), then 10637
    const std::vector<std::string> expected = {"10384", "EDDF", "06610", "10637"};
    EXPECT_EQ(sel.ids, expected);
    // "6610" matches "06610" and "eddf" matches "EDDF": leading zeros and case are ignored.
    EXPECT_TRUE(SelectionContains(sel, "6610"));
    EXPECT_TRUE(SelectionContains(sel, "eddf"));
    EXPECT_FALSE(SelectionContains(sel, "10385"));
    EXPECT_TRUE(SelectionNotEmpty(sel));
    // a reload empties the list first
    ASSERT_TRUE(LoadSelectionFile(sel, "WMO\\second.sel"));
    EXPECT_EQ(sel.ids.size(), 4u);
    // The reload empties the list first, so a failed load of an absent file leaves it empty.
    EXPECT_FALSE(LoadSelectionFile(sel, "absent"));
    EXPECT_FALSE(SelectionNotEmpty(sel));
}

TEST_F(CatalogueTest, ShipListsAndSideLists) {
    // The first field names the list type, SHIP.
    TShipList ship{"SHIP", {}, {}, {}};
    ASSERT_TRUE(LoadShipList(ship));
    EXPECT_EQ(ship.callSigns.size(), 4u);
    EXPECT_EQ(ShipEntryTypeByCallSign(ship, "AS123"), "SHIP");
    EXPECT_EQ(ShipEntryTypeByCallSign(ship, "LF5U"), "PLAT");
    // A call sign missing from the list gets the list's own type.
    EXPECT_EQ(ShipEntryTypeByCallSign(ship, "XXXX"), "SHIP");
    EXPECT_EQ(ShipLookup(ship, "AS123"), "RV Testschiff");
    EXPECT_EQ(ShipLookup(ship, "TBW01"), "Tender");
    EXPECT_EQ(ShipCallSignWithName(ship, "DBBH"), "SHIP DBBH FS METEOR");
    EXPECT_EQ(ShipCallSignWithName(ship, "ZZZ"), "SHIP ZZZ");
    // In the entry text the call sign is padded before the name.
    EXPECT_EQ(ShipEntryText(ship, "DBBH"), "SHIP DBBH    FS METEOR");

    TShipList buoy{"BUOY", {}, {}, {}};
    // With no BUOY list the load fails and a lookup returns the type name.
    EXPECT_FALSE(LoadShipList(buoy));
    EXPECT_TRUE(buoy.callSigns.empty());
    EXPECT_EQ(ShipLookup(buoy, "62001"), "BUOY");
    // Once SHIP.lst is removed the load fails, yet DBLK is still answered.
    QFile::remove(QString::fromStdString(Home("wmo/SHIP.lst")));
    ASSERT_FALSE(LoadShipList(ship));
    EXPECT_EQ(ShipLookup(ship, "DBLK"), "FS POLARSTERN");

    EXPECT_EQ(WigosStateLookup("200"), "DEU");
    EXPECT_EQ(WigosStateLookup("999"), "XXX");

    // The black list log name is the log file with the extension .nil.
    EXPECT_EQ(BlackListLogName(), Home("test.nil"));
    ASSERT_TRUE(LoadBlackList());
    EXPECT_EQ(BlackList(), (std::vector<std::string>{"103840", "EDDF"}));

    ASSERT_TRUE(LoadPicList());
    EXPECT_EQ(MountainStationName(PicList(), "Zugspitze", 3), "Zugspitze Gipfel;3;");
    EXPECT_EQ(MountainStationName(PicList(), "Zugspitze", 4), "Berg im S");
    EXPECT_EQ(MountainStationName(PicList(), "Nirgends", 0), "Berg ");
}

TEST_F(CatalogueTest, StationsInArea) {
    // The area spans latitude 50 to 55 and longitude 5 to 15. Each line holds the id text, flag
    // positions 1 and 2 and the raw name with CRLF, in ascending number order.
    ASSERT_TRUE(WriteStationsInArea(cat_, 50.0, 55.0, 5.0, 15.0, "wmo\\area.txt"));
    // Frankfurt lies on 50.05 N, Tegel inside, Hohenpeissenberg and Chicago outside
    EXPECT_EQ(test::ReadFileBytes(Home("wmo/area.txt")),
              "10384 -X Berlin-Tegel$Berlin Tegel Flughafen\r\n"
              "103841 -X Berlin Zusatz\r\n"
              "EDXX /X Versuchsfeld\r\n"
              "10637 -B Frankfurt/Main\r\n");
    // longitudes beyond 180 are normalised first
    ASSERT_TRUE(WriteStationsInArea(cat_, 40.0, 45.0, -90.0, -85.0, "wmo\\west.txt"));
    EXPECT_EQ(test::ReadFileBytes(Home("wmo/west.txt")), "72530 -X Chicago O'Hare\r\n");
}

TEST_F(CatalogueTest, UnitStartConvertsTheRadomeList) {
    SetStationNameIndex(3);
    // The unit start resets name index 3 to 1 and writes radome.wmo.
    StationCatalogueUnitStart();
    EXPECT_EQ(GetStationNameIndex(), 1);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Home("wmo/radome.wmo"))));
}

TEST_F(CatalogueTest, RadomeConversion) {
    ASSERT_TRUE(ConvertRadomeList());
    const std::string wmo = test::ReadFileBytes(Home("wmo/radome.wmo"));
    // The line contains 0C1P, the base-32 text of 12345678.
    EXPECT_EQ(wmo, "#0C1P #07____ 6  12345678 --- Test Radar-Station     4830      -115  120  1200  / ---W--- TBR FRA \r\n");
}

TEST(CatalogueTokens, ReportIdTokens) {
    struct Case {
        const char* token;
        bool accepted;
    };
    // Accepted tokens are five- or six-digit numbers not starting with 00, four-character locators
    // other than AAXX and BBXX, and the two nine-character forms shown. The other tokens, and the
    // empty one, are rejected and add nothing.
    const Case cases[] = {
        {"10384", true},   {"103840", true}, {"EDDF", true},     {"ED1F ", true},  {"AAXX", false},
        {"BBXX", false},   {"00123", false}, {"123", false},     {"1234567", false}, {"EDD-", false},
        {"ABCDE", false},  {"XBFRX1234", true}, {"000000123", true}, {"", false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> list;
        EXPECT_EQ(CheckReportIdToken(list, c.token), c.accepted) << c.token;
        EXPECT_EQ(list.size(), c.accepted ? 1u : 0u) << c.token;
    }
    std::vector<std::string> list;
    CheckReportIdToken(list, "10384");
    CheckReportIdToken(list, "10384 ");
    // "10384 " counts as the same token as "10384" and is not added a second time.
    EXPECT_EQ(list.size(), 1u);
}

TEST(CatalogueTokens, Base32Texts) {
    struct Case {
        long long n;
        const char* text;
    };
    const Case cases[] = {
        {12345678, "0C1P"}, {0, "0000"}, {31, "0000"}, {99999000, "31KV"}, {3100000, "030S"}, {3200000, "0340"},
    };
    // Each case is n divided by 1000, the remainder dropped, written as four base-32 digits 0-9
    // then A-V. For 12345678: 12345 = 12·1024 + 1·32 + 25, which gives 0 C 1 P. For 31: 0, which
    // gives 0000.
    for (const auto& c : cases) EXPECT_EQ(IntToBase32Text(c.n), c.text) << c.n;
}

}  // namespace
}  // namespace nv
