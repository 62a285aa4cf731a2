#include "archive/decodelog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QCursor>
#include <QGuiApplication>
#include <cstdio>

#include "foundation/dstring.h"
#include "foundation/shellsettings.h"
#include "platform/clock.h"
#include "platform/filecache.h"
#include "platform/paths.h"

namespace nv {

namespace {

std::string g_logFile;

struct ProgressState {
    int step = 0;
    int maximum = 0;
    int calls = 0;
    int position = 0;
    bool cursor = false;
} g_progress;

DecodeGauge g_gauge;

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// The home directory is a native (UTF-8) path: only ASCII letters change case.
std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool HasGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

void SetDecodeLogFile(const std::string& path) { g_logFile = path; }

std::string DecodeLogFile() {
    if (!g_logFile.empty()) return platform::ResolvePath(g_logFile);
    if (!Settings().logFile.empty() || !ProgramName.empty()) return platform::ResolvePath(LogFilePath());
    QString program = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    if (program.isEmpty()) program = QStringLiteral("nubivane");
    return platform::HomeDirectory() + "log/" + program.toLower().toStdString() + ".log";
}

void DecodeLog(const std::string& text) {
    std::string line = text;
    for (const std::string& home : {platform::HomeDirectory(), HomeDir}) {
        if (home.size() < 2) continue;
        ReplaceAll(line, home, "..\\");
        ReplaceAll(line, UpperAscii(home), "..\\");
    }
    const QDateTime now = platform::CurrentClock().NowUtc();
    const std::string stamp = now.toString(QStringLiteral("dd.MM.yy hh:mm:ss")).toStdString();
    const std::string path = DecodeLogFile();
    const std::string out = stamp + "  " + line + "\r\n";
    std::string why;
    // A line the log cannot take (a full disk) goes to standard error with the reason, never half into the log.
    if (!platform::MakeParentFolder(path, &why) || !platform::AppendFileChecked(path, out, &why))
        std::fprintf(stderr, "nubivane: %s [%s not written: %s]\n", line.c_str(), path.c_str(), why.c_str());
}

void SetDecodeGauge(const DecodeGauge& gauge) { g_gauge = gauge; }

void DecodeStartProgress(const std::string& caption, int step, int maximum) {
    g_progress = ProgressState{step, maximum, 0, 0, false};
    if (HasGui()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        g_progress.cursor = true;
    }
    if (g_gauge.start) g_gauge.start(caption, maximum);
}

void DecodeStepProgress() {
    if (++g_progress.calls < g_progress.step + 2) return;
    g_progress.calls = 0;
    ++g_progress.position;
    if (g_progress.position >= g_progress.maximum) g_progress.position = 0;
    if (g_gauge.position) g_gauge.position(g_progress.position);
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void DecodeStopProgress() {
    if (g_gauge.stop) g_gauge.stop();
    if (g_progress.cursor && HasGui()) QGuiApplication::restoreOverrideCursor();
    g_progress.cursor = false;
}

int DecodeProgressPosition() { return g_progress.position; }

}  // namespace nv
