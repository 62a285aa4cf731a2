#pragma once
// Keeps the local archive in step with a server directory: a server file is
// copied when the local file is missing or smaller (sizes decide, never dates).
#include <string>
#include <vector>

#include "foundation/dtime.h"

namespace nv::serversync {

// Fetches the files of the local pattern for the slots from..to (UTC) from
// serverDir; hourStep < 1 takes only the file of `to`. True when at least one
// copy was attempted (or a Swirlcast pass ran).
bool FetchServerFiles(std::string& currentFile, const std::string& pattern, const std::string& serverDir,
                      int recurse, int hourStep, TDateTime from, TDateTime to);
// The same for the one file named by currentFile, with its ".obs" companion.
bool SyncDataDirectory(std::string& currentFile, const std::string& pattern, const std::string& serverDir,
                       int recurse);
// A server text naming the Swirlcast download service.
bool IsSwirlcastServer(const std::string& serverDir);

// The copied-files list: "source-->target directory", the newest last.
std::vector<std::string>& CopiedFiles();
// Saves the copied-files list as a log of the given name and empties it.
void ShowLogFile(const std::string& name);

// Recursion into server sub-directories stops at this depth.
inline constexpr int kMaxSyncDepth = 8;
inline constexpr size_t kMaxCopiedEntries = 10000;

}  // namespace nv::serversync
