#pragma once
// Socket layer of the communications library: a thin object over the
// platform's sockets (TCmSocket), the one program-wide device socket that owns
// the port connections with their rings and Telnet filter, and the dispatcher
// variant that reads and writes a TCP connection.
#include "transfer/cmdispatch.h"
#include "platform/netsocket.h"

#include <QTimer>
#include <QCoreApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nv::transfer {

using TSockAddr = platform::SockAddr4;

// Error a port is told of when a peer overruns a bound (a Telnet subnegotiation without end).
inline constexpr int kCmBufferTooBig = 1004;
// Longest Telnet subnegotiation kept; a longer one ends the connection.
inline constexpr size_t kMaxSubnegotiation = 4096;

class TCmSocket : public TCmBaseComponent {
public:
    TCmSocket();
    ~TCmSocket() override;

    std::function<void(TCmSocket* sender, int socket, const TSockAddr& peer)> OnWsAccept;
    std::function<void(TCmSocket* sender, int socket)> OnWsConnect;
    std::function<void(TCmSocket* sender, int socket)> OnWsDisconnect;
    std::function<void(TCmSocket* sender, int socket, int error)> OnWsError;
    std::function<void(TCmSocket* sender, int socket)> OnWsRead;
    std::function<void(TCmSocket* sender, int socket)> OnWsWrite;

    bool Loaded = true;
    // 0 when the socket library is usable; otherwise every operation raises
    // "Winsock not initialized - %s". Nothing sets it on this platform but tests.
    int StartError = 0;

    virtual void FireAccept(int socket);
    virtual void FireConnect(int socket);
    virtual void FireDisconnect(int socket);
    virtual void FireError(int socket, int error);
    virtual void FireRead(int socket);
    virtual void FireWrite(int socket);

    int NewSocket();
    int BindAddress(int socket, const TSockAddr& address);
    int ConnectTo(int socket, const TSockAddr& address);
    int StartListening(int socket, int backlog);
    int AcceptConnection(int socket, TSockAddr* peer);
    long Receive(int socket, void* buffer, long length, int flags = 0);
    long Send(int socket, const void* buffer, long length, int flags = 0);
    int SendExtended(int socket, int level, int option, const void* value, int length);
    int HalfClose(int socket, int how);
    int CloseSocketHandle(int socket);
    int SelectAsyncEvents(int socket, int eventMask);
    int LocalAddress(int socket, TSockAddr* address);
    uint16_t PortToNetwork(uint16_t port) const;
    std::string AddressToText(uint32_t host) const;
    int64_t TextToAddress(const std::string& text) const;  // -1 for anything but a dotted address
    uint32_t ResolveHost(const std::string& name) const;   // 0 when it does not resolve
    uint16_t ResolveService(const std::string& name) const;  // 0 when unknown
    int EnsureLoaded() const;  // the last socket error

    // A socket notification (message 2833): an error, or one event.
    using TCmBaseComponent::Notification;
    void Notification(int socket, int event, int error);

protected:
    void CheckStarted() const;
    // An exception raised inside a notification ends here, never in the event loop.
    virtual void ReportUncaught(int socket, int code);
};

class TCmWinsockDispatcher;

// Ring buffer of a connection.
struct TCmRing {
    std::vector<char> Data;
    size_t Read = 0;
    size_t Count = 0;
    bool Full() const { return Count == Data.size(); }
    size_t Free() const { return Data.size() - Count; }
    size_t Put(const char* p, size_t n);
    size_t Take(char* p, size_t n);
    size_t Contiguous() const { return std::min(Count, Data.size() - Read); }
    void Drop(size_t n);
    void Clear() { Read = Count = 0; }
};

struct TWsConnection {
    int BytesWritten = 0;
    int ConnectedSocket = -1;
    TCmWinsockDispatcher* Dispatcher = nullptr;
    uint8_t State = 0;  // 0 not connected, 1 connected
    TCmRing Input;
    bool Client = true;
    bool Telnet = true;
    TCmRing Output;
    int OwnSocket = -1;
    uint8_t OptBinary = 0, OptSuppressGoAhead = 0, OptEcho = 0;  // 0 off, 1 asked by us, 2 on
    TSockAddr Peer;
    bool DataSignalled = false;
    // Telnet filter state carried between reads.
    std::string Carry;
    bool InSubnegotiation = false;
    std::string Subnegotiation;
    bool DropNul = false;
    bool Overrun = false;  // a subnegotiation beyond its bound: nothing more is read
};

class TCmDeviceSocket : public TCmSocket {
public:
    TCmDeviceSocket();
    ~TCmDeviceSocket() override;
    std::string TermType = "vt100";

    TWsConnection* NewConnection(TCmWinsockDispatcher* dispatcher, int inSize, int outSize);
    TWsConnection* FindConnection(int socket);
    void FreeConnection(TWsConnection* connection);

    void FireAccept(int socket) override;
    void FireConnect(int socket) override;
    void FireDisconnect(int socket) override;
    void FireError(int socket, int error) override;
    void FireRead(int socket) override;
    void FireWrite(int socket) override;

    // Connection buffers.
    int ReadConnection(TWsConnection& c, char* buffer, int length);
    int WriteConnection(TWsConnection& c, const char* buffer, int length);
    void FlushOutput(TWsConnection& c);
    // Telnet: filters received bytes and answers the commands; appends data to out.
    void TelnetFilter(TWsConnection& c, const char* data, size_t n, std::string& out);
    static std::string TelnetEncode(const char* data, size_t n, bool binary);

protected:
    void ReportUncaught(int socket, int code) override;

private:
    void SetConnected(TWsConnection& c, bool connected);
    intptr_t TellPort(TWsConnection& c, uintptr_t wParam, intptr_t lParam = 0);
    void TelnetOption(TWsConnection& c, uint8_t command, uint8_t option);
    void SendRaw(TWsConnection& c, const std::string& bytes);
    std::vector<std::unique_ptr<TWsConnection>> connections_;
};

// The program's device socket.
TCmDeviceSocket& DeviceSocket();

class TCmWinsockDispatcher : public TCmBaseDispatcher {
public:
    explicit TCmWinsockDispatcher(TCmBaseComponent* owner);
    ~TCmWinsockDispatcher() override;

    TSockAddr RemoteAddress;
    TSockAddr LocalAddress;
    bool Client = true;
    bool Telnet = true;
    bool Started = false;
    // The port's hidden window, told of connection events (message 2833).
    TCmWindow* PortWindow = nullptr;

    TWsConnection* Connection();
    // A pass started by a timer tick or a notification; exceptions are reported
    // to the port window as an error instead of leaving the event loop.
    void SafePass();

protected:
    int OpenDevice(int inSize, int outSize) override;
    bool SetupDevice() override;
    int ReadDevice(char* buffer, int length) override;
    int WriteDevice(const char* buffer, int length) override;
    int DeviceOutCount() override;
    int DeviceOutFree() override;
    int DeviceError() override;
    bool DeviceHasData() override;
    void CloseDevice() override;
    void StartDispatch() override;
    void StopDispatch() override;
    std::string PrepareOutput(const char* buffer, int count) override;

private:
    QTimer* timer_ = nullptr;
};

// Error code of a caught exception, for the error event.
int ExceptionCode(const std::exception& e);

}  // namespace nv::transfer
