/*
 * Drives TCmDataPacket through a FakePort whose dispatcher is fed bytes from memory. It checks how
 * packets find start and end conditions across block boundaries, how they validate their
 * properties when enabled, how they time out, and that deliveries do not nest. The fixture opens
 * the port in SetUp before any packet is attached. Each packet made by Add is owned by the
 * fixture's vector, and its callbacks append "name:data" or "name:timeout" to got, which the tests
 * compare. Feed runs a dispatch pass at once, so deliveries are already in got when it returns.
 */
#include "fake_port.h"
#include "transfer/cmerrors.h"
#include "transfer/cmpacket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nv::transfer;
using nv::test::FakePort;

namespace {

class PacketTest : public ::testing::Test {
protected:
    void SetUp() override { port.SetOpen(true); }
    // A packet that records what it delivers.
    TCmDataPacket& Add() {
        // Each packet sits on the heap behind a unique_ptr, so the reference Add returns stays
        // valid when the vector grows.
        packets.push_back(std::make_unique<TCmDataPacket>());
        TCmDataPacket& p = *packets.back();
        // A packet with an empty Name records ":data", which the end-pattern cases rely on.
        p.OnStringPacket = [this](TCmDataPacket* s, const std::string& d) { got.push_back(s->Name + ":" + d); };
        p.OnTimeout = [this](TCmDataPacket* s) { got.push_back(s->Name + ":timeout"); };
        p.SetComPort(&port);
        return p;
    }
    TCmDataPacket& Line(const std::string& name = "line") {
        TCmDataPacket& p = Add();
        p.Name = name;
        // A line packet starts collecting on any byte and ends after CR LF, and the CR LF stays in
        // the delivered text.
        p.StartCond = TPacketStartCond::scAnyData;
        p.SetEndCond(ecString);
        p.SetEndString("\r\n");
        p.SetEnabled(true);
        return p;
    }
    void Feed(const std::string& bytes) { port.Fake()->Feed(bytes); }
    FakePort port;
    std::vector<std::unique_ptr<TCmDataPacket>> packets;
    std::vector<std::string> got;
};

TEST_F(PacketTest, ReplyLinesAreCutAtCrLfWhereverTheBlocksEnd) {
    Line();
    Feed("220 ready\r\n230 in\r\n");
    EXPECT_EQ(got, (std::vector<std::string>{"line:220 ready\r\n", "line:230 in\r\n"}));
    got.clear();
    // A CR alone is not the end string, so nothing is delivered until the LF arrives. In the same
    // way, "226 d" and "one\r\n" from two feeds are joined into one line.
    Feed("150 data\r");
    EXPECT_TRUE(got.empty());
    Feed("\n");
    Feed("226 d");
    Feed("one\r\n");
    EXPECT_EQ(got, (std::vector<std::string>{"line:150 data\r\n", "line:226 done\r\n"}));
}

TEST_F(PacketTest, EndPatternFoundInsideAFailedPartialMatch) {
    struct Case {
        std::string end, data, expected;
    };
    // In each case a partial match of the end string fails and the real match starts inside the
    // failed part. For example, with end "aab" on "aaab", after "aa" a third 'a' must leave the
    // last two a's as a new partial match. The expected results show that "?" matches any one byte
    // and "\?" matches a literal question mark.
    const Case cases[] = {
        {"ab", "aab", "aab"},
        {"aab", "aaab", "aaab"},
        {"abac", "ababac", "ababac"},
        {"a?c", "xabd" "a-c", "xabda-c"},
        {"\\?!", "?x?!", "?x?!"},
        {"END", "the end", "the end"},  // IgnoreCase
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        got.clear();
        TCmDataPacket& p = Add();
        p.StartCond = TPacketStartCond::scAnyData;
        p.SetEndCond(ecString);
        p.SetEndString(c.end);
        p.SetEnabled(true);
        Feed(c.data);
        EXPECT_EQ(got, (std::vector<std::string>{":" + c.expected}));
        // Detaching the packet keeps it from also matching the next case's data.
        p.SetComPort(nullptr);
    }
}

TEST_F(PacketTest, StartStringsSizesAndExcludedStrings) {
    TCmDataPacket& p = Add();
    p.Name = "p";
    p.StartString = "<";
    // Either condition ends the packet: the end string, or reaching PacketSize.
    p.SetEndCond(ecString | ecPacketSize);
    p.SetEndString(">");
    p.PacketSize = 6;
    // With IncludeStrings false, the start and end strings are left out of the delivered text, as
    // "<ab>" giving "ab" shows.
    p.IncludeStrings = false;
    p.SetEnabled(true);
    // In "<abcdefgh>" the size ends first, because "<abcde" is six bytes. Without the start string
    // that leaves "abcde". The leftover "fgh>" is skipped as noise before the next "<".
    Feed("noise<ab>more<abcdefgh>");
    // The second ends by size: six bytes counted from the start string.
    EXPECT_EQ(got, (std::vector<std::string>{"p:ab", "p:abcde"}));
    // With AutoEnable off, the packet disables itself after one delivery, so the "<y>" in the next
    // feed is ignored.
    p.AutoEnable = false;
    got.clear();
    Feed("gh<x>");
    Feed("<y>");
    EXPECT_EQ(got, (std::vector<std::string>{"p:x"}));
    EXPECT_FALSE(p.Enabled());
}

TEST_F(PacketTest, StartWithoutEndConditionDeliversTheStartAlone) {
    TCmDataPacket& p = Add();
    p.Name = "s";
    p.StartString = "OK";
    p.SetEnabled(true);
    // With no end condition, the start string alone is the packet. The match ignores case, and
    // each match is delivered as it appeared, "ok" and then "OK".
    Feed("xxokyyOK");
    EXPECT_EQ(got, (std::vector<std::string>{"s:ok", "s:OK"}));
}

TEST_F(PacketTest, PropertyErrors) {
    struct Case {
        TPacketStartCond start;
        std::string startString;
        TPacketEndSet end;
        std::string endString;
        int size;
        int code;
    };
    // The cases are: scString with an empty start string, a size of 3 shorter than the four-byte
    // start string, scAnyData with no end condition, ecString with an empty end string, and
    // ecPacketSize with size 0. Each must throw its code and leave the packet disabled and idle.
    const Case cases[] = {
        {TPacketStartCond::scString, "", ecString, "x", 0, -5501},
        {TPacketStartCond::scString, "abcd", ecPacketSize, "", 3, -5502},
        {TPacketStartCond::scAnyData, "", 0, "", 0, -5503},
        {TPacketStartCond::scAnyData, "", ecString, "", 0, -5504},
        {TPacketStartCond::scAnyData, "", ecPacketSize, "", 0, -5505},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TCmDataPacket& p = Add();
        p.StartCond = c.start;
        p.StartString = c.startString;
        p.SetEndCond(c.end);
        p.SetEndString(c.endString);
        p.PacketSize = c.size;
        try {
            p.SetEnabled(true);
            ADD_FAILURE();
        } catch (const EInvalidProperty& e) {
            EXPECT_EQ(e.ErrorCode, c.code);
            // The exception's message is the library's text for the same code.
            EXPECT_EQ(e.what(), LibraryErrorText(c.code));
        }
        EXPECT_FALSE(p.Enabled());
        EXPECT_EQ(p.State(), psIdle);
    }
}

// Ticks are 55 ms of the fixed clock. TimeOut 3 is about 165 ms, and the 275 ms advance passes it.
// The expiry is seen only by the next dispatch pass.
TEST_F(PacketTest, TimeOutEndsCollectingUnlessZero) {
    nv::test::FixedMilliseconds clock(1000);
    TCmDataPacket& slow = Line("slow");
    slow.TimeOut = 3;
    slow.SetEnabled(false);
    slow.SetEnabled(true);
    Feed("partial");
    clock.Advance(5 * 55);
    port.Fake()->DispatchPass();
    EXPECT_EQ(got, (std::vector<std::string>{"slow:timeout"}));
    EXPECT_FALSE(slow.Enabled());  // not enabled again by itself

    got.clear();
    // Detaching the first packet keeps it from taking the second half's data.
    slow.SetComPort(nullptr);
    TCmDataPacket& never = Line("never");
    never.TimeOut = 0;
    never.SetEnabled(false);
    never.SetEnabled(true);
    Feed("partial");
    // TimeOut 0 means no timeout, so even a huge advance leaves the partial line collecting until
    // its CR LF arrives.
    clock.Advance(100000 * 55);
    port.Fake()->DispatchPass();
    EXPECT_TRUE(got.empty());
    Feed("\r\n");
    EXPECT_EQ(got, (std::vector<std::string>{"never:partial\r\n"}));
}

TEST_F(PacketTest, DeliveriesNeverNest) {
    TCmDataPacket& p = Line();
    int depth = 0, maxDepth = 0;
    p.OnStringPacket = [&](TCmDataPacket*, const std::string& d) {
        got.push_back(d);
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (got.size() == 1) Feed("second\r\n");  // arrives during the delivery: waits for the next pass
        --depth;
    };
    Feed("first\r\n");
    EXPECT_EQ(got.size(), 1u);
    // The second line was fed while the first handler ran. It is delivered only by this extra
    // pass, after that handler returned, and maxDepth 1 confirms the deliveries did not nest.
    port.Fake()->DispatchPass();
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(got, (std::vector<std::string>{"first\r\n", "second\r\n"}));
}

// Five 4096-byte blocks make 20480 bytes with no CR LF, past the 10000-byte limit. The packet
// reports a timeout, and the manager's buffer stays at or under the limit.
TEST_F(PacketTest, EndlessDataWithoutAnEndIsBounded) {
    port.PacketBufferLimit = 10000;
    Line();
    const std::string block(4096, 'x');
    for (int i = 0; i < 5; ++i) Feed(block);
    EXPECT_EQ(got, (std::vector<std::string>{"line:timeout"}));
    EXPECT_LE(PacketManagerList().Find(&port)->Count(), 10000u);
}

// A hundred lines fed in one block give a hundred deliveries, in order.
TEST_F(PacketTest, ManyLinesInOneBlock) {
    Line();
    std::string block;
    for (int i = 0; i < 100; ++i) block += "line " + std::to_string(i) + "\r\n";
    Feed(block);
    ASSERT_EQ(got.size(), 100u);
    EXPECT_EQ(got[99], "line:line 99\r\n");
}

// Closing and reopening the port leaves the packet attached and enabled.
TEST_F(PacketTest, PortCloseAndReopenKeepsPacketsEnabled) {
    Line();
    port.SetOpen(false);
    port.SetOpen(true);
    Feed("again\r\n");
    EXPECT_EQ(got, (std::vector<std::string>{"line:again\r\n"}));
}

}  // namespace
