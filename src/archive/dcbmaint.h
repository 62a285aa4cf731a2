#pragma once
// Archive maintenance: one record per station and observation time in a DCB
// file (duplicates merged into the report kept), records sorted by station
// and time, and the raw message file beside it sorted without repeated lines.
// Every rewrite goes to a work file that replaces the original in one rename,
// beside outside decoders as the shared rewrite describes, so that a record
// appended meanwhile is never lost.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/fdcbutil.h"

namespace nv {

// One node of the key list of a run: key and record number in ".new".
struct TRecPointer {
    std::string key;
    std::int32_t recordNumber = 0;
};

// The key list in insertion order, with an index for the lookup (the first
// node of a key wins).
struct TRecPointerList {
    std::vector<TRecPointer> nodes;
    std::unordered_map<std::string, std::int32_t> first;
};

void RecPointerAdd(TRecPointerList& list, const std::string& key, std::int32_t recordNumber);
// Record number of the first node with that key, 0 when none.
std::int32_t RecPointerFind(const std::string& key, const TRecPointerList& list);
void RecPointerFree(TRecPointerList& list);

// Key of the record in the handle: "yyyymmddhhnn", identifier, "BUOY" for a
// record with the BUOY flag.
std::string DcbDuplicateKey(const TOBSbuffer& h);

// False when the kind tens and the bytes from the data part to the end of the
// record buffer are equal.
bool DcbRecordsDiffer(const TOBSbuffer& a, const TOBSbuffer& b);
// The target's data part := the source's.
void DcbCopyDataPart(const TOBSbuffer& source, TOBSbuffer& target);
// Each field present in the source replaces the target's.
void DcbOverlayPresent(const TOBSbuffer& source, TOBSbuffer& target);
// Each field missing in the target takes the source's when that is present.
void DcbFillMissing(const TOBSbuffer& source, TOBSbuffer& target);

// Rewrites the file without duplicates; false when nothing was replaced. With
// lock files off a file that changed in the last few seconds is left for a
// later call (the decode log says so).
bool DcbRemoveDuplicates(const std::string& fileName);

// A record as the remover keeps it, with the number (1-based) of the record
// of the file it stands for.
struct DcbKeptRecord {
    std::int32_t recordNumber = 0;
    DcbRecord record{};
};
// The remover's result for whole kind-1 records back to back, in memory: for
// showing a file that could not be rewritten yet.
std::vector<DcbKeptRecord> DcbDeduplicateRecords(const std::string& records);
// Rewrites the file in station and time order and flags it sorted.
void DcbSortFile(const std::string& fileName);
// Sorts the lines of the ".obs" file beside fileName and drops repeated lines.
void ObsArchiveSort(const std::string& fileName);

// The pause between attempts to put a rewritten file in place (1 second); an
// empty function restores it.
void SetDcbRenamePause(std::function<void()> pause);

}  // namespace nv
