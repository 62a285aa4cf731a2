/*
 * Tests for the shell's helper routines, run against the SettingsTest fixture, whose archive root
 * and clock the tests below assume to be 15.03.2024. The largest group covers clearing old local
 * data: DeleteOldLocalData works in one step, while FindOldLocalData lists candidate roots and
 * files with their date span and RemoveOldLocalData deletes them and returns a count. Dates come
 * from day folders or from the date in a file name, depending on the archive pattern. Each test
 * changes the Settings() and Program() globals as it needs, and the alarm test restores what it
 * changes. The rest check favourites scanning, time labels, forecast directories, the alarm sound,
 * the report age filter and small queries.
 */
#include "shell/sethelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "foundation/dtime.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "shell/termmodel.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "upperair/tconvect.h"
#include "settings_fixture.h"
#include "shell/ui/programsetup.h"
#include "test_support.h"

using namespace nv;
using nv::test::WriteFileBytes;

namespace {

// Fixture adding a check for native paths and DayDir, which builds a zero-padded
// "root/YYYY/MM/DD/" prefix; for example, DayDir("dcb", 2024, 3, 15) gives "dcb/2024/03/15/".
class Helpers : public nv::test::SettingsTest {
protected:
    bool Exists(const std::string& rel) const { return QFileInfo::exists(QString::fromStdString(Native(rel))); }
    // Today in the fixture is 15.03.2024.
    static std::string DayDir(const char* root, int y, int m, int d) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s/%04d/%02d/%02d/", root, y, m, d);
        return buf;
    }
};

// The cases share one tree, and each case writes every file again before deleting, so a day
// removed by an earlier case is back for the next. With today 15.03.2024 and keepDays 3, the 12th
// stays and the 11th goes. With 90, 10.01 (65 days back) stays and 01.12.2023 (105) goes. With
// 365, 16.03.2023 stays (365 days, across the leap day) and 14.03 goes. With 0, nothing goes.
TEST_F(Helpers, DeleteOldLocalDataRemovesOnlyDatedDaysStrictlyOlder) {
    struct Day {
        int y, m, d;
    };
    // However old a day is, it is found (1993 lies far beyond any fixed look-back).
    const Day days[] = {{2024, 3, 15}, {2024, 3, 12}, {2024, 3, 11}, {2024, 1, 10}, {2023, 12, 1}, {2023, 3, 16},
                        {2023, 3, 14}, {2022, 1, 1},  {1993, 3, 14}};
    struct {
        int keepDays;
        std::vector<bool> survives;  // per day above
    } cases[] = {
        {3, {true, true, false, false, false, false, false, false, false}},
        {90, {true, true, true, true, false, false, false, false, false}},
        {365, {true, true, true, true, true, true, false, false, false}},
        {0, {true, true, true, true, true, true, true, true, true}},
    };
    for (const auto& c : cases) {
        for (const Day& d : days) {
            const std::string dir = DayDir("dcb", d.y, d.m, d.d);
            // Each day gets a dated file, a foreign raw.OBS and a file in the parallel tlp tree;
            // the checks below expect both trees' day folders to go or stay together.
            ASSERT_TRUE(WriteFileBytes(Native(dir + "2024000000.dcb"), "x"));
            ASSERT_TRUE(WriteFileBytes(Native(dir + "raw.OBS"), "x"));
            ASSERT_TRUE(WriteFileBytes(Native(DayDir("tlp", d.y, d.m, d.d) + "2024000000.tlp"), "x"));
        }
        DeleteOldLocalData(c.keepDays);
        for (std::size_t i = 0; i < std::size(days); ++i) {
            const Day& d = days[i];
            EXPECT_EQ(Exists(DayDir("dcb", d.y, d.m, d.d)), c.survives[i]) << c.keepDays << " " << d.y << d.m << d.d;
            EXPECT_EQ(Exists(DayDir("tlp", d.y, d.m, d.d)), c.survives[i]) << c.keepDays << " " << d.y << d.m << d.d;
        }
    }
    // A month and a year folder emptied of old days go with them; the archive's own folder stays.
    DeleteOldLocalData(3);
    EXPECT_FALSE(Exists("dcb/1993"));
    EXPECT_FALSE(Exists("dcb/2023/12"));
    EXPECT_TRUE(Exists("dcb/2024/03"));
    EXPECT_TRUE(Exists("dcb"));
}

TEST_F(Helpers, DeleteOldLocalDataSparesWhatItMustNot) {
    const std::string old = DayDir("dcb", 2024, 1, 1);
    ASSERT_TRUE(WriteFileBytes(Native(old + "2024010112.dcb"), "x"));
    ASSERT_TRUE(WriteFileBytes(Native(old + "2024010113.dcb"), "x"));
    ASSERT_TRUE(WriteFileBytes(Native(old + "notes.txt"), "x"));

    // The server is the local archive: nothing is a copy.
    Settings().DCB_server = HomeDir + "DCB\\YYYY\\MM\\DD\\";
    DeleteOldLocalData(3);
    EXPECT_TRUE(Exists(old + "2024010113.dcb"));

    // The current term's file stays, and so does its directory and foreign files.
    Settings().DCB_server.clear();
    // The file of the current term is spared while its dated neighbour goes; the spared file and
    // notes.txt keep the day folder in place.
    CurrentTerm().CurrentSynopFile = old + "2024010112.dcb";
    DeleteOldLocalData(3);
    EXPECT_TRUE(Exists(old + "2024010112.dcb"));
    EXPECT_FALSE(Exists(old + "2024010113.dcb"));
    EXPECT_TRUE(Exists(old + "notes.txt"));
}

// An archive without date folders: each file goes by the date in its name,
// whatever its age; files without one, the recent ones and the folder stay.
TEST_F(Helpers, OldLocalDataOfAFlatArchive) {
    // A flat pattern gives no date folders, so each file is judged only by the date in its name.
    Settings().DCB_file = "FLAT\\YYYYMMDDHH.DCB";
    const char* const gone[] = {"flat/2024010112.dcb", "flat/1993031200.DCB"};  // 74 days and 31 years old
    // These stay because they are within 14 days (14.03), have no date in the name (notes), have
    // another extension (raw.obs), or carry digits that form no valid date (month 00).
    const char* const stay[] = {"flat/2024031412.dcb", "flat/notes.dcb", "flat/raw.obs", "flat/2024000000.dcb"};
    for (const char* f : gone) ASSERT_TRUE(WriteFileBytes(Native(f), "x"));
    for (const char* f : stay) ASSERT_TRUE(WriteFileBytes(Native(f), "x"));
    const OldLocalData old = FindOldLocalData(14, SavedArchivePatterns());
    ASSERT_FALSE(old.roots.empty());
    EXPECT_EQ(old.roots[0].path, QDir::cleanPath(QString::fromStdString(Native("flat"))).toStdString());
    EXPECT_TRUE(old.roots[0].exists);
    EXPECT_EQ(old.files.size(), 2u);
    // The span counts by day: newest is 01.01.2024 even though that file's hour is 12.
    EXPECT_DOUBLE_EQ(old.oldest, StrToDateTimeDMY("12.03.1993"));
    EXPECT_DOUBLE_EQ(old.newest, StrToDateTimeDMY("01.01.2024"));
    EXPECT_EQ(RemoveOldLocalData(old), 2);
    for (const char* f : gone) EXPECT_FALSE(Exists(f)) << f;
    for (const char* f : stay) EXPECT_TRUE(Exists(f)) << f;
}

// The month folder is found once for each day of its month, so without de-duplication the two
// files would be listed many times over.
TEST_F(Helpers, OldLocalDataOfAMonthFolderListsEachFileOnce) {
    // A month's folder is met on every day of the month: its files still count once.
    Settings().DCB_file = "monthly\\YYYY\\MM\\YYYYMMDDHH.dcb";
    ASSERT_TRUE(WriteFileBytes(Native("monthly/2023/01/2023011012.dcb"), "x"));
    ASSERT_TRUE(WriteFileBytes(Native("monthly/2023/01/2023012012.dcb"), "x"));
    const OldLocalData old = FindOldLocalData(3, SavedArchivePatterns());
    EXPECT_EQ(old.files.size(), 2u);
    EXPECT_DOUBLE_EQ(old.oldest, StrToDateTimeDMY("10.01.2023"));
    EXPECT_DOUBLE_EQ(old.newest, StrToDateTimeDMY("20.01.2023"));
    EXPECT_EQ(RemoveOldLocalData(old), 2);
    // Removing the month's last files also removes the folder 2023/01.
    EXPECT_FALSE(Exists("monthly/2023/01"));
}

TEST_F(Helpers, OldLocalDataOfAYearFolderTakesOnlyTheOldDays) {
    // This year's folder also holds the days to keep: each file goes by the date in its name.
    Settings().DCB_file = "yearly\\YYYY\\YYYYMMDDHH.dcb";
    // The day is floored, so the names built below and the expected oldest and newest values refer
    // to the same whole day.
    const double today = std::floor(QDateTimeToDays(platform::CurrentClock().NowUtc()));
    const auto name = [&](double daysAgo) {
        return "yearly/" + DateTimeToYYYYMMDDhhnn(today - daysAgo).substr(0, 4) + "/" +
               DateTimeToYYYYMMDDhhnn(today - daysAgo).substr(0, 8) + "12.dcb";
    };
    for (const double ago : {0.0, 2.0, 10.0}) ASSERT_TRUE(WriteFileBytes(Native(name(ago)), "x"));
    const std::string undated = "yearly/" + DateTimeToYYYYMMDDhhnn(today - 10).substr(0, 4) + "/notes.dcb";
    ASSERT_TRUE(WriteFileBytes(Native(undated), "mine"));
    // Keeping 3 days leaves today and two days ago; only the file from ten days back is taken,
    // while the undated file in the same year folder stays.
    const OldLocalData old = FindOldLocalData(3, SavedArchivePatterns());
    ASSERT_EQ(old.files.size(), 1u);
    EXPECT_EQ(old.files[0], QDir::cleanPath(QString::fromStdString(Native(name(10)))).toStdString());
    EXPECT_DOUBLE_EQ(old.oldest, today - 10);
    EXPECT_DOUBLE_EQ(old.newest, today - 10);
    EXPECT_EQ(RemoveOldLocalData(old), 1);
    for (const double ago : {0.0, 2.0}) EXPECT_TRUE(Exists(name(ago))) << ago;
    EXPECT_TRUE(Exists(undated));
}

// Only .ini files whose first section is NUBIVANE, PARSOLIN or DEFAULT are listed. They appear
// upper-cased without extension, and SOMMER, already in the list, is not added again. GENERAL,
// empty and .txt files are skipped.
TEST_F(Helpers, ScanFavouritesListsSettingsFilesOnce) {
    ASSERT_TRUE(WriteFileBytes(Native("fav/sommer.ini"), "[NUBIVANE]\n"));
    ASSERT_TRUE(WriteFileBytes(Native("fav/Winter.INI"), "[PARSOLIN]\r\n"));
    ASSERT_TRUE(WriteFileBytes(Native("fav/alt.ini"), "[DEFAULT]\n"));
    ASSERT_TRUE(WriteFileBytes(Native("fav/plain.ini"), "[GENERAL]\n"));
    ASSERT_TRUE(WriteFileBytes(Native("fav/empty.ini"), ""));
    ASSERT_TRUE(WriteFileBytes(Native("fav/notes.txt"), "[NUBIVANE]\n"));
    std::vector<std::string> list{"SOMMER"};
    ScanFavourites(list);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<std::string>{"ALT", "SOMMER", "WINTER"}));
    // The scan also records the pattern it searched.
    EXPECT_EQ(Program().favourites, "FAV\\*.INI");
}

// The label is parsed back to within 1e-6 days; the parser also accepts a leading weekday, leading
// spaces and a trailing UTC, and rejects "-", empty text and garbage.
TEST_F(Helpers, TimeLabelAndBack) {
    const double t = EncodeDate(2024, 3, 15) + (12 * 60 + 34) / 1440.0;
    double back = 0;
    ASSERT_TRUE(TimeStampToDateTime(TimeLabelText(t), back)) << TimeLabelText(t);
    EXPECT_NEAR(back, t, 1e-6);
    struct {
        std::string text;
        bool ok;
        double t;
    } cases[] = {
        {"FRI 15.03.24 12:34", true, t},
        {"  15.03.24 12:34", true, t},
        {"15.03.24 12:34UTC", true, t},
        {"-", false, 0},
        {"", false, 0},
        {"garbage", false, 0},
    };
    for (const auto& c : cases) {
        // Out starts at -1 and is compared only when parsing succeeds.
        double out = -1;
        EXPECT_EQ(TimeStampToDateTime(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_NEAR(out, c.t, 1e-6) << c.text;
        }
    }
    // In climate mode the label for the given second argument is a month name.
    Settings().datamode = DataMode::Climate;
    EXPECT_EQ(TimeLabelText(t, 7), MonthName(7, 0, 0));
}

// A URL server is kept as it is. A relative or backslash-rooted server is joined to HomeDir with
// the upper-cased name, and an absolute POSIX one gets the name appended. With the last field 4, a
// run folder is added: 2024031412 for 14.03 at 12:00, or today's 00 hour when the time is zero.
TEST_F(Helpers, ForecastSourceDirectories) {
    struct {
        TForecastSource source;
        std::string dir;
    } cases[] = {
        {{"MOS", "https://Example.org/Fc/", "", 0, 0, 0, 0}, "https://Example.org/Fc/"},
        {{"mos", "Forecast", "", 0, 0, 0, 0}, HomeDir + "Forecast\\MOS\\"},
        {{"TLP", "\\Forecast\\", "", 0, 0, 0, 0}, HomeDir + "Forecast\\TLP\\"},
        {{"TLP", "/data/Fc/", "", 0, 0, 0, 0}, "/data/Fc/TLP\\"},
        {{"MOS", "fc", "", EncodeDate(2024, 3, 14) + 0.5, 0, 0, 4}, HomeDir + "fc\\MOS\\2024031412\\"},
        {{"MOS", "fc", "", 0, 0, 0, 4}, HomeDir + "fc\\MOS\\2024031500\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(ForecastSourceDir(c.source), c.dir) << c.source.server;

    // Once settings and hooks are installed, a source resolves to the configured surface forecast
    // directory, and the caption shows the model name with the step padded to three digits.
    InitSettingsUnit();
    InstallUpwardHooks();  // as the program does at start
    Program().surfaceForecast.server = "fc";
    EXPECT_EQ(ForecastSourceDir(ForecastSource{"fc", "", ""}), HomeDir + "fc\\MOS\\");
    EXPECT_EQ(ForecastSourceCaption(ForecastSource{}, 'M', 6), " DWD-Model Output Statistics T+006h");
}

// The thunderstorm alarm sounds while the [GENERAL] sound switch is on, and only then.
TEST_F(Helpers, ThunderstormAlarmFollowsTheSoundSwitch) {
    // A fake aplay on PATH lets the sound routine find a player, while the hook records the last
    // argument of each start instead of running anything.
    InitSettingsUnit();
    ASSERT_TRUE(WriteFileBytes(Native("WAV/ts.wav"), "RIFF"));
    // A player the sound routine finds on the path; its start is recorded, not run.
    nv::test::TempDir bin;
    const QString player = bin.path() + "/aplay";
    ASSERT_TRUE(WriteFileBytes(player.toStdString(), "#!/bin/sh\n"));
    ASSERT_TRUE(QFile::setPermissions(player, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + savedPath);
    std::vector<std::string> played;
    platform::DetachedStarterHook() = [&played](const std::string&, const std::vector<std::string>& args,
                                                const std::string&) {
        played.push_back(args.back());
        return true;
    };
    // ThunderstormAlarm returns "ts" either way; only the count of recorded starts follows the
    // sound switch.
    for (const bool on : {true, false}) {
        Program().sound = on;
        played.clear();
        EXPECT_EQ(ThunderstormAlarm(4), "ts");
        EXPECT_EQ(played.size(), on ? 1u : 0u) << on;
    }
    // The hook, PATH and sound switch are put back so that later tests see the defaults.
    platform::DetachedStarterHook() = nullptr;
    qputenv("PATH", savedPath);
    Program().sound = true;
}

TEST_F(Helpers, ReportAgeFilter) {
    const double now = EncodeDate(2024, 3, 15) + 12.5 / 24;
    struct {
        int fm35Age, fm12Age;
        bool predate, ignoreFuture;
        double date;
        bool in;
    } cases[] = {
        {999, 999, false, false, now - 400, true},
        {999, 999, false, false, now + 1.0 / 24, false},  // more than 30 minutes ahead
        {999, 999, true, false, now + 1.0 / 24, true},    // predate allows 2 hours
        {999, 999, false, true, now + 1.0 / 24, true},
        {-1, 999, false, false, now - 13.0 / 24, false},  // not today
        {-1, 999, false, false, now - 12.0 / 24, true},
        {6, 6, false, false, now - 6.0 / 24, true},
        {6, 6, false, false, now - 7.0 / 24, false},
    };
    // With age -1 only today counts: 13 h before 12:30 falls on the day before and is out, while
    // 12 h before is 00:30 today and is in. With 6 h, exactly 6 h back is in and 7 h is out.
    for (const auto& c : cases) {
        Program().fm35.do_not_decode_older_than = c.fm35Age;
        Program().fm12.do_not_decode_older_than = c.fm12Age;
        Program().fm35.predate = c.predate;
        EXPECT_EQ(IsTimeInPeriod(c.ignoreFuture, c.date), c.in) << c.fm35Age << " " << c.date - now;
    }
}

// DcbPathChanged reports a change once and then false until the name changes. The mode tests pair
// modes 1–2 and 3–4, and RecordDateText of a negative time is empty.
TEST_F(Helpers, SmallQueries) {
    Program().dcbCurrent = PathRecord("dcb\\2024\\03\\15\\2024031512.dcb");
    EXPECT_TRUE(DcbPathChanged());
    EXPECT_FALSE(DcbPathChanged());
    Program().dcbCurrent.name = "2024031513";
    EXPECT_TRUE(DcbPathChanged());
    for (int mode : {0, 1, 2, 3, 4, 5}) {
        Settings().datamode = DataMode(mode);
        EXPECT_EQ(IsDataMode12(), mode == 1 || mode == 2);
        EXPECT_EQ(IsDataMode34(), mode == 3 || mode == 4);
    }
    EXPECT_EQ(GetProductName(), "Nubivane");
    EXPECT_EQ(RecordDateText(EncodeDate(2024, 3, 15) + 0.5), "2024031512");
    EXPECT_EQ(RecordDateText(-1), "");
}

}  // namespace

// A forecast source named by its files alone is the configured source of those
// files, whichever other source has no server.
TEST_F(Helpers, ForecastSourceWithoutServerIsTheOneOfItsFiles) {
    // A source that names only its file pattern resolves to the configured source with that
    // pattern; one that names only a server resolves to the source with that server.
    TForecastSource& surface = Program().surfaceForecast;
    TForecastSource& upper = Program().upperAirForecast;
    surface.name = "MOS";
    surface.server = "\\fcs_server";
    surface.pattern = "fcs\\YYYYMMDDHH.mos";
    upper.name = "TLP";
    upper.server.clear();
    upper.pattern = "fct\\YYYYMMDDHH.tlp";
    ForecastSource source;
    source.pattern = surface.pattern;
    EXPECT_EQ(ConfiguredForecastSourceDir(source), ForecastSourceDir(surface));
    source.pattern = upper.pattern;
    EXPECT_EQ(ConfiguredForecastSourceDir(source), ForecastSourceDir(upper));
    ForecastSource byServer;
    byServer.server = surface.server;
    EXPECT_EQ(ConfiguredForecastSourceDir(byServer), ForecastSourceDir(surface));
}
