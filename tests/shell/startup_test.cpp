/*
 * Tests how the startup code reads the command line: which settings file is loaded, how batch
 * switches fill program and settings paths, when a language number counts, and which switches the
 * first map show takes. Each case first sets its parameters with SetProgramParameters, and the
 * settings cases also call SetDefaultSettings, so nothing read in one case can pass for a result
 * of the next. The SettingsTest fixture supplies the home directory, the paths the tests check
 * against, and a prompter that plays back scripted answers and records each question asked.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <QFile>

#include "foundation/dtime.h"
#include "foundation/shellsettings.h"
#include "shell/configs.h"
#include "settings_fixture.h"
#include "test_support.h"

using namespace nv;
using nv::test::ReadFileBytes;
using nv::test::WriteFileBytes;

namespace {

class Startup : public nv::test::SettingsTest {};

TEST_F(Startup, SettingsFileSwitches) {
    // Each file gives a different Font_Size (10, 11, 12), so the font size shows which file was
    // read; only the main file sets marker_size.
    ASSERT_TRUE(WriteFileBytes(Native("nubivane.ini"), "[SYNOP]\nFont_Size=10\nmarker_size=5\n"));
    ASSERT_TRUE(WriteFileBytes(Native("other/own.ini"), "[SYNOP]\nFont_Size=11\n"));
    ASSERT_TRUE(WriteFileBytes(Native("fav/sommer.ini"), "[NUBIVANE]\n[SYNOP]\nFont_Size=12\n"));
    struct {
        std::vector<std::string> params;
        int fontSize;
        // The marker size tells read-over from read-instead: the "-c" file leaves the default 3,
        // while both favourite cases keep the main file's 5, so a favourite is read on top of the
        // main file.
        int markerSize;
    } cases[] = {
        {{}, 10, 5},
        {{"-c", HomeDir + "other\\own.ini"}, 11, 3},
        {{"-F", "Sommer.INI"}, 12, 5},            // a bare favourite name lies under "fav\"
        {{"-f", HomeDir + "fav\\sommer"}, 12, 5},  // with its own directory
    };
    for (const auto& c : cases) {
        // Defaults again before every case, so a value from the previous case's file cannot make a
        // later case look read.
        SetDefaultSettings();
        SetProgramParameters(c.params);
        LoadStartupSettings();
        EXPECT_EQ(Settings().Font_Size, c.fontSize) << testing::PrintToString(c.params);
        EXPECT_EQ(Settings().marker_size, c.markerSize) << testing::PrintToString(c.params);
    }
    // After a favourite it stays the settings file: its settings go into the main
    // file only once the user agrees.
    EXPECT_EQ(platform::ResolvePath(IniFilePath(Program().ini)), Native("fav/sommer.ini"));
    // Changing a value and answering Yes to the single question must write 13 into the main file
    // and leave the favourite byte for byte as written above.
    Settings().Font_Size = 13;
    prompter_.answers = {platform::Answer::Yes};
    ASSERT_TRUE(SaveINI(0, {}));
    EXPECT_EQ(prompter_.questions.size(), 1u);
    EXPECT_NE(ReadFileBytes(Native("nubivane.ini")).find("Font_Size=13"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(Native("fav/sommer.ini")), "[NUBIVANE]\n[SYNOP]\nFont_Size=12\n");

    // A settings file named on the command line that is not there (a typo) is
    // named back for the caller to end the run; nothing of it is made.
    const struct {
        std::vector<std::string> params;
        std::string missing;
    } typos[] = {
        {{"-C", "NewName.ini"}, Native("NewName.ini")},
        {{"-F", "Txeas"}, Native("fav/Txeas.ini")},  // named as typed
        {{"-c", HomeDir + "other\\Own.ini", "-F", "Txeas"}, Native("fav/Txeas.ini")},  // "C" found in any case
    };
    // No reset between these cases: each must report NotRead, name back the path it sought, and
    // leave the current settings file on some other path.
    for (const auto& t : typos) {
        SetProgramParameters(t.params);
        const SettingsRead r = LoadStartupSettings();
        EXPECT_EQ(r.outcome, SettingsRead::Outcome::NotRead) << testing::PrintToString(t.params);
        EXPECT_EQ(r.file, t.missing) << testing::PrintToString(t.params);
        EXPECT_NE(platform::ResolvePath(IniFilePath(Program().ini)), t.missing);
    }
    // The missing name is only reported; no empty file is made under it.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Native("NewName.ini"))));
}

// The keyword decides where the "-i" and "-o" values go: FM35 sets the TAB file, FM12 sets the OBS
// and WMO files, TLOGPD sets the batch job file. An empty expected value means the dated default
// path is kept.
TEST_F(Startup, BatchSwitches) {
    struct {
        std::vector<std::string> params;
        std::string batch, input, tab, obs, wmo, job, tlp, dcb;
        bool series;
    } cases[] = {
        {{"-x", "fm35", "-i", "in\\Temp.TXT", "-O", "Out\\X.TLP"}, "FM35", "in\\Temp.TXT", "in\\Temp.TXT", "", "", "",
         "Out\\X.TLP", "", false},
        {{"-X", "Fm12", "-I", "list.WMO", "-o", "arch\\YYYYMMDDHH.dcb", "-B"}, "FM12", "list.WMO", "", "list.WMO",
         "list.WMO", "", "", "arch\\YYYYMMDDHH.dcb", true},
        {{"-X", "tlogpd", "-I", "jobs.prm", "-O", "out.txt"}, "TLOGPD", "jobs.prm", "", "", "", "jobs.prm", "", "", false},
        {{"-X", "tlogp"}, "TLOGP", "", "", "", "", "", "", "", false},
        {{"-I", "x.wmo", "-O", "y.tlp", "-b"}, "", "", "", "", "", "", "", "", true},  // without "X" nothing
        {{"-X"}, "", "", "", "", "", "", "", "", false},                           // a missing value
    };
    for (const auto& c : cases) {
        SetDefaultSettings();
        SetProgramParameters(c.params);
        // A stale input file, so an empty expectation proves the load clears it rather than
        // keeping it.
        BatchInputFile() = "left over";
        LoadStartupSettings();
        const std::string what = testing::PrintToString(c.params);
        // The keyword comes back in capitals: "fm35" gives "FM35", "tlogpd" gives "TLOGPD".
        EXPECT_EQ(BatchKeyword, c.batch) << what;
        EXPECT_EQ(BatchInputFile(), c.input) << what;
        EXPECT_EQ(Program().tab_file, c.tab.empty() ? "TAB\\YYYYMMDDHH.TAB" : c.tab) << what;
        EXPECT_EQ(Program().obs_file, c.obs.empty() ? "OBS\\YYYYMMDDHH.OBS" : c.obs) << what;
        EXPECT_EQ(Settings().WMO_file, c.wmo.empty() ? "WMO\\STATIONS.WMO" : c.wmo) << what;
        EXPECT_EQ(Program().batchJobFile, c.job) << what;
        EXPECT_EQ(Program().TLP_file, c.tlp.empty() ? "TLP\\YYYY\\MM\\DD\\YYYYMMDDHH.TLP" : c.tlp) << what;
        EXPECT_EQ(Settings().DCB_file, c.dcb.empty() ? "DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB" : c.dcb) << what;
        // "-b" sets the report series even without "-X", as the fifth case shows.
        EXPECT_EQ(Program().reportSeries, c.series) << what;
    }
    // The settings file was missing in each batch run: nothing was asked.
    EXPECT_TRUE(prompter_.questions.empty());
}

// "-L 2" counts only as the first switch; after "-B", or with the number 99, the language stays 1.
TEST_F(Startup, LanguageNumberOnlyAsTheFirstSwitch) {
    SetProgramParameters({"-L", "2"});
    LoadStartupSettings();
    EXPECT_EQ(Program().language, 2);
    SetDefaultSettings();
    SetProgramParameters({"-B", "-L", "2"});
    LoadStartupSettings();
    EXPECT_EQ(Program().language, 1);
    SetProgramParameters({"-L", "99"});
    LoadStartupSettings();
    EXPECT_EQ(Program().language, 1);
}

TEST_F(Startup, FirstShowSwitches) {
    // A fixed "now", 15 March 2024 at 12:30, so the relative terms below give fixed dates.
    const double now = EncodeDate(2024, 3, 15) + 12.5 / 24;
    using HiLo = FirstShowSwitches::HiLo;
    {
        SetProgramParameters({"-help"});
        EXPECT_TRUE(ParseFirstShowSwitches(now).showHelp);
        SetProgramParameters({"-Doc"});
        EXPECT_TRUE(ParseFirstShowSwitches(now).showHelp);
        SetProgramParameters({});
        const FirstShowSwitches none = ParseFirstShowSwitches(now);
        EXPECT_FALSE(none.showHelp);
        EXPECT_FALSE(none.surfaceCode || none.upperAirCode || none.climateCode || none.fontSize || none.language);
        EXPECT_FALSE(none.termGiven);
    }
    // A code of 9001 or 9002 takes a precipitation period after the slash; 6 and 24 are taken,
    // while "x", "5" and an empty text land in badPrecipPeriod. For 4011 the text after the slash
    // is neither used nor reported. 850 counts as upper air and 10004 as climate; "abc" or a
    // missing value sets no code.
    struct KCase {
        std::vector<std::string> params;
        std::optional<int> surface, upper, climate, period;
        HiLo hilo;
        std::optional<std::string> badPeriod = {};  // told, the setting kept
    } kcases[] = {
        {{"-K", "9002/6"}, 9002, {}, {}, 6, HiLo::None},
        {{"-K", "9001/24"}, 9001, {}, {}, 24, HiLo::None},
        {{"-K", "9001/x"}, 9001, {}, {}, {}, HiLo::None, "x"},
        {{"-K", "9002/5"}, 9002, {}, {}, {}, HiLo::None, "5"},
        {{"-K", "9001/"}, 9001, {}, {}, {}, HiLo::None, ""},
        {{"-K", "4011/x"}, 4011, {}, {}, {}, HiLo::None},
        {{"-k", "5001", "-H", "high"}, 5001, {}, {}, {}, HiLo::Hi},
        {{"-K", "5001", "-h", "lows"}, 5001, {}, {}, {}, HiLo::Lo},
        {{"-K", "850"}, {}, 850, {}, {}, HiLo::None},
        {{"-K", "10004"}, {}, {}, 10004, {}, HiLo::None},
        {{"-K", "abc"}, {}, {}, {}, {}, HiLo::None},
        {{"-K"}, {}, {}, {}, {}, HiLo::None},
    };
    for (const auto& c : kcases) {
        SetProgramParameters(c.params);
        const FirstShowSwitches f = ParseFirstShowSwitches(now);
        const std::string what = testing::PrintToString(c.params);
        EXPECT_EQ(f.surfaceCode, c.surface) << what;
        EXPECT_EQ(f.upperAirCode, c.upper) << what;
        EXPECT_EQ(f.climateCode, c.climate) << what;
        EXPECT_EQ(f.precipPeriod, c.period) << what;
        EXPECT_EQ(f.badPrecipPeriod, c.badPeriod) << what;
        EXPECT_EQ(f.hiLo, c.hilo) << what;
    }

    // Many switches at once: "-few" after "-all" turns overlap off, "-icon large" gives 2, and "-l
    // e" gives language 2.
    SetProgramParameters({"-all", "10", "-few", "10", "-FONT", "12", "-icon", "large", "-w", "yes", "-l", "e",
                          "-s", "wmo\\Nord.sel", "-map", "Europa.bln", "-c", "x.ini"});
    FirstShowSwitches f = ParseFirstShowSwitches(now);
    EXPECT_EQ(f.spacing, 10);
    EXPECT_EQ(f.overlap, false);  // "few" wins
    EXPECT_EQ(f.fontSize, 12);
    EXPECT_EQ(f.iconSize, 2);
    EXPECT_EQ(f.windArrows, true);
    EXPECT_EQ(f.language, 2);
    EXPECT_EQ(f.selectionFile, "wmo\\Nord.sel");
    EXPECT_EQ(f.mapFile, "Europa.bln");
    EXPECT_EQ(f.iniFile, "x.ini");

    // Values that fail: "-all x" gives spacing 0, "-font big" leaves the font size unset, and "-W
    // n" turns wind arrows off.
    SetProgramParameters({"-all", "x", "-font", "big", "-icon", "1", "-W", "n", "-L", "2"});
    f = ParseFirstShowSwitches(now);
    EXPECT_EQ(f.spacing, 0);  // a failed number counts as 0
    EXPECT_EQ(f.overlap, true);
    EXPECT_FALSE(f.fontSize);
    EXPECT_EQ(f.iconSize, 1);
    EXPECT_EQ(f.windArrows, false);
    EXPECT_EQ(f.language, 1);  // a language number ends in German here

    // From the fixed "now": GG06 gives 06 UTC on the 14th, hh1230 gives 12:30 on the 15th, VV00
    // gives 00 UTC on the 13th, and twelve digits give a full date. Zeros and garbage give 0, yet
    // the term still counts as given.
    struct TCase {
        std::string value;
        double term;
    } tcases[] = {
        {"GG06", EncodeDate(2024, 3, 14) + 6.0 / 24},
        {"hh1230", EncodeDate(2024, 3, 15) + 12.5 / 24},
        {"VV00", EncodeDate(2024, 3, 13)},
        {"202402291800", EncodeDate(2024, 2, 29) + 18.0 / 24},
        {"000000000000", 0.0},
        {"garbage", 0.0},
    };
    for (const auto& c : tcases) {
        SetProgramParameters({"-T", c.value});
        f = ParseFirstShowSwitches(now);
        EXPECT_TRUE(f.termGiven);
        EXPECT_NEAR(f.term, c.term, 1e-7) << c.value;
    }

    // A non-empty batch keyword makes the first show a map batch.
    BatchKeyword = "SYNOP";
    EXPECT_TRUE(ParseFirstShowSwitches(now).mapBatch);
}

}  // namespace
