// The DCB file format: number encodings, header, counting, bad input, locks.
#include <gtest/gtest.h>

#include <thread>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/dcbcontents.h"
#include "archive/dcbtable.h"
#include "archive/decodelog.h"
#include "archive/fdcbutil.h"
#include "foundation/dfiles.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "archive_home_fixture.h"
#include "support/test_support.h"

namespace nv {
namespace {

// Each int is cut to one char, so bytes such as 0xFF or 0x80 can be listed as plain numbers.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(static_cast<char>(v));
    return s;
}

// A handle whose current record holds the given bytes from position 1 on.
void SetBytes(TOBSbuffer& h, const std::string& bytes) {
    // The record starts zeroed, so unlisted positions read as zero, and bytes past r.size() are
    // dropped.
    DcbRecord r{};
    for (std::size_t i = 0; i < bytes.size() && i < r.size(); ++i) r[i] = static_cast<std::uint8_t>(bytes[i]);
    DcbSetRecord(h, r, 0);
}

// Only the first recordSize bytes are returned, and the expectations below show that count growing
// with each append, so just what the appender wrote is compared.
std::string Built(void (*append)(TOBSbuffer&)) {
    TOBSbuffer h;
    DcbBeginRecord(h);
    append(h);
    return std::string(reinterpret_cast<const char*>(h.record.data()), static_cast<std::size_t>(h.recordSize));
}

class DcbFileTest : public test::ArchiveHomeTest {
protected:
    void TearDown() override {
        ArchiveHomeTest::TearDown();
        // This is reset after the base teardown because a test's pause hook may capture that
        // test's locals by reference.
        SetDcbRetryPause({});
    }
    // The fixture is copied into the test home, so opening, locking or writing it leaves the
    // shared data file as it was.
    std::string CopyFixture(const std::string& name) {
        const std::string to = Path(name);
        EXPECT_TRUE(test::WriteFileBytes(to, test::ReadFileBytes(test::DataPath("dcb/" + name))));
        return to;
    }
    std::string Log() const { return test::ReadFileBytes(DecodeLogFile()); }
};

TEST_F(DcbFileTest, WordsLongsAndDatesDecodeByTheirRules) {
    struct Case {
        std::string bytes;
        int position;
        int word;
    };
    // Words are two bytes, high first, with 0x80 as the sign bit: 81 2C gives -(0x012C) = -300,
    // and 2B 67 is 11111. Position 0 lies outside, and so does a word at 187, whose second byte
    // would sit at 188.
    const std::vector<Case> words = {
        {Bytes({0, 0, 0x80, 0x00}), 3, 0},        // negative zero
        {Bytes({0, 0, 0x80, 0x05}), 3, -5},
        {Bytes({0, 0, 0x7F, 0xFF}), 3, 32767},
        {Bytes({0, 0, 0xFF, 0x00}), 3, 9999},     // first byte FF is missing
        {Bytes({0, 0, 0x2B, 0x67}), 3, 255},      // 11111 stands for 255
        {Bytes({0x2B, 0x67}), 1, 11111},          // ... but not at position 1
        {Bytes({0, 0, 0x81, 0x2C}), 3, -300},
        {Bytes({}), 0, 255},                      // outside the record
        {Bytes({}), 187, 255},                    // the second byte would lie outside
    };
    TOBSbuffer h;
    for (const Case& c : words) {
        SetBytes(h, c.bytes);
        EXPECT_EQ(DcbGetWord(h, c.position), c.word) << "position " << c.position;
    }
    SetBytes(h, Bytes({0x80, 0x01, 0x02, 0x7F, 0xFF, 0xFF, 0xFF}));
    // Three bytes follow the same sign rule: 80 01 02 gives -(0x000102) = -258. At 186 the value
    // would run past 187 and reads as 9999, while a lone byte at 188 reads as 255.
    EXPECT_EQ(DcbGetLong24(h, 1), -258);
    EXPECT_EQ(DcbGetLong24(h, 4), 0x7FFFFF);
    EXPECT_EQ(DcbGetLong24(h, 186), 9999);
    EXPECT_EQ(DcbGetByte(h, 188), 255);
    EXPECT_EQ(DcbGetText(h, 185, 5).size(), 3u);  // positions past the record are skipped
    // Bits count from 1 at the high end: byte 1 is 0x80, so bit 1 is set, and byte 2 is 0x01, so
    // only bit 8 is.
    EXPECT_TRUE(DcbGetBit(h, 1, 1));
    EXPECT_TRUE(DcbGetBit(h, 2, 8));
    EXPECT_FALSE(DcbGetBit(h, 2, 7));

    // 33 C8 / 02 D0: 1 January 2026 12:00 UTC
    SetBytes(h, Bytes({0x33, 0xC8, 0x02, 0xD0}));
    // Setting the record already fills dateTime. The expected day is the first word 0x33C8 = 13256
    // plus 32767, which is 46023, and the second word 0x02D0 = 720 minutes is half a day.
    EXPECT_DOUBLE_EQ(h.dateTime, 46023.5);
}

TEST_F(DcbFileTest, AppendersStoreTheirValues) {
    struct Case {
        int value;
        std::string bytes;
    };
    // 255 has to be written as 11111 and 9999 as FF FF, the same markers the reader maps back,
    // while 40000 is clamped to 32767.
    const std::vector<Case> words = {
        {255, Bytes({0x2B, 0x67})}, {9999, Bytes({0xFF, 0xFF})}, {40000, Bytes({0x7F, 0xFF})},
        {-300, Bytes({0x81, 0x2C})}, {-40000, Bytes({0xFF, 0xFF})},  // clamped to -32767, not sign-flipped
        {0, Bytes({0, 0})},
    };
    for (const Case& c : words) {
        TOBSbuffer h;
        DcbBeginRecord(h);
        EXPECT_EQ(DcbAppendWord(h, c.value), 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.record.data()), 2), c.bytes) << c.value;
    }
    // 300, -1 and a scaled 9999 all store 255, and 23 scaled by 5 stores 4, dropping the fraction
    // of 4.6. The eight flags fill one byte from the high bit, so 1,0,1,0,0,0,0,1 is 0xA1.
    EXPECT_EQ(Built([](TOBSbuffer& h) {
                  DcbAppendByte(h, 300);
                  DcbAppendByte(h, -1);
                  DcbAppendScaledByte(h, 9999, 5);
                  DcbAppendScaledByte(h, 23, 5);
                  DcbAppendFlags(h, true, false, true, false, false, false, false, true);
              }),
              Bytes({255, 255, 255, 4, 0xA1}));
    EXPECT_EQ(Built([](TOBSbuffer& h) { DcbAppendLong24(h, -258); }), Bytes({0x80, 0x01, 0x02}));
    // Text is padded with spaces out to the given width.
    EXPECT_EQ(Built([](TOBSbuffer& h) { DcbAppendText(h, "AB", 4); }), "AB  ");
    EXPECT_EQ(Built([](TOBSbuffer& h) {
                  DcbAppendTenths(h, 1013.25);   // halves to even: 10132
                  DcbAppendTenths(h, 999.9);     // 9999 tenths are stored as 255
                  // 9998.0 is 99980 tenths, more than a word holds, and it comes out as FF FF, not
                  // the 7F FF a plain word clamps to; the first word, 27 94, is 0x2794 = 10132.
                  DcbAppendTenths(h, 9998.0);
              }),
              Bytes({0x27, 0x94, 0x2B, 0x67, 0xFF, 0xFF}));
    EXPECT_EQ(Built([](TOBSbuffer& h) { DcbAppendDateTime(h, 46023.5); }), Bytes({0x33, 0xC8, 0x02, 0xD0}));
    // 23:59:45 belongs to the next day's midnight
    EXPECT_EQ(Built([](TOBSbuffer& h) { DcbAppendDateTime(h, 46023.0 + 86385.0 / 86400.0); }),
              Bytes({0x33, 0xC9, 0x00, 0x00}));
}

TEST_F(DcbFileTest, EveryDayOfTheRangeSurvivesWriteAndRead) {
    TOBSbuffer h;
    // The minute of each day, day·7 mod 1440, changes from day to day, so times across the day are
    // covered too; day 300 gets 2100 mod 1440 = 660 minutes.
    for (int day = 0; day <= kDcbLastDay; ++day) {
        const double dt = day + ((day * 7) % 1440) / 1440.0;
        DcbBeginRecord(h);
        DcbAppendDateTime(h, dt);
        // Only four bytes were appended, so the reader is given a whole record's size to read
        // from.
        h.recordSize = kDcbRecordSize1;
        ASSERT_DOUBLE_EQ(DcbGetDateTime(h, 1), dt) << "day " << day;
    }
}

TEST_F(DcbFileTest, RecordsReadBackwardsAcrossTheReadAheadWindow) {
    // more records than one read-ahead window holds
    const std::string path = Path("many.dcb");
    TOBSbuffer w;
    ASSERT_TRUE(DcbOpenWrite(w, path, false));
    TObs o;
    for (int i = 1; i <= 800; ++i) {
        TObsClear(o);
        o.dateTime = 46023.0 + i / 1440.0;
        // Station number 100000 + 10·i is expected back as identifier 10000 + i, so 100010 gives
        // "10001".
        o.station.number = 100000 + i * 10;
        o.kindDigit = 3;
        ASSERT_TRUE(DcbEncodeObs(w, o));
    }
    DcbClose(w);
    TOBSbuffer h;
    ASSERT_TRUE(DcbOpenRead(h, path));
    ASSERT_EQ(h.count, 800);
    // The order jumps between both ends and across the middle, so the window has to be refilled
    // both forwards and backwards.
    for (int i : {1, 800, 799, 400, 401, 2, 750, 3}) {
        ASSERT_TRUE(DcbReadRecord(h, i, 0)) << i;
        EXPECT_EQ(h.identifier, std::to_string(10000 + i)) << i;
    }
    for (int i = 800; i >= 1; --i) {
        ASSERT_TRUE(DcbReadRecord(h, i, 0)) << i;
        ASSERT_NEAR(h.dateTime, 46023.0 + i / 1440.0, 1e-6) << i;
    }
    DcbClose(h);
}

TEST_F(DcbFileTest, FieldPositionsFollowTheRecordKind) {
    TOBSbuffer h;
    // The default kind puts field 8 at 22 and field 15 at 169, and field numbers outside 1 to 15
    // give -1.
    EXPECT_EQ(DcbFieldPos(h, 8), 22);
    EXPECT_EQ(DcbFieldPos(h, 15), 169);
    EXPECT_EQ(DcbFieldPos(h, 16), -1);
    EXPECT_EQ(DcbFieldPos(h, 0), -1);
    h.recordKind = 2;
    // DcbSetFieldTable reads recordKind: kind 2 gives 189-byte records whose data part starts at
    // 24.
    DcbSetFieldTable(h);
    EXPECT_EQ(DcbFieldPos(h, 9), 41);
    EXPECT_EQ(h.recordSize, 189);
    EXPECT_EQ(h.dataPartStart, 24);
    h.recordKind = 3;
    // Kind 3 keeps the size set for kind 2, but the lookup of field 9 then gives -1.
    DcbSetFieldTable(h);  // another kind changes nothing
    EXPECT_EQ(h.recordSize, 189);
    EXPECT_EQ(DcbFieldPos(h, 9), -1);
}

TEST_F(DcbFileTest, BadFilesAreRefusedWithoutHarm) {
    struct Case {
        std::string file;
        bool hasError;  // a reason is given (a missing file only reads false)
    };
    const std::vector<Case> cases = {
        {"empty.dcb", true},       {"truncated_header.dcb", true}, {"bad_magic.dcb", true},
        {"kind2.dcb", true},       {"kind7.dcb", true},            {"header_only.dcb", false},
        {"partial_record.dcb", false},
    };
    // Each bad fixture must fail to open, yield no record, leave count and the station table at
    // zero, and keep its bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = CopyFixture(c.file);
        const std::string before = test::ReadFileBytes(path);
        TOBSbuffer h;
        EXPECT_FALSE(DcbOpenRead(h, path));
        EXPECT_EQ(!h.lastError.empty(), c.hasError) << h.lastError;
        EXPECT_FALSE(DcbReadRecord(h, 1, 1));
        DcbClose(h);
        EXPECT_EQ(h.count, 0);

        TDcbStationTable table;
        TOBSbuffer t;
        EXPECT_FALSE(DcbLoadStationTable(table, t, path, true));
        EXPECT_EQ(table.count, 0);

        TOBSbuffer w;
        if (c.hasError) {  // appending never writes into a file it does not understand
            EXPECT_FALSE(DcbOpenWrite(w, path, true));
            DcbClose(w);
        }
        EXPECT_EQ(test::ReadFileBytes(path), before);
    }
    TOBSbuffer h;
    // A missing file fails as well; of the reasons, only the kind-2 one is looked for in the log.
    EXPECT_FALSE(DcbOpenRead(h, Path("missing.dcb")));
    DcbClose(h);
    EXPECT_NE(Log().find("DCB record kind 2 is not supported"), std::string::npos);
}

TEST_F(DcbFileTest, CountIgnoresAPartialRecordAndAppendingStartsAfterTheLastWholeOne) {
    // sample.dcb holds three whole records followed by a partial one, which the count leaves out.
    const std::string path = CopyFixture("sample.dcb");
    TOBSbuffer h;
    ASSERT_TRUE(DcbOpenRead(h, path));
    EXPECT_EQ(h.count, 3);
    EXPECT_TRUE(DcbReadRecord(h, 3, 1));
    EXPECT_FALSE(DcbReadRecord(h, 4, 1));
    DcbClose(h);

    TOBSbuffer w;
    // Appending starts after record 3, so the new record becomes number 4 and record 3 reads back
    // unchanged.
    ASSERT_TRUE(DcbOpenWrite(w, path, true));
    EXPECT_EQ(w.count, 3);
    TObs obs;
    obs.dateTime = 46023.25;
    obs.station.number = 103840;
    ASSERT_TRUE(DcbEncodeObs(w, obs));
    DcbClose(w);
    EXPECT_EQ(w.count, 4);

    ASSERT_TRUE(DcbOpenRead(h, path));
    EXPECT_EQ(h.count, 4);
    ASSERT_TRUE(DcbReadRecord(h, 4, 1));
    EXPECT_EQ(h.identifier, "10384");
    EXPECT_DOUBLE_EQ(h.dateTime, 46023.25);
    ASSERT_TRUE(DcbReadRecord(h, 3, 0));
    EXPECT_EQ(h.identifier, "ABCDEFG");
}

TEST_F(DcbFileTest, AStationMissingFromTheCatalogueGivesItsCatalogueLineNotARecord) {
    const std::string path = CopyFixture("sample.dcb");
    const std::string before = test::ReadFileBytes(path);
    MissingStationLines().clear();
    MissingStationIds().clear();
    TOBSbuffer w;
    ASSERT_TRUE(DcbOpenWrite(w, path, true));
    TObs obs;
    obs.dateTime = 46023.25;
    // A negative number marks a station missing from the catalogue: no record is written, count
    // stays 3, and a catalogue line is kept in its place.
    obs.station.number = -12345678;
    obs.station.name = "TEST_RADAR-STATION";
    obs.station.latitude = 48.5;
    obs.station.longitude = -1.25;
    obs.station.elevation = 120;
    EXPECT_TRUE(DcbEncodeObs(w, obs));
    obs.station.number = -103840;  // a number that can be a report identifier is also listed
    EXPECT_TRUE(DcbEncodeObs(w, obs));
    obs.dateTime = 0;  // an empty observation gives nothing at all
    EXPECT_FALSE(DcbEncodeObs(w, obs));
    DcbClose(w);
    EXPECT_EQ(w.count, 3);
    EXPECT_EQ(test::ReadFileBytes(path), before);
    ASSERT_EQ(MissingStationLines().size(), 2u);
    // In the expected line the name is title-cased, 48.5 becomes 4830 and -1.25 becomes -115, that
    // is degrees followed by minutes.
    EXPECT_EQ(MissingStationLines()[0],
              "#0C1P #07____ 6  12345678 --- Test Radar-Station     4830      -115  120  1200  / ---W--- TBR FRA ");
    EXPECT_EQ(MissingStationLines()[1].substr(0, 26), "#0037 #07____ 6    103840 ");
    // Only 103840 is listed as an identifier, while 12345678 yields just a catalogue line.
    EXPECT_EQ(MissingStationIds(), std::vector<std::string>{"103840"});
}

TEST_F(DcbFileTest, FlagsAreWrittenIntoTheOneHeaderByte) {
    const std::string path = CopyFixture("sample.dcb");
    std::string expected = test::ReadFileBytes(path);
    TOBSbuffer h;
    ASSERT_TRUE(DcbOpenWrite(h, path, true));
    h.duplicatesRemoved = true;
    h.sorted = true;
    h.buoyTimeShift = false;
    DcbWriteFlagsAndClose(h);
    // Byte 4 is the flag byte: the duplicates bit 0x80 and the sorted bit 0x40 give 0xC0, with no
    // buoy shift.
    expected[4] = static_cast<char>(0xC0);
    EXPECT_EQ(test::ReadFileBytes(path), expected);
}

TEST_F(DcbFileTest, TheBuoyTimeShiftBelongsToTheFileThatWasRead) {
    const std::string shifted = CopyFixture("sample.dcb");  // header 0x90
    const std::string plain = Path("new.dcb");
    TOBSbuffer r;
    ASSERT_TRUE(DcbOpenRead(r, shifted));
    // 0x90 is the duplicates bit 0x80 together with the buoy bit 0x10.
    EXPECT_TRUE(r.buoyTimeShift);
    EXPECT_TRUE(r.duplicatesRemoved);
    EXPECT_FALSE(r.sorted);
    TOBSbuffer w;
    ASSERT_TRUE(DcbOpenWrite(w, plain, false));
    // The new file's header ends in 0: the shift read into r does not reach w.
    DcbWriteFlagsAndClose(w);
    DcbClose(r);
    EXPECT_EQ(test::ReadFileBytes(plain), Bytes({'D', 'C', 'B', 1, 0}));
}

TEST_F(DcbFileTest, HeaderOnlyFileOpensWithoutRecords) {
    const std::string path = CopyFixture("header_only.dcb");
    TOBSbuffer h;
    // A header-only file reports false yet leaves the handle open, so the caller still has to
    // close it.
    EXPECT_FALSE(DcbOpenRead(h, path));
    EXPECT_TRUE(h.open);
    DcbClose(h);
    EXPECT_FALSE(h.open);
    EXPECT_EQ(h.count, 0);
    DcbClose(h);  // closing twice does nothing
}

TEST_F(DcbFileTest, LockFilesAreHonouredAndOnlyTheOwnerRemovesThem) {
    const std::string path = CopyFixture("sample.dcb");
    const std::string lock = Path("sample.dc~");
    // Locks older than 60 seconds count as stale; the lock for sample.dcb is sample.dc~, its last
    // letter replaced by a tilde.
    FileLockAge = 60;

    TOBSbuffer h;
    ASSERT_TRUE(DcbOpenRead(h, path));
    EXPECT_TRUE(test::ReadFileBytes(lock).find("sample.dcb locked") != std::string::npos);
    // Another thread (as another program) finds the file locked by the first handle.
    prompter.answers = {platform::Answer::No, platform::Answer::No};
    std::thread([&] {
        TOBSbuffer other;
        EXPECT_FALSE(DcbOpenRead(other, path));
        EXPECT_FALSE(DcbOpenWrite(other, path, true));
        DcbClose(other);
    }).join();
    // Each blocked open asked one question, and the two No answers made both give up.
    EXPECT_EQ(prompter.questions.size(), 2u);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(lock)));  // not the other's to remove
    // A second handle of the same thread does not wait for its own lock, and
    // the lock stays until the first lets go.
    TOBSbuffer second;
    EXPECT_TRUE(DcbOpenRead(second, path));
    EXPECT_EQ(prompter.questions.size(), 2u);
    DcbClose(second);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(lock)));
    DcbClose(h);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(lock)));

    // A lock older than the age limit is stale and does not keep the file from being read.
    ASSERT_TRUE(test::WriteFileBytes(lock, "x locked\r\n"));
    struct utimbuf old {};
    // 200 seconds back is past the 60-second limit, so the open goes ahead and the close leaves no
    // lock file behind.
    old.actime = old.modtime = ::time(nullptr) - 200;
    ASSERT_EQ(::utime(lock.c_str(), &old), 0);
    ASSERT_TRUE(DcbOpenRead(h, path));
    DcbClose(h);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(lock)));
}

TEST_F(DcbFileTest, CreateFailuresAreRetriedAndOnlyAFinalFailureIsLogged) {
    const std::string path = Path("later/new.dcb");
    int pauses = 0;
    // The first pause creates the missing directory, so the second attempt succeeds and no failure
    // reaches the log or the prompter.
    SetDcbRetryPause([&] {
        if (++pauses == 1) QDir().mkpath(dir.path() + "/later");
    });
    TOBSbuffer h;
    EXPECT_TRUE(DcbOpenWrite(h, path, false));
    DcbClose(h);
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(prompter.messages.empty());

    pauses = 0;
    SetDcbRetryPause([&] { ++pauses; });
    EXPECT_FALSE(DcbOpenWrite(h, Path("never/new.dcb"), false));
    EXPECT_EQ(pauses, 2);  // three attempts in all
    EXPECT_EQ(prompter.messages.size(), 1u);
    const std::string log = Log();
    // One log line and one message cover the whole run, not one per attempt, and the logged path
    // shows the home as "..\".
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    EXPECT_NE(log.find("DCB file could not be created : ..\\never/new.dcb"), std::string::npos) << log;
    EXPECT_EQ(h.openRetries, 0);
}

}  // namespace
}  // namespace nv
