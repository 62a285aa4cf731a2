// The real program's map batch in a home directory that does not exist yet:
// it takes the language tables installed beside the program (and keeps a copy),
// so every line it logs is a text, never the placeholder "nil"; a packed data
// file that cannot be unpacked is named with the reason.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <string>

#include "shell/batch.h"
#include "test_support.h"

namespace {

class NewHomeBatch : public ::testing::Test {
protected:
    int Run(const QStringList& args) {
        QString text;
        const int status = nv::test::RunProgram(home, args, &text);
        err = text.toStdString();
        return status;
    }
    std::string Logs() const {
        return nv::test::ReadFileBytes((home + "/log/nubivane_batch.log").toStdString()) +
               nv::test::ReadFileBytes((home + "/log/nubivane.log").toStdString());
    }
    nv::test::TempDir tmp;
    const QString home = tmp.path() + "/not/yet";
    std::string err;
};

}  // namespace

TEST_F(NewHomeBatch, TextsComeFromTheInstalledTablesAndAPackedFileSaysWhyItCannotBeRead) {
    const QStringList args = {"-X", "synop", "-K", "4011", "-T", "199303121200", "-P", "GIF", "-D", "t"};
    EXPECT_EQ(Run(args), nv::kBatchFailed);
    for (const char* f : {"NUBIVANE.De1", "NUBIVANE.De2", "NUBIVANE.En1", "NUBIVANE.En2"})
        EXPECT_TRUE(QFile::exists(home + "/" + f)) << f << " not copied into the new home";
    const std::string logs = Logs();
    EXPECT_EQ(logs.find("  nil"), std::string::npos) << logs;  // the placeholder after a time stamp
    // Text 1788 of the German table, the language of a home without settings.
    EXPECT_NE(logs.find("Kein Icon-Satz geladen: ICN\\SMALL.ICB"), std::string::npos) << logs;
    EXPECT_NE(logs.find("no data file for 12.03.93 12:00"), std::string::npos) << logs;
    EXPECT_EQ(err.find("language tables"), std::string::npos) << err;

    // The term's file only as a packed twin that is no gzip file.
    ASSERT_TRUE(nv::test::WriteFileBytes((home + "/dcb/1993/03/12/1993031212.dcb.gz").toStdString(), "no gzip\n"));
    EXPECT_EQ(Run(args), nv::kBatchFailed);
    const std::string batchLog = nv::test::ReadFileBytes((home + "/log/nubivane_batch.log").toStdString());
    EXPECT_NE(batchLog.find("the data file for 12.03.93 12:00 cannot be unpacked: "), std::string::npos) << batchLog;
    EXPECT_NE(batchLog.find("1993031212.dcb.gz is no gzip file"), std::string::npos) << batchLog;
}
