/*
 * Splits a port's incoming bytes into packets, one manager per port, with every packet on that
 * port attached to it. Each packet turns its start and end strings into patterns where "?" matches
 * any byte and a backslash makes the next byte literal. A packet waits for its start string, or
 * starts collecting at once, until its end string, its size or its time-out ends it. The manager
 * reads from the port's dispatcher into one buffer and matches it against the packets. While one
 * packet collects, it alone sees the bytes; a delivery consumes the buffer through the packet's
 * last byte and matching starts again at the front.
 */
#include "transfer/cmpacket.h"

#include "transfer/cmerrors.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace nv::transfer {

namespace {
// Case folding of the patterns: ASCII letters, as the C locale does.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
bool HasCase(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
[[noreturn]] void InvalidProperty(int code) { throw EInvalidProperty(code); }
}  // namespace

// ---------------------------------------------------------------- packet

TCmDataPacket::TCmDataPacket() = default;

// Detaching can reach RaiseForErrorCode through the timer disarm, so exceptions are swallowed here
// rather than leaving the destructor.
TCmDataPacket::~TCmDataPacket() {
    try {
        SetComPort(nullptr);
    } catch (...) {
    }
}

bool TCmDataPacket::Logging() const { return port_ && port_->Dispatcher() && port_->Dispatcher()->Logging(); }

void TCmDataPacket::Log(uint8_t subtype, const std::string& extra) const {
    // An empty extra logs the packet's name instead.
    if (Logging()) port_->Dispatcher()->AddDispatchLogEntry(dlPacket, subtype, 0, extra.empty() ? "Packet:" + Name : extra);
}

void TCmDataPacket::SetState(uint8_t s) {
    // A repeated state writes no log entry.
    if (state_ == s) return;
    state_ = s;
    Log(s == psIdle ? dsIdle : s == psWaiting ? dsWaiting : dsCollecting);
}

void TCmDataPacket::ResetMatch() {
    startIndex_ = -1;
    startMatch_ = 0;
    endMatch_ = 0;
}

// Example: "a\?b?" gives bytes a ? b ? with only the last one wild. A trailing backslash stays a
// literal byte. With ignoreCase the bytes are stored upper-cased, so Matches must fold the
// incoming byte the same way.
TCmDataPacket::Pattern TCmDataPacket::Prepare(const std::string& text, bool ignoreCase) {
    Pattern p;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool wild = false;
        if (c == '\\' && i + 1 < text.size()) c = text[++i];
        else if (c == '?') wild = true;
        p.bytes.push_back(ignoreCase ? Upper(c) : c);
        p.wild.push_back(wild ? '\1' : '\0');
    }
    return p;
}

bool TCmDataPacket::Matches(const Pattern& p, size_t at, char c) const {
    // A wild position accepts any byte.
    return p.wild[at] || p.bytes[at] == (IgnoreCase ? Upper(c) : c);
}

void TCmDataPacket::SetEnabled(bool value) {
    // Enabling an already enabled packet runs Enable again only when it sits idle with nothing
    // pending, for example after a delivery without AutoEnable re-enabling it.
    if (value == enabled_ && (!value || state_ != psIdle || enablePending_ || startPending_)) return;
    enabled_ = value;
    if (!value) {
        Disable();
        return;
    }
    // Without a registered manager only the flag is kept; SetComPort or the port opening enables
    // the packet later.
    if (manager_ && manager_->registered_) Enable();
}

void TCmDataPacket::SetEndString(const std::string& value) {
    const bool was = enabled_;
    // Disabling around the change makes the next Enable prepare the new pattern and restart
    // matching from scratch.
    if (was) SetEnabled(false);
    endString_ = value;
    if (was) SetEnabled(true);
}

void TCmDataPacket::SetEndCond(TPacketEndSet value) {
    const bool was = enabled_;
    if (was) SetEnabled(false);
    endCond_ = value;
    if (was) SetEnabled(true);
}

void TCmDataPacket::Enable() {
    // While designing or loading, or inside a delivery, the enable is only marked pending;
    // EndDelivery enables packets whose flag is still set.
    if (Designing || Loading || (manager_ && manager_->inDelivery_)) {
        enablePending_ = true;
        return;
    }
    enablePending_ = false;
    Log(dsEnable);
    // Check every condition before the state changes.
    if (StartCond == TPacketStartCond::scString) {
        // Each check clears enabled_ before it throws, so a failed enable leaves the packet idle
        // with its state and match untouched.
        if (StartString.empty()) enabled_ = false, InvalidProperty(-5501);
        // A size-bounded packet counts its bytes from the first byte of the start string, so a
        // start string longer than PacketSize could never fit.
        if ((endCond_ & ecPacketSize) && static_cast<int>(Prepare(StartString, false).bytes.size()) > PacketSize)
            enabled_ = false, InvalidProperty(-5502);
    } else if (endCond_ == 0) {
        // A packet that starts on any data needs some end condition.
        enabled_ = false, InvalidProperty(-5503);
    }
    if ((endCond_ & ecString) && endString_.empty()) enabled_ = false, InvalidProperty(-5504);
    if ((endCond_ & ecPacketSize) && PacketSize == 0) enabled_ = false, InvalidProperty(-5505);

    if (endCond_ & ecString) end_ = Prepare(endString_, IgnoreCase);
    sizeToCollect_ = PacketSize;
    ResetMatch();
    if (StartCond == TPacketStartCond::scString) {
        start_ = Prepare(StartString, IgnoreCase);
        SetState(psWaiting);
    } else if (manager_ && manager_->count_ > 0) {
        startPending_ = true;
    } else if (manager_) {
        manager_->EnterCollecting(this);
    } else {
        SetState(psCollecting);
    }
}

void TCmDataPacket::Disable() {
    enablePending_ = false;
    startPending_ = false;
    if (state_ == psIdle) return;
    Log(dsDisable);
    // Only the collecting packet holds the timer, so only it disarms it.
    if (manager_ && manager_->collecting_ == this) manager_->LeaveCollecting(this);
    SetState(psIdle);
    ResetMatch();
}

void TCmDataPacket::SetComPort(TCmCustomComPort* port) {
    if (port == port_) return;
    if (manager_) {
        Disable();
        TCmDataPacketManager* old = manager_;
        old->Remove(this);
        manager_ = nullptr;
        // The last packet to leave a manager frees it.
        if (old->Packets.empty()) PacketManagerList().Free(old);
    }
    port_ = port;
    if (port_) {
        // Get creates the port's manager on first use.
        manager_ = PacketManagerList().Get(port_);
        manager_->Add(this);
        if (enabled_ && manager_->registered_) Enable();
    }
}

// ---------------------------------------------------------------- manager

TCmDataPacketManager::TCmDataPacketManager(TCmCustomComPort* port) : Port(port) {
    // The callback lets the manager register and unregister with the port's open and close.
    Port->AddUserCallback(this, [this](bool opened) { PortOpenClose(opened); });
    // A port that is already open is registered at once.
    if (Port->Dispatcher() && Port->PortState() == psOpen) Register();
}

TCmDataPacketManager::~TCmDataPacketManager() {
    if (Port) {
        Unregister();
        Port->RemoveUserCallback(this);
    }
}

void TCmDataPacketManager::Add(TCmDataPacket* p) { Packets.push_back(p); }

void TCmDataPacketManager::Remove(TCmDataPacket* p) {
    if (collecting_ == p) LeaveCollecting(p);
    std::erase(Packets, p);
}

void TCmDataPacketManager::Register() {
    TCmBaseDispatcher* d = Port ? Port->Dispatcher() : nullptr;
    if (registered_ || !d) return;
    d->AddEventHandler(this, [this](uint32_t m, uint32_t w, int32_t l) { OnEvent(m, w, l); });
    timerHandle_ = d->NewTimerTrigger();
    registered_ = true;
}

void TCmDataPacketManager::Unregister() {
    if (!registered_) return;
    // The flag is cleared first, so a second call does nothing.
    registered_ = false;
    if (TCmBaseDispatcher* d = Port ? Port->Dispatcher() : nullptr) {
        d->RemoveEventHandler(this);
        d->DeleteTrigger(timerHandle_);
    }
    timerHandle_ = 0;
}

void TCmDataPacketManager::PortOpenClose(bool opened) {
    if (opened) {
        Register();
        // A copy is iterated so that changes to Packets during the calls do not disturb the loop.
        for (TCmDataPacket* p : std::vector<TCmDataPacket*>(Packets))
            if (p->enabled_) p->Enable();
    } else {
        for (TCmDataPacket* p : std::vector<TCmDataPacket*>(Packets)) p->Disable();
        Unregister();
        // Closing drops every buffered byte.
        count_ = head_ = 0;
    }
}

void TCmDataPacketManager::OnEvent(uint32_t msg, uint32_t wParam, int32_t) {
    if (msg == kCmTriggerAvail) {
        TCmBaseDispatcher* d = Port->Dispatcher();
        // The trigger's byte count is capped at what the dispatcher's input buffer holds.
        const int n = std::min<int>(static_cast<int>(wParam), d->InBuffUsed());
        if (n <= 0) return;
        std::vector<char> chunk(static_cast<size_t>(n));
        if (d->ReadInput(chunk.data(), n, false) == ecOK) Receive(chunk.data(), chunk.size());
    } else if (msg == kCmTriggerTimer && static_cast<int>(wParam) == timerHandle_ && collecting_) {
        TimerFired();
    }
}

void TCmDataPacketManager::Receive(const char* data, size_t n) {
    // Endless data without an end: a collecting packet ends as a time-out and
    // the bytes are dropped, so the buffer never grows past the port's limit.
    const size_t limit = Port ? Port->PacketBufferLimit : (size_t{1} << 20);
    // Example: with limit 1 MiB, 1,000,000 bytes held and 100,000 new, the buffer is emptied and
    // only the new bytes are kept; a single chunk above the limit is dropped too.
    if (count_ + n > limit) {
        if (collecting_ && !inDelivery_) Timeout(collecting_);
        rematch_ = false;
        count_ = head_ = 0;
        for (TCmDataPacket* p : Packets) p->ResetMatch();
        if (n > limit) return;
    }
    const size_t old = count_;
    if (head_ + count_ + n > buffer_.size()) {
        // Compact (delivered bytes in front go), then grow in 8 KiB steps.
        if (head_ > 0 && count_ > 0) std::memmove(buffer_.data(), buffer_.data() + head_, count_);
        head_ = 0;
        // Example: 5000 held plus 4000 new grows the buffer to 16384 bytes.
        if (buffer_.size() < count_ + n) buffer_.resize((count_ + n + 8191) / 8192 * 8192);
    }
    std::memcpy(buffer_.data() + head_ + count_, data, n);
    count_ += n;
    // Bytes before old were already scanned, so matching resumes with the new ones.
    Match(old);
}

void TCmDataPacketManager::TimerFired() {
    if (!collecting_ || inDelivery_) return;
    Timeout(collecting_);
    Match(0);
}

void TCmDataPacketManager::Match(size_t from) {
    if (inDelivery_ || matching_) {
        // A run asked for during a delivery or a run in progress is deferred, keeping the lowest
        // start offset asked for.
        deferredFrom_ = deferredMatch_ ? std::min(deferredFrom_, from) : from;
        deferredMatch_ = true;
        return;
    }
    // A loop instead of recursion: each delivery compacts the buffer and the
    // run starts again from its front, however many packets one block holds.
    matching_ = true;
    struct End {
        TCmDataPacketManager* m;
        // Clears the flag even when a handler throws.
        ~End() { m->matching_ = false; }
    } end{this};
    for (;;) {
        rematch_ = false;
        MatchOnce(from);
        if (!rematch_ && !deferredMatch_) break;
        // After a delivery or time-out the buffer front has changed, so the run restarts at 0.
        from = rematch_ ? 0 : std::min(deferredFrom_, count_);
        deferredMatch_ = false;
    }
}

void TCmDataPacketManager::MatchOnce(size_t from) {
    // A collecting packet alone sees the bytes.
    if (collecting_) {
        MatchPacket(collecting_, from);
        return;
    }
    for (size_t i = 0; i < Packets.size(); ++i) {
        MatchPacket(Packets[i], from);
        // Packets are tried in list order; the first to start collecting or to be delivered ends
        // this pass.
        if (collecting_ || rematch_) return;
    }
    const bool partial = std::any_of(Packets.begin(), Packets.end(), [](const TCmDataPacket* p) {
        return p->state_ == psWaiting && p->startIndex_ >= 0;
    });
    // Bytes kept only while some waiting packet has a partial start match.
    if (!partial) count_ = head_ = 0;  // no packet wants these bytes
}

void TCmDataPacketManager::MatchPacket(TCmDataPacket* p, size_t from) {
    // An idle packet joins only when Enable left it a pending start.
    if (p->state_ == psIdle) {
        if (!p->startPending_) return;
        p->startPending_ = false;
        EnterCollecting(p);
    }
    const char* buf = buffer_.data() + head_;
    for (size_t i = from; i < count_; ++i) {
        const char c = buf[i];
        if (p->state_ == psWaiting) {
            if (p->Matches(p->start_, p->startMatch_, c)) {
                if (p->startMatch_ == 0) p->startIndex_ = static_cast<long>(i);
                if (++p->startMatch_ == p->start_.bytes.size()) {
                    p->Log(dsStartStr);
                    if (p->endCond_ == 0) {
                        // Without an end condition the start string alone is the packet.
                        Deliver(p, i, false);
                        return;
                    }
                    EnterCollecting(p);
                    p->endMatch_ = 0;
                }
            } else if (p->startMatch_ > 0) {
                // Backtracks so the loop's increment retries from the byte after the failed start.
                // Example: with start "aab" and data "aaab", the mismatch at index 2 resumes at
                // index 1 and the match ends at index 3.
                i = static_cast<size_t>(p->startIndex_);  // retry from the byte after the failed start
                p->startMatch_ = 0;
                p->startIndex_ = -1;
            }
            continue;
        }
        if (p->state_ != psCollecting) return;
        // A packet that starts on any data begins at its first collected byte.
        if (p->startIndex_ < 0) p->startIndex_ = static_cast<long>(i);
        // The skip is used only with an end string and no size bound, since skipping would step
        // past the byte count; a wild or case-folded first byte cannot be searched for by memchr.
        if (p->endCond_ == ecString && p->endMatch_ == 0 && !p->end_.wild[0] &&
            !(p->IgnoreCase && HasCase(p->end_.bytes[0]))) {
            // Nothing matched yet: skip straight to the next possible first byte.
            const void* hit = std::memchr(buf + i, p->end_.bytes[0], count_ - i);
            // No first byte ahead: the rest of the buffer is scanned.
            if (!hit) break;
            i = static_cast<size_t>(static_cast<const char*>(hit) - buf);
        }
        const char c2 = buf[i];
        if (p->endCond_ & ecString) {
            const size_t len = p->end_.bytes.size();
            if (!p->Matches(p->end_, p->endMatch_, c2) && p->endMatch_ > 0) {
                // Shorter overlaps of the end pattern with the bytes just seen, longest first.
                size_t k = p->endMatch_;
                for (; k > 0; --k) {
                    bool ok = true;
                    for (size_t j = 0; j < k && ok; ++j)
                        ok = p->Matches(p->end_, j, buf[i + 1 - k + j]);
                    if (ok) break;
                }
                // Keeps the longest prefix of the end pattern that ends at the current byte.
                // Example: end "aab" and data "aaab": at index 2 the prefix "aa" is kept (k = 2),
                // and index 3 completes the match.
                p->endMatch_ = k;
            } else if (p->Matches(p->end_, p->endMatch_, c2)) {
                ++p->endMatch_;
            }
            if (p->endMatch_ == len) {
                p->Log(dsEndStr);
                Deliver(p, i, true);
                return;
            }
        }
        // The count includes the start string. Example: PacketSize 10 with the start at index 3
        // delivers at index 12.
        if ((p->endCond_ & ecPacketSize) && static_cast<long>(i) - p->startIndex_ + 1 >= p->sizeToCollect_) {
            Deliver(p, i, false);
            return;
        }
    }
}

void TCmDataPacketManager::EnterCollecting(TCmDataPacket* p) {
    p->SetState(psCollecting);
    collecting_ = p;
    // A non-zero TimeOut arms the manager's timer; an error result from the dispatcher goes to
    // RaiseForErrorCode.
    if (p->TimeOut != 0 && registered_ && Port->Dispatcher())
        RaiseForErrorCode(Port, Port->Dispatcher()->ArmTimerTrigger(timerHandle_, p->TimeOut, true));
    // Other waiting packets lose their partial start matches, since the collecting packet takes
    // these bytes.
    for (TCmDataPacket* other : Packets)
        if (other != p && other->state_ == psWaiting) other->ResetMatch();
}

void TCmDataPacketManager::LeaveCollecting(TCmDataPacket* p) {
    if (collecting_ != p) return;
    collecting_ = nullptr;
    if (registered_ && Port->Dispatcher())
        RaiseForErrorCode(Port, Port->Dispatcher()->ArmTimerTrigger(timerHandle_, 0, false));
}

void TCmDataPacketManager::Deliver(TCmDataPacket* p, size_t last, bool byEndString) {
    inDelivery_ = true;
    struct End {
        TCmDataPacketManager* m;
        ~End() { m->inDelivery_ = false; }
    } end{this};
    size_t begin = p->startIndex_ < 0 ? last : static_cast<size_t>(p->startIndex_);
    // Example: start "<", end ">", data "<ab>", no IncludeStrings: begin 1, stop 3, so the packet
    // is "ab".
    if (p->StartCond == TPacketStartCond::scString && !p->IncludeStrings) begin += p->start_.bytes.size();
    size_t stop = last + 1;
    if (byEndString && !p->IncludeStrings) stop -= std::min(stop, p->end_.bytes.size());
    const size_t size = stop > begin ? stop - begin : 0;
    const bool autoEnable = p->AutoEnable;
    p->Disable();
    // The packet ends idle; enabled_ takes AutoEnable, so EndDelivery re-arms it when that is set.
    p->enabled_ = autoEnable;
    // The handlers see the bytes in place; bytes arriving meanwhile are only appended.
    const std::string text = p->OnStringPacket || p->Logging() ? std::string(buffer_.data() + head_ + begin, size)
                                                               : std::string();
    p->Log(byEndString ? dsStringPacket : dsSizePacket, text.empty() ? std::string(" ") : text);
    // With both handlers set, OnPacket gets a copy of the text; with OnPacket alone it gets the
    // bytes in the buffer.
    const std::vector<char> copy = p->OnPacket && p->OnStringPacket
                                       ? std::vector<char>(text.begin(), text.end())
                                       : std::vector<char>();
    for (TCmDataPacket* other : Packets)
        if (other != p) other->ResetMatch();
    if (p->OnPacket) {
        const char* data = p->OnStringPacket ? copy.data() : buffer_.data() + head_ + begin;
        p->OnPacket(p, data, static_cast<int>(size));
    }
    // Skipped when OnPacket detached the packet from this manager.
    if (p->OnStringPacket && std::find(Packets.begin(), Packets.end(), p) != Packets.end()) p->OnStringPacket(p, text);
    Consume(last + 1);
    // Cleared before EndDelivery, or Enable would only mark itself pending again.
    inDelivery_ = false;
    EndDelivery();
    // The matching loop then restarts from the new buffer front.
    rematch_ = true;
}

void TCmDataPacketManager::Timeout(TCmDataPacket* p) {
    inDelivery_ = true;
    p->Log(dsPacketTimeout);
    p->Disable();
    // A time-out does not auto-enable, and its bytes are not consumed.
    p->enabled_ = false;
    if (p->OnTimeout) p->OnTimeout(p);
    inDelivery_ = false;
    EndDelivery();
    rematch_ = true;
}

void TCmDataPacketManager::EndDelivery() {
    // Enables asked meanwhile (the delivered packet's own with AutoEnable among them).
    for (size_t i = 0; i < Packets.size(); ++i) {
        TCmDataPacket* q = Packets[i];
        if (q->enabled_ && registered_ && q->state_ == psIdle && !q->startPending_) q->Enable();
    }
}

void TCmDataPacketManager::Consume(size_t n) {
    n = std::min(n, count_);
    head_ += n;
    count_ -= n;
    // An empty buffer starts again at offset 0.
    if (count_ == 0) head_ = 0;
}

// ---------------------------------------------------------------- list

TCmDataPacketManagerList& PacketManagerList() {
    // Created on first use and kept for the life of the program.
    static TCmDataPacketManagerList list;
    return list;
}

TCmDataPacketManager* TCmDataPacketManagerList::Find(const TCmCustomComPort* port) const {
    for (const auto& m : Items)
        if (m->Port == port) return m.get();
    return nullptr;
}

TCmDataPacketManager* TCmDataPacketManagerList::Get(TCmCustomComPort* port) {
    if (TCmDataPacketManager* m = Find(port)) return m;
    Items.push_back(std::make_unique<TCmDataPacketManager>(port));
    return Items.back().get();
}

void TCmDataPacketManagerList::Free(TCmDataPacketManager* m) {
    // Destroying the manager unregisters it from the dispatcher and removes its port callback.
    std::erase_if(Items, [m](const auto& x) { return x.get() == m; });
}

void NotifyPortDestroyed(TCmCustomComPort* port) {
    TCmDataPacketManager* m = PacketManagerList().Find(port);
    if (!m) return;
    // A copy is iterated because SetComPort removes each packet from the list, and the last one
    // frees the manager.
    for (TCmDataPacket* p : std::vector<TCmDataPacket*>(m->Packets)) p->SetComPort(nullptr);
}

}  // namespace nv::transfer
