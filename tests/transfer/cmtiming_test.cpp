/*
 * Tests the tick timer, posted messages and FileExistsZ from the transfer base layer.
 * FixedMilliseconds replaces the clock, and the cases take one tick as 55 ms.
 */
#include "fake_port.h"
#include "transfer/cmbase.h"

#include <gtest/gtest.h>

#include <vector>
#include "support/test_support.h"

using namespace nv::transfer;

namespace {

TEST(CmTickTimer, ExpiresAfterItsDurationAlsoAcrossTheClockWrap) {
    struct Case {
        uint32_t startMs;
        int32_t ticks;
    };
    const Case cases[] = {{1000, 10}, {0xFFFFFFFFu - 3 * 55, 10}, {0xFFFFFFFFu - 55 * 40, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startMs);
        nv::test::FixedMilliseconds clock(c.startMs);
        TTickTimer t;
        StartTickTimer(t, c.ticks);
        // A timer of n ticks is not yet expired 55·n − 55 ms in, but is expired 111 ms later. With
        // a start of 0xFFFFFFFF − 165, the millisecond counter wraps past zero in between.
        clock.Advance(55 * static_cast<uint32_t>(c.ticks) - 55);
        EXPECT_FALSE(TickTimerExpired(t));
        clock.Advance(2 * 55 + 1);
        EXPECT_TRUE(TickTimerExpired(t));
    }
}

TEST(CmTickTimer, DurationIsCapped) {
    nv::test::FixedMilliseconds clock(0);
    TTickTimer t;
    StartTickTimer(t, 100000000);
    // A huge duration is cut to kMaxTicks.
    EXPECT_EQ(t.ExpireTicks - t.StartTicks, kMaxTicks);
}

TEST(CmMessages, PostedMessagesArriveInOrderAndQuitStopsTheWait) {
    TCmWindow window;
    std::vector<uint32_t> seen;
    window.Proc = [&](uint32_t msg, uintptr_t, intptr_t) -> intptr_t {
        seen.push_back(msg);
        return 0;
    };
    window.Post(5, 0, 0);
    window.Post(6, 0, 0);
    // PumpOneMessage handles one posted message and returns its id, and processEvents delivers the
    // rest in order. Send returns the procedure's result at once.
    EXPECT_EQ(PumpOneMessage(), 5u);
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(window.Send(7, 0, 0), 0);
    EXPECT_EQ(seen.back(), 7u);

    PostQuitMessage();
    nv::test::FixedMilliseconds clock(0);  // time stands still: only the quit ends the wait
    // The quit ends the wait even though the clock never moves, and it stays posted until
    // TakeQuitMessage removes it.
    EXPECT_EQ(WaitTicks(5, true), kWmQuit);
    EXPECT_EQ(PumpOneMessage(), kWmQuit);  // stays posted
    TakeQuitMessage();
    EXPECT_EQ(WaitTicks(0, true), 0u);
}

TEST(CmFiles, FileExistsZ) {
    nv::test::TempDir dir;
    const std::string name = dir.path().toStdString() + "/x.txt";
    EXPECT_EQ(FileExistsZ(name.c_str()), 0);
    FILE* f = std::fopen(name.c_str(), "w");
    std::fclose(f);
    EXPECT_EQ(FileExistsZ(name.c_str()), -1);
    // FileExistsZ gives -1 for an existing file and 0 for a missing file or an empty name.
    EXPECT_EQ(FileExistsZ(""), 0);
}

}  // namespace
