/*
 * Timing and message helpers of the transfer layer on Qt. A millisecond clock, replaceable through
 * SetMillisecondSource, is split into ticks of 55 ms; tick timers measure their duration across a
 * wrap of the tick count. Windows get messages either directly through Send or through Post, which
 * queues them in a shared deque and delivers one per queued Qt call. A quit flag, PumpOneMessage
 * and WaitTicks let a waiting loop keep messages flowing and stop on quit.
 */
#include "transfer/cmbase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <deque>
#include <sys/stat.h>

namespace nv::transfer {

// Returns -1 when any bit of the mask is set, 0 otherwise.
int TestFlags(uint32_t flags, uint32_t mask) { return (flags & mask) ? -1 : 0; }
void SetFlag(uint32_t& flags, uint32_t mask) { flags |= mask; }
void ClearFlag(uint32_t& flags, uint32_t mask) { flags &= ~mask; }

namespace {
// An empty source means the system clock is used.
MillisecondSource& Source() {
    static MillisecondSource source;
    return source;
}
uint32_t SystemMilliseconds() {
    // Starts on the first call, so system milliseconds count from then.
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<uint32_t>(started.elapsed());
}
}  // namespace

void SetMillisecondSource(MillisecondSource source) { Source() = std::move(source); }

uint32_t MillisecondClock() { return Source() ? Source()() : SystemMilliseconds(); }

// 55 ms per tick, e.g. 1100 ms is tick 20.
int32_t CurrentTick() { return static_cast<int32_t>(MillisecondClock() / 55); }

void StartTickTimer(TTickTimer& timer, int32_t ticks) {
    // The duration is clamped to 0..kMaxTicks.
    if (ticks < 0) ticks = 0;
    if (ticks > kMaxTicks) ticks = kMaxTicks;
    timer.StartTicks = CurrentTick();
    timer.ExpireTicks = timer.StartTicks + ticks;
}

bool TickTimerExpired(const TTickTimer& timer) {
    // Count the ticks gone since the start, across a wrap of the clock; the
    // duration cap keeps this unambiguous.
    const int64_t now = CurrentTick();
    // A current tick below the start means the count wrapped, so the tick range is added back.
    const int64_t elapsed = now >= timer.StartTicks ? now - timer.StartTicks : now + kTickRange - timer.StartTicks;
    // Strictly greater, so a timer of 0 ticks expires only after the next tick.
    return elapsed > static_cast<int64_t>(timer.ExpireTicks) - timer.StartTicks;
}

namespace {
struct Posted {
    // Becomes null when the window is destroyed, which DeliverOne checks.
    QPointer<TCmWindow> target;
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
};
std::deque<Posted>& Queue() {
    static std::deque<Posted> q;
    return q;
}
bool gQuitPosted = false;

uint32_t DeliverOne() {
    while (!Queue().empty()) {
        Posted p = Queue().front();
        Queue().pop_front();
        if (!p.target) continue;  // window destroyed meanwhile
        p.target->Send(p.msg, p.wParam, p.lParam);
        // Stops after one delivery, so each queued call handles one message.
        return p.msg;
    }
    return 0;
}
}  // namespace

intptr_t TCmWindow::Send(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (!Proc) return 0;
    const WindowProc proc = Proc;  // the procedure may replace itself (a window closing its port)
    return proc(msg, wParam, lParam);
}

void TCmWindow::Post(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    Queue().push_back({this, msg, wParam, lParam});
    // One queued call per message keeps the order; a message taken earlier by
    // PumpOneMessage makes a later call deliver the next one instead.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            try {
                DeliverOne();
            } catch (const std::exception& e) {  // never into the event loop
                qWarning("communications: %s", e.what());
            }
        },
        Qt::QueuedConnection);
}

void PostQuitMessage() { gQuitPosted = true; }
void TakeQuitMessage() { gQuitPosted = false; }

uint32_t PumpOneMessage() {
    // A pending quit wins over any queued message.
    if (gQuitPosted) return kWmQuit;
    if (const uint32_t m = DeliverOne()) return m;
    // Only with an empty queue are Qt's own events processed once.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return gQuitPosted ? static_cast<uint32_t>(kWmQuit) : 0u;
}

uint32_t WaitTicks(int32_t ticks, bool yield) {
    // Fewer than 1 tick returns at once without pumping.
    if (ticks < 1) return 0;
    TTickTimer t;
    StartTickTimer(t, ticks);
    uint32_t last = 0;
    while (!TickTimerExpired(t)) {
        if (yield) {
            last = PumpOneMessage();
            if (last == kWmQuit) break;
        }
        // A 1 ms sleep between polls.
        QThread::msleep(1);
    }
    return last;
}

int FileExistsZ(const char* name) {
    struct stat st {};
    // -1 when the file exists; a null or empty name gives 0 without calling stat.
    return (name && *name && ::stat(name, &st) == 0) ? -1 : 0;
}

}  // namespace nv::transfer
