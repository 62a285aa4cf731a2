/*
 * Wraps platform socket calls in a component that checks start-up state and turns failures into
 * error events, and builds on it one program-wide device socket that owns a TWsConnection per port
 * dispatcher. Platform events enter through Notification, which routes them to the Fire handlers.
 * The device socket's overrides find the connection by socket, track accept and connect state,
 * tell the port window through TellPort, and on readable data run the dispatcher's pass. The
 * dispatcher's read and write hooks go through the connection's input and output rings, with
 * Telnet filtered on input and escaped on output. OpenDevice must create the connection and socket
 * before SetupDevice binds, selects events and connects or listens.
 */
#include "transfer/cmsocket.h"

#include "transfer/cmerrors.h"

#include <algorithm>
#include <cstring>

namespace nv::transfer {

namespace p = nv::platform;

// Tries the exception types in this order and takes the first match. An ECmException code is
// passed through abs, so one thrown with a negated code, as ReadConnection does, reports the plain
// value. Any other exception gives 1006.
int ExceptionCode(const std::exception& e) {
    if (auto* s = dynamic_cast<const ECmSocketException*>(&e)) return s->ErrorCode;
    if (auto* c = dynamic_cast<const ECmException*>(&e)) return std::abs(c->ErrorCode);
    if (auto* io = dynamic_cast<const EInOutError*>(&e)) return io->ErrorCode;
    return 1006;  // internal error
}

// ---------------------------------------------------------------- TCmSocket

TCmSocket::TCmSocket() = default;
TCmSocket::~TCmSocket() = default;

// Every socket operation calls this first, so a nonzero StartError makes each of them throw before
// the platform is touched.
void TCmSocket::CheckStarted() const {
    if (StartError != 0) throw ECmSocketException(StartError, ECmSocketException::StartFailure{});
}

void TCmSocket::FireAccept(int socket) {
    if (OnWsAccept) OnWsAccept(this, socket, TSockAddr{});
}
void TCmSocket::FireConnect(int socket) {
    if (OnWsConnect) OnWsConnect(this, socket);
}
void TCmSocket::FireDisconnect(int socket) {
    if (OnWsDisconnect) OnWsDisconnect(this, socket);
}
// With no error handler the error becomes an exception; inside Notification that exception is
// caught and passed to ReportUncaught.
void TCmSocket::FireError(int socket, int error) {
    if (OnWsError) OnWsError(this, socket, error);
    else throw ECmSocketException(error);
}
void TCmSocket::FireRead(int socket) {
    if (OnWsRead) OnWsRead(this, socket);
}
void TCmSocket::FireWrite(int socket) {
    if (OnWsWrite) OnWsWrite(this, socket);
}

void TCmSocket::ReportUncaught(int socket, int code) {
    qWarning("communications: socket %d: unhandled error %d", socket, code);
}

// A nonzero error takes precedence, so an event that carries an error reaches only FireError. A
// std::exception from any handler is reduced to a code for ReportUncaught and goes no further.
// Unknown event values are ignored.
void TCmSocket::Notification(int socket, int event, int error) {
    try {
        if (error != 0) {
            FireError(socket, error);
            return;
        }
        switch (event) {
        case p::kSockAccept: FireAccept(socket); break;
        case p::kSockConnect: FireConnect(socket); break;
        case p::kSockClose: FireDisconnect(socket); break;
        case p::kSockRead: FireRead(socket); break;
        case p::kSockWrite: FireWrite(socket); break;
        default: break;
        }
    } catch (const std::exception& e) {
        ReportUncaught(socket, ExceptionCode(e));
    }
}

int TCmSocket::NewSocket() {
    CheckStarted();
    const int s = p::SocketCreate();
    // A negative handle means creation failed, and the platform's last error becomes the exception
    // code.
    if (s < 0) throw ECmSocketException(p::SocketLastError());
    return s;
}

namespace {
// Result of a call: a would-block failure is an error only where the call says so.
template <class T>
T Checked(TCmSocket& self, int socket, T result, bool wouldBlockIsError) {
    if (result < 0) {
        const int err = p::SocketLastError();
        // For calls that pass false, a would-block failure returns without an event so the caller
        // can retry on a later notification. Any other failure fires the error event. The negative
        // result is returned either way.
        if (wouldBlockIsError || err != p::kWsaEwouldblock) self.FireError(socket, err);
    }
    return result;
}
}  // namespace

int TCmSocket::BindAddress(int socket, const TSockAddr& address) {
    CheckStarted();
    return Checked(*this, socket, p::SocketBind(socket, address), true);
}
int TCmSocket::ConnectTo(int socket, const TSockAddr& address) {
    CheckStarted();
    return Checked(*this, socket, p::SocketConnect(socket, address), false);
}
int TCmSocket::StartListening(int socket, int backlog) {
    CheckStarted();
    return Checked(*this, socket, p::SocketListen(socket, backlog), false);
}
int TCmSocket::AcceptConnection(int socket, TSockAddr* peer) {
    CheckStarted();
    return Checked(*this, socket, p::SocketAccept(socket, peer), true);
}
long TCmSocket::Receive(int socket, void* buffer, long length, int flags) {
    CheckStarted();
    return Checked(*this, socket, p::SocketReceive(socket, buffer, length, flags), false);
}
long TCmSocket::Send(int socket, const void* buffer, long length, int flags) {
    CheckStarted();
    return Checked(*this, socket, p::SocketSend(socket, buffer, length, flags), false);
}
int TCmSocket::SendExtended(int socket, int level, int option, const void* value, int length) {
    CheckStarted();
    return Checked(*this, socket, p::SocketSetOption(socket, level, option, value, length), true);
}
int TCmSocket::HalfClose(int socket, int how) {
    CheckStarted();
    return Checked(*this, socket, p::SocketShutdown(socket, how), false);
}
int TCmSocket::CloseSocketHandle(int socket) {
    CheckStarted();
    return Checked(*this, socket, p::SocketClose(socket), true);
}
int TCmSocket::SelectAsyncEvents(int socket, int eventMask) {
    CheckStarted();
    // The lambda captures this, so every platform event selected for the socket enters this
    // object's Notification.
    auto handler = [this](int s, int event, int error) { Notification(s, event, error); };
    return Checked(*this, socket, p::SocketSelectEvents(socket, eventMask, handler), true);
}
int TCmSocket::LocalAddress(int socket, TSockAddr* address) {
    CheckStarted();
    return Checked(*this, socket, p::SocketLocalAddress(socket, address), true);
}
uint16_t TCmSocket::PortToNetwork(uint16_t port) const {
    CheckStarted();
    // Swaps the two bytes unconditionally; for example port 23 (0x0017) becomes 0x1700.
    return static_cast<uint16_t>((port >> 8) | (port << 8));
}
std::string TCmSocket::AddressToText(uint32_t host) const {
    CheckStarted();
    return p::AddressToText(host);
}
int64_t TCmSocket::TextToAddress(const std::string& text) const {
    CheckStarted();
    uint32_t host = 0;
    // A failed parse gives -1, which the int64_t return keeps apart from every 32-bit address.
    return p::TextToAddress(text, &host) ? static_cast<int64_t>(host) : -1;
}
uint32_t TCmSocket::ResolveHost(const std::string& name) const {
    CheckStarted();
    uint32_t host = 0;
    return p::ResolveHostName(name, &host) ? host : 0;
}
uint16_t TCmSocket::ResolveService(const std::string& name) const {
    CheckStarted();
    return p::ResolveServiceName(name);
}
int TCmSocket::EnsureLoaded() const {
    CheckStarted();
    return p::SocketLastError();
}

// ---------------------------------------------------------------- rings

size_t TCmRing::Put(const char* src, size_t n) {
    // Clamping to Free() means a full ring stores nothing and the caller gets the count actually
    // stored, and an empty Data vector never reaches the modulo. Writing starts at Read+Count and
    // wraps; with size 8, Read 6 and Count 1, three bytes land at indices 7, 0 and 1.
    n = std::min(n, Free());
    for (size_t i = 0; i < n; ++i) Data[(Read + Count + i) % Data.size()] = src[i];
    Count += n;
    return n;
}
size_t TCmRing::Take(char* dst, size_t n) {
    n = std::min(n, Count);
    for (size_t i = 0; i < n; ++i) dst[i] = Data[(Read + i) % Data.size()];
    Drop(n);
    return n;
}
void TCmRing::Drop(size_t n) {
    n = std::min(n, Count);
    // The max with 1 avoids a modulo by zero on an empty vector. Resetting Read when the ring
    // empties lets the next FlushOutput send the whole ring in one Contiguous piece.
    Read = (Read + n) % std::max<size_t>(Data.size(), 1);
    Count -= n;
    if (Count == 0) Read = 0;
}

// ---------------------------------------------------------------- device socket

TCmDeviceSocket& DeviceSocket() {
    // A function-local static: one instance, built on first call, whose connection list every
    // dispatcher shares.
    static TCmDeviceSocket device;
    return device;
}

TCmDeviceSocket::TCmDeviceSocket() = default;
TCmDeviceSocket::~TCmDeviceSocket() = default;

TWsConnection* TCmDeviceSocket::NewConnection(TCmWinsockDispatcher* dispatcher, int inSize, int outSize) {
    auto c = std::make_unique<TWsConnection>();
    c->Dispatcher = dispatcher;
    // If NewSocket throws, the connection was never stored and the unique_ptr frees it; OpenDevice
    // turns the exception into an error code.
    c->OwnSocket = NewSocket();
    // Input gets at least one byte. Output gets outSize plus 4096 bytes, so an outSize of 1000
    // gives a 5096-byte ring.
    c->Input.Data.assign(static_cast<size_t>(std::max(inSize, 1)), 0);
    c->Output.Data.assign(static_cast<size_t>(outSize) + 4096, 0);
    connections_.push_back(std::move(c));
    return connections_.back().get();
}

// Matches either the own socket or the accepted one, so events on both reach the same connection;
// the earliest created match wins. Unset sockets are -1 and never match.
TWsConnection* TCmDeviceSocket::FindConnection(int socket) {
    if (socket < 0) return nullptr;
    for (auto& c : connections_)
        if (c->OwnSocket == socket || c->ConnectedSocket == socket) return c.get();
    return nullptr;
}

void TCmDeviceSocket::FreeConnection(TWsConnection* c) {
    if (!c) return;
    // After a client connects, ConnectedSocket equals OwnSocket, and this check keeps that handle
    // from being closed twice.
    if (c->ConnectedSocket >= 0 && c->ConnectedSocket != c->OwnSocket) p::SocketClose(c->ConnectedSocket);
    if (c->OwnSocket >= 0) p::SocketClose(c->OwnSocket);
    // Erasing destroys the connection, so the pointer passed in is invalid afterwards.
    std::erase_if(connections_, [c](const auto& x) { return x.get() == c; });
}

void TCmDeviceSocket::SetConnected(TWsConnection& c, bool connected) {
    c.State = connected ? 1 : 0;
    if (c.Dispatcher) {
        if (connected) c.Dispatcher->SetOptionBits(kOptionConnected);
        else c.Dispatcher->ClearOptionBits(kOptionConnected);
    }
}

intptr_t TCmDeviceSocket::TellPort(TWsConnection& c, uintptr_t wParam, intptr_t lParam) {
    TCmWinsockDispatcher* d = c.Dispatcher;
    if (!d || !d->PortWindow) return 0;
    // InEventHandler is raised for the synchronous window send. The local struct's destructor
    // restores the earlier value even if Send throws. The window's reply is returned; 0 means no
    // dispatcher or no window.
    const bool was = d->InEventHandler;
    d->InEventHandler = true;
    struct Restore {
        TCmWinsockDispatcher* d;
        bool was;
        ~Restore() { d->InEventHandler = was; }
    } restore{d, was};
    return d->PortWindow->Send(kCmSocketMsg, wParam, lParam);
}

void TCmDeviceSocket::FireAccept(int socket) {
    TWsConnection* c = FindConnection(socket);
    // Only the own (listening) socket accepts; an accept event naming an accepted socket is
    // ignored.
    if (!c || socket != c->OwnSocket) return;
    TSockAddr peer;
    const int s = AcceptConnection(socket, &peer);
    if (s < 0) return;
    if (c->ConnectedSocket >= 0) {  // one client at a time
        p::SocketClose(s);
        return;
    }
    c->ConnectedSocket = s;
    c->Peer = peer;
    // The accepted socket gets read, write and close events, so its traffic enters Notification
    // like the own socket's.
    SelectAsyncEvents(s, p::kSockRead | p::kSockWrite | p::kSockClose);
    auto* d = c->Dispatcher;
    // The window's reply decides the client's fate: 1 keeps it and marks the connection connected,
    // and any other value closes it and clears the peer.
    const intptr_t keep = TellPort(*c, 8, static_cast<intptr_t>(peer.host));
    c = FindConnection(socket);  // the port may have closed meanwhile
    // The dispatcher check also rejects a connection now owned by another port under the same
    // handle.
    if (!c || c->Dispatcher != d) return;
    if (keep == 1) {
        SetConnected(*c, true);
    } else {
        p::SocketClose(s);
        c->ConnectedSocket = -1;
        c->Peer = {};
    }
}

void TCmDeviceSocket::FireConnect(int socket) {
    TWsConnection* c = FindConnection(socket);
    if (!c) return;
    SetConnected(*c, true);
    // For a client, the connected socket is the own socket; ReadConnection reads from it and
    // FreeConnection relies on it to avoid a double close.
    if (c->Client) c->ConnectedSocket = c->OwnSocket;
    TellPort(*c, 16);
}

void TCmDeviceSocket::FireDisconnect(int socket) {
    TWsConnection* c = FindConnection(socket);
    if (!c) return;
    SetConnected(*c, false);
    c->Peer = {};
    if (socket != c->OwnSocket) {  // an accepted connection ended
        c->ConnectedSocket = -1;
        // Clearing DataSignalled stops ReadConnection from reading the closed handle. The own
        // socket stays listening for the next client, and the port gets a different code than when
        // the own socket closes.
        c->DataSignalled = false;
        p::SocketClose(socket);
        TellPort(*c, 48);
    } else {
        TellPort(*c, 32);
    }
}

void TCmDeviceSocket::FireError(int socket, int error) {
    // Unlike the base class this never throws: the port hears the error code first, then the
    // user's handler runs if one is set.
    if (TWsConnection* c = FindConnection(socket)) TellPort(*c, static_cast<uintptr_t>(error));
    if (OnWsError) OnWsError(this, socket, error);
}

void TCmDeviceSocket::FireRead(int socket) {
    TWsConnection* c = FindConnection(socket);
    if (!c || !c->Dispatcher) return;
    // The flag tells ReadConnection that the socket may hold bytes. The pass runs at once instead
    // of waiting for the next timer tick.
    c->DataSignalled = true;
    c->Dispatcher->SafePass();
}

void TCmDeviceSocket::FireWrite(int socket) {
    // A writable event resumes whatever FlushOutput left after a would-block.
    if (TWsConnection* c = FindConnection(socket)) FlushOutput(*c);
}

void TCmDeviceSocket::ReportUncaught(int socket, int code) {
    // An exception caught in Notification reaches the port window as its code instead of being
    // logged.
    if (TWsConnection* c = FindConnection(socket)) TellPort(*c, static_cast<uintptr_t>(code));
}

int TCmDeviceSocket::ReadConnection(TWsConnection& c, char* buffer, int length) {
    // After an overrun nothing more is delivered, even bytes already buffered.
    if (c.State != 1 || c.ConnectedSocket < 0 || c.Overrun) return 0;
    int got = static_cast<int>(c.Input.Take(buffer, static_cast<size_t>(length)));
    char chunk[8192];
    // Bytes that the Telnet filter swallows still count: a peer that sends
    // without end must not keep timers and other events from their turn.
    size_t taken = 0;
    // Each round reads at most the ring's free space, capped at 8192 bytes. The call stops once 8
    // * sizeof chunk, 65536 bytes, have been received, however few survived filtering.
    while (got < length && c.DataSignalled && c.Input.Free() > 0 && taken < 8 * sizeof chunk) {
        // Capping at Free() means unfiltered data always fits the Put below.
        const long want = static_cast<long>(std::min(sizeof chunk, c.Input.Free()));
        const int sock = c.ConnectedSocket;
        const long n = Receive(sock, chunk, want);
        if (n <= 0) {
            c.DataSignalled = false;  // drained (or ended; the close notification follows)
            break;
        }
        taken += static_cast<size_t>(n);
        if (c.Telnet) {
            std::string data;
            TelnetFilter(c, chunk, static_cast<size_t>(n), data);
            // The negated code is made positive again by ExceptionCode when SafePass or
            // Notification reports it. Overrun keeps every later read at 0.
            if (c.Overrun) throw ECmException(-kCmBufferTooBig, "Telnet subnegotiation too long");
            c.Input.Put(data.data(), data.size());
        } else {
            c.Input.Put(chunk, static_cast<size_t>(n));
        }
        // Taking after each Put keeps the data in order and frees ring space for the next round.
        got += static_cast<int>(c.Input.Take(buffer + got, static_cast<size_t>(length - got)));
    }
    return got;
}

void TCmDeviceSocket::FlushOutput(TWsConnection& c) {
    const int sock = c.ConnectedSocket;
    while (c.Output.Count > 0 && sock >= 0) {
        // Only the part up to the ring's end is sent, so a wrapped ring takes two rounds. With a
        // 10-byte ring, Read 8 and Count 5, two bytes go first, Drop moves Read to 0, and three
        // follow.
        const long n = Send(sock, c.Output.Data.data() + c.Output.Read, static_cast<long>(c.Output.Contiguous()));
        if (n <= 0) break;  // would block: the write notification resumes
        c.Output.Drop(static_cast<size_t>(n));
    }
    // BytesWritten counts bytes queued since the ring was last empty.
    if (c.Output.Count == 0) c.BytesWritten = 0;
}

int TCmDeviceSocket::WriteConnection(TWsConnection& c, const char* buffer, int length) {
    // Put stores only what fits, so a full ring returns less than length and the rest is left to
    // the caller.
    const size_t taken = c.Output.Put(buffer, static_cast<size_t>(length));
    c.BytesWritten += static_cast<int>(taken);
    FlushOutput(c);
    return static_cast<int>(taken);
}

// Doubles each 255 byte and, outside binary mode, adds a NUL after a CR not followed by LF. "A\r"
// becomes "A\r\0". A CR that ends the buffer always gets the NUL, because the next buffer is not
// seen.
std::string TCmDeviceSocket::TelnetEncode(const char* data, size_t n, bool binary) {
    std::string out;
    out.reserve(n + 8);
    for (size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        out.push_back(data[i]);
        if (b == 255) out.push_back(data[i]);
        else if (b == 13 && !binary && (i + 1 >= n || data[i + 1] != '\n')) out.push_back('\0');
    }
    return out;
}

void TCmDeviceSocket::SendRaw(TWsConnection& c, const std::string& bytes) {
    // Telnet replies share the data's output ring, so they keep their order behind queued output.
    c.Output.Put(bytes.data(), bytes.size());
    FlushOutput(c);
}

void TCmDeviceSocket::TelnetOption(TWsConnection& c, uint8_t command, uint8_t option) {
    enum : uint8_t { WILL = 251, WONT = 252, DO = 253, DONT = 254 };
    TCmBaseDispatcher* d = c.Dispatcher;
    // The log code is dsRecvWill plus the command's distance from WILL, mapping the four commands
    // onto consecutive codes.
    if (d) d->AddDispatchLogEntry(dlTelnet, static_cast<uint8_t>(dsRecvWill + (command - WILL)), option);
    // Only options 0, 1 and 3 keep state; for any other option WILL and WONT are refused with
    // DONT.
    uint8_t* state = option == 0 ? &c.OptBinary : option == 1 ? &c.OptEcho : option == 3 ? &c.OptSuppressGoAhead : nullptr;
    int answer = 0;
    switch (command) {
    case WILL:
        if (state) {
            // State 1 means we asked, so the peer's WILL confirms it with no reply. Otherwise we
            // answer DO, but only option 0 is recorded as on.
            if (*state == 1) *state = 2;
            else {
                answer = DO;
                if (option == 0) *state = 2;
            }
        } else {
            answer = DONT;
        }
        break;
    case WONT:
        if (state) {
            // A refusal of our own request is not answered; any other WONT gets DONT. The option
            // goes off in both cases.
            if (*state != 1) answer = DONT;
            *state = 0;
        } else {
            answer = DONT;
        }
        break;
    case DO:
        // DO for binary turns it on, answering WILL unless we had asked. For option 3 the answer
        // is WILL only when it is already on, otherwise WONT. Option 24 gets WILL so the peer can
        // ask the terminal type; every other option is refused.
        if (option == 0) {
            if (*state == 1) *state = 2;
            else answer = WILL, *state = 2;
        } else if (option == 3) {
            if (*state == 1) *state = 2;
            else answer = *state == 2 ? WILL : WONT;
        } else {
            answer = option == 24 ? WILL : WONT;
        }
        break;
    case DONT:
        // DONT turns options 0 and 3 off and answers WONT unless we had asked; any other option is
        // answered WONT.
        if (option == 0 || option == 3) {
            if (*state != 1) answer = WONT;
            *state = 0;
        } else {
            answer = WONT;
        }
        break;
    default: break;
    }
    if (answer) {
        const char reply[3] = {static_cast<char>(255), static_cast<char>(answer), static_cast<char>(option)};
        SendRaw(c, std::string(reply, 3));
        if (d) d->AddDispatchLogEntry(dlTelnet, static_cast<uint8_t>(dsSentWill + (answer - WILL)), option);
    }
}

void TCmDeviceSocket::TelnetFilter(TWsConnection& c, const char* data, size_t n, std::string& out) {
    // Bytes held back by the last call go in front, so a command split across reads is parsed
    // whole. Carry is emptied first, so an overrun return leaves nothing carried.
    std::string in = std::move(c.Carry);
    c.Carry.clear();
    in.append(data, n);
    const size_t len = in.size();
    auto at = [&](size_t i) { return static_cast<unsigned char>(in[i]); };
    size_t i = 0;
    while (i < len) {
        const unsigned char b = at(i);
        if (c.InSubnegotiation) {
            if (b == 255) {
                if (i + 1 >= len) break;  // wait for the next byte
                if (at(i + 1) == 240) {
                    c.InSubnegotiation = false;
                    // A subnegotiation for option 24 is answered with 255 250 24 0, TermType, 255
                    // 240, for example "\xFF\xFA\x18\0vt100\xFF\xF0"; one for any other option is
                    // dropped.
                    if (!c.Subnegotiation.empty() && static_cast<unsigned char>(c.Subnegotiation[0]) == 24) {
                        std::string reply("\xFF\xFA\x18", 3);
                        reply.push_back('\0');
                        reply += TermType;
                        reply += "\xFF\xF0";
                        SendRaw(c, reply);
                        if (c.Dispatcher) c.Dispatcher->AddDispatchLogEntry(dlTelnet, dsSentTerm, 24, TermType);
                    }
                    i += 2;
                    continue;
                }
                c.Subnegotiation.push_back(in[i + 1]);  // 255 255 inside
                i += 2;
            } else {
                c.Subnegotiation.push_back(in[i++]);
            }
            // The bound is checked after each stored byte. Past it the buffer is released, Overrun
            // is set and the rest of this input is discarded.
            if (c.Subnegotiation.size() > kMaxSubnegotiation) {
                c.Overrun = true;
                c.Subnegotiation.clear();
                c.Subnegotiation.shrink_to_fit();
                return;
            }
            continue;
        }
        // 255 255 gives one data byte, 255 250 opens a subnegotiation, 251 to 254 take an option
        // byte for TelnetOption, and any other command is only logged.
        if (b == 255) {
            if (i + 1 >= len) break;
            const unsigned char cmd = at(i + 1);
            if (cmd == 255) {
                out.push_back(static_cast<char>(255));
                c.DropNul = false;
                i += 2;
            } else if (cmd == 250) {
                c.InSubnegotiation = true;
                c.Subnegotiation.clear();
                i += 2;
            } else if (cmd >= 251) {
                if (i + 2 >= len) break;
                TelnetOption(c, cmd, at(i + 2));
                i += 3;
            } else {
                if (c.Dispatcher) c.Dispatcher->AddDispatchLogEntry(dlTelnet, dsCommand, cmd);
                i += 2;
            }
            continue;
        }
        // After a CR outside binary mode, one following NUL is dropped, undoing the sender's CR
        // NUL pair. Any other byte, or a CR in binary mode, clears the flag.
        if (b == 0 && c.DropNul) {
            c.DropNul = false;
            ++i;
            continue;
        }
        c.DropNul = (b == 13 && c.OptBinary != 2);
        out.push_back(in[i++]);
    }
    // Only an incomplete command stops the loop early, so Carry keeps its leading bytes; a read
    // ending in 255 251 carries those two.
    if (i < len) c.Carry = in.substr(i);
}

// ---------------------------------------------------------------- dispatcher

TCmWinsockDispatcher::TCmWinsockDispatcher(TCmBaseComponent* owner) : TCmBaseDispatcher(owner) {}

TCmWinsockDispatcher::~TCmWinsockDispatcher() {
    if (IsOpen()) FinishClose();
}

TWsConnection* TCmWinsockDispatcher::Connection() {
    TWsConnection* c = DeviceSocket().FindConnection(DeviceHandle);
    // The dispatcher check keeps a handle held by another port's connection from ever being used
    // here.
    return c && c->Dispatcher == this ? c : nullptr;
}

void TCmWinsockDispatcher::SafePass() {
    try {
        DispatchPass();
    } catch (const std::exception& e) {
        // The failure reaches the window as its code with InEventHandler raised for the send; with
        // no window it is only logged.
        if (PortWindow) {
            const bool was = InEventHandler;
            InEventHandler = true;
            PortWindow->Send(kCmSocketMsg, static_cast<uintptr_t>(ExceptionCode(e)), 0);
            InEventHandler = was;
        } else {
            qWarning("communications: %s", e.what());
        }
    }
}

int TCmWinsockDispatcher::OpenDevice(int inSize, int outSize) {
    try {
        TWsConnection* c = DeviceSocket().NewConnection(this, inSize, outSize);
        // DeviceHandle becomes the own socket, which every later Connection lookup uses.
        DeviceHandle = c->OwnSocket;
    } catch (const ECmSocketException& e) {
        return -e.ErrorCode;
    }
    return ecOK;
}

bool TCmWinsockDispatcher::SetupDevice() {
    TWsConnection* c = Connection();
    if (!c) return false;
    TCmDeviceSocket& dev = DeviceSocket();
    // Client and Telnet are copied here, so changing them after setup does not reach the
    // connection.
    c->Client = Client;
    c->Telnet = Telnet;
    const int on = 1;
    // Records the platform's last error for a failed call; each step returns false at its first
    // failure.
    auto ok = [&](auto r) {
        if (r < 0) LastError = p::SocketLastError();
        return r >= 0;
    };
    try {
        if (!ok(dev.SendExtended(c->OwnSocket, 0xFFFF, 4, &on, sizeof on))) return false;
        if (!ok(dev.BindAddress(c->OwnSocket, LocalAddress))) return false;
        if (!ok(dev.SelectAsyncEvents(c->OwnSocket, 59))) return false;
        if (Client) {
            // A would-block here is not a failure, because completion arrives later as a connect
            // or accept event.
            if (dev.ConnectTo(c->OwnSocket, RemoteAddress) < 0 && p::SocketLastError() != p::kWsaEwouldblock) {
                LastError = p::SocketLastError();
                return false;
            }
        } else if (dev.StartListening(c->OwnSocket, 5) < 0 && p::SocketLastError() != p::kWsaEwouldblock) {
            LastError = p::SocketLastError();
            return false;
        }
    } catch (const ECmSocketException& e) {
        // Reached when CheckStarted throws, so LastError gets the start error.
        LastError = e.ErrorCode;
        return false;
    }
    return true;
}

int TCmWinsockDispatcher::ReadDevice(char* buffer, int length) {
    TWsConnection* c = Connection();
    return c ? DeviceSocket().ReadConnection(*c, buffer, length) : 0;
}

int TCmWinsockDispatcher::WriteDevice(const char* buffer, int length) {
    TWsConnection* c = Connection();
    // With no connection the write reports ecPutBlockFail instead of a byte count.
    return c ? DeviceSocket().WriteConnection(*c, buffer, length) : ecPutBlockFail;
}

int TCmWinsockDispatcher::DeviceOutCount() {
    TWsConnection* c = Connection();
    if (!c) return 0;
    // Flushes first so the count shows only what the socket has not taken yet.
    DeviceSocket().FlushOutput(*c);
    return static_cast<int>(c->Output.Count);
}

int TCmWinsockDispatcher::DeviceOutFree() {
    TWsConnection* c = Connection();
    return c ? static_cast<int>(c->Output.Free()) : 0;
}

int TCmWinsockDispatcher::DeviceError() { return p::SocketLastError(); }

bool TCmWinsockDispatcher::DeviceHasData() {
    TWsConnection* c = Connection();
    // True while the socket was signalled or input remains buffered, so passes keep reading until
    // ReadConnection clears the flag.
    return c && (c->DataSignalled || c->Input.Count > 0);
}

void TCmWinsockDispatcher::CloseDevice() {
    if (TWsConnection* c = DeviceSocket().FindConnection(DeviceHandle); c && c->Dispatcher == this)
        DeviceSocket().FreeConnection(c);
}

void TCmWinsockDispatcher::StartDispatch() {
    // Each 50 ms tick runs SafePass, so passes happen even without socket events.
    if (Started) throw EGeneral(-1006, "Dispatcher already started");
    timer_ = new QTimer(QCoreApplication::instance());
    timer_->setInterval(50);
    QObject::connect(timer_, &QTimer::timeout, [this] { SafePass(); });
    timer_->start();
    Started = true;
}

void TCmWinsockDispatcher::StopDispatch() {
    if (timer_) {
        timer_->stop();
        timer_->deleteLater();  // may be stopped from inside its own tick
        timer_ = nullptr;
    }
    Started = false;
}

std::string TCmWinsockDispatcher::PrepareOutput(const char* buffer, int count) {
    TWsConnection* c = Connection();
    if (!c || !c->Telnet) return std::string(buffer, static_cast<size_t>(count));
    // Binary escaping applies only once option 0 is on (state 2); until then each lone CR gets a
    // NUL.
    return TCmDeviceSocket::TelnetEncode(buffer, static_cast<size_t>(count), c->OptBinary == 2);
}

}  // namespace nv::transfer
