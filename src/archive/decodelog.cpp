#include "archive/decodelog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <unordered_set>

#include "foundation/dfiles.h"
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
    if (!platform::MakeParentFolder(path, &why) || !platform::AppendLogBounded(path, out, kLogFileBytes, &why))
        std::fprintf(stderr, "nubivane: %s [%s not written: %s]\n", line.c_str(), path.c_str(), why.c_str());
}

namespace {

struct SeenFile {
    std::string path;
    std::vector<std::uint64_t> logged;  // the lines logged, by their text's hash
};

// A text's fingerprint that stays the same from run to run and build to build (FNV-1a).
std::uint64_t LineHash(const std::string& text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
    return h;
}

// "H <count> <hash> ... <path>" per line, hashes in 16 hex digits; a line that does
// not read so (one of an older list) is dropped: its file's lines come once more.
std::vector<SeenFile> ReadSeenFiles(const std::string& listPath) {
    std::vector<SeenFile> out;
    std::string bytes;
    if (!platform::ReadWholeFile(listPath, bytes)) return out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) break;  // a last line without its end is still being written
        const char* p = bytes.data() + at;
        const char* const last = bytes.data() + end;
        at = end + 1;
        if (last - p < 2 || p[0] != 'H' || p[1] != ' ') continue;
        p += 2;
        std::size_t count = 0;
        auto r = std::from_chars(p, last, count);
        if (r.ec != std::errc() || r.ptr == last || *r.ptr != ' ' ||
            count > static_cast<std::size_t>(last - r.ptr) / 17)
            continue;
        p = r.ptr + 1;
        SeenFile f;
        f.logged.reserve(count);
        bool ok = true;
        for (std::size_t i = 0; i < count && ok; ++i) {
            std::uint64_t h = 0;
            r = std::from_chars(p, last, h, 16);
            ok = r.ec == std::errc() && r.ptr == p + 16 && r.ptr < last && *r.ptr == ' ';
            f.logged.push_back(h);
            p += 17;
        }
        if (!ok || p >= last) continue;
        f.path.assign(p, last);
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace

void DecodeLogOncePerFile(const std::string& path, const std::vector<std::string>& lines) {
    if (lines.empty()) return;  // clean files cost nothing
    if (path.find('\n') != std::string::npos) {  // no line of the list can name it
        for (const std::string& line : lines) DecodeLog(line);
        return;
    }
    const std::string listPath = DecodeLogFile() + ".seen";
    std::vector<SeenFile> seen = ReadSeenFiles(listPath);
    SeenFile file{path, {}};
    const auto it = std::find_if(seen.begin(), seen.end(), [&](const SeenFile& f) { return f.path == path; });
    const bool last = it != seen.end() && it + 1 == seen.end();
    if (it != seen.end()) {
        file.logged = std::move(it->logged);
        seen.erase(it);
    }
    std::unordered_set<std::uint64_t> known(file.logged.begin(), file.logged.end());
    bool added = false;
    for (const std::string& line : lines) {
        const std::uint64_t h = LineHash(line);
        if (!known.insert(h).second) continue;
        DecodeLog(line);
        file.logged.push_back(h);
        added = true;
    }
    seen.push_back(std::move(file));
    if (!added && last) return;  // the list holds it so already
    // The oldest files go first; the one just read stays whole.
    std::size_t from = seen.size() > kDecodeLogSeenFiles ? seen.size() - kDecodeLogSeenFiles : 0;
    std::size_t kept = 0;
    for (std::size_t i = seen.size(); i-- > from;) {
        kept += seen[i].logged.size();
        if (kept > static_cast<std::size_t>(kDecodeLogSeenLines) && i + 1 < seen.size()) {
            from = i + 1;
            break;
        }
    }
    std::string out;
    char hex[17];
    for (std::size_t i = from; i < seen.size(); ++i) {
        const SeenFile& f = seen[i];
        out += "H " + std::to_string(f.logged.size()) + ' ';
        for (const std::uint64_t h : f.logged) {
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
            out.append(hex, 16);
            out += ' ';
        }
        out += f.path + '\n';
    }
    // Not kept, the lines come again on the next pass: better twice than never.
    std::string why;
    if (!platform::SaveFileAtomically(listPath, out, &why))
        std::fprintf(stderr, "nubivane: %s not written: %s\n", listPath.c_str(), why.c_str());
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
