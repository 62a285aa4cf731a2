// "host port user password remote local": one FTP session as the program's
// jobs run it (login, RETR in passive mode into a file beside the target,
// renamed when complete, logout), run as a process of its own so that it can be
// timed against curl fetching the same file. Exit code 0 when every byte came.
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "transfer/cmftp.h"

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s host port user password remote local\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    nv::transfer::TCmFtpClient c;
    c.SetServerAddress(argv[1]);
    c.SetWsPort(argv[2]);
    c.UserName = argv[3];
    c.Password = argv[4];
    c.PassiveMode = true;
    const std::string remote = argv[5], local = argv[6];
    int result = -1;
    c.OnFtpStatus = [&](nv::transfer::TCmCustomFtpClient* cl, uint8_t s, const std::string&) {
        if (s == 3 && !cl->Retrieve(remote, local, 1)) result = 1;
        if (s == 8) result = 0;
        if (s == 0 || s == 2 || s == 9) result = result < 0 ? 1 : result;
    };
    c.OnFtpError = [&](nv::transfer::TCmCustomFtpClient*, int code, const std::string& text) {
        std::fprintf(stderr, "FTP error %d %s\n", code, text.c_str());
        result = 1;
    };
    try {
        if (!c.Login()) return 1;
        while (result < 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    c.Logout();
    return result;
}
