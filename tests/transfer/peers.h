#pragma once
// Real peers for the communications tests: processes started on 127.0.0.1 and
// waiting that keeps the event loop running.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fstream>
#include <functional>
#include <string>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include "support/test_support.h"

namespace {

// Pumps events until cond holds; false when it never did (a safety limit, not a speed check).
[[maybe_unused]] bool WaitFor(const std::function<bool()>& cond, int limitMs = 20000) {
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(200);
    }
    return true;
}

[[maybe_unused]] int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// A socket listening on 127.0.0.1 at a port of its own (set in port); -1 when it cannot be made.
[[maybe_unused]] int LoopbackListener(int backlog, int& port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0 || ::listen(s, backlog) != 0) {
        if (s >= 0) ::close(s);
        return -1;
    }
    port = ntohs(a.sin_port);
    return s;
}

// A blocking client socket; -1 when nothing listens.
[[maybe_unused]] int RawConnect(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// Starts the peak of resident memory anew from what the process holds now, so
// that what a test allocated before does not hide what comes after.
[[maybe_unused]] void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Peak resident memory of this process in KiB.
[[maybe_unused]] long PeakKib() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

[[maybe_unused]] bool HasProgram(const char* name) {
    QProcess p;
    p.start("which", {name});
    p.waitForFinished(5000);
    return p.exitCode() == 0;
}

class Peer {
public:
    ~Peer() {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(5000);
        }
    }
    // A Python server of cm_peer.py; returns its port.
    int StartPython(const QString& mode, const QString& arg = {}) {
        QStringList args{mode};
        if (!arg.isEmpty()) args << arg;
        return StartScript("cm_peer.py", args);
    }
    // A script of tests/tools that prints "PORT <n>" when it listens.
    int StartScript(const QString& script, QStringList args) {
        args.prepend(QString(NUBIVANE_SOURCE_DIR) + "/tests/tools/" + script);
        proc.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", args);
        QByteArray line;
        while (!line.endsWith('\n') && proc.waitForReadyRead(10000)) line += proc.readLine();
        if (!line.startsWith("PORT ")) {
            ADD_FAILURE() << "peer did not start: " << line.toStdString() << proc.readAllStandardError().toStdString();
            return 0;
        }
        return line.trimmed().mid(5).toInt();
    }
    // socat echoing every connection.
    int StartEcho() {
        const int port = FreePort();
        proc.start("socat", {QString("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr,fork").arg(port), "PIPE"});
        proc.waitForStarted(5000);
        int s = -1;
        WaitFor([&] { return (s = RawConnect(port)) >= 0; }, 5000);
        if (s >= 0) ::close(s);
        return port;
    }
    QByteArray WaitOutput() {
        proc.closeWriteChannel();
        proc.waitForFinished(30000);
        return proc.readAllStandardOutput().trimmed();
    }
    QProcess proc;
};

}  // namespace

namespace {

// vsftpd with a configuration of the test's own: loopback, a free port,
// anonymous read access to root. Port 0 when it cannot start (the test skips).
class Vsftpd {
public:
    ~Vsftpd() {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(5000);
        }
    }
    int Start(const QString& root) {
        if (!QFile::exists("/usr/sbin/vsftpd")) return 0;
        const int port = FreePort();
        const int pasv = FreePort();
        const QString conf = dir.path() + "/vsftpd.conf";
        QFile f(conf);
        if (!f.open(QIODevice::WriteOnly)) return 0;
        f.write(QString("listen=YES\nlisten_address=127.0.0.1\nlisten_port=%1\nbackground=NO\n"
                        "run_as_launching_user=YES\nseccomp_sandbox=NO\nanonymous_enable=YES\nanon_root=%2\n"
                        "no_anon_password=YES\nlocal_enable=NO\nwrite_enable=NO\npasv_enable=YES\n"
                        "pasv_address=127.0.0.1\npasv_min_port=%3\npasv_max_port=%4\nport_enable=YES\n"
                        "connect_from_port_20=NO\nxferlog_enable=NO\nuse_localtime=NO\n")
                    .arg(port)
                    .arg(root)
                    .arg(pasv)
                    .arg(std::min(pasv + 50, 65535))
                    .toUtf8());
        f.close();
        proc.start("/usr/sbin/vsftpd", {conf});
        if (!proc.waitForStarted(5000)) return 0;
        int s = -1;
        if (!WaitFor([&] { return (s = RawConnect(port)) >= 0 || proc.state() == QProcess::NotRunning; }, 5000) ||
            s < 0)
            return 0;
        ::close(s);
        return port;
    }
    nv::test::TempDir dir;
    QProcess proc;
};

}  // namespace
