#pragma once
// Non-blocking IPv4 stream sockets on POSIX, with notifications in the style of
// an asynchronous select: a callback per socket told of read, write, accept,
// connect and close, in the main thread under the Qt event loop.
// Error numbers are the Windows Sockets numbers the communications library uses.
#include <cstdint>
#include <functional>
#include <string>

namespace nv::platform {

// Socket notification events (bit values).
enum : int { kSockRead = 1, kSockWrite = 2, kSockAccept = 8, kSockConnect = 16, kSockClose = 32 };

// Windows Sockets error numbers that the mapping produces.
enum : int {
    kWsaEintr = 10004, kWsaEbadf = 10009, kWsaEacces = 10013, kWsaEfault = 10014, kWsaEinval = 10022,
    kWsaEmfile = 10024, kWsaEwouldblock = 10035, kWsaEinprogress = 10036, kWsaEalready = 10037,
    kWsaEnotsock = 10038, kWsaEdestaddrreq = 10039, kWsaEmsgsize = 10040, kWsaEprotonosupport = 10043,
    kWsaEopnotsupp = 10045, kWsaEafnosupport = 10047, kWsaEaddrinuse = 10048, kWsaEaddrnotavail = 10049,
    kWsaEnetdown = 10050, kWsaEnetunreach = 10051, kWsaEnetreset = 10052, kWsaEconnaborted = 10053,
    kWsaEconnreset = 10054, kWsaEnobufs = 10055, kWsaEisconn = 10056, kWsaEnotconn = 10057,
    kWsaEshutdown = 10058, kWsaEtimedout = 10060, kWsaEconnrefused = 10061, kWsaEhostdown = 10064,
    kWsaEhostunreach = 10065,
};

// errno -> Windows Sockets number (unknown values become 10022, invalid argument).
int WsaErrorFromErrno(int err);
// The last error of this thread's socket calls, as a Windows Sockets number.
int SocketLastError();
void SetSocketLastError(int wsaError);

// IPv4 address and port in host order.
struct SockAddr4 {
    uint32_t host = 0;
    uint16_t port = 0;
};

// A new non-blocking, close-on-exec IPv4 stream socket; -1 on failure.
int SocketCreate();
int SocketBind(int fd, const SockAddr4& a);
// -1 with last error 10035 while the connection is being made.
int SocketConnect(int fd, const SockAddr4& a);
int SocketListen(int fd, int backlog);
// New non-blocking, close-on-exec socket or -1.
int SocketAccept(int fd, SockAddr4* peer);
// Bytes received, 0 at the end of the stream, -1 on error; re-arms the read notification.
long SocketReceive(int fd, void* buf, long len, int flags = 0);
// Bytes sent or -1; never raises SIGPIPE; a would-block result arms the write notification.
long SocketSend(int fd, const void* buf, long len, int flags = 0);
int SocketSetOption(int fd, int level, int option, const void* value, int length);
// how: 1 sending side, 2 both.
int SocketShutdown(int fd, int how);
int SocketClose(int fd);
int SocketLocalAddress(int fd, SockAddr4* a);

// Dotted text <-> address (host order). TextToAddress gives false for any other text.
std::string AddressToText(uint32_t host);
bool TextToAddress(const std::string& text, uint32_t* host);
// First IPv4 address of a host name; false when it does not resolve.
bool ResolveHostName(const std::string& name, uint32_t* host);
// Port of a TCP service name from the service database, 0 when unknown.
uint16_t ResolveServiceName(const std::string& name);

// Notifications: handler(fd, event, error). Only the events in mask are reported;
// a mask of 0 removes the watch. A read event is reported once until the socket is
// read again; a close event only after every byte before it was read.
using SocketEventHandler = std::function<void(int fd, int event, int error)>;
int SocketSelectEvents(int fd, int mask, SocketEventHandler handler);

}  // namespace nv::platform
