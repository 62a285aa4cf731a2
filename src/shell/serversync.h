#pragma once
// Keeps the local archive in step with a server directory: a server file is
// taken when the local file is missing or smaller (sizes decide, never dates),
// joined into a local file so that no report of it is lost.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/dfiles.h"
#include "foundation/dtime.h"

namespace nv::serversync {

// A fetch the user asked for runs with the automatic update switched off too.
enum class FetchKind { Automatic, ByHand };
// Fetches the files of the local pattern for the slots from..to (UTC) from
// serverDir; hourStep < 1 takes only the file of `to`. True when at least one
// copy was attempted (from the Swirlcast service: when reports arrived).
// An automatic fetch does nothing while the automatic update is 0.
bool FetchServerFiles(std::string& currentFile, const std::string& pattern, const std::string& serverDir,
                      int recurse, int hourStep, TDateTime from, TDateTime to,
                      FetchKind kind = FetchKind::Automatic);
// The same for the one file named by currentFile, with its ".obs" companion.
bool SyncDataDirectory(std::string& currentFile, const std::string& pattern, const std::string& serverDir,
                       int recurse);
// A server text naming the Swirlcast download service.
bool IsSwirlcastServer(const std::string& serverDir);

// One fetch of one or more passes (the DCB files, then the TLP files): Esc,
// or InterruptFetch, ends the download waiting now, the pass at hand and every
// later pass of the fetch. A pass opened without an outer fetch is one alone.
class FetchScope {
public:
    FetchScope();
    ~FetchScope();
    FetchScope(const FetchScope&) = delete;
    FetchScope& operator=(const FetchScope&) = delete;
    // Whether Esc or InterruptFetch ended it.
    bool Stopped() const;
};
// Ends the fetch under way, so that a term asked for meanwhile need not wait
// for its downloads; nothing when no fetch runs.
void InterruptFetch();
// The first failure of the last fetch in one line (a server folder that is
// not there, a server that refused or did not answer, a file not copied);
// empty when nothing failed.
std::string FetchProblem();
// The hours (slots) of the last fetch: asked for, whose file came, that were
// here already, and that the server has no file for (-1: not known, the
// download service does not tell it apart).
struct FetchCount {
    int hours = 0, came = 0, here = 0, lacking = 0;
};
FetchCount LastFetchCount();

// The copied-files list: "source-->target directory", the newest last.
std::vector<std::string>& CopiedFiles();
// Saves the copied-files list as a log of the given name and empties it.
void ShowLogFile(const std::string& name);

// --- Swirlcast download service ----------------------------------------------
// Fetches the gzipped file of local (a name filled from pattern) from the
// service directory url when it is new or grew; the archive only ever sees a
// complete, checked file. True when reports arrived (a new local file, or
// reports added to it).
bool SwirlcastDownload(DateiName& local, const DateiName& pattern, const std::string& url);
// Reads the size of file until two readings 100 ms apart agree (and are above
// 0) or limit seconds pass; ten times the number of readings.
int WaitForStableFileSize(const std::string& file, std::int64_t& size, int limitSeconds);
// The number in word `word` (1-based, blank separated) of the last line of
// indexFile that contains fileName (case ignored); 0 when there is none.
double IndexFileValue(const std::string& indexFile, const std::string& fileName, int word);
// Whether the service can be used here (HTTPS is available).
bool SwirlcastAvailable();
// The address of the service; the servers add "_dcb/", "_tlp/", "_mos/".
std::string SwirlcastServiceUrl();

struct SwirlcastLimitSet {
    std::int64_t indexBytes = 1LL << 20;
    std::int64_t downloadBytes = 64LL << 20;
    // A real hour file unpacks to a few MB at most (some 10,000 reports of
    // 187 bytes); the unpacked copy is held in memory, so a gzip bomb costs no more.
    std::int64_t unpackedBytes = 16LL << 20;
    int idleMs = 30000;  // no data for this long ends a request
    int passMs = 3000;   // one of the five waits for a download
};
SwirlcastLimitSet& SwirlcastLimits();

// Recursion into server sub-directories stops at this depth.
inline constexpr int kMaxSyncDepth = 8;
inline constexpr size_t kMaxCopiedEntries = 10000;

}  // namespace nv::serversync
