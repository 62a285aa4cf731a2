/*
 * RunProgram, StartProgramDetached, DetachedStarterHook and KeepFreedMemory, built on QProcess and
 * on the allocator's mallopt settings. RunProgram starts a child with Qt's argument list, feeds it
 * its input and closes its input, then waits in 50 ms steps until it ends or its limit runs out,
 * and collects all output at the end. StartProgramDetached goes through the hook first, so tests
 * that set it see the call and no process is started.
 */
#include "platform/process.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

namespace nv::platform {

namespace {
QStringList ToList(const std::vector<std::string>& args) {
    QStringList l;
    for (const auto& a : args) l << QString::fromStdString(a);
    return l;
}
}  // namespace

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args, int timeoutMs,
                         const std::string& workingDir, const std::string& input) {
    ProcessResult r;
    // A limit of 0 or less becomes 60000 ms; the start alone may take at most 10000 of them.
    if (timeoutMs <= 0) timeoutMs = 60000;
    QProcess proc;
    if (!workingDir.empty()) proc.setWorkingDirectory(QString::fromStdString(workingDir));
    proc.start(QString::fromStdString(program), ToList(args));
    // Not started within the time: r keeps started false and exitCode -1, with empty output.
    if (!proc.waitForStarted(std::min(timeoutMs, 10000))) return r;
    r.started = true;
    if (!input.empty()) proc.write(input.data(), static_cast<qint64>(input.size()));
    proc.closeWriteChannel();
    QElapsedTimer t;
    t.start();
    // Short waits with event processing in between keep a window responsive.
    while (!proc.waitForFinished(50)) {
        // waitForFinished also returns false when the process is no longer running, so without
        // this check the loop would spin until the limit.
        if (proc.state() == QProcess::NotRunning) break;
        // User input stays queued while waiting, so no click or key can start more work before
        // this call returns.
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (t.elapsed() >= timeoutMs) {
            proc.kill();
            proc.waitForFinished(2000);
            r.timedOut = true;
            break;
        }
    }
    const QByteArray o = proc.readAllStandardOutput();
    const QByteArray e = proc.readAllStandardError();
    r.out.assign(o.constData(), static_cast<size_t>(o.size()));
    r.err.assign(e.constData(), static_cast<size_t>(e.size()));
    // A killed or crashed process keeps exitCode -1; only a normal exit gives the program's own
    // code.
    if (!r.timedOut) r.exitCode = proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
    return r;
}

bool StartProgramDetached(const std::string& program, const std::vector<std::string>& args,
                          const std::string& workingDir) {
    // A set hook replaces the real start completely.
    if (DetachedStarterHook()) return DetachedStarterHook()(program, args, workingDir);
    return QProcess::startDetached(QString::fromStdString(program), ToList(args),
                                   QString::fromStdString(workingDir));
}

DetachedStarter& DetachedStarterHook() {
    // Function-local static: one hook for the run, empty until a caller assigns it.
    static DetachedStarter h;
    return h;
}

void KeepFreedMemory() {
    // 64 << 20 is 64 MiB: blocks smaller than that come from the heap instead of their own
    // mapping; the heap is trimmed only above 256 MiB free at its top, and at most two arenas are
    // made.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_ARENA_MAX, 2);
}

}  // namespace nv::platform
