/*
 * Tests the port's open and close life cycle on a FakePort: opening twice, user callbacks, a close
 * asked for inside a handler, dispatcher triggers kept across a reopen, opening on demand,
 * exceptions for errors, and trace and log states passed to the dispatcher. Each test builds its
 * own port. A close deferred inside a handler is completed by running the Qt event loop.
 */
#include "fake_port.h"
#include "transfer/cmerrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nv::transfer;
using nv::test::FakePort;

namespace {

TEST(CmPort, OpenTwiceOpensOnceAndCallbacksRunInReverseOrder) {
    FakePort port;
    std::vector<std::string> told;
    // Only the addresses of k1 and k2 matter, as the keys the callbacks are registered under.
    const int k1 = 0, k2 = 0;
    port.AddUserCallback(&k1, [&](bool o) { told.push_back(o ? "1 open" : "1 close"); });
    port.AddUserCallback(&k2, [&](bool o) { told.push_back(o ? "2 open" : "2 close"); });
    int opened = 0;
    port.OnPortOpen = [&](TCmCustomComPort*) { ++opened; };
    port.SetOpen(true);
    port.SetOpen(true);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(port.PortState(), psOpen);
    port.SetOpen(false);
    EXPECT_EQ(port.PortState(), psClosed);
    EXPECT_EQ(port.Dispatcher(), nullptr);
    // Callbacks run last-added first, both on open and on close.
    EXPECT_EQ(told, (std::vector<std::string>{"2 open", "1 open", "2 close", "1 close"}));
}

TEST(CmPort, CloseInsideAHandlerIsDeferredAndAPendingOpenFollows) {
    FakePort port;
    int opened = 0;
    port.OnPortOpen = [&](TCmCustomComPort*) { ++opened; };
    bool reopenAsked = false;
    // A close asked for inside the data handler cannot finish at once. The port stays psClosing,
    // and an open asked for meanwhile becomes pending and is carried out after the close
    // completes.
    port.OnTriggerAvail = [&](TCmCustomComPort* p, int) {
        p->SetOpen(false);
        EXPECT_EQ(p->PortState(), psClosing);
        p->SetOpen(true);  // asked while closing: pending
        reopenAsked = p->OpenPending();
    };
    port.SetOpen(true);
    port.Fake()->Feed("x");
    EXPECT_TRUE(reopenAsked);
    // Up to ten event-loop passes are allowed for the deferred close and the pending open to
    // finish.
    for (int i = 0; i < 10 && opened < 2; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(port.PortState(), psOpen);
    EXPECT_FALSE(port.OpenPending());
}

TEST(CmPort, TriggersAndHandlersSurviveACloseAndReopen) {
    FakePort port;
    port.SetOpen(true);
    const int h = port.Dispatcher()->NewTimerTrigger();
    int calls = 0;
    port.Dispatcher()->AddEventHandler(&calls, [&](uint32_t, uint32_t, int32_t) { ++calls; });
    port.SetOpen(false);
    port.SetOpen(true);
    // The old trigger handle still arms after the reopen, and the next new handle is 8 above it.
    EXPECT_EQ(port.Dispatcher()->ArmTimerTrigger(h, 1, true), 0);
    EXPECT_EQ(port.Dispatcher()->NewTimerTrigger(), h + 8);
    port.Fake()->Feed("x");
    EXPECT_EQ(calls, 1);
}

TEST(CmPort, AutoOpenAndErrors) {
    FakePort manual;
    manual.AutoOpen = false;
    // With AutoOpen off, nothing opens on demand: there is no dispatcher, and sending throws.
    EXPECT_EQ(manual.EnsureDispatcher(), nullptr);
    EXPECT_THROW(manual.SendText("x"), ECommNotOpen);

    FakePort automatic;
    // With AutoOpen on, asking for the dispatcher opens the port.
    ASSERT_NE(automatic.EnsureDispatcher(), nullptr);
    automatic.SendText("hello");
    EXPECT_EQ(automatic.Fake()->Sent, "hello");
    // Two bytes of room make a three-byte send throw instead of sending part of it.
    automatic.Fake()->OutRoom = 2;
    EXPECT_THROW(automatic.SendText("abc"), EOutputBufferTooSmall);

    TCmCustomComPort serial;  // no serial device layer in this program
    serial.ComNumber = 1;
    try {
        serial.SetOpen(true);
        FAIL();
    } catch (const ENullApi& e) {
        EXPECT_EQ(e.ErrorCode, -3001);
        EXPECT_STREQ(e.what(), "No device layer specified");
    }
    // A zero ComNumber throws a different exception, and the port stays closed.
    serial.ComNumber = 0;
    EXPECT_THROW(serial.SetOpen(true), ENoPortSelected);
    EXPECT_EQ(serial.PortState(), psClosed);
}

TEST(CmPort, TraceAndLogStatesReachTheDispatcher) {
    FakePort port;
    port.SetTracing(TTraceLogState::tlOn);
    port.SetLogging(TTraceLogState::tlOn);
    port.SetOpen(true);
    EXPECT_TRUE(port.Dispatcher()->Tracing());
    EXPECT_TRUE(port.Dispatcher()->Logging());
    // A trace size this large is refused with EBadArgument.
    EXPECT_THROW(port.SetTraceSize(5000000), EBadArgument);
    port.SetTracing(TTraceLogState::tlOff);
    EXPECT_FALSE(port.Dispatcher()->Tracing());
}

}  // namespace
