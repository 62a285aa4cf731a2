// The external road of an FTP job: the system's ftp program (tnftp) reads the
// script on standard input; psftp reads a script file and a password file. The
// password never goes on a command line nor into a file that stays behind.
#include "foundation/dfiles.h"
#include "foundation/dstring.h"
#include "platform/nativefile.h"
#include "platform/process.h"
#include "transfer/ftpjob.h"

#include <QDir>
#include <QCursor>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nv::transfer {

namespace {

// Writes a file that only its owner may read; false when that fails.
bool WritePrivate(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return ::close(fd) == 0;
}

// Local names of the script are written the program's way: with native separators.
std::string NativeLine(const std::string& line) {
    if (line.rfind("lcd ", 0) == 0) return "lcd " + NativePath(line.substr(4));
    const bool get = line.rfind("get ", 0) == 0, mget = line.rfind("mget ", 0) == 0;
    if (!get && !mget) return line;
    const size_t first = line.find(' ');
    const size_t second = line.find(' ', first + 1);
    if (second == std::string::npos) return line;
    const std::string local = line.substr(second + 1);
    if (local.find('\\') == std::string::npos) return line;
    return line.substr(0, second + 1) + NativePath(local);
}

class BusyCursor {
public:
    BusyCursor() : on_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (on_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor() {
        if (on_) QGuiApplication::restoreOverrideCursor();
    }

private:
    bool on_;
};

}  // namespace

std::string FtpExternalInput(const TFtpSessionTable& t) {
    std::string in;
    size_t i = 0;
    if (!t.IsPsftp() && t.Commands.size() >= 3 && t.Commands[0].rfind("open ", 0) == 0) {
        std::string name, port;
        FtpSplitHost(t.Host(), name, port);
        in += "open " + name + (port.empty() ? "" : " " + port) + "\n";
        in += "user " + t.User() + " " + t.Password() + "\n";
        i = 3;
    }
    for (; i < t.Commands.size(); ++i) in += NativeLine(t.Commands[i]) + "\n";
    return in;
}

bool FtpRunExternal(TFtpSessionTable& t) {
    const std::string program = NativePath(t.ProgramPath());
    if (!platform::IsNativeFile(program) || !platform::FileInfoOf(NativePath(t.ScriptFile)).exists) return false;
    BusyCursor busy;
    std::string workDir = platform::NativeFolderOf(program);
    if (workDir.size() > 1) workDir.pop_back();
    constexpr int kLimitMs = 10 * 60 * 1000;
    if (!t.IsPsftp()) {
        // -n: no automatic login, the script logs in; -i: no questions for mget.
        return platform::RunProgram(program, {"-n", "-i", "-v"}, kLimitMs, workDir, FtpExternalInput(t)).started;
    }
    QTemporaryDir priv;  // 0700, removed with everything in it when the program has ended
    if (!priv.isValid()) return false;
    const std::string script = priv.filePath("script").toStdString();
    const std::string pwfile = priv.filePath("pw").toStdString();
    if (!WritePrivate(script, FtpExternalInput(t)) || !WritePrivate(pwfile, t.Password() + "\n")) return false;
    std::string host, port;
    FtpSplitHost(t.Host(), host, port);
    std::vector<std::string> args = {"-bc", "-be", "-batch", "-b", script, "-l", t.User(), "-pwfile", pwfile};
    if (!port.empty()) args.insert(args.end(), {"-P", port});
    args.push_back(host);
    return platform::RunProgram(program, args, kLimitMs, workDir).started;
}

}  // namespace nv::transfer
