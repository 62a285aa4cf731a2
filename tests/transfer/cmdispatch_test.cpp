/*
 * Tests the communication dispatcher through FakeDispatcher, which is opened in SetUp, takes input
 * through Feed and collects written output in Sent. Handlers built by Recorder append who, message
 * and handle word to events, so tests compare delivery order directly. Timer tests move a
 * FixedMilliseconds clock in 55 ms ticks and then call CheckTriggers or DispatchPass. The trace
 * and dispatch-log tests check line formats, wrapping and how a full ring drops its oldest
 * entries.
 */
#include "fake_port.h"
#include "transfer/cmdispatch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "support/test_support.h"

using namespace nv::transfer;
using nv::test::FakeDispatcher;

namespace {

// One delivered message: the handler's label, the message code and the word parameter, which
// carries a trigger handle or a byte count.
struct Event {
    std::string who;
    uint32_t msg;
    uint32_t w;
    bool operator==(const Event&) const = default;
};

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(d.OpenSocketDevice(4096, 4096), 0); }
    FakeDispatcher d{nullptr};
    std::vector<Event> events;
    // Returns a handler that captures this fixture, so events must outlive the dispatcher's
    // handlers.
    TCmEventProc Recorder(const std::string& who) {
        return [this, who](uint32_t m, uint32_t w, int32_t) { events.push_back({who, m, w}); };
    }
};

// Handles are multiples of 8 and leave the low three bits free for a trigger kind; after 4096
// timers, freed handles are reused lowest first before new numbers are issued.
TEST_F(DispatcherTest, HandlesCountInEightsAndReuseTheLowestFreeAfter4096) {
    std::vector<int> handles;
    for (int i = 0; i < 4096; ++i) handles.push_back(d.NewTimerTrigger());
    EXPECT_EQ(handles.front(), 8);
    EXPECT_EQ(handles.back(), 4096 * 8);
    ASSERT_EQ(d.DeleteTrigger(24), 0);
    ASSERT_EQ(d.DeleteTrigger(16), 0);
    EXPECT_EQ(d.NewTimerTrigger(), 16);  // the 4097th
    EXPECT_EQ(d.NewTimerTrigger(), 24);
    EXPECT_EQ(d.NewTimerTrigger(), 4097 * 8);
    EXPECT_EQ(d.DeleteTrigger(16), 0);
    EXPECT_EQ(d.DeleteTrigger(16), ecBadTriggerHandle);
    // 12345 is no issued handle, so arming it fails.
    EXPECT_EQ(d.ArmTimerTrigger(12345, 1, true), ecBadTriggerHandle);
    const int status = d.NewStatusTrigger(stOutSent);
    EXPECT_EQ(status & 7, stOutSent);
    EXPECT_EQ(status & ~7, 16);  // kinds share the numbering of timers
}

// Both timers run for two ticks from the same fixed time; four ticks later each CheckTriggers
// delivers one expiry, a first even though b was armed first.
TEST_F(DispatcherTest, TwoTimersExpiringTogetherArriveInTwoRoundsEarlierFirst) {
    nv::test::FixedMilliseconds clock(100000);
    d.AddEventHandler(this, Recorder("proc"));
    const int a = d.NewTimerTrigger();
    const int b = d.NewTimerTrigger();
    ASSERT_EQ(d.ArmTimerTrigger(b, 2, true), 0);
    ASSERT_EQ(d.ArmTimerTrigger(a, 2, true), 0);
    // No time has passed, so the pass delivers nothing.
    d.DispatchPass();
    EXPECT_TRUE(events.empty());
    clock.Advance(4 * 55);
    EXPECT_TRUE(d.CheckTriggers());
    EXPECT_EQ(events, (std::vector<Event>{{"proc", kCmTriggerTimer, static_cast<uint32_t>(a)}}));
    EXPECT_TRUE(d.CheckTriggers());
    EXPECT_EQ(events.back(), (Event{"proc", kCmTriggerTimer, static_cast<uint32_t>(b)}));
    EXPECT_FALSE(d.CheckTriggers());  // fired once, not again
    // Re-arming with 0 ticks keeps the stored duration.
    ASSERT_EQ(d.ArmTimerTrigger(a, 0, true), 0);
    clock.Advance(4 * 55);
    d.DispatchPass();
    EXPECT_EQ(events.size(), 3u);
}

// The handler added with true is delivered after ordinary handlers and before window handlers; b,
// removed by a during delivery, gets nothing, and the buffer count 3 is passed as the word.
TEST_F(DispatcherTest, DeliveryOrderAndRemovalDuringDelivery) {
    TCmWindow window;
    window.Proc = [&](uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
        events.push_back({"window", m, static_cast<uint32_t>(w)});
        return 0;
    };
    d.AddWindowHandler(&window);
    const int keyA = 0, keyB = 0, keySync = 0;
    d.AddEventHandler(&keySync, Recorder("sync"), true);
    d.AddEventHandler(&keyA, [&](uint32_t m, uint32_t w, int32_t) {
        events.push_back({"a", m, w});
        d.RemoveEventHandler(&keyB);  // only marked while the delivery runs
    });
    d.AddEventHandler(&keyB, Recorder("b"));
    d.Feed("xyz");
    const std::vector<Event> expected = {{"a", kCmTriggerAvail, 3}, {"sync", kCmTriggerAvail, 3}, {"window", kCmTriggerAvail, 3}};
    EXPECT_EQ(events, expected);
    char buf[3];
    // Reading with true succeeds but leaves all three bytes in the buffer; the read with false
    // takes them out.
    ASSERT_EQ(d.ReadInput(buf, 2, true), 0);
    EXPECT_EQ(d.InBuffUsed(), 3);
    ASSERT_EQ(d.ReadInput(buf, 3, false), 0);
    EXPECT_EQ(std::string(buf, 3), "xyz");
    EXPECT_EQ(d.InBuffUsed(), 0);
}

// The length trigger fires with word 1 once at least 5 bytes are held; the data trigger created
// with true matches "OK" against "ok".
TEST_F(DispatcherTest, LengthAndStringTriggers) {
    d.AddEventHandler(this, Recorder("p"));
    d.SetLengthTrigger(5);
    const int h = d.NewDataTrigger("ok", true);
    d.Feed("abc");
    d.Feed("dOK");
    std::vector<Event> data;
    for (const auto& e : events)
        if (e.msg == kCmTriggerData) data.push_back(e);
    EXPECT_EQ(data, (std::vector<Event>{{"p", kCmTriggerData, 1}, {"p", kCmTriggerData, static_cast<uint32_t>(h)}}));
}

// A close requested inside a handler reports success but the port stays open until the delivery
// ends.
TEST_F(DispatcherTest, CloseIsDeferredWhileAHandlerRuns) {
    bool closedInside = true;
    d.AddEventHandler(this, [&](uint32_t, uint32_t, int32_t) {
        EXPECT_EQ(d.CloseDevicePort(), 0);
        closedInside = !d.IsOpen();
    });
    d.Feed("x");
    EXPECT_FALSE(closedInside);
    EXPECT_FALSE(d.IsOpen());
}

// A block of 11 bytes with room for 10 is refused whole, with nothing sent.
TEST_F(DispatcherTest, WriteOutputRefusesABlockLargerThanTheRoom) {
    d.OutRoom = 10;
    EXPECT_EQ(d.WriteOutput("0123456789A", 11), ecOutputBufferTooSmall);
    EXPECT_EQ(d.Sent, "");
    EXPECT_EQ(d.WriteOutput("0123456789", 10), 0);
    EXPECT_EQ(d.Sent, "0123456789");
}

// Splits at CRLF; a trailing CRLF adds no empty last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return lines;
}

// Sizes above 4000000 are refused. Unprintable bytes appear in brackets, hex with true and decimal
// with false, and each direction begins its own block.
TEST_F(DispatcherTest, TraceBlocksByKindAndBreaksLinesBeforeColumn79) {
    ASSERT_EQ(d.CreateTrace(1000), 0);
    EXPECT_EQ(d.CreateTrace(4000001), ecBadArgument);
    d.WriteOutput("AB\x01", 3);
    std::string longReply(100, 'z');
    longReply[50] = '\xFF';
    d.Feed(longReply);
    char buf[100];
    d.ReadInput(buf, 100, false);
    const std::string hex = d.TraceText(true);
    const auto lines = Lines(hex);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Transmit: AB[01]");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].rfind("Receive: zzz", 0), 0u);
    for (const auto& l : lines) EXPECT_LT(l.size(), 79u) << l;
    EXPECT_NE(hex.find("[FF]"), std::string::npos);
    EXPECT_NE(d.TraceText(false).find("[255]"), std::string::npos);

    // A full ring keeps the newest entries.
    ASSERT_EQ(d.CreateTrace(4), 0);
    d.WriteOutput("123456", 6);
    EXPECT_EQ(Lines(d.TraceText(true))[0], "Transmit: 3456");
}

TEST_F(DispatcherTest, DispatchLogRowsTimesAndRing) {
    nv::test::FixedMilliseconds clock(5000);
    FakeDispatcher log(nullptr);
    ASSERT_EQ(log.OpenSocketDevice(4096, 4096), 0);
    ASSERT_EQ(log.CreateDispatchLog(100), 0);
    clock.Advance(1234);
    // The time column shows seconds since the log was created: 1234 ms after creation gives
    // 0001.234.
    log.AddDispatchLogEntry(dlTelnet, dsRecvDo, 3);
    std::string text = log.DispatchLogText(true);
    auto lines = Lines(text);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "NvComm v3.04");
    EXPECT_EQ(lines[1].rfind("Compiler : ", 0), 0u);
    EXPECT_EQ(lines[2].rfind("Operating System : Unknown ", 0), 0u);
    EXPECT_EQ(lines[5], "0001.234  Telnet    Recv DO       00000003  ");

    // 16 + 60 bytes: fits; the next one pushes it out; a record as big as the ring never goes in.
    log.AddDispatchLogEntry(dlDispatch, dsReadCom, 60, std::string(60, 'a'));
    log.AddDispatchLogEntry(dlDispatch, dsWriteCom, 2, "hi");
    text = log.DispatchLogText(true);
    lines = Lines(text);
    ASSERT_EQ(lines.size(), 8u);  // the 60 bytes take two lines
    EXPECT_EQ(text.find("Telnet"), std::string::npos);
    EXPECT_NE(lines[7].find("WriteCom"), std::string::npos);
    EXPECT_EQ(lines[7].substr(44), "hi");
    log.AddDispatchLogEntry(dlDispatch, dsReadCom, 84, std::string(84, 'b'));
    EXPECT_EQ(log.DispatchLogText(true), text);

    // Extra data wrap after column 78 and continue under column 45.
    ASSERT_EQ(log.CreateDispatchLog(1000), 0);
    // The 100 bytes wrap: the first row ends at column 78 and continuations are indented 44
    // spaces.
    log.AddDispatchLogEntry(dlDispatch, dsReadCom, 100, std::string(100, 'c'));
    lines = Lines(log.DispatchLogText(true));
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[5].size(), 78u);
    EXPECT_EQ(lines[6].substr(0, 44), std::string(44, ' '));

    nv::test::TempDir dir;
    const std::string file = dir.path().toStdString() + "/d.log";
    // Writing and then appending the same log gives a file twice the text's length.
    ASSERT_EQ(log.WriteDispatchLogFile(file), 0);
    ASSERT_EQ(log.AppendDispatchLogFile(file), 0);
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str().size(), 2 * log.DispatchLogText(true).size());
}

}  // namespace
