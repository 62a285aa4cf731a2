// The sounding driver's merge command on the demo file with one word
// changed: what it prints and its exit status.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <string>

#include "support/test_support.h"

namespace {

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
        {"850 1397.0 17.0 x12.5", 0, ": line 14 : unreadable word \"x12.5\" kept as a missing value\n", true},
        {"85O 1397.0 17.0 12.5", 1, ": 1 unreadable level lines, left as it is\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/1993050400.tlp";
        std::string file = demo;
        file.replace(file.find(line850), line850.size(), c.line);
        ASSERT_TRUE(nv::test::WriteQuietFile(path, file));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NUBIVANE_HOME", QString(NUBIVANE_BINARY_DIR) + "/lang");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QString(NUBIVANE_BINARY_DIR) + "/tools/sounding/nubivane_sounding",
                {"dedup", QString::fromStdString(path)});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), c.status);
        const std::string out = p.readAllStandardOutput().toStdString();
        EXPECT_NE(out.find(c.printed), std::string::npos) << out;
        if (!c.rewritten) EXPECT_EQ(nv::test::ReadFileBytes(path), file);
        else EXPECT_EQ(nv::test::ReadFileBytes(path).find("x12.5"), std::string::npos);
    }
}

}  // namespace
