// The real program's batch runs of one term beside a decoder that appends to
// the term's DCB file without any lock, with the sample home's settings
// (lock files off, duplicates removed on display).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "shell/batch.h"
#include "test_support.h"

namespace {

// A DCB file is a 5-byte header followed by 187-byte records; the final check relies on both sizes
// to split the file into whole records.
constexpr int kHeader = 5;
constexpr int kRecord = 187;

// NUBIVANE_SOAK_RECORDS and NUBIVANE_SOAK_PAUSE_US make a longer run by hand.
int EnvInt(const char* name, int fallback) {
    // Falls back unless atoi gives a positive value, so unset, zero, negative or non-numeric text
    // such as "abc" (atoi 0) uses the fallback.
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

TEST(OutsideDecoder, BatchRunsOfATermLoseNoAppendedRecord) {
    nv::test::TempDir tmp;
    const QString home = tmp.path() + "/home";
    ASSERT_TRUE(nv::test::CopyDemoHome(home));
    const QString exe = QString(NUBIVANE_BINARY_DIR) + "/app/nubivane";
    const QString hourDir = home + "/dcb/1993/03/12";
    const std::string dcb = (hourDir + "/1993031213.dcb").toStdString();
    const std::string before = nv::test::ReadFileBytes(dcb);
    ASSERT_GT(before.size(), static_cast<std::size_t>(kHeader + kRecord));
    ASSERT_TRUE(nv::test::AgeFile(dcb));

    std::vector<std::string> records;
    const int n = EnvInt("NUBIVANE_SOAK_RECORDS", 200);
    for (int i = 0; i < n; ++i) {
        // Each record copies the file's first record and overwrites 7 bytes at offset 5 with
        // "Q%05d ", e.g. "Q00042 " for i = 42, so every appended record is distinct and can be
        // counted on its own.
        std::string r = before.substr(kHeader, kRecord);
        char id[16];
        std::snprintf(id, sizeof id, "Q%05d ", i);
        r.replace(5, 7, id, 7);
        records.push_back(r);
    }
    auto batch = [&] {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NUBIVANE_HOME", home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(exe, {"-X", "synop", "-K", "4011", "-T", "199303121300", "-P", "GIF", "-D", "soak"});
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), nv::kBatchDone) << p.readAllStandardError().toStdString();
    };

    const int pid = nv::test::StartOutsideAppender(dcb, records, EnvInt("NUBIVANE_SOAK_PAUSE_US", 1000));
    ASSERT_GT(pid, 0);
    bool ok = false;
    int runs = 0;
    // Batches run back to back while the appender is still writing, and at least once even if it
    // ended before the first run.
    while (!nv::test::AppenderEnded(pid, ok) || runs == 0) {
        batch();
        ++runs;
    }
    EXPECT_TRUE(ok);
    // Once the decoder has been quiet for a while, a display writes the file back.
    ASSERT_TRUE(nv::test::AgeFile(dcb));
    batch();

    const std::string after = nv::test::ReadFileBytes(dcb);
    ASSERT_GE(after.size(), static_cast<std::size_t>(kHeader));
    EXPECT_EQ(static_cast<unsigned char>(after[4]) & 0x80, 0x80);  // cleaned
    EXPECT_EQ((after.size() - kHeader) % kRecord, 0u);
    std::map<std::string, int> seen;
    // Counts every record-sized slice of the final file; each generated record must appear exactly
    // once, neither missing nor doubled.
    for (std::size_t at = kHeader; at + kRecord <= after.size(); at += kRecord) ++seen[after.substr(at, kRecord)];
    int lost = 0, doubled = 0;
    for (const std::string& r : records) {
        lost += seen[r] == 0;
        doubled += seen[r] > 1;
    }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(doubled, 0);
    // No other file of the term remains beside the DCB file, hidden ones included.
    QStringList left = QDir(hourDir).entryList({"1993031213*"}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{"1993031213.dcb"});
    RecordProperty("records", n);
    RecordProperty("batch_runs", runs + 1);
    std::printf("outside decoder: %d records appended over %d batch runs, %d lost, %d doubled\n", n, runs + 1, lost,
                doubled);
}

}  // namespace
