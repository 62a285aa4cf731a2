#pragma once
// The station catalogue "STATIONS.WMO" and the side lists that name and filter
// stations: selections, black list, call-sign lists, WIGOS lists, picture list.
// Texts are cp1252 byte strings so that the fixed columns stay right.
#include <cstdint>
#include <string>
#include <vector>

namespace nv {

struct TStationRecord {
    std::uint8_t used = 0;              // 1 for a record read from the file
    std::int32_t number = 0;            // WMO index x 10 + suffix digit
    std::int32_t secondaryNumber = 0;   // value of the ORG code when it begins with a digit
    std::int32_t optionalNumber = 0;    // optional 8-digit number of the line
    std::string locator = "----";
    std::string iatCode = "---";
    std::string orgCode = "---";
    std::string country = "---";
    double latitude = 0.0;              // degrees, north positive
    double longitude = 0.0;             // degrees, east positive
    std::int32_t notation = 0;          // 1 when a coordinate is finer than whole minutes
    std::int32_t height = 22222;        // tenths of a metre; 22222 = none
    std::int16_t elevation = 9999;      // metres; 9999 = none
    std::uint8_t kind = 0;
    std::uint8_t value = 255;           // 255 = none
    std::string name = "NIL";           // variants separated by "$"
    std::string flags = "-----L-";      // seven flag letters
};

void InitStationRecord(TStationRecord& record);

struct TLocatorEntry {
    std::string locator;
    std::int32_t record = 0;  // 1-based record number
};

// The catalogue: records 1..count in station-number order and a locator index
// sorted by locator. Both grow with the file; there is no fixed limit.
struct TStationCatalogue {
    std::vector<TStationRecord> records;  // records[i - 1] is record i
    std::vector<TLocatorEntry> locators;
    TStationRecord empty;                 // what failed lookups return
    int lastFound = 0;                    // record number of the last hit, 0 for none
    // The record numbers side by side, so that a lookup by number searches a few pages,
    // not the whole records; rebuilt whenever it no longer matches the records.
    mutable std::vector<std::int32_t> numbers;
    std::vector<std::string> messages;    // lines skipped or refused by the last load

    int Count() const { return static_cast<int>(records.size()); }
    int LocatorCount() const { return static_cast<int>(locators.size()); }
    const TStationRecord& Record(int i) const { return records[static_cast<std::size_t>(i - 1)]; }
};

// The one catalogue of the run.
TStationCatalogue& StationCatalogue();

// Catalogue directory in the program's path form, ending in "\": the
// directory of the catalogue setting ("WMO\" by default).
std::string CatalogueDirectory();

bool LoadStationList(TStationCatalogue& catalogue, const std::string& fileName);
bool SaveStationList(const TStationCatalogue& catalogue, const std::string& fileName);
std::string FormatStationLine(const TStationRecord& record);
std::string StationHeaderLine(const std::string& writtenAt);  // writtenAt "dd.mm.yy hh:nn:ss"
extern const char* const kStationTrailerLine;

// "XXX" unless "WIGOS_state_identifier.lst" names the ORG code.
std::string WigosStateLookup(const std::string& orgCode);
bool LoadWigosStateList();
const std::vector<std::string>& WigosIndexList();

TStationRecord FindStation(TStationCatalogue& catalogue, const std::string& id);
const TStationRecord* FindStationByNumber(const TStationCatalogue& catalogue, int number);
TStationRecord FindStationByIdOrName(TStationCatalogue& catalogue, const std::string& text, bool flag = false);
// The stations inside the area as a station list; false (error, when given,
// saying why) when the file cannot be written.
bool WriteStationsInArea(const TStationCatalogue& catalogue, double latMin, double latMax, double lonMin,
                         double lonMax, const std::string& fileName, std::string* error = nullptr);

std::string StationIdText6(const TStationRecord& record);
std::string StationIdText(const TStationRecord& record);
std::string StationShortId(const TStationRecord& record);
std::string StationCountryCode(const TStationRecord& record);
std::string StationNameText(const TStationRecord& record);
std::string StationDescription(const TStationRecord& record);
std::string StationInfoLine(const TStationRecord& record);
std::string StationShortInfo(const TStationRecord& record);
std::string StationElevationText(const TStationRecord& record);
int StationNameColumn();

// Lookups by id in the global catalogue.
std::string GetStationNumberTextById(const std::string& id);
std::string GetStationIcaoById(const std::string& id);
std::string GetStationCountryById(const std::string& id);
std::string GetStationAirfieldIdById(const std::string& id);
std::string GetStationSubCodeById(const std::string& id);
std::string GetStationRawNameById(const std::string& id);
std::string GetStationIdText6ById(const std::string& id);
std::string GetStationNameById(const std::string& id);
char GetStationFlagById(const std::string& id, int letter);  // letter 1..7
bool IsStationKindBById(const std::string& id);
bool IsStationKindRById(const std::string& id);
std::string GetStationDescriptionById(const std::string& id);
std::string GetStationInfoLineById(const std::string& id);

// Name options.
void SetStationNameWidth(int width);
void SetStationNameIndex(int index);
void SetStationNameAffix(bool on);
int GetStationNameWidth();
int GetStationNameIndex();
bool GetStationNameAffix();

// Selections: lists of identifiers.
struct TSelection {
    std::vector<std::string> ids;
    int current = -1;
};
void CreateSelectionList(TSelection& selection);
void ClearSelectionList(TSelection& selection);
void FreeSelectionList(TSelection& selection);
bool SelectionNotEmpty(const TSelection& selection);
bool SelectionContains(const TSelection& selection, const std::string& id);
bool LoadSelectionFile(TSelection& selection, const std::string& fileName);

// The black list and its log name.
const std::vector<std::string>& BlackList();
bool LoadBlackList();
// The log of black-listed reports: the program's log file with the extension ".nil".
std::string BlackListLogName();

// Call-sign lists "SHIP", "BUOY" and "MOBIL".
struct TShipList {
    std::string listName;
    std::vector<std::string> entryTypes;
    std::vector<std::string> callSigns;
    std::vector<std::string> names;
};
TShipList& ShipList(const std::string& listName);  // "SHIP", "BUOY" or "MOBIL"
void LoadShipLists();
void FreeShipLists();
bool LoadShipList(TShipList& list);
std::string ShipEntryTypeByCallSign(const TShipList& list, const std::string& callSign);
std::string ShipLookup(const TShipList& list, const std::string& callSign);
std::string ShipCallSignWithName(const TShipList& list, const std::string& callSign);
std::string ShipEntryText(const TShipList& list, const std::string& callSign);

// "PIC.lst" and the mountain station names drawn from it.
const std::vector<std::string>& PicList();
bool LoadPicList();
void FreePicList();
std::string MountainStationName(const std::vector<std::string>& list, const std::string& text, int code);

bool ConvertRadomeList();
// Start of the catalogue unit: list names, empty side lists, default name
// options, then the radome conversion.
void StationCatalogueUnitStart();
bool CheckReportIdToken(std::vector<std::string>& list, const std::string& token);
std::string IntToBase32Text(long long n);
// The catalogue line of a station the catalogue lacks: the number in base 32,
// the name with words capitalised ("_" as blank), degrees and minutes, elevation.
std::string MissingStationLine(long long number, const std::string& rawName, double lat, double lon, int elevation);

}  // namespace nv
