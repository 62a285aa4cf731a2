#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <map>

#include "archive/csvsettings.h"
#include "foundation/dcolor.h"
#include "foundation/dprint.h"
#include "foundation/meteor.h"
#include "foundation/shellsettings.h"
#include "foundation/dtimezone.h"
#include "settings_fixture.h"
#include "shell/termmodel.h"
#include "surface/mapdefs.h"
#include "test_support.h"

using namespace nv;
using nv::test::ReadFileBytes;
using nv::test::WriteFileBytes;

namespace {

class Ini : public nv::test::SettingsTest {
protected:
    std::string MainIni() const { return Native("nubivane.ini"); }
    void WriteMain(const std::string& text) { ASSERT_TRUE(WriteFileBytes(MainIni(), text)); }
    void LoadFile(const std::string& rel) {
        Program().ini = PathRecord(rel);
        LoadSettings();
    }
};

// Value that differs from the default, in the form the key reads.
std::string SampleFor(const std::string& section, const IniKeyRow& r) {
    static const std::map<std::string, std::string> special = {
        {"language", "English"},          {"[SYNOP]startkey", "1001 10001"}, {"climfiles", "20"},
        {"DCB_server", "Srv\\Mixed\\"},  {"TLP_server", "Srv\\Tlp\\"}, {"print_header", "Mixed Case Header"},  {"Icon_Color", "102030"},
        {"Font_Style", "[bold,italic]"},  {"Text_presentation", "ellipse"},
        {"diagram_type", "Stueve"},       {"wind", "numeric"},         {"heights", "feet"},
        {"wind_unit", "M"},               {"config", "C"},             {"write_mode", "append"},
        {"adjust_to_background_color", "off"},
    };
    if (auto it = special.find(section + r.key); it != special.end()) return it->second;
    if (auto it = special.find(r.key); it != special.end()) return it->second;
    switch (r.type) {
    case IniType::OnOff: return r.defaultValue == "on" ? "off" : "on";
    case IniType::Integer: return "42";
    case IniType::Real: return "12.5";
    case IniType::Colour: return "12AB34";
    case IniType::Path: return "Data\\Mixed\\" + r.key + ".Dat";
    default: return "Mixed Case " + r.key;
    }
}

TEST_F(Ini, EveryKeyHasItsDefault) {
    for (const IniSectionTable& section : IniSectionTables())
        for (const IniKeyRow& r : section.rows) EXPECT_EQ(r.value(Program()), r.defaultValue) << section.name << " " << r.key;

    // The defaults a new user starts with, written down apart from the key table,
    // so that a wrong default in the table or in SetDefaultSettings fails here.
    struct {
        const char *section, *key, *value;
    } documented[] = {
        {"[USER]", "master", "off"},
        {"[GENERAL]", "language", "Deutsch"}, {"[GENERAL]", "favourites", "FAV\\*.INI"},
        {"[GENERAL]", "autosave", "off"}, {"[GENERAL]", "exitsave", "off"}, {"[GENERAL]", "quitunconfirmed", "off"},
        {"[GENERAL]", "config", ""}, {"[GENERAL]", "progress", "on"}, {"[GENERAL]", "log_hours", "24"},
        {"[GENERAL]", "log_time", "1"},
        {"[STATIONS]", "WMO_file", "WMO\\STATIONS.WMO"}, {"[STATIONS]", "Length_of_Names", "30"},
        {"[STATIONS]", "Name_Index", "1"}, {"[STATIONS]", "name_affix", "on"},
        {"[STATIONS]", "list_decoded_obs", "off"}, {"[STATIONS]", "list_failed_obs", "off"},
        {"[STATIONS]", "list_nil_stations", "off"}, {"[STATIONS]", "sgr_file", ""},
        {"[NETWORK]", "file_locking", "0"}, {"[NETWORK]", "auto_update", "5"}, {"[NETWORK]", "ftp_max_mb", "512"},
        {"[NETWORK]", "DCB_server", ""},
        {"[NETWORK]", "TLP_server", ""}, {"[NETWORK]", "FCS_server", ""}, {"[NETWORK]", "FCT_server", ""},
        {"[MAPPRINT]", "Header", ""},
        {"[DIRECTORIES]", "DCB_file", "DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB"},
        {"[DIRECTORIES]", "FCS_file", "forecast\\MOS\\YYYYMMDDHH.dcb"},
        {"[DIRECTORIES]", "ICB_file", "ICN\\SMALL.ICB"}, {"[DIRECTORIES]", "IBM_file", "ICN\\WW.IBM"},
        {"[DIRECTORIES]", "CLB_file", "CLI\\KLIMA.CLB"},
        {"[DIRECTORIES]", "TLP_file", "TLP\\YYYY\\MM\\DD\\YYYYMMDDHH.TLP"},
        {"[DIRECTORIES]", "FCT_file", "forecast\\TLP\\YYYYMMDDHH.tlp"},
        {"[DIRECTORIES]", "obs_file", "OBS\\YYYYMMDDHH.OBS"}, {"[DIRECTORIES]", "tab_file", "TAB\\YYYYMMDDHH.TAB"},
        {"[DIRECTORIES]", "wlc_file", "WXT\\DEFAULT.WLC"}, {"[DIRECTORIES]", "wxt_file", "WXT\\WXDEU.WXT"},
        {"[SYNOP]", "startkey", "7005 10004"}, {"[SYNOP]", "datamode", "0"}, {"[SYNOP]", "marker_mode", "off"},
        {"[SYNOP]", "overlapping", "off"}, {"[SYNOP]", "relative_overlap", "0"},
        {"[SYNOP]", "show_items_with_wind_arrows", "off"}, {"[SYNOP]", "temp_preview_size", "100"},
        {"[SYNOP]", "diagram_size", "100"}, {"[SYNOP]", "Font_Name", "ms sans serif"}, {"[SYNOP]", "Font_Size", "8"},
        {"[SYNOP]", "Font_Style", "[bold]"}, {"[SYNOP]", "marker_size", "3"}, {"[SYNOP]", "waveSize", "3"},
        {"[SYNOP]", "temperature_plusminus", "on"}, {"[SYNOP]", "beaufort_plusminus", "off"},
        {"[SYNOP]", "ceiling_cover", "5"}, {"[SYNOP]", "gafor_class", "0"}, {"[SYNOP]", "wind_unit", "K"},
        {"[SYNOP]", "wind_ref", "6"}, {"[SYNOP]", "ssd_ref", "1"}, {"[SYNOP]", "gust_thresholt_25kt", "on"},
        {"[SYNOP]", "show_all_gusts", "on"}, {"[SYNOP]", "wind_arrows_if_gust_nil", "on"},
        {"[SYNOP]", "normalized_visiblity_tag", "off"}, {"[SYNOP]", "timestep", "6"},
        {"[SYNOP]", "timeseries_future", "3"}, {"[SYNOP]", "timeseries_past", "30"}, {"[SYNOP]", "timeseries_dir", "0"},
        {"[SYNOP]", "hitlist_map", "1000"}, {"[SYNOP]", "hitlist_table", "20"}, {"[SYNOP]", "metar_offset", "8"},
        {"[SYNOP]", "killdubs", "on"}, {"[SYNOP]", "priority_list", ""}, {"[SYNOP]", "print_header", ""},
        {"[TLOGP]", "startkey", "1002"}, {"[TLOGP]", "Font_Name", "ms sans serif"}, {"[TLOGP]", "Font_Size", "8"},
        {"[TLOGP]", "Font_Style", "[bold]"}, {"[TLOGP]", "profil", "1"},
        {"[FM12]", "do_not_decode_older_than", "999"}, {"[FM12]", "downloadtimestep", "3"},
        {"[FM12]", "downloadperiod", "6"}, {"[FM35]", "do_not_decode_older_than", "999"},
        {"[FM35]", "downloadtimestep", "3"}, {"[FM35]", "downloadperiod", "6"},
    };
    for (auto& d : documented) {
        const IniSectionTable* section = FindIniSection(d.section);
        ASSERT_NE(section, nullptr) << d.section;
        const auto row = std::find_if(section->rows.begin(), section->rows.end(),
                                      [&](const IniKeyRow& r) { return r.key == d.key; });
        ASSERT_NE(row, section->rows.end()) << d.section << " " << d.key;
        EXPECT_EQ(row->value(Program()), d.value) << d.section << " " << d.key;
    }
}

// Every key is read, written where it is written, and read back unchanged; keys that are
// never written return to their defaults.
TEST_F(Ini, EveryKeyRoundTrips) {
    std::vector<std::tuple<const IniKeyRow*, std::string, std::string>> expected;  // row, section, value
    for (const IniSectionTable& section : IniSectionTables()) {
        for (const IniKeyRow& r : section.rows) {
            const std::string sample = SampleFor(section.name, r);
            if (r.key == "IBM_file" || r.key == "CLB_file") {
                ASSERT_TRUE(WriteFileBytes(Native("data/mixed/" + r.key + ".dat"), "x"));
            }
            std::string key = r.key;
            LowerCaseDE(key);
            ASSERT_TRUE(ApplyIniKey(section, Program(), key, sample)) << r.key;
            const std::string want = sample;
            EXPECT_EQ(r.value(Program()), want) << section.name << " " << r.key;
            expected.emplace_back(&r, section.name, r.value(Program()));
        }
    }
    ASSERT_TRUE(SaveSettings());
    SetDefaultSettings();
    LoadSettings();
    for (const auto& [row, section, value] : expected) {
        if (row->write == IniWrite::Never) continue;
        EXPECT_EQ(row->value(Program()), value) << section << " " << row->key;
    }
    // Keys that are only read never appear in their section.
    const std::string text = ReadFileBytes(MainIni());
    for (const IniSectionTable& section : IniSectionTables()) {
        const std::size_t start = text.find(section.name + "\n");
        if (start == std::string::npos) continue;
        const std::string block = text.substr(start, text.find("\n\n", start) - start);
        for (const IniKeyRow& r : section.rows)
            if (r.write == IniWrite::Never) {
                EXPECT_EQ(block.find("\n" + r.key + "="), std::string::npos) << r.key;
            }
    }
}

// What the program does not write stays in the file it rewrites; what it writes is not doubled.
TEST_F(Ini, UnknownKeysAndSectionsSurviveASave) {
    WriteMain("[NUBIVANE]\nmaster=on\nexpert_switch=7\n\n[GENERAL]\nlanguage=Deutsch\nfuture key=1\n\n"
              "[MAP]\nunknown_map_key=1\n\n[NEWTOOL]\nA=1\nb = two\n\n[User]\nnote=x\n\n"
              "[EOI]\n[AFTER]\nx=1\n");
    LoadSettings();
    EXPECT_TRUE(MasterMode);
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        ASSERT_TRUE(SaveSettings());
        const std::string text = ReadFileBytes(MainIni());
        const struct {
            const char* text;
            std::size_t count;
        } expected[] = {
            {"[NUBIVANE]\nmaster=on\nexpert_switch=7\nnote=x\n", 1},  // [USER] is the header section
            {"\nfuture key=1\n", 1},
            {"\nlanguage=", 1},
            {"\n[NEWTOOL]\nA=1\nb = two\n\n[EOI]\n", 1},
            {"unknown_map_key", 0},  // the map section is its owner's
            {"[AFTER]", 0},          // nothing after the end mark is read
        };
        for (const auto& e : expected) {
            std::size_t n = 0;
            for (std::size_t p = text.find(e.text); p != std::string::npos; p = text.find(e.text, p + 1)) ++n;
            EXPECT_EQ(n, e.count) << e.text << "\n" << text;
        }
        const std::size_t general = text.find("[GENERAL]\n");
        EXPECT_LT(general, text.find("\nfuture key=1\n"));
        EXPECT_LT(text.find("\nfuture key=1\n"), text.find("\n\n", general)) << "inside its section";
    }
    SetDefaultSettings();
    LoadSettings();
    EXPECT_TRUE(MasterMode);
}

TEST_F(Ini, DefaultsWrittenReadBackUnchanged) {
    ASSERT_TRUE(SaveSettings());
    const std::string first = ReadFileBytes(MainIni());
    Settings().Font_Size = 99;
    LoadSettings();
    EXPECT_EQ(Settings().Font_Size, 8);
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(ReadFileBytes(MainIni()), first);
    // Section order of the full file.
    std::vector<std::string> order;
    for (std::size_t p = first.find('['); p != std::string::npos; p = first.find("\n[", p + 1)) {
        const std::size_t a = first[p] == '[' ? p : p + 1;
        order.push_back(first.substr(a, first.find(']', a) - a + 1));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"[NUBIVANE]", "[GENERAL]", "[STATIONS]", "[NETWORK]", "[MAPPRINT]",
                                               "[TEMPPRINT]", "[GRAFPRINT]", "[TEXTPRINT]", "[DIRECTORIES]", "[MAP]",
                                               "[SYNOP]", "[TLOGP]", "[EOI]"}));
}

TEST_F(Ini, SectionAndKeyDispatch) {
    WriteMain("[nubivane]\nmaster=ON\n"
              "REM Font_Size=20\n"
              "[SYNOP]\n"
              " Font_Size = 11\n"            // blanks around the key are dropped
              "relative_overlap_px=7\n"     // only the first 16 characters count
              "text_colour=102030\n"        // "colour" spelling
              "plain_text_color=405060\n"
              "arrow_border_color=708090\n" // not the border colour
              "Icon_Colour=variable\n"
              "unknown_key=5\n"
              "[UNKNOWN]\nfont_size=30\n"
              "[TLOGP]\ndiagram_colour=0000FF\ntemp1_color=00FF00\n"
              "[fm12]\nclimfiles=40\ndo_not_decode_older_than=99\nurl=http://Example.org/A\nurl=http://example.org/b\n"
              "[USER]\n"
              "[MAP]\nZoom=3\nCenter=Ab Cd\n"
              "[EOI]\n[SYNOP]\nfont_size=40\n");
    Settings().relative_overlap = 1;
    LoadSettings();
    const ProgramSettings& s = Program();
    EXPECT_TRUE(MasterMode);
    EXPECT_EQ(Settings().Font_Size, 11);
    EXPECT_EQ(Settings().relative_overlap, 7);
    EXPECT_EQ(s.textColour, (Rgb{0x10, 0x20, 0x30}));
    EXPECT_EQ(s.plainTextColour, (Rgb{0x40, 0x50, 0x60}));
    EXPECT_EQ(s.arrowBorderColour, (Rgb{0x70, 0x80, 0x90}));
    EXPECT_EQ(s.borderColour, (Rgb{0, 0, 0}));
    EXPECT_EQ(s.iconColor, -1);
    EXPECT_EQ(DiagramColor(0), (Rgb{0, 0, 255}));
    EXPECT_EQ(DiagramColor(2), (Rgb{0, 255, 0}));
    EXPECT_EQ(DiagramColor(1), (Rgb{255, 255, 0}));  // the default: apart from the red isotherms
    EXPECT_EQ(s.fm12.climfiles, 31);
    EXPECT_EQ(s.fm12.do_not_decode_older_than, 999);
    EXPECT_EQ(s.fm12.urls, (std::vector<std::string>{"http://Example.org/A", "http://example.org/b"}));
    // [MAP] goes to the map's reader and comes back from its writer.
    ASSERT_TRUE(SaveSettings());
    const std::string saved = ReadFileBytes(MainIni());
    EXPECT_NE(saved.find("\n[MAP]\nwindowtop="), std::string::npos) << saved;
    EXPECT_NE(saved.find("Icon_Color=variable\n"), std::string::npos);
}

// The language of a settings file, read before the rest (a batch run that cannot
// start says why in the home's language).
TEST_F(Ini, TheLanguageOfASettingsFileAlone) {
    const struct {
        const char* text;  // nullptr: no file
        int language;
    } cases[] = {
        {"[NUBIVANE]\n[GENERAL]\nlanguage=English\n[SYNOP]\nFont_Size=11\n", 2},
        {"[general]\r\n Language = Deutsch\r\n", 1},
        {"[SYNOP]\nlanguage=English\n[GENERAL]\nfavourites=FAV\\*.INI\n", 0},
        {"[GENERAL]\n[EOI]\nlanguage=English\n", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases) {
        QFile::remove(QString::fromStdString(MainIni()));
        if (c.text) WriteMain(c.text);
        EXPECT_EQ(SettingsFileLanguage(MainIniFile()), c.language) << (c.text ? c.text : "no file");
    }
}

TEST_F(Ini, NumbersThatDoNotConvert) {
    WriteMain("[SYNOP]\nrelative_overlap=x\ntimestep=abc\nmetar_offset=\ndiagram_size=9x\n"
              "marker_size=abc\nFont_Size=99999999999999999999\nwaveSize=-2147483648\n"
              "[GENERAL]\nlog_hours=1e9\n[TLOGP]\nupper_pressure=nan\nlower_pressure=1e400\n");
    Settings().relative_overlap = 5;
    Settings().metar_offset = 3;
    LoadSettings();
    EXPECT_EQ(Settings().relative_overlap, 5);  // kept on error
    EXPECT_DOUBLE_EQ(Settings().timestep, 6.0 / 144.0);
    EXPECT_EQ(Settings().metar_offset, 3);
    EXPECT_EQ(Settings().diagram_size, 100);
    EXPECT_EQ(Settings().marker_size, 0);  // others become 0
    EXPECT_EQ(Settings().Font_Size, 0);
    EXPECT_EQ(Settings().waveSize, -2147483647 - 1);
    EXPECT_EQ(Program().log_hours, 0);
    EXPECT_EQ(Settings().upper_pressure, 0.0);
    EXPECT_EQ(Settings().lower_pressure, 0.0);
    EXPECT_TRUE(SaveSettings());
}

TEST_F(Ini, GarbageAndTruncatedFilesLoadWithoutHarm) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) % 256);
    const std::string cases[] = {
        garbage,
        "[SYNOP]\nFont_Size=12\nmarker_si",  // cut in the middle of a key
        "[SYNOP]\r\nFont_Size=12\r\n[TLOGP",
        std::string("[SYNOP]\nFont_Size=12\n\0\0\0=\0", 26),
        "=\n==\n[]\n[\n]=\n",
    };
    for (const std::string& text : cases) {
        SetDefaultSettings();
        WriteMain(text);
        LoadSettings();
        if (text.find("Font_Size=12") != std::string::npos) {
            EXPECT_EQ(Settings().Font_Size, 12);
        }
        EXPECT_EQ(Settings().DCB_file, "DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB");
        EXPECT_TRUE(prompter_.messages.empty());
    }
}

// A path setting that begins with "\\" lies under the home directory: the file
// loads, its record names its folder there, the term's folder is found in
// it, and a save writes the setting back as it was written.
TEST_F(Ini, PathsBeginningWithABackslashLieUnderTheHome) {
    const struct {
        const char* line;
        const char* dir;
        const char* name;
        const char* ext;
    } cases[] = {
        {"DCB_file=\\DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB", "DCB\\YYYY\\MM\\DD\\", "YYYYMMDDHH", ".DCB"},
        {"DCB_file=\\x.dcb", "", "x", ".dcb"},
        {"DCB_file=\\DCB\\", "DCB\\", "", ""},
    };
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Native("dcb/1993/03/12"))));
    const TDateTime term = EncodeDate(1993, 3, 12) + 0.5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SetDefaultSettings();
        WriteMain(std::string("[DIRECTORIES]\n") + c.line + "\n");
        LoadSettings();
        const DateiName rec = PathRecord(Settings().DCB_file);
        EXPECT_EQ(rec, (DateiName{root_ + c.dir, c.name, c.ext}));
        ResolveDataPattern(DataMode::Synop, Settings().DCB_file, Settings().DCB_file, "", term, term);
        ResolveDataPattern(DataMode::SynopForecast, Settings().DCB_file, Settings().DCB_file, "x\\y.dcb", term, term);
        ASSERT_TRUE(SaveSettings());
        EXPECT_NE(ReadFileBytes(MainIni()).find(std::string(c.line) + "\n"), std::string::npos);
    }
    EXPECT_EQ(ResolveDataPattern(DataMode::Synop, "\\dcb\\YYYY\\MM\\DD\\YYYYMMDDHH.dcb", "", "", term, term),
              root_ + "dcb\\1993\\03\\12\\YYYYMMDDHH.dcb");
    EXPECT_TRUE(prompter_.messages.empty());
}

TEST_F(Ini, ValuesKeepTheirCase) {
    WriteMain("[NETWORK]\nDCB_server=\\\\Server\\Share\\DCB\\YYYY\\\nFCT_server=https://Example.ORG/Data\n"
              "[SYNOP]\nFont_Name=Arial Narrow\n[DIRECTORIES]\nTLP_file=Archiv\\yyyy\\mm\\dd\\yyyymmddhh.Tlp\n");
    LoadSettings();
    EXPECT_EQ(Settings().DCB_server, "\\\\Server\\Share\\DCB\\YYYY\\");
    EXPECT_EQ(Program().upperAirForecast.server, "https://Example.ORG/Data");
    EXPECT_EQ(Settings().Font_Name, "Arial Narrow");
    EXPECT_EQ(Program().TLP_file, "Archiv\\YYYY\\MM\\DD\\YYYYMMDDHH.Tlp");  // placeholders raised, rest as written
}

TEST_F(Ini, ConfigurationFilesHoldASubsetAndNeverMoveTheArchives) {
    Program().ini = PathRecord(HomeDir + "nubivane_b.ini");
    Program().autosave = true;
    Settings().Font_Size = 12;
    Settings().DCB_file = "Other\\YYYYMMDDHH.DCB";
    ASSERT_TRUE(SaveSettings());
    const std::string text = ReadFileBytes(Native("nubivane_b.ini"));
    for (const char* absent : {"[GENERAL]", "[STATIONS]", "[NETWORK]", "[MAPPRINT]", "[TEMPPRINT]", "[GRAFPRINT]", "[TEXTPRINT]"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    for (const char* present : {"[NUBIVANE]", "[DIRECTORIES]", "[SYNOP]", "[TLOGP]", "[EOI]"})
        EXPECT_NE(text.find(present), std::string::npos) << present;

    SetDefaultSettings();
    Program().autosave = false;
    Settings().Font_Size = 9;
    Program().ini = PathRecord(HomeDir + "NUBIVANE_B.INI");
    LoadSettings();
    EXPECT_FALSE(Program().autosave);  // not in the file: left as it was
    EXPECT_EQ(Settings().Font_Size, 12);
    EXPECT_EQ(Settings().DCB_file, "DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB");  // "_b": archives stay

    struct {
        std::string path;
        bool full;
    } cases[] = {
        {HomeDir + "NUBIVANE.INI", true},      {HomeDir + "nubivane.ini", true}, {HomeDir + "nubivane_a.ini", false},
        {HomeDir + "FAV\\Sommer.ini", true},   {HomeDir + "other.ini", false},
    };
    for (const auto& c : cases) {
        Program().ini = PathRecord(c.path);
        EXPECT_EQ(IsFullConfiguration(), c.full) << c.path;
    }
}

TEST_F(Ini, FavouriteIsSavedWithItsNameLine) {
    ASSERT_TRUE(WriteFileBytes(Native("fav/sommer.ini"), "[NUBIVANE]\n[SYNOP]\nFont_Size=14\n[EOI]\n"));
    LoadFile(HomeDir + "fav\\sommer.ini");
    EXPECT_TRUE(Program().favourite);
    EXPECT_EQ(Settings().Font_Size, 14);
    ASSERT_TRUE(SaveSettings());
    const std::string text = ReadFileBytes(Native("fav/sommer.ini"));
    EXPECT_EQ(text.rfind("[NUBIVANE]\nfavorit=sommer\n\n[GENERAL]", 0), 0u) << text;
}

// A settings file that the save creates is readable by its owner alone when
// it holds a password (the update server's, or one in a server address);
// without one it is made as any other file.
TEST_F(Ini, ANewSettingsFileWithAPasswordIsTheOwnersAlone) {
    struct Case {
        const char* what;
        std::string updatePassword, dcbServer;
        bool ownerOnly;
    };
    const Case cases[] = {
        {"update password", "geheim", "", true},
        {"password in a server address", "", "https://alice:geheim@data.example/_dcb/", true},
        {"user without password", "", "https://alice@data.example/_dcb/", false},
        {"no password", "", "Srv\\Dcb\\", false},
    };
    // What any new file of this process gets.
    ASSERT_TRUE(WriteFileBytes(Native("fav/plain.txt"), "x"));
    const QFile::Permissions plain = QFile::permissions(QString::fromStdString(Native("fav/plain.txt")));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program().update_password = c.updatePassword;
        Settings().DCB_server = c.dcbServer;
        const std::string name = "fav" + std::to_string(++n) + ".ini";
        Program().ini = PathRecord(HomeDir + "fav\\" + name);
        ASSERT_TRUE(SaveSettings());
        const QFile::Permissions p = QFile::permissions(QString::fromStdString(Native("fav/" + name)));
        const QFile::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadUser | QFileDevice::WriteUser;
        EXPECT_EQ(p, c.ownerOnly ? ownerOnly : plain);
    }
}

TEST_F(Ini, FailedSaveKeepsTheOldFileAndTellsTheUser) {
    WriteMain("[SYNOP]\nFont_Size=12\n");
    QFile::setPermissions(QString::fromStdString(MainIni()), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    Settings().Font_Size = 20;
    EXPECT_FALSE(SaveSettings());
    EXPECT_EQ(ReadFileBytes(MainIni()), "[SYNOP]\nFont_Size=12\n");
    ASSERT_EQ(prompter_.messages.size(), 1u);
    EXPECT_NE(prompter_.messages[0].find("nubivane.ini"), std::string::npos);

    // A directory that does not exist.
    Program().ini = PathRecord("/nonexistent-dir-for-test/x\\nubivane.ini");
    EXPECT_FALSE(SaveSettings());
    EXPECT_EQ(prompter_.messages.size(), 2u);
}

TEST_F(Ini, MissingFileInABatchRunKeepsTheDefaultsAndAsksNothing) {
    BatchKeyword = "SYNOP";
    Settings().Font_Size = 10;
    LoadSettings();
    EXPECT_EQ(Settings().Font_Size, 10);
    EXPECT_TRUE(prompter_.questions.empty());
    EXPECT_NE(ReadFileBytes(Native("log/nubivane.log")).find("nubivane.ini"), std::string::npos);
}

TEST_F(Ini, MissingFavouriteAsksAndLoadsTheChosenFileWithoutMovingHome) {
    ASSERT_TRUE(WriteFileBytes(Native("elsewhere/my.ini"), "[SYNOP]\nFont_Size=15\n"));
    prompter_.answers = {platform::Answer::No};
    prompter_.files = {Native("elsewhere/my.ini")};
    const std::string home = HomeDir;
    LoadFile(HomeDir + "fav\\gone.ini");
    EXPECT_EQ(prompter_.questions.size(), 1u);
    EXPECT_EQ(Settings().Font_Size, 15);
    EXPECT_EQ(HomeDir, home);
    EXPECT_EQ(platform::HomeDirectory(), root_);

    // Cancelled: the defaults stay.
    SetDefaultSettings();
    prompter_.answers = {platform::Answer::No};
    LoadFile(HomeDir + "fav\\gone.ini");
    EXPECT_EQ(Settings().Font_Size, 8);
}

TEST_F(Ini, PrintSectionsUseThePrintRecords) {
    WriteMain("[PRINTER]\norientation=landscape\nheader=Karte Nord\n[TEMPPRINT]\norientation=landscape\n"
              "[GRAFPRINT]\norientation=landscape\n");
    LoadSettings();
    EXPECT_EQ(Program().mapPrint.Orientation, 2);
    EXPECT_EQ(Program().mapPrintHeader, "Karte Nord");
    EXPECT_EQ(Program().tempPrint.Orientation, 2);
    EXPECT_EQ(GrafPrintSettings().Orientation, 2);
    GrafPrintSettings() = TPrintSettings{};
    InitPrintSettings(GrafPrintSettings(), 2);
}

}  // namespace

namespace {

TEST_F(Ini, HeaderSectionByProgramNameOrUser) {
    struct {
        std::string text;
        bool master;
    } cases[] = {
        {"[NUBIVANE]\nmaster=on\n", true}, {"[User]\nmaster=ON\n", true}, {"[USER]\nmaster = on\n", true},
        {"[OTHER]\nmaster=on\n", false},   {"[NUBIVANE]\nmaster=yes\n", false},
    };
    for (const auto& c : cases) {
        SetDefaultSettings();
        WriteMain(c.text);
        LoadSettings();
        EXPECT_EQ(MasterMode, c.master) << c.text;
    }
}

// The time zone is read on every way out of a load; the map list after a file was read.
TEST_F(Ini, LoadReadsTheTimeZoneOnEveryPathAndTheMapListAfterAFile) {
    const TTimeZone savedZone = GlobalTimeZone();
    const TBitmaps savedMaps = MapList();
    InitMapList(MapList());
    GlobalTimeZone().iniFile = Native("zone.ini");
    ASSERT_TRUE(WriteFileBytes(Native("zone.ini"), "[TIMEZONE]\nzone=3\n"));
    ASSERT_TRUE(WriteFileBytes(Native("map/map.cfg"), "Alps alps 5 15 48 44 0 10 800 600\n"));
    ASSERT_TRUE(WriteFileBytes(Native("map/alps.gif"), "x"));
    BatchKeyword = "SYNOP";
    LoadSettings();  // missing file
    EXPECT_EQ(TZOffsetHours(GlobalTimeZone()), 3);
    EXPECT_EQ(MapList().count(), 0);
    ASSERT_TRUE(WriteFileBytes(Native("zone.ini"), "[TIMEZONE]\nzone=5\n"));
    WriteMain("[CSV]\nSep=;\n");
    LoadSettings();
    EXPECT_EQ(TZOffsetHours(GlobalTimeZone()), 5);
    EXPECT_EQ(MapList().count(), 1);
    GlobalTimeZone() = savedZone;
    MapList() = savedMaps;
}

// The [CSV] section sets export columns and program-wide units, and is never written back.
TEST_F(Ini, CsvSectionIsReadButNotWritten) {
    ClimSettingsInit(XmlWriter());
    QDir().mkpath(QString::fromStdString(Native("WMO")));
    ASSERT_TRUE(WriteFileBytes(Native("WMO/TEST.SEL"), "10384\n10385\n"));
    WriteMain("[CSV]\nwind_unit=m/s\ndata=1101\nname_affix=ON\nname_length=12x\nname_index=x\n"
              "sel_file=WMO\\TEST.SEL\nfiles_by_station=on\nunknown=3\n");
    LoadSettings();
    EXPECT_EQ(UnitSettings().windUnit, 'M');
    const auto& cols = XmlWriter().dataColumns;
    EXPECT_TRUE(cols[0] && cols[1] && !cols[2] && cols[3]);
    for (std::size_t i = 4; i < cols.size(); ++i) EXPECT_FALSE(cols[i]) << i;
    EXPECT_TRUE(Settings().name_affix);
    EXPECT_EQ(Settings().Length_of_Names, 12);
    EXPECT_EQ(Settings().Name_Index, 0);
    EXPECT_TRUE(XmlWriter().filesByStation);
    EXPECT_EQ(XmlWriter().selection.ids, (std::vector<std::string>{"10384", "10385"}));
    ASSERT_TRUE(SaveSettings());
    const std::string written = ReadFileBytes(MainIni());
    EXPECT_NE(written.find("[DIRECTORIES]"), std::string::npos);
    EXPECT_EQ(Upper(written).find("[CSV]"), std::string::npos);
    EXPECT_EQ(written.find("files_by_station"), std::string::npos);
    ClimSettingsInit(XmlWriter());
}

TEST_F(Ini, ArchivePatternQuestionOnSave) {
    // The current file was taken from the pattern: no question.
    WriteMain("[DIRECTORIES]\nDCB_file=DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB\n");
    LoadSettings();
    ASSERT_FALSE(Program().dcbCurrent.name.empty());
    ASSERT_TRUE(SaveSettings());
    EXPECT_TRUE(prompter_.questions.empty());

    // A file opened elsewhere: the user decides which pattern is written.
    struct {
        platform::Answer answer;
        std::string written;
    } cases[] = {
        {platform::Answer::No, "DCB_file=DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB\n"},
        {platform::Answer::Yes, "DCB_file=other\\YYYY\\MM\\DD\\YYYYMMDDHH.dcb\n"},
    };
    for (const auto& c : cases) {
        Settings().DCB_file = "DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB";
        Program().dcbCurrent = PathRecord("other\\2024\\03\\15\\2024031512.dcb");
        prompter_.answers = {c.answer};
        prompter_.questions.clear();
        ASSERT_TRUE(SaveSettings());
        EXPECT_EQ(prompter_.questions.size(), 1u);
        EXPECT_NE(ReadFileBytes(MainIni()).find(c.written), std::string::npos) << c.written;
    }
}

}  // namespace
