/*
 * Supplies a FakePort whose dispatcher is a FakeDispatcher. Reads come from the Incoming string,
 * writes are appended to Sent and reduce OutRoom, and device setup, dispatch start and dispatch
 * stop do nothing, so tests drive dispatch themselves through Feed or DispatchPass.
 * FixedMilliseconds installs a settable clock while it lives and removes it in its destructor.
 */
#pragma once
// A port whose device is a byte queue in memory, for dispatcher, port and
// packet tests without a network.
#include "transfer/cmport.h"

#include <memory>
#include <string>

namespace nv::test {

class FakeDispatcher : public nv::transfer::TCmBaseDispatcher {
public:
    using TCmBaseDispatcher::TCmBaseDispatcher;
    std::string Incoming;  // bytes the device will deliver
    std::string Sent;      // bytes the device took
    // Free output room reported to the dispatcher. Tests lower it to force a too-small buffer.
    int OutRoom = 1 << 20;
    void Feed(const std::string& bytes) {
        Incoming += bytes;
        // Each feed runs one dispatch pass at once, so handlers have run when Feed returns.
        DispatchPass();
    }
    using TCmBaseDispatcher::Deliver;

protected:
    int OpenDevice(int, int) override {
        DeviceHandle = 1000;
        return 0;
    }
    bool SetupDevice() override { return true; }
    int ReadDevice(char* buffer, int length) override {
        // A read takes at most length bytes and removes them from the front of Incoming.
        const int n = std::min<int>(length, static_cast<int>(Incoming.size()));
        Incoming.copy(buffer, static_cast<size_t>(n));
        Incoming.erase(0, static_cast<size_t>(n));
        return n;
    }
    int WriteDevice(const char* buffer, int length) override {
        Sent.append(buffer, static_cast<size_t>(length));
        OutRoom -= length;
        return length;
    }
    int DeviceOutCount() override { return 0; }
    int DeviceOutFree() override { return OutRoom; }
    bool DeviceHasData() override { return !Incoming.empty(); }
    void CloseDevice() override {}
    void StartDispatch() override {}
    void StopDispatch() override {}
};

class FakePort : public nv::transfer::TCmCustomComPort {
public:
    FakePort() { DeviceLayer = nv::transfer::dlWinsock; }
    // The static cast holds because CreateDispatcher always makes a FakeDispatcher. The result is
    // null when no dispatcher exists.
    FakeDispatcher* Fake() const { return static_cast<FakeDispatcher*>(Dispatcher()); }

protected:
    std::unique_ptr<nv::transfer::TCmBaseDispatcher> CreateDispatcher() override {
        return std::make_unique<FakeDispatcher>(this);
    }
};

// Installs a millisecond source for the life of a test.
class FixedMilliseconds {
public:
    explicit FixedMilliseconds(uint32_t start) : now_(start) {
        // The lambda captures this, so the clock object must outlive every read of it. The
        // destructor clears the source.
        nv::transfer::SetMillisecondSource([this] { return now_; });
    }
    ~FixedMilliseconds() { nv::transfer::SetMillisecondSource(nullptr); }
    void Set(uint32_t ms) { now_ = ms; }
    void Advance(uint32_t ms) { now_ += ms; }

private:
    uint32_t now_;
};

}  // namespace nv::test
