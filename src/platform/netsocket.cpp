/*
 * Wraps POSIX socket calls for IPv4 streams and turns their errno into Windows Sockets numbers,
 * kept per thread for SocketLastError. A map from descriptor to SockState records whether each
 * socket made by SocketCreate or SocketAccept is connecting or live, and holds its Watch once
 * events are selected. A Watch owns a read and a write QSocketNotifier that start off, switch off
 * when they fire, and are switched on again by the socket calls: SocketReceive and SocketAccept
 * re-arm read, and a would-block SocketSend arms write. SocketSelectEvents only works on a
 * descriptor already in the map, and SocketClose ends the watch and drops the entry before
 * closing.
 */
#include "platform/netsocket.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>

namespace nv::platform {

namespace {

// Each thread keeps its own last error, so a call in one thread never overwrites the error another
// thread is about to read.
thread_local int tLastError = 0;

struct ErrnoRow {
    int err;
    int wsa;
};
// Several errno values share one Windows number, for example EPIPE and ECONNRESET both give 10054;
// the lookup takes the first row that matches.
constexpr ErrnoRow kErrnoTable[] = {
    {EINTR, kWsaEintr},           {EBADF, kWsaEbadf},
    {EACCES, kWsaEacces},         {EPERM, kWsaEacces},
    {EFAULT, kWsaEfault},         {EINVAL, kWsaEinval},
    {EMFILE, kWsaEmfile},         {ENFILE, kWsaEmfile},
    {EWOULDBLOCK, kWsaEwouldblock}, {EINPROGRESS, kWsaEwouldblock},
    {EALREADY, kWsaEalready},     {ENOTSOCK, kWsaEnotsock},
    {EDESTADDRREQ, kWsaEdestaddrreq}, {EMSGSIZE, kWsaEmsgsize},
    {EPROTONOSUPPORT, kWsaEprotonosupport}, {EOPNOTSUPP, kWsaEopnotsupp},
    {EAFNOSUPPORT, kWsaEafnosupport}, {EADDRINUSE, kWsaEaddrinuse},
    {EADDRNOTAVAIL, kWsaEaddrnotavail}, {ENETDOWN, kWsaEnetdown},
    {ENETUNREACH, kWsaEnetunreach}, {ENETRESET, kWsaEnetreset},
    {ECONNABORTED, kWsaEconnaborted}, {ECONNRESET, kWsaEconnreset},
    {EPIPE, kWsaEconnreset},      {ENOBUFS, kWsaEnobufs},
    {ENOMEM, kWsaEnobufs},        {EISCONN, kWsaEisconn},
    {ENOTCONN, kWsaEnotconn},     {ESHUTDOWN, kWsaEshutdown},
    {ETIMEDOUT, kWsaEtimedout},   {ECONNREFUSED, kWsaEconnrefused},
    {EHOSTDOWN, kWsaEhostdown},   {EHOSTUNREACH, kWsaEhostunreach},
};

// Must run straight after the failing system call, before anything else can change errno.
void SetFromErrno() { tLastError = WsaErrorFromErrno(errno); }

// One watched socket: level-triggered notifiers switched on only while an
// event can be reported, so that nothing spins.
class Watch : public QObject {
public:
    // Parented to the application object, so an unended watch goes with it; the notifiers are
    // parented to the watch, so deleteLater takes them too. Both start off and only the Arm calls
    // switch them on.
    Watch(int fd, int mask, SocketEventHandler h) : QObject(QCoreApplication::instance()), fd_(fd), mask_(mask), handler_(std::move(h)) {
        read_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        write_ = new QSocketNotifier(fd, QSocketNotifier::Write, this);
        read_->setEnabled(false);
        write_->setEnabled(false);
        QObject::connect(read_, &QSocketNotifier::activated, this, [this] { OnRead(); });
        QObject::connect(write_, &QSocketNotifier::activated, this, [this] { OnWrite(); });
    }
    // Clearing the handler makes a queued activation or an in-progress Fire after EndWatch report
    // nothing, and makes Alive false.
    void Stop() {
        read_->setEnabled(false);
        write_->setEnabled(false);
        handler_ = nullptr;
    }
    void Update(int mask, SocketEventHandler h) {
        mask_ = mask;
        handler_ = std::move(h);
    }
    // Read stays off for a socket that is neither listening nor connected, while a connect is
    // pending, and after a close was reported.
    void ArmRead() {
        // An unconnected socket polls as hung up: read waits for a connection or listen.
        if (live && !connecting && !closed_ && (mask_ & (kSockRead | kSockClose | kSockAccept))) read_->setEnabled(true);
    }
    void ArmWrite() {
        if (mask_ & (kSockWrite | kSockConnect)) write_->setEnabled(true);
    }
    bool connecting = false;
    bool live = false;

private:
    bool Alive() const;
    // The handler is copied because it may call SocketClose or SocketSelectEvents with mask 0,
    // which clears handler_ while it runs.
    void Fire(int event, int error) {
        // Errors are reported whatever the mask, so that a failed connect is never lost.
        if (((mask_ & event) || error != 0) && handler_) {
            auto h = handler_;  // the handler may end the watch
            h(fd_, event, error);
        }
    }
    // The notifier is switched off first because it is level-triggered and would fire again until
    // the data is read. A listening socket reports accept, and SocketAccept re-arms it. Otherwise
    // one byte is peeked: data gives a read event, 0 means end of stream with nothing left
    // buffered (close), a transient error re-arms, and any other error reports close with its
    // number.
    void OnRead() {
        read_->setEnabled(false);
        int listening = 0;
        socklen_t len = sizeof listening;
        if (getsockopt(fd_, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) == 0 && listening) {
            Fire(kSockAccept, 0);
            return;
        }
        char c;
        const ssize_t n = ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n > 0) {
            Fire(kSockRead, 0);
        } else if (n == 0) {
            closed_ = true;
            Fire(kSockClose, 0);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            read_->setEnabled(true);
        } else {
            closed_ = true;
            Fire(kSockClose, WsaErrorFromErrno(errno));
        }
    }
    // While connecting, SO_ERROR holds the connect result. On failure closed_ keeps read from ever
    // arming. On success read is armed and connect reported; the handler may end the watch, so
    // Alive is checked before the write event that follows.
    void OnWrite() {
        write_->setEnabled(false);
        if (connecting) {
            connecting = false;
            int err = 0;
            socklen_t len = sizeof err;
            getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
            if (err != 0) {
                closed_ = true;
                Fire(kSockConnect, WsaErrorFromErrno(err));
                return;
            }
            live = true;
            ArmRead();
            Fire(kSockConnect, 0);
            if (!Alive()) return;
        }
        Fire(kSockWrite, 0);
    }

    int fd_;
    int mask_;
    SocketEventHandler handler_;
    QSocketNotifier* read_ = nullptr;
    QSocketNotifier* write_ = nullptr;
    bool closed_ = false;
};

// Holds the state of a socket with no watch, so a watch made later starts from it.
struct SockState {
    bool connecting = false;
    bool live = false;
    Watch* watch = nullptr;
};
std::unordered_map<int, SockState>& States() {
    static std::unordered_map<int, SockState> states;
    return states;
}
Watch* WatchOf(int fd) {
    auto it = States().find(fd);
    return it == States().end() ? nullptr : it->second.watch;
}
void EndWatch(SockState& s) {
    if (s.watch) {
        s.watch->Stop();
        s.watch->deleteLater();
        s.watch = nullptr;
    }
}

// False once the map holds another watch or none for this descriptor, or the handler was cleared.
bool Watch::Alive() const { return WatchOf(fd_) == this && handler_; }

sockaddr_in ToSockaddr(const SockAddr4& a) {
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_port = htons(a.port);
    s.sin_addr.s_addr = htonl(a.host);
    return s;
}

}  // namespace

// Linear scan of the table; an errno not in it gives 10022.
int WsaErrorFromErrno(int err) {
    for (const auto& r : kErrnoTable)
        if (r.err == err) return r.wsa;
    return kWsaEinval;
}
int SocketLastError() { return tLastError; }
void SetSocketLastError(int wsaError) { tLastError = wsaError; }

int SocketCreate() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        SetFromErrno();
        return -1;
    }
    States()[fd] = SockState{};
    return fd;
}

int SocketBind(int fd, const SockAddr4& a) {
    const sockaddr_in s = ToSockaddr(a);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&s), sizeof s) != 0) {
        SetFromErrno();
        return -1;
    }
    return 0;
}

// On a non-blocking socket EINPROGRESS is the normal answer. Even an immediate success marks the
// socket connecting and arms write, so the connect event always comes through OnWrite.
int SocketConnect(int fd, const SockAddr4& a) {
    const sockaddr_in s = ToSockaddr(a);
    const int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&s), sizeof s);
    if (r != 0 && errno != EINPROGRESS) {
        SetFromErrno();
        return -1;
    }
    // Completion (or failure) is reported by the connect notification either way.
    SockState& st = States()[fd];
    st.connecting = true;
    if (st.watch) {
        st.watch->connecting = true;
        st.watch->ArmWrite();
    }
    if (r != 0) {
        tLastError = kWsaEwouldblock;
        return -1;
    }
    return 0;
}

// Marking the socket live is what lets ArmRead report pending connections.
int SocketListen(int fd, int backlog) {
    if (::listen(fd, backlog) != 0) {
        SetFromErrno();
        return -1;
    }
    SockState& st = States()[fd];
    st.live = true;
    if (st.watch) {
        st.watch->live = true;
        st.watch->ArmRead();
    }
    return 0;
}

// The listening watch is re-armed whether or not accept succeeded, so the next pending connection
// is reported. The new socket is entered as live with no watch.
int SocketAccept(int fd, SockAddr4* peer) {
    sockaddr_in s{};
    socklen_t len = sizeof s;
    const int n = ::accept4(fd, reinterpret_cast<sockaddr*>(&s), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (Watch* w = WatchOf(fd)) w->ArmRead();
    if (n < 0) {
        SetFromErrno();
        return -1;
    }
    States()[n] = SockState{false, true, nullptr};
    if (peer) {
        peer->host = ntohl(s.sin_addr.s_addr);
        peer->port = ntohs(s.sin_port);
    }
    return n;
}

// Re-arming after every receive is what limits read events to one per read by the program.
long SocketReceive(int fd, void* buf, long len, int flags) {
    ssize_t n;
    do n = ::recv(fd, buf, static_cast<size_t>(len), flags | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n < 0) SetFromErrno();
    if (Watch* w = WatchOf(fd)) w->ArmRead();
    return static_cast<long>(n);
}

// MSG_NOSIGNAL turns a broken pipe into EPIPE (reported as 10054) instead of a signal. Write is
// armed only on would-block, so a write event means there is room again.
long SocketSend(int fd, const void* buf, long len, int flags) {
    ssize_t n;
    do n = ::send(fd, buf, static_cast<size_t>(len), flags | MSG_NOSIGNAL | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        SetFromErrno();
        if (tLastError == kWsaEwouldblock)
            if (Watch* w = WatchOf(fd)) w->ArmWrite();
    }
    return static_cast<long>(n);
}

// Level 0xFFFF and option 4 are mapped to SOL_SOCKET and SO_REUSEADDR; any other value goes to
// setsockopt as given.
int SocketSetOption(int fd, int level, int option, const void* value, int length) {
    // The library speaks the Windows numbers for the few options it sets.
    if (level == 0xFFFF) level = SOL_SOCKET;
    if (option == 4) option = SO_REUSEADDR;
    if (::setsockopt(fd, level, option, value, static_cast<socklen_t>(length)) != 0) {
        SetFromErrno();
        return -1;
    }
    return 0;
}

// 1 shuts the sending side, 0 the receiving side, and any other value both.
int SocketShutdown(int fd, int how) {
    if (::shutdown(fd, how == 1 ? SHUT_WR : how == 0 ? SHUT_RD : SHUT_RDWR) != 0) {
        SetFromErrno();
        return -1;
    }
    return 0;
}

// The entry goes before close, so a descriptor number the system reuses starts with fresh state;
// it is gone even if close fails.
int SocketClose(int fd) {
    auto it = States().find(fd);
    if (it != States().end()) {
        EndWatch(it->second);
        States().erase(it);
    }
    if (::close(fd) != 0) {
        SetFromErrno();
        return -1;
    }
    return 0;
}

int SocketLocalAddress(int fd, SockAddr4* a) {
    sockaddr_in s{};
    socklen_t len = sizeof s;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&s), &len) != 0) {
        SetFromErrno();
        return -1;
    }
    a->host = ntohl(s.sin_addr.s_addr);
    a->port = ntohs(s.sin_port);
    return 0;
}

std::string AddressToText(uint32_t host) {
    in_addr a{};
    a.s_addr = htonl(host);
    char buf[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, buf, sizeof buf);
    return buf;
}

bool TextToAddress(const std::string& text, uint32_t* host) {
    in_addr a{};
    if (inet_pton(AF_INET, text.substr(0, 15).c_str(), &a) != 1) return false;
    *host = ntohl(a.s_addr);
    return true;
}

// Only the first result is used; with AF_INET in the hints its address is a sockaddr_in.
bool ResolveHostName(const std::string& name, uint32_t* host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (name.empty() || getaddrinfo(name.c_str(), nullptr, &hints, &res) != 0 || !res) return false;
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> guard(res, &freeaddrinfo);
    *host = ntohl(reinterpret_cast<const sockaddr_in*>(res->ai_addr)->sin_addr.s_addr);
    return true;
}

// The reentrant lookup writes into the 1024-byte buffer; s_port is in network order, so it is
// converted back.
uint16_t ResolveServiceName(const std::string& name) {
    servent entry{};
    servent* found = nullptr;
    char buf[1024];
    if (getservbyname_r(name.c_str(), "tcp", &entry, buf, sizeof buf, &found) != 0 || !found) return 0;
    return ntohs(static_cast<uint16_t>(found->s_port));
}

// A descriptor not in the map fails with 10038. A new watch copies the socket's state and arms
// write while connecting, or when already live and write is asked for, giving one write event. An
// existing watch only gets the new mask and handler; read is armed in both cases.
int SocketSelectEvents(int fd, int mask, SocketEventHandler handler) {
    auto it = States().find(fd);
    if (it == States().end()) {
        tLastError = kWsaEnotsock;
        return -1;
    }
    SockState& st = it->second;
    if (mask == 0) {
        EndWatch(st);
        return 0;
    }
    if (!st.watch) {
        st.watch = new Watch(fd, mask, std::move(handler));
        st.watch->connecting = st.connecting;
        st.watch->live = st.live;
        // A connected socket is writable at once (reported as one write event).
        if (st.connecting || (st.live && (mask & kSockWrite))) st.watch->ArmWrite();
    } else {
        st.watch->Update(mask, std::move(handler));
    }
    st.watch->ArmRead();
    return 0;
}

}  // namespace nv::platform
