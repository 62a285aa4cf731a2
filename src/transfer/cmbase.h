#pragma once
// Root of the communications library: component base, flag helpers, the
// millisecond clock and 55 ms tick timers, and the library's window messages
// (posted messages are queued in order; sent messages are direct calls).
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>

namespace nv::transfer {

// Library short name, used in file names and the dispatch-log header.
inline constexpr const char* kCmLibraryName = "NvComm";

enum TOperation : uint8_t { opInsert = 0, opRemove = 1 };

class TCmBaseComponent {
public:
    virtual ~TCmBaseComponent() = default;
    // The form that holds the component; components of one owner hear of each
    // other's insertion and removal.
    const void* Owner = nullptr;
    virtual void Notification(TCmBaseComponent* component, TOperation operation) {
        (void)component;
        (void)operation;
    }
    std::string Version() const { return "v3.04"; }
    void SetVersion(const std::string&) {}  // read-only; kept for property symmetry
    std::string Name;
    // Component state flags: designing and loading never hold in this program,
    // but the library consults them.
    bool Designing = false;
    bool Loading = false;
};

int TestFlags(uint32_t flags, uint32_t mask);  // -1 when any masked bit is set, else 0
void SetFlag(uint32_t& flags, uint32_t mask);
void ClearFlag(uint32_t& flags, uint32_t mask);

// Milliseconds, wrapping at 2^32. Tests install their own source; nullptr
// returns to the monotonic system clock.
using MillisecondSource = std::function<uint32_t()>;
void SetMillisecondSource(MillisecondSource source);
uint32_t MillisecondClock();

inline constexpr int32_t kMaxTicks = 39045157;        // longest timer, half the tick range
inline constexpr int64_t kTickRange = 4294967296LL / 55 + 1;  // ticks before the clock wraps

struct TTickTimer {
    int32_t StartTicks = 0;
    int32_t ExpireTicks = 0;
};
int32_t CurrentTick();
void StartTickTimer(TTickTimer& timer, int32_t ticks);
bool TickTimerExpired(const TTickTimer& timer);

// Internal window messages.
enum : uint32_t {
    kWmQuit = 18,
    kCmSocketMsg = 2833,
    kCmClosePortMsg = 2834,
    kCmTriggerAvail = 32257,
    kCmTriggerData = 32258,
    kCmTriggerTimer = 32259,
    kCmTriggerStatus = 32260,
    kCmPortOpened = 32264,
    kCmDeferredClose = 32266,
};

// A hidden window: a window procedure reached by sent (direct) and posted
// (queued, first in first out) messages.
class TCmWindow : public QObject {
public:
    using WindowProc = std::function<intptr_t(uint32_t msg, uintptr_t wParam, intptr_t lParam)>;
    explicit TCmWindow(std::string className = {}) : ClassName(std::move(className)) {}
    intptr_t Send(uint32_t msg, uintptr_t wParam, intptr_t lParam);
    void Post(uint32_t msg, uintptr_t wParam, intptr_t lParam);
    WindowProc Proc;
    const std::string ClassName;
};

// Posts the quit message (seen by PumpOneMessage and WaitTicks).
void PostQuitMessage();
// Removes a posted quit message (the owner of the main loop takes it).
void TakeQuitMessage();
// Takes one waiting library message and dispatches it, or lets Qt deliver what
// is pending (socket and timer events). A quit message stays posted. Returns
// the library message number, 0 when none of ours was waiting.
uint32_t PumpOneMessage();
// Waits a number of ticks; with yield, pumps messages meanwhile and stops at a
// quit message. Returns the last message number.
uint32_t WaitTicks(int32_t ticks, bool yield);
int FileExistsZ(const char* name);  // -1 when it exists, else 0

}  // namespace nv::transfer
