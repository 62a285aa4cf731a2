#pragma once
// The event dispatcher of a port: moves bytes between the device and the
// 8192-byte input ring, watches timer, status and data triggers and delivers
// each fired trigger to its handlers; keeps the byte trace and the dispatch log.
#include "transfer/cmbase.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nv::transfer {

enum class TTraceLogState { tlOff, tlOn, tlDump, tlAppend, tlClear, tlPause };

// Result codes of the lower layers.
enum : int {
    ecOK = 0,
    ecBadArgument = -1002,
    ecNullApi = -3001,
    ecPutBlockFail = -3004,
    ecOutputBufferTooSmall = -3006,
    ecBadTriggerHandle = -5003,
};

// Dispatch-log entry kinds and subtypes.
enum : uint8_t {
    dlDispatch = 1, dlTrigger = 2, dlError = 3, dlTriggerAlloc = 5, dlTriggerHandlerAlloc = 7,
    dlTriggerDataChange = 9, dlTelnet = 10, dlPacket = 18,
};
enum : uint8_t {
    dsReadCom = 1, dsWriteCom = 2, dsTimer = 6, dsStatus = 8, dsTimerTrigger = 14, dsAvail = 16,
    dsWindow = 17, dsProcedure = 18, dsMethod = 19,
    dsSentWill = 20, dsSentWont = 21, dsSentDo = 22, dsSentDont = 23,
    dsRecvWill = 24, dsRecvWont = 25, dsRecvDo = 26, dsRecvDont = 27, dsCommand = 28, dsSentTerm = 29,
    dsDeactivated = 30,
    dsEnable = 242, dsDisable = 243, dsStringPacket = 244, dsSizePacket = 245, dsPacketTimeout = 246,
    dsStartStr = 247, dsEndStr = 248, dsIdle = 249, dsWaiting = 250, dsCollecting = 251,
};

// Status trigger kinds, in the low three bits of the handle.
enum : int { stModem = 1, stLine = 2, stOutBuffUsed = 3, stOutBuffFree = 4, stOutSent = 5 };

inline constexpr uint32_t kOptionPortFlag = 4;      // mirrors the port's Boolean option
inline constexpr uint32_t kOptionConnected = 128;   // the socket connection is established
inline constexpr int kInputRingSize = 8192;
inline constexpr int kMaxTraceEntries = 4000000;

using TCmEventProc = std::function<void(uint32_t msg, uint32_t wParam, int32_t lParam)>;

struct TTimerTrigger {
    int32_t Handle = 0;
    TTickTimer Timer;
    int32_t Ticks = 0;
    int32_t Spare = -1;
    int Active = 0;  // 0 or -1
};

struct TStatusTrigger {
    int32_t Handle = 0;
    int32_t Level = 0;
    bool Active = false;
    bool Fired = false;
};

struct TDataTrigger {
    int32_t Handle = 0;
    std::string Pattern;  // upper-cased when IgnoreCase
    bool IgnoreCase = false;
    size_t Matched = 0;
    bool Fired = false;
};

class TCmBaseDispatcher {
public:
    struct ProcHandler {
        const void* key;
        TCmEventProc proc;
        bool synchronized;
        bool removed;
    };
    struct WindowHandler {
        TCmWindow* window;
        bool removed;
    };
    // Triggers and procedure handlers, kept by the port across a close and reopen.
    struct Snapshot {
        std::vector<ProcHandler> Procs;
        std::vector<TTimerTrigger> Timers;
        std::vector<TStatusTrigger> Status;
        std::vector<TDataTrigger> Data;
        int Length = 0;
        int Counter = 1;
    };
    Snapshot SaveTriggers() const;
    void RestoreTriggers(const Snapshot& s);

    explicit TCmBaseDispatcher(TCmBaseComponent* owner);
    virtual ~TCmBaseDispatcher();
    TCmBaseDispatcher(const TCmBaseDispatcher&) = delete;
    TCmBaseDispatcher& operator=(const TCmBaseDispatcher&) = delete;

    TCmBaseComponent* Owner;
    int DeviceHandle = -1;
    int LastError = 0;
    int InSize = 4096;
    int OutSize = 4096;
    uint32_t Options = 0;
    int ListIndex = -1;  // slot in the global dispatcher list

    int OpenSocketDevice(int inSize, int outSize);
    int CloseDevicePort();
    bool IsOpen() const { return open_; }
    // Inside a dispatch pass, a delivery or a socket notification: not to be freed now.
    bool Busy() const { return inPass_ || delivering_ > 0 || InEventHandler; }
    bool InEventHandler = false;  // a socket notification is being handled
    bool Closing = false;

    // Handlers; procedures are identified by a key (the first one with that key is removed).
    void AddWindowHandler(TCmWindow* window);
    void RemoveWindowHandler(TCmWindow* window);
    void AddEventHandler(const void* key, TCmEventProc proc, bool synchronized = false);
    void RemoveEventHandler(const void* key);
    bool HandlersPresent() const;

    // Triggers.
    int NewTimerTrigger();
    int ArmTimerTrigger(int handle, int ticks, bool activate);
    int NewStatusTrigger(int kind);
    int SetStatusTrigger(int handle, int level, bool activate);
    int NewDataTrigger(const std::string& pattern, bool ignoreCase);
    int DeleteTrigger(int handle);
    int SetLengthTrigger(int count);

    // Buffers.
    int ReadInput(char* buffer, int count, bool peek);
    int WriteOutput(const char* buffer, int count);
    int InBuffUsed() const { return inCount_; }
    int InBuffFree() const { return kInputRingSize - inCount_; }
    int OutBuffUsed() { return DeviceOutCount(); }
    int OutBuffFree() { return DeviceOutFree(); }
    void SetOptionBits(uint32_t bits) { Options |= bits; }
    void ClearOptionBits(uint32_t bits) { Options &= ~bits; }

    // Trace of the bytes sent ("T") and received ("R").
    int CreateTrace(int entries);
    void EmptyTrace();
    void FreeTrace();
    void PauseTrace() { traceOn_ = false; }
    void ResumeTrace() { traceOn_ = !trace_.empty(); }
    int WriteTraceFile(const std::string& fileName, bool hex = true) const;
    int AppendTraceFile(const std::string& fileName, bool hex = true) const;
    std::string TraceText(bool hex) const;
    bool Tracing() const { return traceOn_; }

    // Dispatch log.
    int CreateDispatchLog(int bytes);
    void EmptyDispatchLog();
    void FreeDispatchLog();
    void PauseDispatchLog() { logOn_ = false; }
    void ResumeDispatchLog() { logOn_ = !log_.empty(); }
    bool Logging() const { return logOn_; }
    void AddDispatchLogEntry(uint8_t kind, uint8_t subtype, uint32_t data, const std::string& extra = {});
    int WriteDispatchLogFile(const std::string& fileName, bool hex = true) const;
    int AppendDispatchLogFile(const std::string& fileName, bool hex = true) const;
    std::string DispatchLogText(bool hex) const;

    // One dispatch pass (the 50 ms timer and read notifications call it).
    void DispatchPass();
    // Runs the trigger checks once; true when an event was delivered.
    bool CheckTriggers();

protected:
    // Device layer of the variant.
    virtual int OpenDevice(int inSize, int outSize) = 0;
    virtual bool SetupDevice() = 0;
    virtual int ReadDevice(char* buffer, int length) = 0;   // bytes read, 0 for none
    virtual int WriteDevice(const char* buffer, int length) = 0;  // bytes taken, negative on failure
    virtual int DeviceOutCount() = 0;
    virtual int DeviceOutFree() = 0;
    virtual int DeviceError() { return 0; }
    virtual bool DeviceHasData() = 0;
    virtual void CloseDevice() = 0;
    virtual void StartDispatch() = 0;
    virtual void StopDispatch() = 0;
    // Bytes as the device will send them (Telnet doubling); for the room check.
    virtual std::string PrepareOutput(const char* buffer, int count) { return std::string(buffer, count); }

    void Deliver(uint32_t msg, uint32_t wParam, int32_t lParam);
    void Trace(char kind, const char* data, int count);
    void FinishClose();
    uint32_t StartTime = 0;

private:
    int AllocHandle();
    bool HandleUsed(int base) const;
    void ReadFromDevice();
    void ScanNewBytes(int from, int count);
    void PurgeRemoved();

    bool open_ = false;
    bool inPass_ = false;
    int delivering_ = 0;
    std::vector<ProcHandler> procs_;
    std::vector<WindowHandler> windows_;
    std::vector<TTimerTrigger> timers_;
    std::vector<TStatusTrigger> status_;
    std::vector<TDataTrigger> data_;
    int lengthTrigger_ = 0;
    bool lengthFired_ = false;
    bool availPending_ = false;
    int counter_ = 1;

    std::vector<char> in_;
    int inHead_ = 0;
    int inCount_ = 0;

    std::vector<std::array<uint8_t, 2>> trace_;
    size_t traceWrite_ = 0;
    bool traceWrapped_ = false;
    bool traceOn_ = false;

    std::vector<uint8_t> log_;
    size_t logRead_ = 0, logWrite_ = 0, logUsed_ = 0;
    bool logOn_ = false;
};

// The global list of dispatchers.
void LockPortList();
void UnlockPortList();
TCmBaseDispatcher* DispatcherAt(int index);
TCmBaseDispatcher* FindDispatcherByHandle(int deviceHandle);

// Formats the bytes of a trace or log the way both files show them.
std::string FormatTraceByte(uint8_t b, bool hex);

}  // namespace nv::transfer
