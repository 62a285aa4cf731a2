/*
 * Declares packets that watch a port's incoming bytes for a start condition (a string or any data)
 * and an end condition (a string, a size, or both), then report the cut-out bytes or a timeout
 * through callbacks. All packets of one port register with a single TCmDataPacketManager, which
 * keeps the received bytes in one buffer filled through Receive. TCmDataPacketManagerList keeps
 * the managers and creates one through Get when a port has none.
 */
#pragma once
// Data packets: pieces of a port's received byte stream cut out by start and
// end conditions. All packets of one port share one manager and its buffer.
#include "transfer/cmport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nv::transfer {

enum class TPacketStartCond { scString, scAnyData };
// Bit values, so both end conditions can be set together; ecString | ecPacketSize gives an EndCond
// of 3.
enum TPacketEndCond : unsigned { ecString = 1, ecPacketSize = 2 };
using TPacketEndSet = unsigned;  // set of TPacketEndCond bits

// Values of a packet's state_, as returned by State().
enum : uint8_t { psIdle = 0, psWaiting = 1, psCollecting = 2 };

class TCmDataPacketManager;

class TCmDataPacket : public TCmBaseComponent {
public:
    TCmDataPacket();
    ~TCmDataPacket() override;
    // The manager keeps packets by raw pointer in Packets and in collecting_, so packets cannot be
    // copied.
    TCmDataPacket(const TCmDataPacket&) = delete;
    TCmDataPacket& operator=(const TCmDataPacket&) = delete;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool AutoEnable = true;
    TPacketStartCond StartCond = TPacketStartCond::scString;
    TPacketEndSet EndCond() const { return endCond_; }
    void SetEndCond(TPacketEndSet value);
    std::string StartString;
    const std::string& EndString() const { return endString_; }
    void SetEndString(const std::string& value);
    bool IgnoreCase = true;
    TCmCustomComPort* ComPort() const { return port_; }
    void SetComPort(TCmCustomComPort* port);
    int PacketSize = 0;
    bool IncludeStrings = true;
    int TimeOut = 2184;  // ticks of 55 ms; 0 = none

    // The bytes stay valid for the call, unless the handler pumps messages.
    std::function<void(TCmDataPacket* sender, const char* data, int size)> OnPacket;
    std::function<void(TCmDataPacket* sender, const std::string& data)> OnStringPacket;
    std::function<void(TCmDataPacket* sender)> OnTimeout;

    uint8_t State() const { return state_; }

private:
    friend class TCmDataPacketManager;
    // Built by the static Prepare from a text and the IgnoreCase choice; Matches tests one byte c
    // against position at.
    struct Pattern {
        std::string bytes;
        std::string wild;  // 1 where any byte matches
    };
    static Pattern Prepare(const std::string& text, bool ignoreCase);
    bool Matches(const Pattern& p, size_t at, char c) const;
    void Enable();
    void Disable();
    void SetState(uint8_t s);
    void ResetMatch();
    void Log(uint8_t subtype, const std::string& extra = {}) const;
    bool Logging() const;

    bool enabled_ = false;
    TPacketEndSet endCond_ = 0;
    std::string endString_;
    TCmCustomComPort* port_ = nullptr;
    TCmDataPacketManager* manager_ = nullptr;
    uint8_t state_ = psIdle;
    Pattern start_, end_;
    // startIndex_ starts at -1, a value no buffer offset can equal.
    long startIndex_ = -1;
    size_t startMatch_ = 0;
    size_t endMatch_ = 0;
    int sizeToCollect_ = 0;
    bool enablePending_ = false;
    bool startPending_ = false;
};

class TCmDataPacketManager {
public:
    explicit TCmDataPacketManager(TCmCustomComPort* port);
    ~TCmDataPacketManager();
    TCmDataPacketManager(const TCmDataPacketManager&) = delete;
    TCmDataPacketManager& operator=(const TCmDataPacketManager&) = delete;

    TCmCustomComPort* Port;
    // Raw pointers, so this vector does not delete the packets.
    std::vector<TCmDataPacket*> Packets;
    size_t Count() const { return count_; }
    bool InDelivery() const { return inDelivery_; }

    void Add(TCmDataPacket* p);
    void Remove(TCmDataPacket* p);
    void PortOpenClose(bool opened);
    void Receive(const char* data, size_t n);  // bytes from the port
    void TimerFired();

private:
    friend class TCmDataPacket;
    void Register();
    void Unregister();
    void OnEvent(uint32_t msg, uint32_t wParam, int32_t lParam);
    void Match(size_t from);
    void MatchOnce(size_t from);
    void MatchPacket(TCmDataPacket* p, size_t from);
    void EnterCollecting(TCmDataPacket* p);
    void LeaveCollecting(TCmDataPacket* p);
    void Deliver(TCmDataPacket* p, size_t last, bool byEndString);
    void Timeout(TCmDataPacket* p);
    void EndDelivery();
    void Consume(size_t n);

    std::vector<char> buffer_;
    size_t head_ = 0;  // delivered bytes before it wait for the next compaction
    size_t count_ = 0;
    TCmDataPacket* collecting_ = nullptr;
    int timerHandle_ = 0;
    bool registered_ = false;
    bool inDelivery_ = false;
    bool deferredMatch_ = false;
    bool matching_ = false;
    bool rematch_ = false;
    size_t deferredFrom_ = 0;
};

// The managers of all ports.
class TCmDataPacketManagerList {
public:
    TCmDataPacketManager* Find(const TCmCustomComPort* port) const;
    TCmDataPacketManager* Get(TCmCustomComPort* port);  // created on demand
    void Free(TCmDataPacketManager* m);
    // Owning pointers, so a manager lives as long as its entry in Items.
    std::vector<std::unique_ptr<TCmDataPacketManager>> Items;
};
// Returns a reference to one list reached by every caller.
TCmDataPacketManagerList& PacketManagerList();

}  // namespace nv::transfer
