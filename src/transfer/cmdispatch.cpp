/*
 * Keeps a process-wide list of dispatchers indexed by slot, with a one-entry cache for lookups by
 * device handle, and implements the dispatcher itself. A dispatch pass reads device bytes into the
 * input ring and scans them for data-trigger patterns. It then repeats the trigger checks, and
 * each fired event is delivered to plain procedures, then synchronised procedures, then windows. A
 * close requested while a pass, a delivery or a socket notification is running is only marked, and
 * the guard that ends the pass finishes it. The byte trace and the dispatch log are rings written
 * only while enabled and rendered to CRLF text for the file writers.
 */
#include "transfer/cmdispatch.h"

#include "transfer/cmerrors.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sys/utsname.h>

namespace nv::transfer {

namespace {

// Recursive, so a thread that holds the list through LockPortList can still call DispatcherAt and
// FindDispatcherByHandle, which lock it again.
std::recursive_mutex gListLock;
// A function-local static, so the list exists before any dispatcher constructor uses it. Freed
// slots are set to null rather than erased, so every live dispatcher's ListIndex stays valid.
std::vector<TCmBaseDispatcher*>& PortList() {
    static std::vector<TCmBaseDispatcher*> list;
    return list;
}
// One-entry cache of the last successful handle lookup, where -1 means empty. It is cleared when
// its dispatcher is destroyed or finishes closing.
int gCachedHandle = -1;
TCmBaseDispatcher* gCachedDispatcher = nullptr;

// Binary mode writes the CRLF line ends unchanged. Returns -2 when the file cannot be opened, -101
// when the write fails, else 0.
int WriteText(const std::string& fileName, const std::string& text, bool append) {
    std::ofstream out(fileName, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    if (!out) return -2;
    out << text;
    return out ? 0 : -101;
}

// Appends tokens to lines that never reach column 79.
struct LineWriter {
    std::string out;
    size_t col = 0;
    size_t indent = 0;
    size_t limit = 79;
    // Wraps before a token that would reach the limit, but only when the line already holds
    // something past the indent, so one over-long token stays where it is. With indent 0, col 75
    // and a 4-character token give 79 >= 79, so a CRLF comes first.
    void Add(const std::string& token) {
        if (col + token.size() >= limit && col > indent) {
            out += "\r\n" + std::string(indent, ' ');
            col = indent;
        }
        out += token;
        col += token.size();
    }
};

}  // namespace

// Lets callers hold the list across several lookups. Each lock must be matched by an unlock on the
// same thread.
void LockPortList() { gListLock.lock(); }
void UnlockPortList() { gListLock.unlock(); }

// Returns null both for an out-of-range index and for a freed slot.
TCmBaseDispatcher* DispatcherAt(int index) {
    std::lock_guard g(gListLock);
    return index >= 0 && index < static_cast<int>(PortList().size()) ? PortList()[index] : nullptr;
}

TCmBaseDispatcher* FindDispatcherByHandle(int deviceHandle) {
    std::lock_guard g(gListLock);
    // The cache answers only non-negative handles, so an empty cache holding -1 is never taken as
    // a hit.
    if (deviceHandle >= 0 && deviceHandle == gCachedHandle) return gCachedDispatcher;
    // Scans slots in order. The first dispatcher with that handle wins and becomes the cached one.
    for (auto* d : PortList())
        if (d && d->DeviceHandle == deviceHandle) {
            gCachedHandle = deviceHandle;
            gCachedDispatcher = d;
            return d;
        }
    return nullptr;
}

// Printable ASCII 32..126 stays as the character, and other bytes are bracketed: byte 13 gives
// [0D] in hex and [13] in decimal.
std::string FormatTraceByte(uint8_t b, bool hex) {
    if (b >= 32 && b <= 126) return std::string(1, static_cast<char>(b));
    char buf[8];
    std::snprintf(buf, sizeof buf, hex ? "[%02X]" : "[%d]", b);
    return buf;
}

// Reuses the lowest freed slot before growing the list, which keeps the slot index that Deliver
// packs into a window's lParam small.
TCmBaseDispatcher::TCmBaseDispatcher(TCmBaseComponent* owner) : Owner(owner) {
    std::lock_guard g(gListLock);
    auto& list = PortList();
    auto free = std::find(list.begin(), list.end(), nullptr);
    if (free == list.end()) free = list.insert(list.end(), nullptr);
    *free = this;
    ListIndex = static_cast<int>(free - list.begin());
}

// Clears its slot but keeps the list length, and empties the cache if it points here, so later
// lookups cannot return this dispatcher.
TCmBaseDispatcher::~TCmBaseDispatcher() {
    std::lock_guard g(gListLock);
    if (ListIndex >= 0 && ListIndex < static_cast<int>(PortList().size())) PortList()[ListIndex] = nullptr;
    if (gCachedDispatcher == this) {
        gCachedDispatcher = nullptr;
        gCachedHandle = -1;
    }
}

// If OpenDevice or SetupDevice fails, the device is closed and the handle reset. The result is
// OpenDevice's negative code, else the negated LastError, else -2005 when LastError was not
// positive.
int TCmBaseDispatcher::OpenSocketDevice(int inSize, int outSize) {
    const int r = OpenDevice(inSize, outSize);
    if (r < 0 || !SetupDevice()) {
        const int err = r < 0 ? r : -LastError;
        CloseDevice();
        DeviceHandle = -1;
        return err < 0 ? err : -2005;
    }
    // Each open gets a fresh zeroed ring of kInputRingSize bytes. InSize and OutSize are only
    // recorded and do not size the ring.
    in_.assign(kInputRingSize, 0);
    inHead_ = inCount_ = 0;
    InSize = inSize;
    OutSize = outSize;
    // StartTime is the zero point of every dispatch-log timestamp.
    StartTime = MillisecondClock();
    open_ = true;
    Closing = false;
    // Dispatch starts only after open_ is set, because DispatchPass returns at once while the port
    // is not open.
    StartDispatch();
    return ecOK;
}

// Closing a port that is not open succeeds and does nothing.
int TCmBaseDispatcher::CloseDevicePort() {
    if (!open_) return ecOK;
    if (Busy()) {
        Closing = true;  // the running pass or delivery closes at its end
        return ecOK;
    }
    FinishClose();
    return ecOK;
}

void TCmBaseDispatcher::FinishClose() {
    if (!open_) return;
    // open_ is cleared first, so a DispatchPass reached during StopDispatch or CloseDevice returns
    // at once. Triggers and handlers stay registered; only the input ring is freed.
    open_ = false;
    Closing = false;
    StopDispatch();
    CloseDevice();
    {
        std::lock_guard g(gListLock);
        if (gCachedDispatcher == this) {
            gCachedDispatcher = nullptr;
            gCachedHandle = -1;
        }
    }
    DeviceHandle = -1;
    in_.clear();
    inHead_ = inCount_ = 0;
}

// ---- handlers

void TCmBaseDispatcher::AddWindowHandler(TCmWindow* window) {
    // Duplicates are allowed, and each removal marks only the first live entry for that window.
    windows_.push_back({window, false});
    AddDispatchLogEntry(dlTriggerHandlerAlloc, dsWindow, 0);
}

void TCmBaseDispatcher::RemoveWindowHandler(TCmWindow* window) {
    for (auto& w : windows_)
        if (w.window == window && !w.removed) {
            w.removed = true;
            break;
        }
    PurgeRemoved();
}

// The key is the only identity, so handlers sharing a key are removed one per call, oldest first.
void TCmBaseDispatcher::AddEventHandler(const void* key, TCmEventProc proc, bool synchronized) {
    procs_.push_back({key, std::move(proc), synchronized, false});
    AddDispatchLogEntry(dlTriggerHandlerAlloc, synchronized ? dsMethod : dsProcedure, 0);
}

void TCmBaseDispatcher::RemoveEventHandler(const void* key) {
    for (auto& p : procs_)
        if (p.key == key && !p.removed) {
            p.removed = true;
            break;
        }
    PurgeRemoved();
}

// Entries marked removed but not yet purged, as happens during a delivery, do not count.
bool TCmBaseDispatcher::HandlersPresent() const {
    return std::any_of(procs_.begin(), procs_.end(), [](const auto& p) { return !p.removed; }) ||
           std::any_of(windows_.begin(), windows_.end(), [](const auto& w) { return !w.removed; });
}

void TCmBaseDispatcher::PurgeRemoved() {
    // Erasing while Deliver walks the vectors by index would shift entries under it, so removal is
    // only a mark until the outermost delivery ends.
    if (delivering_ > 0) return;  // taken out after the delivery
    std::erase_if(procs_, [](const auto& p) { return p.removed; });
    std::erase_if(windows_, [](const auto& w) { return w.removed; });
}

void TCmBaseDispatcher::Deliver(uint32_t msg, uint32_t wParam, int32_t lParam) {
    // The guard decrements on every exit, including a throwing handler, and the outermost delivery
    // purges handlers removed meanwhile.
    struct Guard {
        TCmBaseDispatcher* d;
        ~Guard() {
            if (--d->delivering_ == 0) d->PurgeRemoved();
        }
    } guard{this};
    ++delivering_;
    // Procedures, then synchronised handlers, then windows; each in registration
    // order. Handlers added during the delivery wait for the next event.
    for (int pass = 0; pass < 2; ++pass) {
        // The count is taken before the loop, so handlers added by a handler wait for the next
        // event. Indexing stays valid when push_back reallocates.
        const size_t n = procs_.size();
        for (size_t i = 0; i < n; ++i) {
            if (procs_[i].removed || procs_[i].synchronized != (pass == 1)) continue;
            AddDispatchLogEntry(dlTriggerHandlerAlloc, pass == 1 ? dsMethod : dsProcedure, msg);
            // Copied because an added handler can reallocate procs_ and destroy the element a
            // reference would name.
            TCmEventProc proc = procs_[i].proc;  // the handler may add handlers
            proc(msg, wParam, lParam);
        }
    }
    const size_t n = windows_.size();
    for (size_t i = 0; i < n; ++i) {
        if (windows_[i].removed) continue;
        AddDispatchLogEntry(dlTriggerHandlerAlloc, dsWindow, msg);
        // The high part carries the dispatcher's list slot and the low 16 bits carry the event's
        // lParam: slot 2 with lParam 5 sends 0x20005.
        windows_[i].window->Send(msg, wParam, (static_cast<intptr_t>(ListIndex) << 16) | (lParam & 0xFFFF));
    }
}

// ---- triggers

TCmBaseDispatcher::Snapshot TCmBaseDispatcher::SaveTriggers() const {
    // Window handlers and removed-but-unpurged procedures are not saved.
    Snapshot s;
    for (const auto& p : procs_)
        if (!p.removed) s.Procs.push_back(p);
    s.Timers = timers_;
    for (auto& t : s.Timers) t.Active = 0;  // a restored timer waits to be armed again
    s.Status = status_;
    s.Data = data_;
    s.Length = lengthTrigger_;
    s.Counter = counter_;
    return s;
}

void TCmBaseDispatcher::RestoreTriggers(const Snapshot& s) {
    // Procedures are appended to those already registered, while trigger lists replace the current
    // ones. Data triggers keep their match progress and fired flag.
    for (const auto& p : s.Procs) procs_.push_back(p);
    timers_ = s.Timers;
    status_ = s.Status;
    data_ = s.Data;
    lengthTrigger_ = s.Length;
    counter_ = s.Counter;
}

bool TCmBaseDispatcher::HandleUsed(int base) const {
    for (const auto& t : timers_)
        if (t.Handle == base) return true;
    for (const auto& s : status_)
        if ((s.Handle & ~7) == base) return true;
    for (const auto& d : data_)
        if (d.Handle == base) return true;
    return false;
}

int TCmBaseDispatcher::AllocHandle() {
    // While the counter is at most 4096 it hands out 8, 16, ... 32768, leaving the low three bits
    // free for status kinds. After that, the first base that no trigger uses is searched upward
    // from 8.
    if (counter_ <= 4096) return 8 * counter_++;
    for (int h = 8;; h += 8)
        if (!HandleUsed(h)) return h;
}

int TCmBaseDispatcher::NewTimerTrigger() {
    TTimerTrigger t;
    t.Handle = AllocHandle();
    timers_.push_back(t);
    AddDispatchLogEntry(dlTriggerAlloc, dsTimerTrigger, static_cast<uint32_t>(t.Handle));
    return t.Handle;
}

int TCmBaseDispatcher::ArmTimerTrigger(int handle, int ticks, bool activate) {
    for (auto& t : timers_) {
        if (t.Handle != handle) continue;
        if (activate) {
            // Ticks of 0 re-arm with the stored count. Activation logs the tick count and
            // deactivation logs the handle.
            if (ticks != 0) t.Ticks = ticks;
            StartTickTimer(t.Timer, t.Ticks);
            t.Active = -1;
            AddDispatchLogEntry(dlTriggerDataChange, dsTimerTrigger, static_cast<uint32_t>(t.Ticks));
        } else {
            t.Active = 0;
            AddDispatchLogEntry(dlTriggerDataChange, dsDeactivated, static_cast<uint32_t>(handle));
        }
        return ecOK;
    }
    return ecBadTriggerHandle;
}

int TCmBaseDispatcher::NewStatusTrigger(int kind) {
    // Only kinds 1 to 5 are accepted. The kind is ORed into the base, so base 24 with
    // stOutBuffFree gives 28.
    if (kind < stModem || kind > stOutSent) return ecBadArgument;
    TStatusTrigger s;
    s.Handle = AllocHandle() | kind;
    status_.push_back(s);
    return s.Handle;
}

int TCmBaseDispatcher::SetStatusTrigger(int handle, int level, bool activate) {
    for (auto& s : status_)
        if (s.Handle == handle) {
            s.Level = level;
            s.Active = activate;
            // Any set, including a deactivating one, re-arms a trigger that already fired.
            s.Fired = false;
            return ecOK;
        }
    return ecBadTriggerHandle;
}

int TCmBaseDispatcher::NewDataTrigger(const std::string& pattern, bool ignoreCase) {
    // The pattern must hold 1 to 255 characters; any other length returns -5002.
    if (pattern.empty() || pattern.size() > 255) return -5002;
    TDataTrigger d;
    d.Handle = AllocHandle();
    d.IgnoreCase = ignoreCase;
    d.Pattern = pattern;
    if (ignoreCase)
        for (char& c : d.Pattern) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    data_.push_back(d);
    return d.Handle;
}

int TCmBaseDispatcher::DeleteTrigger(int handle) {
    // Handle 1 is the length trigger, the same wParam it is delivered with. Allocated handles are
    // multiples of 8, optionally plus 1 to 5 for status kinds, so they are never 1.
    if (handle == 1) {
        lengthTrigger_ = 0;
        return ecOK;
    }
    const auto before = timers_.size() + status_.size() + data_.size();
    std::erase_if(timers_, [handle](const auto& t) { return t.Handle == handle; });
    std::erase_if(status_, [handle](const auto& s) { return s.Handle == handle; });
    std::erase_if(data_, [handle](const auto& d) { return d.Handle == handle; });
    // Success when any list held a trigger with that handle.
    return before == timers_.size() + status_.size() + data_.size() ? ecBadTriggerHandle : ecOK;
}

int TCmBaseDispatcher::SetLengthTrigger(int count) {
    lengthTrigger_ = count;
    // Clearing the flag lets the trigger fire on the next check if the ring already holds enough
    // bytes.
    lengthFired_ = false;
    AddDispatchLogEntry(dlTriggerDataChange, dsAvail, static_cast<uint32_t>(count));
    return ecOK;
}

// One call delivers at most one timer event, then at most one status event, then at most one input
// event (avail, length or data, in that order). DispatchPass calls it again while it returns true.
bool TCmBaseDispatcher::CheckTriggers() {
    bool fired = false;
    for (auto& t : timers_) {
        if (t.Active && TickTimerExpired(t.Timer)) {
            t.Active = 0;
            AddDispatchLogEntry(dlTrigger, dsTimer, static_cast<uint32_t>(t.Handle));
            Deliver(kCmTriggerTimer, static_cast<uint32_t>(t.Handle), 0);
            fired = true;
            break;
        }
    }
    // A handler may have asked for a close during the delivery, so nothing more is delivered once
    // Closing is set.
    if (Closing) return fired;
    for (auto& s : status_) {
        if (!s.Active || s.Fired) continue;
        int value = 0;
        bool hit = false;
        switch (s.Handle & 7) {
        // Each status trigger fires once until re-armed. OutBuffUsed and OutBuffFree fire when the
        // count reaches Level, and OutSent fires when the device output count is zero.
        case stOutBuffUsed: value = DeviceOutCount(); hit = value >= s.Level; break;
        case stOutBuffFree: value = DeviceOutFree(); hit = value >= s.Level; break;
        case stOutSent: value = DeviceOutCount(); hit = value == 0; break;
        default: break;  // modem and line status never change on a socket
        }
        if (hit) {
            s.Fired = true;
            AddDispatchLogEntry(dlTrigger, dsStatus, static_cast<uint32_t>(s.Handle));
            Deliver(kCmTriggerStatus, static_cast<uint32_t>(s.Handle), value);
            fired = true;
            break;
        }
    }
    if (Closing) return fired;
    // Every read sets availPending_, so the avail event goes out once per read burst with the byte
    // count. It is skipped if the bytes were already consumed.
    if (availPending_ && inCount_ > 0) {
        availPending_ = false;
        Deliver(kCmTriggerAvail, static_cast<uint32_t>(inCount_), 0);
        return true;
    }
    availPending_ = false;
    // Each new read clears lengthFired_, so the trigger fires again after more bytes arrive while
    // the count is still met.
    if (lengthTrigger_ > 0 && !lengthFired_ && inCount_ >= lengthTrigger_) {
        lengthFired_ = true;
        Deliver(kCmTriggerData, 1, 0);
        return true;
    }
    for (auto& d : data_)
        if (d.Fired) {
            d.Fired = false;
            Deliver(kCmTriggerData, static_cast<uint32_t>(d.Handle), 0);
            return true;
        }
    return fired;
}

// Matching carries Matched across reads. On a mismatch it restarts at 1 if the byte equals the
// first pattern character, else at 0. With pattern OK, the input OOK goes 1, 1, 2 and fires.
void TCmBaseDispatcher::ScanNewBytes(int from, int count) {
    for (auto& d : data_) {
        for (int i = 0; i < count; ++i) {
            char c = in_[(from + i) % kInputRingSize];
            if (d.IgnoreCase) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (c == d.Pattern[d.Matched]) {
                if (++d.Matched == d.Pattern.size()) {
                    d.Fired = true;
                    d.Matched = 0;
                }
            } else {
                d.Matched = (c == d.Pattern[0]) ? 1 : 0;
            }
        }
    }
}

// ---- buffers

void TCmBaseDispatcher::ReadFromDevice() {
    // Reads until the ring is full or the device returns nothing, continuing from index 0 after a
    // read that ended at the ring's end.
    while (inCount_ < kInputRingSize) {
        // With head 8000 and count 100 the tail is 8100, and room is min(8092, 92) = 92.
        const int tail = (inHead_ + inCount_) % kInputRingSize;
        const int room = std::min(kInputRingSize - inCount_, kInputRingSize - tail);  // up to the ring's end
        const int n = ReadDevice(in_.data() + tail, room);
        if (n <= 0) break;
        if (logOn_) AddDispatchLogEntry(dlDispatch, dsReadCom, static_cast<uint32_t>(n), std::string(in_.data() + tail, n));
        inCount_ += n;
        // Only the new bytes are scanned; ScanNewBytes wraps the index itself.
        ScanNewBytes(tail, n);
        availPending_ = true;
        lengthFired_ = false;
    }
}

int TCmBaseDispatcher::ReadInput(char* buffer, int count, bool peek) {
    // A negative count, or more than is buffered, fails with -3005 and copies nothing.
    if (count < 0 || count > inCount_) return -3005;
    int pos = inHead_;
    for (int i = 0; i < count; ++i) {
        buffer[i] = in_[pos];
        pos = (pos + 1) % kInputRingSize;
    }
    // Peeking copies without tracing or consuming. An emptied ring resets the head to 0.
    if (!peek) {
        Trace('R', buffer, count);
        inHead_ = pos;
        inCount_ -= count;
        if (inCount_ == 0) inHead_ = 0;
    }
    return ecOK;
}

int TCmBaseDispatcher::WriteOutput(const char* buffer, int count) {
    if (!open_) return -2007;
    const std::string block = PrepareOutput(buffer, count);
    // The block from PrepareOutput, which may be longer than count, must fit in the device's free
    // space, or nothing is sent. The log and trace record the caller's bytes.
    if (static_cast<int>(block.size()) > DeviceOutFree()) return ecOutputBufferTooSmall;
    if (logOn_) AddDispatchLogEntry(dlDispatch, dsWriteCom, static_cast<uint32_t>(count), std::string(buffer, count));
    Trace('T', buffer, count);
    const int n = WriteDevice(block.data(), static_cast<int>(block.size()));
    if (n != static_cast<int>(block.size())) return ecPutBlockFail;
    // Each successful write re-arms OutSent triggers, so they fire again once the new data has
    // drained.
    for (auto& s : status_)
        if ((s.Handle & 7) == stOutSent) s.Fired = false;
    return ecOK;
}

// ---- dispatch pass

void TCmBaseDispatcher::DispatchPass() {
    // Re-entry is refused, so a notification arriving inside a pass does not start a nested one.
    if (inPass_ || !open_) return;
    struct Guard {
        TCmBaseDispatcher* d;
        // On every exit, the guard ends the pass and finishes a close requested meanwhile once
        // nothing else is busy.
        ~Guard() {
            d->inPass_ = false;
            if (d->Closing && !d->Busy()) d->FinishClose();
        }
    } guard{this};
    inPass_ = true;
    // Once a close is pending, the device is neither polled for errors nor read.
    if (!Closing) {
        LastError = DeviceError();
        if (DeviceHasData()) ReadFromDevice();
    }
    // During a socket notification the triggers are not checked. An error entry is logged and the
    // events wait for a later pass.
    if (!InEventHandler) {
        while (!Closing && CheckTriggers()) {
        }
    } else {
        AddDispatchLogEntry(dlError, 0, 0);
    }
}

// ---- trace

int TCmBaseDispatcher::CreateTrace(int entries) {
    // Accepts 1 to kMaxTraceEntries entries. Recreating at the same size only empties the ring;
    // another size reallocates it.
    if (entries <= 0 || entries > kMaxTraceEntries) return ecBadArgument;
    if (!trace_.empty() && static_cast<int>(trace_.size()) == entries) {
        EmptyTrace();
    } else {
        trace_.assign(static_cast<size_t>(entries), {0, 0});
        traceWrite_ = 0;
        traceWrapped_ = false;
    }
    traceOn_ = true;
    return ecOK;
}

void TCmBaseDispatcher::EmptyTrace() {
    traceWrite_ = 0;
    traceWrapped_ = false;
}

// Releases the memory, so ResumeTrace cannot turn tracing back on until CreateTrace runs again.
void TCmBaseDispatcher::FreeTrace() {
    trace_.clear();
    trace_.shrink_to_fit();
    traceOn_ = false;
    traceWrite_ = 0;
    traceWrapped_ = false;
}

// A full ring overwrites its oldest entries, and traceWrapped_ tells TraceText to start reading at
// the write position.
void TCmBaseDispatcher::Trace(char kind, const char* data, int count) {
    if (!traceOn_ || trace_.empty()) return;
    for (int i = 0; i < count; ++i) {
        trace_[traceWrite_] = {static_cast<uint8_t>(kind), static_cast<uint8_t>(data[i])};
        if (++traceWrite_ == trace_.size()) {
            traceWrite_ = 0;
            traceWrapped_ = true;
        }
    }
}

std::string TCmBaseDispatcher::TraceText(bool hex) const {
    if (trace_.empty()) return {};
    // Unwrapped, entries 0 to traceWrite_-1 are shown. Wrapped, all entries are shown oldest
    // first: size 4 with write index 1 reads 1, 2, 3, 0.
    const size_t n = traceWrapped_ ? trace_.size() : traceWrite_;
    const size_t first = traceWrapped_ ? traceWrite_ : 0;
    LineWriter w;
    int kind = -1;
    for (size_t i = 0; i < n; ++i) {
        const auto& e = trace_[(first + i) % trace_.size()];
        // A change of direction starts a new paragraph after a blank line. The column is reset so
        // the header starts a fresh line.
        if (e[0] != kind) {
            if (kind != -1) w.out += "\r\n\r\n";
            kind = e[0];
            w.col = 0;
            w.Add(kind == 'T' ? "Transmit: " : kind == 'R' ? "Receive: "
                                                           : "Special-" + std::string(1, static_cast<char>(kind)) + ": ");
        }
        w.Add(FormatTraceByte(e[1], hex));
    }
    if (kind != -1) w.out += "\r\n";
    return w.out;
}

// Overwrites the file; AppendTraceFile adds to its end. Both return WriteText's code.
int TCmBaseDispatcher::WriteTraceFile(const std::string& fileName, bool hex) const {
    return WriteText(fileName, TraceText(hex), false);
}
int TCmBaseDispatcher::AppendTraceFile(const std::string& fileName, bool hex) const {
    return WriteText(fileName, TraceText(hex), true);
}

// ---- dispatch log: a byte ring of 16-byte records followed by their data

int TCmBaseDispatcher::CreateDispatchLog(int bytes) {
    // The ring must be larger than one 16-byte header.
    if (bytes <= 16) return ecBadArgument;
    log_.assign(static_cast<size_t>(bytes), 0);
    logRead_ = logWrite_ = logUsed_ = 0;
    logOn_ = true;
    return ecOK;
}

void TCmBaseDispatcher::EmptyDispatchLog() { logRead_ = logWrite_ = logUsed_ = 0; }

// Also resets the ring positions, so ResumeDispatchLog leaves logging off until CreateDispatchLog
// runs again.
void TCmBaseDispatcher::FreeDispatchLog() {
    log_.clear();
    log_.shrink_to_fit();
    logOn_ = false;
    EmptyDispatchLog();
}

namespace {
// Low byte first, matching the readers in AddDispatchLogEntry and DispatchLogText.
void PutLe(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
}  // namespace

// A record holds kind, subtype, two zero bytes, then little-endian milliseconds since open, the
// data value and the extra length, followed by the extra bytes. Whole oldest records are dropped
// until the new one fits, so logRead_ stays on a record header.
void TCmBaseDispatcher::AddDispatchLogEntry(uint8_t kind, uint8_t subtype, uint32_t data, const std::string& extra) {
    if (!logOn_ || log_.empty()) return;
    std::string rec;
    rec.push_back(static_cast<char>(kind));
    rec.push_back(static_cast<char>(subtype));
    rec.append(2, '\0');
    PutLe(rec, MillisecondClock() - StartTime);
    PutLe(rec, data);
    PutLe(rec, static_cast<uint32_t>(extra.size()));
    rec += extra;
    const size_t size = log_.size();
    // A record that could never fit is dropped rather than emptying the ring for nothing.
    if (rec.size() >= size) return;  // never fits
    auto at = [&](size_t i) -> uint8_t& { return log_[i % size]; };
    while (size - logUsed_ < rec.size()) {
        uint32_t len = 0;
        // Reads the little-endian length at offset 12 of the oldest record.
        for (int i = 3; i >= 0; --i) len = (len << 8) | at(logRead_ + 12 + i);
        logRead_ = (logRead_ + 16 + len) % size;
        logUsed_ -= 16 + len;
    }
    // Written byte by byte through the modulo, so a record may straddle the ring's end.
    for (char c : rec) at(logWrite_++) = static_cast<uint8_t>(c);
    logWrite_ %= size;
    logUsed_ += rec.size();
}

std::string TCmBaseDispatcher::DispatchLogText(bool hex) const {
    std::string out = std::string(kCmLibraryName) + " v3.04\r\n";
    out += "Compiler : ";
#if defined(__clang__)
    out += "Clang " __clang_version__;
#elif defined(__GNUC__)
    out += "GCC " __VERSION__;
#else
    out += "C++";
#endif
    out += "\r\n";
    utsname u{};
    int major = 0, minor = 0;
    // Only the major and minor numbers of the uname release are kept, and both stay 0 if uname
    // fails.
    if (uname(&u) == 0) std::sscanf(u.release, "%d.%d", &major, &minor);
    out += "Operating System : Unknown " + std::to_string(major) + "." + std::to_string(minor) + "\r\n";
    out += LibraryErrorText(15501) + "\r\n" + LibraryErrorText(15502) + "\r\n";
    const size_t size = log_.size();
    size_t pos = logRead_, left = logUsed_;
    auto byteAt = [&](size_t i) { return log_[i % size]; };
    auto u32At = [&](size_t i) {
        uint32_t v = 0;
        for (int k = 3; k >= 0; --k) v = (v << 8) | byteAt(i + k);
        return v;
    };
    while (left >= 16) {
        const uint8_t kind = byteAt(pos), sub = byteAt(pos + 1);
        const uint32_t time = u32At(pos + 4), data = u32At(pos + 8), len = u32At(pos + 12);
        char ms[16];
        // Shows seconds with three decimals, wrapping every 10000 s: 1234567 ms prints 1234.567
        // and 42 ms prints 0000.042.
        std::snprintf(ms, sizeof ms, "%07d", static_cast<int>(time % 10000000));
        std::string t(ms);
        t.insert(t.size() - 3, ".");
        // Kind and subtype names come from LibraryErrorText at fixed offsets. Subtype 0 prints as
        // blank.
        const std::string subName = sub == 0 ? std::string() : LibraryErrorText(15100 + sub);
        char row[128];
        std::snprintf(row, sizeof row, "%8s  %-8s  %-12s  %08x  ", t.c_str(), LibraryErrorText(15001 + kind).c_str(),
                      subName.c_str(), data);
        LineWriter w;
        w.out = row;
        // The fixed columns take 8+2+8+2+12+2+8+2 = 44 characters when the names fit. Extra bytes
        // start there, and wrapped lines are indented to line up beneath them.
        w.col = w.indent = 44;
        for (uint32_t i = 0; i < len; ++i) w.Add(FormatTraceByte(byteAt(pos + 16 + i), hex));
        out += w.out + "\r\n";
        // pos is not reduced modulo the size here; byteAt and u32At wrap it.
        pos += 16 + len;
        left -= 16 + len;
    }
    return out;
}

// Overwrites the file; AppendDispatchLogFile adds to its end. Both return WriteText's code.
int TCmBaseDispatcher::WriteDispatchLogFile(const std::string& fileName, bool hex) const {
    return WriteText(fileName, DispatchLogText(hex), false);
}
int TCmBaseDispatcher::AppendDispatchLogFile(const std::string& fileName, bool hex) const {
    return WriteText(fileName, DispatchLogText(hex), true);
}

}  // namespace nv::transfer
