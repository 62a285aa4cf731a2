#include "shell/batch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "foundation/dfiles.h"
#include "foundation/dtime.h"
#include "foundation/dtimezone.h"
#include "platform/paths.h"

namespace nv {

namespace {
constexpr double kBusyAge = 15.0 / 1440.0;

bool CreateExclusive(const std::string& path, const std::string& line) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    return ok;
}
}  // namespace

std::string BusyFilePath() { return platform::ResolvePath("nubivane.bsy"); }

std::string BatchLogPath() { return NewNativePath("log\\nubivane_batch.log"); }

void BatchLog(const std::string& text) {
    const std::string path = BatchLogPath();
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    AppendLogLine(path, text, 1);
}

bool TerminateAutoexecution() {
    const TDateTime now = NowUTC();
    const std::string path = BusyFilePath();
    const std::string line = DateTimeToDDMMYYhhnnss(now) + "\n";
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (CreateExclusive(path, line)) return false;
        if (errno != EEXIST) return false;  // cannot mark the run (read-only home): go on unguarded
        QFile f(QString::fromStdString(path));
        std::string stamp;
        if (f.open(QIODevice::ReadOnly)) stamp = f.readLine().trimmed().toStdString();
        const TDateTime started = StrToDateTimeDMY(stamp);
        // Half a second of allowance for the seconds the stamp holds.
        if (started > 0 && now - started < kBusyAge - 0.5 / 86400.0) {
            BatchLog("Nubivane-Batch ist busy!");
            return true;
        }
        // A stale or unreadable busy file: remove it and try to take it again; a
        // run that gets there first wins the exclusive create.
        QFile::remove(QString::fromStdString(path));
    }
    return true;
}

void RemoveBusyFile() { QFile::remove(QString::fromStdString(BusyFilePath())); }

BatchWatchdog::BatchWatchdog(std::chrono::milliseconds limit) {
    const std::string log = BatchLogPath();
    const std::string busy = BusyFilePath();
    QDir().mkpath(QFileInfo(QString::fromStdString(log)).absolutePath());
    thread_ = std::thread([this, limit, log, busy] {
        std::unique_lock<std::mutex> lock(m_);
        if (cv_.wait_for(lock, limit, [this] { return disarmed_; })) return;
        AppendLogLine(log, "Maximum execution time exceeded", 1);
        std::remove(busy.c_str());
        std::fflush(nullptr);
        std::_Exit(3);
    });
}

void BatchWatchdog::Disarm() {
    {
        std::lock_guard<std::mutex> lock(m_);
        disarmed_ = true;
    }
    cv_.notify_all();
}

BatchWatchdog::~BatchWatchdog() {
    Disarm();
    if (thread_.joinable()) thread_.join();
}

}  // namespace nv
