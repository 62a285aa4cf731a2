/*
 * Runs the port's life cycle: SetOpen opens at once, waits for Loaded while designing or loading,
 * or marks the open pending while a close is still finishing. OpenPort creates a dispatcher, opens
 * the device through the virtual AfterOpen, applies trace and log settings, creates the hidden
 * window and tells callbacks. ClosePort tells callbacks first, saves the dispatcher's triggers for
 * the next open, and finishes at once or, while the dispatcher is busy, through a deferred-close
 * message. WindowProc routes dispatcher messages to the On... callbacks. The socket port builds
 * its addresses from its settings and handles socket messages.
 */
#include "transfer/cmport.h"

#include "transfer/cmerrors.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace nv::transfer {

// ---------------------------------------------------------------- TCmCustomComPort

TCmCustomComPort::TCmCustomComPort() = default;

// Errors from closing are swallowed so destruction goes on. Proc is cleared before deleteLater so
// no message handled before the deferred delete calls into this destroyed port.
TCmCustomComPort::~TCmCustomComPort() {
    try {
        if (portState_ == psOpen) ClosePort();
    } catch (...) {
    }
    NotifyPortDestroyed(this);
    if (dispatcher_ && dispatcher_->Busy()) dispatcher_.release();  // still on the stack; ends with the pass
    if (window_) {
        window_->Proc = nullptr;
        window_.release()->deleteLater();
    }
}

// Duplicate keys are not checked; RemoveUserCallback erases only the first entry with a given key.
void TCmCustomComPort::AddUserCallback(const void* key, std::function<void(bool)> proc, TCmWindow* window) {
    callbacks_.push_back({key, std::move(proc), window});
}

void TCmCustomComPort::RemoveUserCallback(const void* key) {
    auto it = std::find_if(callbacks_.begin(), callbacks_.end(), [key](const auto& c) { return c.key == key; });
    if (it != callbacks_.end()) callbacks_.erase(it);
}

// Opening while already open does nothing; while designing or loading the request is kept for
// Loaded; during psClosing it waits in openPending_ for FinishClose. Closing clears both kept
// requests first, so a close cancels an open asked earlier.
void TCmCustomComPort::SetOpen(bool value) {
    if (value) {
        if (open_ && portState_ == psOpen) return;
        if (Designing || Loading) {
            openWhileLoading_ = true;
            return;
        }
        if (portState_ == psClosing) {
            openPending_ = true;
            return;
        }
        if (portState_ == psClosed) OpenPort();
    } else {
        openPending_ = false;
        openWhileLoading_ = false;
        ClosePort();
    }
}

void TCmCustomComPort::Loaded() {
    Loading = false;
    if (openWhileLoading_) {
        openWhileLoading_ = false;
        SetOpen(true);
    }
}

// Socket ports pass; other ports need a ComNumber, and 0 raises.
void TCmCustomComPort::OpenChecked() {
    if (DeviceLayer == dlWinsock) return;
    if (ComNumber == 0) RaiseForErrorCode(this, -2011);  // no selection form in this program
}

std::unique_ptr<TCmBaseDispatcher> TCmCustomComPort::CreateDispatcher() {
    return nullptr;  // serial devices are not built; the socket port overrides this
}

// Without a dispatcher ecNullApi is returned, which OpenPort treats as a failure to raise.
int TCmCustomComPort::AfterOpen() { return dispatcher_ ? dispatcher_->OpenSocketDevice(InSize, OutSize) : ecNullApi; }

// A failed AfterOpen drops the dispatcher before the error leaves, so portState_ stays psClosed
// and a later SetOpen can retry.
void TCmCustomComPort::OpenPort() {
    OpenChecked();
    dispatcher_ = CreateDispatcher();
    if (!dispatcher_) throw ENullApi(ecNullApi);
    int r;
    try {
        r = AfterOpen();
    } catch (...) {
        dispatcher_.reset();
        throw;
    }
    if (r != 0) {
        dispatcher_.reset();
        // Some device codes are mapped before raising: -5 becomes -2008, and -2 or -3 become
        // -2001; other codes pass unchanged.
        if (r == -5) r = -2008;
        else if (r == -2 || r == -3) r = -2001;
        RaiseForErrorCode(this, r);
        return;
    }
    portState_ = psOpen;
    UpdateHandlerFlags();
    // opening_ makes ApplyTracing and ApplyLogging skip tlDump, so opening never writes a dump
    // file; ClosePort writes it instead.
    opening_ = true;
    ApplyTracing();
    ApplyLogging();
    if (PortOption) dispatcher_->SetOptionBits(kOptionPortFlag);
    else dispatcher_->ClearOptionBits(kOptionPortFlag);
    opening_ = false;
    open_ = true;
    ManageWindow(true);
    // Triggers saved by the last ClosePort are put back on the new dispatcher once, then
    // forgotten.
    if (savedValid_) {
        dispatcher_->RestoreTriggers(saved_);
        saved_ = {};
        savedValid_ = false;
    }
    DoPortEvent(true);
}

void TCmCustomComPort::DoPortEvent(bool opened) {
    // Callbacks are told in reverse order of registration; a copy, since they may unregister.
    const auto callbacks = callbacks_;
    for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it) {
        // A callback with a window is posted a message only on open; on close it falls through to
        // its proc, if it has one.
        if (it->window && opened) it->window->Post(kCmPortOpened, 0, 0);
        else if (it->proc) it->proc(opened);
    }
    if (opened && OnPortOpen) OnPortOpen(this);
    if (!opened && OnPortClose) OnPortClose(this);
}

// open_ goes false and dump files are written before callbacks are told, while the dispatcher
// still exists.
void TCmCustomComPort::ClosePort() {
    if (portState_ != psOpen) return;
    open_ = false;
    if (dispatcher_) {
        if (tracing_ == TTraceLogState::tlDump) dispatcher_->WriteTraceFile(TraceName, TraceHex);
        if (logging_ == TTraceLogState::tlDump) dispatcher_->WriteDispatchLogFile(LogName, LogHex);
    }
    portState_ = psClosing;
    DoPortEvent(false);
    if (!dispatcher_) {
        FinishClose();
        return;
    }
    // The saved triggers outlive the dispatcher, which FinishClose destroys, and return on the
    // next OpenPort.
    saved_ = dispatcher_->SaveTriggers();
    savedValid_ = true;
    dispatcher_->CloseDevicePort();
    // The posted lParam carries the dispatcher's ListIndex in its high 16 bits, e.g. index 3 gives
    // 0x30000; PumpOneMessage then gives the queue one turn.
    if (dispatcher_->Busy() && window_) {
        window_->Post(kCmDeferredClose, 0, static_cast<intptr_t>(dispatcher_->ListIndex) << 16);
        PumpOneMessage();
    } else {
        FinishClose();
    }
}

// The psClosing check makes this run once per close, so a repeated deferred-close message does
// nothing. An open asked during the close starts here, after the state reaches psClosed.
void TCmCustomComPort::FinishClose() {
    if (portState_ != psClosing) return;
    ManageWindow(false);
    dispatcher_.reset();
    portState_ = psClosed;
    if (openPending_) {
        openPending_ = false;
        SetOpen(true);
    }
}

// Called on open after the dispatcher exists, so the dispatcher can be handed the window for its
// events.
void TCmCustomComPort::ManageWindow(bool create) {
    if (create) {
        window_ = std::make_unique<TCmWindow>("awComWindow");
        window_->Proc = [this](uint32_t msg, uintptr_t w, intptr_t l) { return WindowProc(msg, w, l); };
        if (dispatcher_) dispatcher_->AddWindowHandler(window_.get());
    } else if (window_) {
        if (dispatcher_) dispatcher_->RemoveWindowHandler(window_.get());
        // The window may be handling the message that closes it.
        window_->Proc = [](uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; };
        window_.release()->deleteLater();
    }
}

intptr_t TCmCustomComPort::WindowProc(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    // While the dispatcher is busy the message is reposted, so the close completes on a later pass
    // of the queue.
    if (msg == kCmDeferredClose) {
        if (dispatcher_ && dispatcher_->Busy()) window_->Post(kCmDeferredClose, wParam, lParam);
        else FinishClose();
        return 0;
    }
    if (msg < kCmTriggerAvail || msg > kCmTriggerStatus) return 0;
    // The port list stays locked until return through the Unlock guard below, on every return
    // path.
    LockPortList();
    struct Unlock {
        ~Unlock() { UnlockPortList(); }
    } unlock;
    // The dispatcher index sits in lParam's high 16 bits; a message from any dispatcher other than
    // the current one, such as one left over from before a reopen, is dropped.
    TCmBaseDispatcher* d = DispatcherAt(static_cast<int>((lParam >> 16) & 0xFFFF));
    if (!d || d != dispatcher_.get()) return 0;
    const auto w = static_cast<uint32_t>(wParam);
    // OnTrigger gets wParam as its value for kCmTriggerAvail and lParam's low 16 bits otherwise;
    // lParam 0x30005 gives 5.
    DoTrigger(msg, w, msg == kCmTriggerAvail ? static_cast<int32_t>(w) : static_cast<int32_t>(lParam & 0xFFFF));
    switch (msg) {
    case kCmTriggerAvail: DoTriggerAvail(static_cast<int>(w)); break;
    case kCmTriggerData: DoTriggerData(static_cast<int>(w)); break;
    case kCmTriggerTimer: DoTriggerTimer(static_cast<int>(w)); break;
    case kCmTriggerStatus:
        DoTriggerStatus(static_cast<int>(w));
        // The low three bits of wParam pick which status callback follows the general one.
        switch (w & 7) {
        case stModem: DoTriggerModemStatus(); break;
        case stLine: DoTriggerLineError(); break;
        case stOutBuffUsed: DoTriggerOutbuffUsed(); break;
        case stOutBuffFree: DoTriggerOutbuffFree(); break;
        case stOutSent: DoTriggerOutSent(); break;
        default: break;
        }
        break;
    default: break;
    }
    return 0;
}

// Opens on demand only when AutoOpen is set and no design, load or close is under way; otherwise
// the result can be null.
TCmBaseDispatcher* TCmCustomComPort::EnsureDispatcher() {
    if (!dispatcher_ && !Designing && !Loading && portState_ != psClosing && AutoOpen) SetOpen(true);
    return dispatcher_.get();
}

// No dispatcher after the auto-open attempt raises -2007; otherwise the write's result goes to
// RaiseForErrorCode with this port.
void TCmCustomComPort::SendText(const std::string& text) {
    TCmBaseDispatcher* d = EnsureDispatcher();
    if (!d) {
        RaiseForErrorCode(this, -2007);
        return;
    }
    RaiseForErrorCode(this, d->WriteOutput(text.data(), static_cast<int>(text.size())));
}

void TCmCustomComPort::UpdateHandlerFlags() {}

void TCmCustomComPort::DoTrigger(uint32_t msg, uint32_t wParam, int32_t value) {
    if (OnTrigger) OnTrigger(this, msg, wParam, value);
}
void TCmCustomComPort::DoTriggerAvail(int count) {
    if (OnTriggerAvail) OnTriggerAvail(this, count);
}
void TCmCustomComPort::DoTriggerData(int handle) {
    if (OnTriggerData) OnTriggerData(this, handle);
}
void TCmCustomComPort::DoTriggerStatus(int handle) {
    if (OnTriggerStatus) OnTriggerStatus(this, handle);
}
void TCmCustomComPort::DoTriggerTimer(int handle) {
    if (OnTriggerTimer) OnTriggerTimer(this, handle);
}
void TCmCustomComPort::DoTriggerModemStatus() {
    if (OnTriggerModemStatus) OnTriggerModemStatus(this);
}
void TCmCustomComPort::DoTriggerLineError() {
    if (OnTriggerLineError) OnTriggerLineError(this);
}
void TCmCustomComPort::DoTriggerOutbuffFree() {
    if (OnTriggerOutbuffFree) OnTriggerOutbuffFree(this);
}
void TCmCustomComPort::DoTriggerOutbuffUsed() {
    if (OnTriggerOutbuffUsed) OnTriggerOutbuffUsed(this);
}
void TCmCustomComPort::DoTriggerOutSent() {
    if (OnTriggerOutSent) OnTriggerOutSent(this);
}

void TCmCustomComPort::SetTracing(TTraceLogState state) {
    tracing_ = state;
    ApplyTracing();
}
// The new size takes effect at once only while tracing; otherwise the next CreateTrace uses it.
void TCmCustomComPort::SetTraceSize(int size) {
    traceSize_ = size;
    if (dispatcher_ && dispatcher_->Tracing()) RaiseForErrorCode(this, dispatcher_->CreateTrace(traceSize_));
}
void TCmCustomComPort::SetLogging(TTraceLogState state) {
    logging_ = state;
    ApplyLogging();
}
void TCmCustomComPort::SetLogSize(int size) {
    logSize_ = size;
    if (dispatcher_ && dispatcher_->Logging()) RaiseForErrorCode(this, dispatcher_->CreateDispatchLog(logSize_));
}

// Without a dispatcher the state is only stored; OpenPort applies it later.
void TCmCustomComPort::ApplyTracing() {
    TCmBaseDispatcher* d = dispatcher_.get();
    if (!d) return;
    switch (tracing_) {
    case TTraceLogState::tlOff: d->FreeTrace(); break;
    case TTraceLogState::tlOn:
        // tlOn creates the trace only when none exists, so setting it again does not create a
        // second one.
        if (!d->Tracing()) RaiseForErrorCode(this, d->CreateTrace(traceSize_));
        break;
    case TTraceLogState::tlDump:
        if (!opening_) d->WriteTraceFile(TraceName, TraceHex);
        break;
    case TTraceLogState::tlAppend: d->AppendTraceFile(TraceName, TraceHex); break;
    case TTraceLogState::tlClear: d->EmptyTrace(); break;
    case TTraceLogState::tlPause: d->PauseTrace(); break;
    }
}

void TCmCustomComPort::ApplyLogging() {
    TCmBaseDispatcher* d = dispatcher_.get();
    if (!d) return;
    switch (logging_) {
    case TTraceLogState::tlOff: d->FreeDispatchLog(); break;
    case TTraceLogState::tlOn:
        if (!d->Logging()) RaiseForErrorCode(this, d->CreateDispatchLog(logSize_));
        break;
    case TTraceLogState::tlDump:
        if (!opening_) d->WriteDispatchLogFile(LogName, LogHex);
        break;
    case TTraceLogState::tlAppend: d->AppendDispatchLogFile(LogName, LogHex); break;
    case TTraceLogState::tlClear: d->EmptyDispatchLog(); break;
    case TTraceLogState::tlPause: d->PauseDispatchLog(); break;
    }
}

// ---------------------------------------------------------------- TCmCustomWinsockPort

TCmCustomWinsockPort::TCmCustomWinsockPort() { DeviceLayer = dlWinsock; }

// Closing here, while the object is still a TCmCustomWinsockPort, lets the overridden DoPortEvent
// run; the close in the base destructor reaches only the base versions.
TCmCustomWinsockPort::~TCmCustomWinsockPort() {
    try {
        if (PortState() == psOpen) ClosePort();
    } catch (...) {
    }
}

namespace {
// Strips leading and trailing whitespace; "  a b " gives "a b" and an all-space string gives an
// empty one.
std::string Trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}
}  // namespace

// The trimmed value is compared before the open check, so setting the same address while open does
// not throw.
void TCmCustomWinsockPort::SetServerAddress(const std::string& address) {
    const std::string v = Trimmed(address);
    if (v == serverAddress_) return;
    if (PortState() == psOpen) throw ECmSocketException(9006);
    serverAddress_ = v;
}

void TCmCustomWinsockPort::SetWsPort(const std::string& port) {
    const std::string v = Trimmed(port);
    if (v == wsPort_) return;
    if (PortState() == psOpen) throw ECmSocketException(9006);
    wsPort_ = v;
}

TCmWinsockDispatcher* TCmCustomWinsockPort::WinsockDispatcher() const {
    return dynamic_cast<TCmWinsockDispatcher*>(Dispatcher());
}

void TCmCustomWinsockPort::OpenChecked() {
    if (DeviceLayer != dlWinsock) TCmCustomComPort::OpenChecked();
}

std::unique_ptr<TCmBaseDispatcher> TCmCustomWinsockPort::CreateDispatcher() {
    if (DeviceLayer != dlWinsock) return TCmCustomComPort::CreateDispatcher();
    return std::make_unique<TCmWinsockDispatcher>(this);
}

int TCmCustomWinsockPort::AfterOpen() {
    if (DeviceLayer != dlWinsock) return TCmCustomComPort::AfterOpen();
    TCmDeviceSocket& dev = DeviceSocket();
    dev.EnsureLoaded();  // raises when the socket library is not usable
    uint32_t host = 0;
    // Client mode needs a server address: a non-negative TextToAddress result is the host,
    // otherwise ResolveHost is asked, and a host of 0 throws. Server mode leaves the host 0.
    if (WsMode == wsClient) {
        if (serverAddress_.empty()) throw ECmSocketException(10039);
        const int64_t dotted = dev.TextToAddress(serverAddress_);
        if (dotted >= 0) host = static_cast<uint32_t>(dotted);
        else host = dev.ResolveHost(serverAddress_);
        if (host == 0) throw ECmSocketException(9007);
    }
    uint32_t number = 0;
    const char* first = wsPort_.data();
    const char* last = first + wsPort_.size();
    // The port text counts as a number only when it is wholly digits that fit; "23" gives 23,
    // while "telnet" or "23x" goes to ResolveService. Only the low 16 bits are kept, so 70000
    // becomes 4464, and a result of 0 throws.
    auto [ptr, ec] = std::from_chars(first, last, number);
    if (wsPort_.empty() || ec != std::errc() || ptr != last) number = dev.ResolveService(wsPort_);
    const auto port = static_cast<uint16_t>(number & 0xFFFF);
    if (port == 0) throw ECmSocketException(9005);

    auto* d = static_cast<TCmWinsockDispatcher*>(Dispatcher());
    d->RemoteAddress = {host, port};
    // A server uses the chosen port as its local port; a client leaves its local port 0.
    d->LocalAddress = {0, static_cast<uint16_t>(WsMode == wsServer ? port : 0)};
    d->Telnet = WsTelnet;
    d->Client = WsMode == wsClient;
    const int r = d->OpenSocketDevice(InSize, OutSize);
    // A negative result is thrown with its sign flipped, e.g. -9 throws code 9.
    if (r < 0) throw ECmSocketException(-r);
    return 0;
}

// On open the dispatcher gets the window before callbacks run; on close the disconnect event comes
// after the base callbacks.
void TCmCustomWinsockPort::DoPortEvent(bool opened) {
    if (opened) {
        if (auto* d = WinsockDispatcher()) d->PortWindow = Window();
        TCmCustomComPort::DoPortEvent(true);
    } else {
        TCmCustomComPort::DoPortEvent(false);
        if (DeviceLayer == dlWinsock) WsDisconnect();
    }
}

intptr_t TCmCustomWinsockPort::WindowProc(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (msg == kCmSocketMsg) {
        // wParam 8 asks WsAccept and returns 1 to accept; 32 posts a close message rather than
        // closing inside this handler; 48 reports a disconnect; any other value goes to WsError as
        // an error code.
        switch (wParam) {
        case 8: return WsAccept(TSockAddr{static_cast<uint32_t>(lParam), 0}) ? 1 : 0;
        case 16: WsConnect(); break;
        case 32: Window()->Post(kCmClosePortMsg, 0, 0); break;
        case 48: WsDisconnect(); break;
        default: WsError(static_cast<int>(wParam)); break;
        }
        return 0;
    }
    if (msg == kCmClosePortMsg) {
        SetOpen(false);
        return 0;
    }
    return TCmCustomComPort::WindowProc(msg, wParam, lParam);
}

bool TCmCustomWinsockPort::WsAccept(const TSockAddr& peer) {
    // Accepts unless OnWsAccept sets accept to false.
    bool accept = true;
    if (OnWsAccept) OnWsAccept(this, peer, accept);
    return accept;
}

void TCmCustomWinsockPort::WsConnect() {
    if (OnWsConnect) OnWsConnect(this);
}

void TCmCustomWinsockPort::WsDisconnect() {
    if (OnWsDisconnect) OnWsDisconnect(this);
}

void TCmCustomWinsockPort::WsError(int error) {
    // For these three codes a server only reports a disconnect and stays open, while a client
    // posts a close to itself; OnWsError is called in every case.
    if (error == 10052 || error == 10053 || error == 10054) {
        if (WsMode == wsServer) WsDisconnect();
        else if (Window()) Window()->Post(kCmClosePortMsg, 0, 0);
    }
    if (OnWsError) OnWsError(this, error);
}

}  // namespace nv::transfer
