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
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive/fdcbutil.h"

namespace nv {

// One node of the key list of a run: where its key stands in the list's
// text, and its record number in ".new".
struct TRecPointer {
    std::uint32_t keyStart = 0;
    std::uint32_t keyLength = 0;
    std::int32_t recordNumber = 0;
};

// The key list in insertion order, with an open-addressing index for the
// lookup (the first node of a key wins). Keys are kept back to back in one
// text, so that a file of many records costs a few allocations, not several
// per record.
struct TRecPointerList {
    std::vector<TRecPointer> nodes;
    std::string keys;
    std::vector<std::int32_t> index;  // node number + 1, 0 for a free slot
    std::string_view Key(const TRecPointer& node) const { return {keys.data() + node.keyStart, node.keyLength}; }
};

// Room for n keys of about keyLength characters without growing.
void RecPointerReserve(TRecPointerList& list, std::size_t n, std::size_t keyLength);
void RecPointerAdd(TRecPointerList& list, std::string_view key, std::int32_t recordNumber);
// Record number of the first node with that key, 0 when none.
std::int32_t RecPointerFind(std::string_view key, const TRecPointerList& list);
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

// DcbRemoveDuplicates for each file, the files taken in their order. With
// lock files off (a lock file wait may ask the user) and many files, a few
// threads share the work. goOn, if given, runs on the calling thread every
// little while with the number of files done so far; false stops the run
// once the files at work are done. Gives the number of files from the front
// that were done: all of them unless the run was stopped.
std::size_t DcbRemoveDuplicatesOfFiles(const std::vector<std::string>& files,
                                       const std::function<bool(std::size_t done)>& goOn = {});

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
