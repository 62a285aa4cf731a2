/*
 * Declares the port component and its socket subclass. A port owns a dispatcher while open and a
 * hidden window whose WindowProc turns dispatcher messages into the On... callbacks; portState_
 * goes from psClosed to psOpen on open and through psClosing back to psClosed on close. Subclasses
 * change opening through the virtual OpenChecked, CreateDispatcher and AfterOpen, and event
 * handling through DoPortEvent and WindowProc. The socket subclass adds a server address, port
 * text, mode and telnet flag that its AfterOpen turns into the dispatcher's addresses.
 */
#pragma once
// The port component and its socket variant: owns a dispatcher while open, a
// hidden window through which the dispatcher's events reach it, user callbacks
// told of open and close, and the socket settings.
#include "transfer/cmsocket.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nv::transfer {

enum : uint8_t { dlWin32 = 2, dlWinsock = 3 };
// psClosing lasts while a close waits for a busy dispatcher; an open asked then is held in
// openPending_.
enum : uint8_t { psClosed = 0, psClosing = 1, psOpen = 2 };

class TCmCustomComPort : public TCmBaseComponent {
public:
    TCmCustomComPort();
    ~TCmCustomComPort() override;

    // Told of open (true) and close (false). A callback with a window gets message 32264 on open instead.
    void AddUserCallback(const void* key, std::function<void(bool opening)> proc, TCmWindow* window = nullptr);
    void RemoveUserCallback(const void* key);

    bool Open() const { return open_; }
    void SetOpen(bool value);
    void Loaded();  // applies an open asked while loading
    TCmBaseDispatcher* EnsureDispatcher();
    TCmBaseDispatcher* Dispatcher() const { return dispatcher_.get(); }
    void SendText(const std::string& text);
    uint8_t PortState() const { return portState_; }
    bool OpenPending() const { return openPending_; }
    TCmWindow* Window() const { return window_.get(); }

    uint8_t DeviceLayer = dlWin32;
    uint16_t ComNumber = 0;
    int Baud = 19200;
    // Passed to the dispatcher's OpenSocketDevice when the port opens.
    uint16_t InSize = 4096;
    uint16_t OutSize = 4096;
    bool PromptForPort = true;
    bool AutoOpen = true;
    bool PortOption = true;  // mirrored to the dispatcher as option bit 4
    // Most bytes the data packets of this port hold while collecting.
    size_t PacketBufferLimit = size_t{1} << 20;

    TTraceLogState Tracing() const { return tracing_; }
    void SetTracing(TTraceLogState state);
    int TraceSize() const { return traceSize_; }
    void SetTraceSize(int size);
    std::string TraceName = std::string(kCmLibraryName) + ".TRC";
    bool TraceHex = true;
    TTraceLogState Logging() const { return logging_; }
    void SetLogging(TTraceLogState state);
    int LogSize() const { return logSize_; }
    void SetLogSize(int size);
    std::string LogName = std::string(kCmLibraryName) + ".LOG";
    bool LogHex = true;

    std::function<void(TCmCustomComPort*, uint32_t msg, uint32_t wParam, int32_t value)> OnTrigger;
    std::function<void(TCmCustomComPort*, int count)> OnTriggerAvail;
    std::function<void(TCmCustomComPort*, int handle)> OnTriggerData;
    std::function<void(TCmCustomComPort*, int handle)> OnTriggerStatus;
    std::function<void(TCmCustomComPort*, int handle)> OnTriggerTimer;
    std::function<void(TCmCustomComPort*)> OnTriggerLineError;
    std::function<void(TCmCustomComPort*)> OnTriggerModemStatus;
    std::function<void(TCmCustomComPort*)> OnTriggerOutbuffFree;
    std::function<void(TCmCustomComPort*)> OnTriggerOutbuffUsed;
    std::function<void(TCmCustomComPort*)> OnTriggerOutSent;
    std::function<void(TCmCustomComPort*)> OnPortOpen;
    std::function<void(TCmCustomComPort*)> OnPortClose;

protected:
    // OpenPort calls OpenChecked, then CreateDispatcher, then AfterOpen; a null dispatcher throws
    // ENullApi and a non-zero AfterOpen result is raised.
    virtual std::unique_ptr<TCmBaseDispatcher> CreateDispatcher();
    virtual void DeviceLayerSetup() {}
    virtual int AfterOpen();
    virtual void ManageWindow(bool create);
    virtual void OpenChecked();
    virtual void NoOpHook() {}
    virtual void DoTrigger(uint32_t msg, uint32_t wParam, int32_t value);
    virtual void DoTriggerAvail(int count);
    virtual void DoTriggerData(int handle);
    virtual void DoTriggerStatus(int handle);
    virtual void DoTriggerTimer(int handle);
    virtual void UpdateHandlerFlags();
    virtual void DoTriggerModemStatus();
    virtual void DoTriggerLineError();
    virtual void DoTriggerOutbuffFree();
    virtual void DoTriggerOutbuffUsed();
    virtual void DoTriggerOutSent();
    virtual void DoPortEvent(bool opened);
    virtual void ClosePort();
    virtual void CheckDeviceError() {}
    // Messages of the hidden window.
    virtual intptr_t WindowProc(uint32_t msg, uintptr_t wParam, intptr_t lParam);

    void OpenPort();
    void FinishClose();
    void ApplyTracing();
    void ApplyLogging();

private:
    // key finds the entry for RemoveUserCallback; window, when set, is posted the open message in
    // place of calling proc.
    struct UserCallback {
        const void* key;
        std::function<void(bool)> proc;
        TCmWindow* window;
    };
    std::vector<UserCallback> callbacks_;
    // True only inside OpenPort while trace and log settings are applied.
    bool opening_ = false;
    uint8_t portState_ = psClosed;
    bool openPending_ = false;
    // An open asked while designing or loading, applied by Loaded.
    bool openWhileLoading_ = false;
    bool open_ = false;
    std::unique_ptr<TCmBaseDispatcher> dispatcher_;
    std::unique_ptr<TCmWindow> window_;
    TTraceLogState tracing_ = TTraceLogState::tlOff;
    int traceSize_ = 10000;
    TTraceLogState logging_ = TTraceLogState::tlOff;
    int logSize_ = 10000;

    friend class TCmCustomWinsockPort;
    // Triggers saved at close and put back at the next open; savedValid_ tells whether saved_
    // holds them.
    TCmBaseDispatcher::Snapshot saved_;
    bool savedValid_ = false;
};

// Tells the data packets that a port goes away (their ComPort is cleared).
void NotifyPortDestroyed(TCmCustomComPort* port);

// Client mode needs ServerAddress and resolves it at open; server mode uses the port number as its
// local port.
enum : uint8_t { wsClient = 0, wsServer = 1 };

class TCmCustomWinsockPort : public TCmCustomComPort {
public:
    TCmCustomWinsockPort();
    ~TCmCustomWinsockPort() override;

    const std::string& ServerAddress() const { return serverAddress_; }
    void SetServerAddress(const std::string& address);
    const std::string& WsPort() const { return wsPort_; }
    void SetWsPort(const std::string& port);
    uint8_t WsMode = wsClient;
    bool WsTelnet = true;
    std::string TermType() const { return DeviceSocket().TermType; }

    std::function<void(TCmCustomWinsockPort*, const TSockAddr& peer, bool& accept)> OnWsAccept;
    std::function<void(TCmCustomWinsockPort*)> OnWsConnect;
    std::function<void(TCmCustomWinsockPort*)> OnWsDisconnect;
    std::function<void(TCmCustomWinsockPort*, int error)> OnWsError;

    TCmWinsockDispatcher* WinsockDispatcher() const;

protected:
    // Called from WindowProc for socket messages; the base versions only call the matching On...
    // callback, and WsAccept's result is returned to the window.
    virtual bool WsAccept(const TSockAddr& peer);
    virtual void WsConnect();
    virtual void WsDisconnect();
    virtual void WsError(int error);

    std::unique_ptr<TCmBaseDispatcher> CreateDispatcher() override;
    int AfterOpen() override;
    void OpenChecked() override;
    void DoPortEvent(bool opened) override;
    intptr_t WindowProc(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;

private:
    std::string serverAddress_;
    // Port text is either a number or a service name; the default goes through ResolveService at
    // open.
    std::string wsPort_ = "telnet";
};

}  // namespace nv::transfer
