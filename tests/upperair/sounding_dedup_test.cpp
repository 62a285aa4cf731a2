// The sounding driver's merge command on the demo file with one word
// changed: what it prints (in German, the home's language, as UTF-8 on the
// terminal) and its exit status.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <string>

#include "support/test_support.h"

namespace {

// Runs "nubivane_sounding dedup path": the exit status, what it printed in out.
int Dedup(const std::string& path, std::string& out) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NUBIVANE_HOME", QString(NUBIVANE_BINARY_DIR) + "/lang");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QString(NUBIVANE_BINARY_DIR) + "/tools/sounding/nubivane_sounding", {"dedup", QString::fromStdString(path)});
    if (!p.waitForFinished(60000)) return -1;
    out = p.readAllStandardOutput().toStdString();
    return p.exitCode();
}

TEST(SoundingDedupCommand, ExitStatusAndLogSayWhatWasDone) {
    const std::string demo =
        nv::test::ReadFileBytes(std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/05/04/1993050400.tlp");
    const std::string line850 = "850 1397.0 17.0 12.5";
    ASSERT_NE(demo.find(line850), std::string::npos);
    struct Case {
        const char* line;
        int status;
        const char* printed;
        bool rewritten;
    };
    const Case cases[] = {
        {"850 1397.0 17.0 12.5", 0, "1993050400.tlp : 1 TEMPs\n", true},
        {"850 1397.0 17.0 x12.5", 0, ": Zeile 14 : unlesbares Wort \"x12.5\" als fehlender Wert behalten\n", true},
        {"85O 1397.0 17.0 12.5", 1, ": 1 unlesbare Flächenzeilen, unverändert gelassen\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        nv::test::TempDir dir;
        const std::string path = dir.path().toStdString() + "/1993050400.tlp";
        std::string file = demo;
        file.replace(file.find(line850), line850.size(), c.line);
        ASSERT_TRUE(nv::test::WriteQuietFile(path, file));
        std::string out;
        EXPECT_EQ(Dedup(path, out), c.status);
        EXPECT_NE(out.find(c.printed), std::string::npos) << out;
        if (!c.rewritten) EXPECT_EQ(nv::test::ReadFileBytes(path), file);
        else EXPECT_EQ(nv::test::ReadFileBytes(path).find("x12.5"), std::string::npos);
        // A second call at once finds the file merged and leaves it as it is.
        const std::string merged = nv::test::ReadFileBytes(path);
        EXPECT_EQ(Dedup(path, out), c.status) << out;
        EXPECT_EQ(nv::test::ReadFileBytes(path), merged);
    }
    // A folder in the file's place is no TEMP file.
    nv::test::TempDir dir;
    const std::string folder = dir.path().toStdString() + "/1993050400.tlp";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    std::string out;
    EXPECT_EQ(Dedup(folder, out), 1);
    EXPECT_NE(out.find("1993050400.tlp : nicht lesbar (ein Ordner, keine Datei)"), std::string::npos) << out;
}

// A sounding held twice, one level at 904.5 hPa: the merged file keeps the
// value as written (the reader takes 904 hPa before and after, never 905), and
// the German line reaches the terminal in UTF-8.
TEST(SoundingDedupCommand, MergeKeepsEachValueAsWritten) {
    std::string demo =
        nv::test::ReadFileBytes(std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/05/04/1993050400.tlp");
    const std::string line899 = "899 914.0 18.4 16.9", half = "904.5 864.0 18.6 17.0";
    ASSERT_NE(demo.find(line899), std::string::npos);
    demo.replace(demo.find(line899), line899.size(), half);
    nv::test::TempDir dir;
    const std::string once = dir.path().toStdString() + "/once.tlp", twice = dir.path().toStdString() + "/1993050400.tlp";
    ASSERT_TRUE(nv::test::WriteQuietFile(once, demo));
    ASSERT_TRUE(nv::test::WriteQuietFile(twice, demo + demo));
    const auto levels = [](const std::string& path) {
        std::string out;
        EXPECT_EQ(nv::test::RunBuiltProgram("tools/sounding/nubivane_sounding", QString(NUBIVANE_BINARY_DIR) + "/lang",
                                            {"levels", QString::fromStdString(path), "72357"}, &out),
                  0);
        return out;
    };
    const std::string before = levels(once);
    EXPECT_NE(before.find("level.4=904 "), std::string::npos) << before;
    std::string out;
    EXPECT_EQ(Dedup(twice, out), 0);
    EXPECT_NE(out.find("1993050400.tlp : 1 TEMPs (1 eingefügt/gelöscht)\n"), std::string::npos) << out;
    EXPECT_NE(nv::test::ReadFileBytes(twice).find("\r\n" + half + "\r\n"), std::string::npos);
    EXPECT_EQ(levels(twice), before);
}

// A sounding held twice whose copies differ at 850 hPa: the merged file keeps
// the level that fits its neighbours (a mistyped height or temperature, which
// the reader drops, gives way to the other copy's level, and fills in nothing);
// of two levels that both fit, the first copy's, as before.
TEST(SoundingDedupCommand, ALevelContradictingItsNeighboursGivesWayToTheOtherCopys) {
    const std::string demo =
        nv::test::ReadFileBytes(std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/05/04/1993050400.tlp");
    const std::string good = "850 1397.0 17.0 12.5", height = "850 14570.0 17.0 12.5", spike = "850 1397.0 27.0 12.5",
                      noHeight = "850 / 17.0 12.5", amended = "850 1397.0 17.0 11.5";
    ASSERT_NE(demo.find(good), std::string::npos);
    const auto with = [&](const std::string& line) {
        std::string s = demo;
        return s.replace(s.find(good), good.size(), line);
    };
    const std::string replaced = " 1 Flächen, die ihren Nachbarn widersprachen, durch die Fläche gleichen Drucks einer "
                                 "anderen Ausgabe ersetzt\n";
    const struct {
        std::string first, second, kept;
        bool replacedSaid;
    } cases[] = {
        {height, good, good, true},
        {spike, good, good, true},
        {good, height, good, false},
        {noHeight, height, noHeight, false},  // the mistyped height does not fill the missing one
        {amended, good, amended, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + " then " + c.second);
        nv::test::TempDir dir;
        const std::string path = dir.path().toStdString() + "/1993050400.tlp";
        ASSERT_TRUE(nv::test::WriteQuietFile(path, with(c.first) + with(c.second)));
        std::string out;
        EXPECT_EQ(Dedup(path, out), 0);
        EXPECT_NE(out.find("1993050400.tlp : 1 TEMPs (1 eingefügt/gelöscht)\n"), std::string::npos) << out;
        EXPECT_EQ(out.find(replaced) != std::string::npos, c.replacedSaid) << out;
        const std::string merged = nv::test::ReadFileBytes(path);
        EXPECT_NE(merged.find("\r\n" + c.kept + "\r\n"), std::string::npos) << merged;
        int lines850 = 0;  // the temperature level and the wind level
        for (std::size_t at = 0; (at = merged.find("\r\n850 ", at)) != std::string::npos; ++at) ++lines850;
        EXPECT_EQ(lines850, 2) << merged;
    }
}

// Files the merge must leave as they are: none holds a sounding, or the last
// sounding is still being written (no "9999" line yet): that one stays as it
// is, also when the soundings before it are merged.
TEST(SoundingDedupCommand, NoSoundingIsNoMergeAndAnUnfinishedLastOneStays) {
    const std::string demo =
        nv::test::ReadFileBytes(std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/05/04/1993050400.tlp");
    std::string garbage;
    for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 7919 + 7) % 253);
    const std::string unfinished = "Temp 72357 04.05.93 06 UTC NORMAN\r\n0000\r\n 35.18  -97.44  357 199305040600\r\n"
                                   "ELEV 1171ft CLOUDS NIL\r\n1111\r\n1000 100.0 15.0 10.0\r\n850 14";
    struct Case {
        const char* what;
        std::string file;
        int status;
        const char* printed;
    };
    const Case cases[] = {
        {"empty", "", 1, ": kein TEMP gelesen, unverändert gelassen\n"},
        {"garbage", garbage, 1, ": kein TEMP gelesen, unverändert gelassen\n"},
        {"only an unfinished sounding", unfinished, 1, ": kein TEMP gelesen, unverändert gelassen\n"},
        {"an unfinished last sounding", demo + unfinished, 0, "1993050400.tlp : 1 TEMPs\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nv::test::TempDir dir;
        const std::string path = dir.path().toStdString() + "/1993050400.tlp";
        ASSERT_TRUE(nv::test::WriteQuietFile(path, c.file));
        std::string out;
        EXPECT_EQ(Dedup(path, out), c.status);
        EXPECT_NE(out.find(c.printed), std::string::npos) << out;
        const std::string after = nv::test::ReadFileBytes(path);
        if (c.status != 0) {
            EXPECT_EQ(after, c.file);
        } else {
            ASSERT_GE(after.size(), unfinished.size());
            EXPECT_EQ(after.substr(after.size() - unfinished.size()), unfinished);  // as it was, no end added
            EXPECT_EQ(after.find("Temp 72357 04.05.93 06"), after.size() - unfinished.size());
        }
    }
}

}  // namespace
