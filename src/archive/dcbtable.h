#pragma once
// All records of one DCB file in memory, each with a display class, so that a
// map can be drawn in class order without touching the file again.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/fdcbutil.h"

namespace nv {

struct TDcbStationEntry {
    DcbRecord record{};
    std::uint8_t marked = 0;
    std::int32_t displayClass = 0;
    std::int32_t recordNumber = 0;  // 1-based number in its file
};

// Entries are 1-based for callers (entry i is entries[i - 1]); the table grows as needed.
struct TDcbStationTable {
    std::int32_t count = 0;
    std::int32_t selected = 0;  // selected entry, 1-based; 0 = none
    std::array<std::int32_t, 7> firstIndex{};  // per display class 0..6, 0 when none
    std::vector<TDcbStationEntry> entries;
};

// What the load needs from the map and the station selection. An empty
// inMap accepts every position; an empty selected selects nothing.
struct DcbTableFilter {
    std::function<bool(double latitude, double longitude)> inMap;
    std::function<bool(const std::string& identifier)> selected;
};

// Display class of the record in the handle's buffer (header decoded).
int DcbDisplayClass(const TOBSbuffer& h, const DcbTableFilter& filter);

// Appends the file's records (all of them when all is set, else those inside
// the map); true when the file holds at least one record.
bool DcbLoadStationTable(TDcbStationTable& table, TOBSbuffer& h, const std::string& fileName, bool all,
                         const DcbTableFilter& filter = {});

void DcbStationTableAdd(TDcbStationTable& table, std::int32_t recordNumber, const DcbRecord& record,
                        std::int32_t displayClass);
void DcbStationTableClear(TDcbStationTable& table);
void DcbStationTableFree(TDcbStationTable& table);
bool DcbStationTableHasKind(const TDcbStationTable& table, std::int32_t i, std::int32_t displayClass);
std::int32_t DcbStationTableFirst(const TDcbStationTable& table, std::int32_t displayClass);
// Copies entry i into out; out stays unchanged when there is no entry i.
void DcbStationTableGet(const TDcbStationTable& table, std::int32_t i, DcbRecord& out);
void DcbStationTableToggleMark(TDcbStationTable& table, std::int32_t i);
bool DcbStationTableMarked(const TDcbStationTable& table, std::int32_t i);

}  // namespace nv
