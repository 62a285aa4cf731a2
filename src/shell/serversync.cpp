#include "shell/serversync.h"

#include <QElapsedTimer>
#include <charconv>
#include <unordered_map>
#include <cmath>
#include <fstream>

#include "archive/servercopy.h"
#include "foundation/datedfiles.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "foundation/dtimezone.h"
#include "platform/nativefile.h"
#include "platform/clock.h"
#include "platform/filecache.h"
#include "platform/httpfetch.h"
#include "settings/metini.h"
#include "shell/termmodel.h"

namespace nv::serversync {
namespace {

// The fetch under way: how many scopes are open, and whether it was ended.
struct FetchRun {
    int depth = 0;
    bool stopped = false;
    std::string problem;  // the first failure of the fetch
    FetchCount count;
};
FetchRun& Run() {
    static FetchRun run;
    return run;
}

// Esc in the window (taken here: the fetch remembers it) or an interrupt: the
// download waiting now and the rest of the fetch end.
bool StopAsked() {
    if (AbortFlag.exchange(false)) Run().stopped = true;
    return Run().stopped;
}

void NoteProblem(const std::string& problem) {
    if (Run().problem.empty()) Run().problem = problem;
}

std::string LastDirComponent(const std::string& dir) {
    const std::string d = ExcludeBackslash(dir);
    const size_t sep = d.find_last_of("\\/");
    return sep == std::string::npos ? d : d.substr(sep + 1);
}

// dir extended by name, keeping dir's form of separator.
std::string SubDir(std::string dir, const std::string& name) {
    IncludeBackslash(dir);
    dir += name;
    IncludeBackslash(dir);
    return dir;
}

DateiName Filled(const DateiName& pattern, const std::string& dateText) {
    DateiName out = pattern;
    FillDatePattern(out.dir, dateText);
    FillDatePattern(out.name, dateText);
    return out;
}

void AddCopied(const std::string& source, const std::string& targetDir) {
    auto& list = CopiedFiles();
    list.push_back(source + "-->" + targetDir);
    if (list.size() > kMaxCopiedEntries) list.erase(list.begin(), list.end() - kMaxCopiedEntries);
}

// Sub-directories of a server directory worth mirroring: no dot in the name,
// never a symbolic link (a link loop would never end).
std::vector<std::string> ServerSubDirs(const std::string& dir) {
    std::vector<std::string> names;
    std::string native = NativePath(dir);
    if (!platform::IsNativeDir(native)) return names;
    if (native.back() != '/') native += '/';
    for (const std::string& n : platform::NativeEntries(native, platform::EntryKind::Dirs))
        if (n.find('.') == std::string::npos && !platform::FileInfoOf(native + n).isSymLink)
            names.push_back(platform::TextOfFileName(n));
    return names;
}

// The hour of t in whole minutes, rounded half to even (12:30 -> 12, 13:30 -> 14).
int SlotHour(TDateTime t) {
    const double day = std::floor(t);
    const long minutes = std::lround((t - day) * 1440.0);
    int hour = static_cast<int>(minutes / 60);
    const long rest = minutes % 60;
    if (rest > 30 || (rest == 30 && hour % 2 == 1)) ++hour;
    return hour;
}

// The time slots of a fetch, newest first: whole hours after the day of `to`,
// so no floating step drifts. Without a step only `to` itself.
struct SlotWalk {
    SlotWalk(int hourStep, TDateTime from, TDateTime to)
        : day(std::floor(to)), stepped(hourStep >= 1), step(hourStep), last(to) {
        slot = stepped ? (SlotHour(to) / hourStep) * hourStep + hourStep : 0;
        expected = stepped ? RoundHalfEven(std::fabs(to - from) / (hourStep / 24.0), 1) : 1;
        this->from = from;
    }
    TDateTime Next() {
        if (!stepped) return last;
        slot -= step;
        return day + slot / 24.0;
    }
    bool Done(TDateTime t) const { return !stepped || t <= from + 1e-9; }
    double day;
    bool stepped;
    int step;
    TDateTime last, from = 0;
    long slot = 0;
    int expected = 1;
};

// One directory listed once per pass: names without regard to case, with
// their sizes, so that a pass over many slots does not look each file up anew.
class DirListing {
public:
    void Load(const std::string& dir) {
        if (loaded_ && dir == dir_) return;
        loaded_ = true;
        dir_ = dir;
        native_ = NativePath(dir);
        if (!native_.empty() && native_.back() != '/') native_ += '/';
        entries_.clear();
        for (const std::string& f : platform::NativeEntries(native_, platform::EntryKind::Files))
            entries_[Lower(platform::TextOfFileName(f))] = {f, platform::FileInfoOf(native_ + f).size};
    }
    // -1 when there is no such file.
    std::int64_t Size(const std::string& name) const {
        const auto it = entries_.find(Lower(name));
        return it == entries_.end() ? -1 : it->second.size;
    }
    // The native path of name; a new file gets the lower-case name.
    std::string Path(const std::string& name) const {
        const auto it = entries_.find(Lower(name));
        return native_ + (it == entries_.end() ? Lower(name) : it->second.name);
    }
    void Added(const std::string& name, std::int64_t size) { entries_[Lower(name)] = {Lower(name), size}; }

private:
    struct Entry {
        std::string name;
        std::int64_t size = 0;
    };
    bool loaded_ = false;
    std::string dir_, native_;
    std::unordered_map<std::string, Entry> entries_;
};

std::string LeftOutText(int n) {
    return std::to_string(n) + " sounding(s) the server never ended (no 9999 before the next) left out";
}

// Joins the server's file into the local one, which a decoder beside us may
// have written: it is never replaced and loses no report. True when reports
// came (a new local file, or reports added); why a file stayed as it is goes
// to the log.
bool JoinServerFile(const std::string& source, const std::string& sourceNative, const std::string& localNative) {
    using Outcome = ServerCopyMerge::Outcome;
    const ServerCopyMerge m = MergeServerFile(localNative, sourceNative);
    if (m.leftOut > 0) AppendLogLine({}, source + ": " + LeftOutText(m.leftOut), 1);
    switch (m.outcome) {
    case Outcome::Created:
    case Outcome::Added: return true;
    case Outcome::NothingNew: return false;
    case Outcome::Kept: AppendLogLine({}, source + " not copied: the local file is kept as it is, " + m.why, 1); break;
    case Outcome::PutOff: AppendLogLine({}, source + " not copied now: " + m.why, 1); break;
    case Outcome::Failed:
        AppendLogLine({}, source + " not copied: " + m.why, 1);
        NoteProblem(source + " not copied");
        break;
    }
    return false;
}

// Joins source into the local file when the local file is smaller; true
// when a copy was attempted.
bool CopyWhenSmaller(const DateiName& source, const DateiName& local, DirListing& sourceDir, DirListing& localDir,
                     int& count, int expected) {
    const std::string sourceName = source.name + source.ext;
    const std::int64_t srcSize = sourceDir.Size(sourceName);
    if (srcSize <= 0) return false;
    ForceDirs(local.dir);
    localDir.Load(local.dir);
    // The listing may be older than the file: its present size decides.
    const platform::NativeFileInfo now = platform::FileInfoOf(localDir.Path(sourceName));
    if ((now.exists ? now.size : localDir.Size(sourceName)) >= srcSize) return false;
    if (LockFileWait(source, false) != 0) {
        AppendLogLine({}, NativePath(source.Path()) + " locked, skipped", 1);
        return false;
    }
    BusyCursor busy;
    const std::string target = localDir.Path(sourceName);
    if (JoinServerFile(source.Path(), sourceDir.Path(sourceName), target)) {
        localDir.Added(sourceName, platform::FileInfoOf(target).size);
        AddCopied(source.Path(), local.dir);
        ++count;
        if (expected > 0) Progress(count, expected);
    }
    UnlockFile(source);
    return true;
}

bool FetchDir(std::string& currentFile, const std::string& pattern, const std::string& serverDir, int recurse,
              int hourStep, TDateTime from, TDateTime to, int depth) {
    if (serverDir.empty()) return false;
    // the server's folder of the last slot (none named: the home directory, which is there);
    // without it a period still takes what the folders of its earlier days hold
    const std::string lastDir = Filled(DateiNameOfPath(serverDir), DateTimeToYYYYMMDDhhnn(to)).dir;
    const bool lastDirMissing = depth == 0 && !lastDir.empty() && !DirExists(lastDir);
    if (lastDirMissing && hourStep < 1) {
        NoteProblem(serverDir + ": " + GetLangText(8262));
        ++Run().count.hours;
        ++Run().count.lacking;
        return false;
    }
    int onServer = 0;
    const DateiName localPattern = DateiNameOfPath(pattern);
    DateiName serverPattern = localPattern;
    serverPattern.dir = serverDir;
    IncludeBackslash(serverPattern.dir);

    SlotWalk walk(hourStep, from, to);
    const int expected = walk.expected;
    bool result = false;
    int count = 0;
    DirListing sourceDir, localDir;
    std::string lastSourceDir;
    bool inSub = false;
    for (;;) {
        ProcessPendingMessages();
        if (StopAsked()) break;
        const TDateTime t = walk.Next();
        const std::string dateText = DateTimeToYYYYMMDDhhnn(t);
        DateiName source = Filled(serverPattern, dateText);
        const DateiName local = Filled(localPattern, dateText);
        const std::string sub = LastDirComponent(local.dir);
        if (source.dir + '|' + sub != lastSourceDir) {
            lastSourceDir = source.dir + '|' + sub;
            inSub = !sub.empty() && DirExists(source.dir + sub);
        }
        if (inSub) source.dir = SubDir(source.dir, sub);
        sourceDir.Load(source.dir);
        const int before = count;
        if (CopyWhenSmaller(source, local, sourceDir, localDir, count, expected)) result = true;
        if (depth == 0) {
            FetchCount& n = Run().count;
            ++n.hours;
            const bool served = sourceDir.Size(source.name + source.ext) > 0;
            onServer += served;
            if (!served)
                ++n.lacking;
            else if (count > before)
                ++n.came;
            else
                ++n.here;
        }
        currentFile = local.Path();
        if (walk.Done(t)) break;
    }
    Progress(0, 0);
    if (lastDirMissing && onServer == 0) NoteProblem(serverDir + ": " + GetLangText(8262));

    if (recurse != 0 && depth < kMaxSyncDepth && !StopAsked()) {
        const DateiName top = Filled(serverPattern, DateTimeToYYYYMMDDhhnn(to));
        for (const std::string& name : ServerSubDirs(top.dir)) {
            DateiName subLocal = localPattern;
            subLocal.dir = SubDir(subLocal.dir, name);
            const std::string subServer = SubDir(serverDir, name);
            std::string ignored;
            if (FetchDir(ignored, subLocal.Path(), subServer, recurse, 1, from, to, depth + 1)) result = true;
        }
    }
    return result;
}


// --- Swirlcast -----------------------------------------------------------------

std::string LogDir() {
    return HomeDir + "log\\";
}
std::string IncomingDir() {
    return HomeDir + "incoming\\";
}
std::string DownloadLog() {
    return LogDir() + "swirlcast_download.log";
}
std::string FetchLog() {
    return LogDir() + "wget.log";
}

// One line per request in the fetcher's log; the address without any user part.
void LogRequest(const std::string& url, const platform::HttpResult& r) {
    std::string line = "GET " + platform::HttpLogUrl(url) + " -> ";
    line += r.ok ? std::to_string(r.status) + ", " + std::to_string(r.bytes) + " bytes"
                 : "failed (" + (r.status ? std::to_string(r.status) + ", " : std::string()) + r.error + ")";
    AppendLogLine(FetchLog(), line, 1);
}

platform::HttpLimits Limits(std::int64_t maxBytes) {
    platform::HttpLimits l;
    l.maxBytes = maxBytes;
    l.idleMs = SwirlcastLimits().idleMs;
    return l;
}

std::string WithSlash(std::string url) {
    if (!url.empty() && url.back() != '/') url += '/';
    return url;
}

// Fetches the service's index into the index copy; a failed fetch leaves no
// copy, so an old one is never taken for the current state.
bool FetchIndex(const std::string& url, const std::string& copy) {
    const std::string native = NewNativePath(copy);
    const std::string address = WithSlash(url) + "index.txt";
    const platform::HttpResult r = platform::HttpGetFile(address, native, Limits(SwirlcastLimits().indexBytes),
                                                         5 * SwirlcastLimits().passMs + SwirlcastLimits().idleMs,
                                                         StopAsked);
    LogRequest(address, r);
    if (!r.ok) {
        platform::RemoveNativeFile(native);
        if (!StopAsked()) NoteProblem(platform::HttpLogUrl(address) + ": " + r.error);
    }
    return r.ok;
}

// Joins the unpacked server copy into the local file and logs the outcome;
// true when the local file now holds what the copy has (so the local index
// may record it), false when it must be tried again. arrived tells whether
// reports came.
bool InstallCopy(const std::string& nativePath, const std::string& copy, const std::string& gzName, bool& arrived) {
    using Outcome = ServerCopyMerge::Outcome;
    const ServerCopyMerge m = MergeServerCopy(nativePath, copy);
    std::string line = gzName;
    switch (m.outcome) {
    case Outcome::Created: line += " unpacked, " + std::to_string(m.added) + " reports"; break;
    case Outcome::Added: line += ": " + std::to_string(m.added) + " reports added to the local file"; break;
    case Outcome::NothingNew: line += ": the local file holds every report of it, kept as it is"; break;
    case Outcome::Kept: line += ": local file kept as it is, " + m.why; break;
    case Outcome::PutOff: line += ": put off, " + m.why; break;
    case Outcome::Failed: line += " not added to the local file: " + m.why; break;
    }
    if (m.leftOut > 0) line += "; " + LeftOutText(m.leftOut);
    if (m.outcome == Outcome::Failed) NoteProblem(line);
    AppendLogLine(DownloadLog(), line, 1);
    arrived = m.outcome == Outcome::Created || m.outcome == Outcome::Added;
    return m.outcome != Outcome::PutOff && m.outcome != Outcome::Failed;
}

std::int64_t RoundToInt(double v) {
    return static_cast<std::int64_t>(std::nearbyint(v));
}

}  // namespace

FetchScope::FetchScope() {
    if (Run().depth++ == 0) {
        Run().stopped = false;
        Run().problem.clear();
        Run().count = {};
    }
}
FetchScope::~FetchScope() {
    --Run().depth;
}
bool FetchScope::Stopped() const {
    return Run().stopped;
}

std::string FetchProblem() {
    return Run().problem;
}

FetchCount LastFetchCount() {
    return Run().count;
}

void InterruptFetch() {
    if (Run().depth > 0) Run().stopped = true;
}

std::vector<std::string>& CopiedFiles() {
    static std::vector<std::string> list;
    return list;
}

bool IsSwirlcastServer(const std::string& serverDir) {
    std::string s = serverDir;
    DateDirPatternLower(s);
    return LowerCaseDE(s).find("swirlcast") != std::string::npos;
}

SwirlcastLimitSet& SwirlcastLimits() {
    static SwirlcastLimitSet limits;
    return limits;
}

bool SwirlcastAvailable() {
    return platform::HttpsSupported();
}

std::string SwirlcastServiceUrl() {
    // A reserved domain: nothing is contacted until an installation names its own.
    return "https://swirlcast.nubivane.example/";
}

int WaitForStableFileSize(const std::string& file, std::int64_t& size, int limitSeconds) {
    const std::string native = NativePath(file);
    auto read = [&] {
        const platform::NativeFileInfo info = platform::FileInfoOf(native);
        return info.isFile ? info.size : std::int64_t{-1};
    };
    int n = 1;
    std::int64_t first = 0;
    do {
        first = read();
        WaitMilliseconds(100);
        size = read();
        ++n;
    } while (!(first == size && size > 0) && n <= limitSeconds * 10);
    return n * 10;
}

double IndexFileValue(const std::string& indexFile, const std::string& fileName, int word) {
    std::ifstream in(NativePath(indexFile), std::ios::binary);
    if (!in || word < 1) return 0;
    const std::string needle = Lower(fileName);
    std::string found;
    std::string line;
    // A line longer than this is no index line: it is skipped whole.
    constexpr size_t kMaxLine = 4096;
    char c = 0;
    bool tooLong = false;
    auto take = [&] {
        if (!tooLong && !needle.empty() && Lower(line).find(needle) != std::string::npos) found = line;
        line.clear();
        tooLong = false;
    };
    while (in.get(c)) {
        if (c == '\n') {
            take();
        } else if (line.size() >= kMaxLine) {
            tooLong = true;
        } else if (c != '\r') {
            line.push_back(c);
        }
    }
    take();
    // The word-th blank-separated word.
    size_t pos = 0;
    std::string w;
    for (int i = 0; i < word; ++i) {
        pos = found.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) return 0;
        const size_t end = std::min(found.find_first_of(" \t", pos), found.size());
        w = found.substr(pos, end - pos);
        pos = end;
    }
    double v = 0;
    const auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || ptr != w.data() + w.size() || !std::isfinite(v) || v < 0 || v > 1e12) return 0;
    return v;
}

bool SwirlcastDownload(DateiName& local, const DateiName& pattern, const std::string& url) {
    // The waits below let timers run: a download they start meanwhile waits for the next pass.
    static bool running = false;
    if (running) return false;
    FetchScope fetch;
    if (StopAsked()) return false;
    running = true;
    struct Reset {
        ~Reset() { running = false; }
    } reset;
    const std::string date = DateStrFromPatternName(local.name, pattern.name);
    if (date.size() < 10 || date == "000000000000") return false;
    if (Lower(pattern.ext) == ".tlp") {
        // Soundings only at the main hours.
        const std::string hh = date.substr(8, 2);
        if (hh != "00" && hh != "06" && hh != "12" && hh != "18") return false;
    }
    local = Filled(pattern, date);
    ForceDirs(local.dir);
    ForceDirs(LogDir());
    ForceDirs(IncomingDir());
    BusyCursor busy;
    const std::string kind = pattern.ext.size() > 1 ? pattern.ext.substr(1, 3) : std::string("dat");
    const std::string indexCopy = LogDir() + kind + "_" + "index.txt";
    const std::string localIndex = LogDir() + kind + "_" + "LocalIndex.txt";
    const std::string fileName = local.name + local.ext;
    const std::string gzName = fileName + ".gz";
    const std::string localPath = NativePath(local.Path());
    const bool exists = platform::IsNativeFile(localPath);
    const TDateTime now = NowUTC();
    const double age = now - YYYYMMDDhhnnToDateTime(date);

    bool changed = false;
    bool indexed = false;  // the sizes below come from the index
    std::int64_t fresh = 0, old = 0;
    auto compare = [&] {
        if (!FetchIndex(url, indexCopy)) return false;
        fresh = RoundToInt(1000 * IndexFileValue(indexCopy, fileName, 3));
        old = RoundToInt(IndexFileValue(localIndex, fileName, 2));
        return indexed = true;
    };
    if (age > 0 && age < 0.125) {
        // Without an index every recent file counts as changed.
        changed = !compare() || fresh > old;
    } else if (age < 0) {
        if (exists) {
            const QDateTime stamp = platform::FileInfoOf(localPath).modified;
            const double fileAge = stamp.secsTo(platform::CurrentClock().NowUtc()) / 86400.0;
            if (fileAge < 0.25) return false;
        }
        changed = compare() && fresh != 0 && fresh != old;
    }
    if (StopAsked()) return false;  // the index was not waited for: no download follows
    if (changed)
        AppendLogLine(DownloadLog(),
                      gzName + " File Size New/Old:" +
                          (indexed ? std::to_string(fresh) + "/" + std::to_string(old) : std::string(" no index")),
                      1);
    if (exists && !changed && !ManualFileFlag) return false;

    const std::string gzPath = IncomingDir() + gzName;
    const std::string gzNative = NewNativePath(gzPath);
    platform::RemoveNativeFile(gzNative);  // an old copy is never taken for the new one
    QElapsedTimer elapsed;
    elapsed.start();
    const std::string address = WithSlash(url) + gzName;
    platform::HttpDownload download;
    download.SetCancelCheck(StopAsked);
    if (download.Start(address, gzNative, Limits(SwirlcastLimits().downloadBytes))) {
        // One second to begin, then five waits; a download still running after them is dropped.
        download.Wait(1000);
        for (int pass = 0; pass < 5 && download.Running(); ++pass) download.Wait(SwirlcastLimits().passMs);
        if (download.Running()) download.Cancel("still running after " + std::to_string(elapsed.elapsed() / 1000) + " s");
    }
    LogRequest(address, download.Result());
    const std::int64_t size = FileSizeByName(gzNative);
    bool installed = false, arrived = false;
    if (download.Result().ok && size > 0) {
        std::string error;
        if (LockFileWait(local, true) != 0) {
            AppendLogLine(DownloadLog(), NativePath(local.Path()) + " locked, skipped", 1);
        } else {
            // Unpacked whole (the trailer checked) before anything reaches the
            // archive; a local file, which a decoder may have written, is only
            // ever added to, never replaced.
            std::string copy;
            if (GunzipToString(gzNative, copy, error, SwirlcastLimits().unpackedBytes)) {
                installed = InstallCopy(NewNativePath(local.Path()), copy, gzName, arrived);
            } else {
                AppendLogLine(DownloadLog(), gzName + " not unpacked: " + error, 1);
                NoteProblem(gzName + " not unpacked: " + error);
            }
            UnlockFile(local);
        }
    } else if (!download.Result().ok) {
        AppendLogLine(DownloadLog(), gzName + " not loaded: " + download.Result().error, 1);
        if (!StopAsked()) NoteProblem(platform::HttpLogUrl(address) + ": " + download.Result().error);
    }
    platform::RemoveNativeFile(gzNative);
    if (installed) {
        std::ofstream idx(NewNativePath(localIndex), std::ios::binary | std::ios::app);
        idx << gzName << " " << Real2Str(static_cast<double>(size), 6, 0) << "\r\n";
    }
    AppendLogLine(DownloadLog(),
                  gzNative + " Loading " + Real2Str(elapsed.elapsed() / 1000.0, 0, 1) + " secs", 1);
    ProcessPendingMessages();
    return arrived;
}

bool FetchServerFiles(std::string& currentFile, const std::string& pattern, const std::string& serverDir,
                      int recurse, int hourStep, TDateTime from, TDateTime to, FetchKind kind) {
    if ((kind == FetchKind::Automatic && Program().auto_update == 0) || serverDir.empty()) return false;
    FetchScope fetch;
    if (StopAsked()) return false;
    if (IsSwirlcastServer(serverDir)) {
        const DateiName localPattern = DateiNameOfPath(pattern);
        SlotWalk walk(hourStep, from, to);
        int count = 0;
        bool came = false;
        for (;;) {
            ProcessPendingMessages();
            if (StopAsked()) break;
            const TDateTime t = walk.Next();
            DateiName local = Filled(localPattern, DateTimeToYYYYMMDDhhnn(t));
            const bool arrived = SwirlcastDownload(local, localPattern, serverDir);
            came = came || arrived;
            // what the service lacks is not told apart from what is here already
            ++Run().count.hours;
            Run().count.came += arrived;
            Run().count.lacking = -1;
            currentFile = local.Path();
            Progress(++count, walk.expected);
            if (walk.Done(t)) break;
        }
        Progress(0, 0);
        return came;
    }
    return FetchDir(currentFile, pattern, serverDir, recurse, hourStep, from, to, 0);
}

bool SyncDataDirectory(std::string& currentFile, const std::string& pattern, const std::string& serverDir,
                       int recurse) {
    if (serverDir.empty() || currentFile.empty()) return false;
    FetchScope fetch;
    if (StopAsked()) return false;
    const DateiName localPattern = DateiNameOfPath(pattern);
    const DateiName current = DateiNameOfPath(currentFile);
    if (IsSwirlcastServer(serverDir)) {
        DateiName local = current;
        const bool came = SwirlcastDownload(local, localPattern, serverDir);
        currentFile = local.Path();
        return came;
    }
    const std::string dateText = DateStrFromPatternName(current.name + current.ext, localPattern.name + localPattern.ext);
    if (dateText.empty()) return false;
    DateiName serverPattern = localPattern;
    serverPattern.dir = serverDir;
    IncludeBackslash(serverPattern.dir);
    const DateiName source = Filled(serverPattern, dateText);
    const DateiName local = Filled(localPattern, dateText);
    bool result = false;
    if (FileSizeByName(source.Path()) > 0) {
        ForceDirs(local.dir);
        if (FileSizeByName(local.Path()) < FileSizeByName(source.Path())) {
            if (LockFileWait(source, false) != 0) {
                AppendLogLine({}, NativePath(source.Path()) + " locked, skipped", 1);
            } else {
                BusyCursor busy;
                for (const std::string& ext : {source.ext, std::string(".obs")}) {
                    const std::string path = source.dir + source.name + ext;
                    if (ext != source.ext && FileSizeByName(path) <= 0) continue;
                    const std::string native = NativePath(path);
                    const std::string target =
                        NewNativePath(local.dir + platform::TextOfFileName(platform::NativeNameOf(native)));
                    if (JoinServerFile(path, native, target)) AddCopied(path, local.dir);
                }
                UnlockFile(source);
                result = true;
            }
        }
        currentFile = local.Path();
    }
    if (recurse != 0) {
        for (const std::string& name : ServerSubDirs(source.dir)) {
            DateiName subLocal = localPattern;
            subLocal.dir = SubDir(subLocal.dir, name);
            const std::string subServer = SubDir(serverDir, name);
            std::string subCurrent = Filled(subLocal, dateText).Path();
            if (SyncDataDirectory(subCurrent, subLocal.Path(), subServer, 0)) result = true;
        }
    }
    return result;
}

void ShowLogFile(const std::string& name) {
    const std::string log = LogFilePath();
    const std::string path = ExtractDirPart(log) + name + ExtractExt(log);
    ForceDirs(ExtractDirPart(path));
    std::string text;
    for (const std::string& line : CopiedFiles()) text += line + "\r\n";
    std::string why;
    if (!platform::SaveFileAtomically(NewNativePath(path), text, &why))
        AppendLogLine({}, path + " not written (" + why + ")", 1);
    CopiedFiles().clear();
}

}  // namespace nv::serversync
