#pragma once
// TEMP sounding text files of the archive: the whole-file reader into the
// sounding list, the writer with its fixed columns, the cloud-group text and
// the duplicate merge that joins soundings of one place and time.
// Texts are cp1252 byte strings.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "archive/sharedrewrite.h"
#include "archive/stations.h"

namespace nv {

// Missing value of a level field.
inline constexpr double kTempLevelMissing = -9999.0;

// One node of a level list: temperature levels hold pressure, height,
// temperature and dew point; wind levels pressure, height ("G" lines, else
// missing), direction and speed.
struct TTempLevel {
    double p = kTempLevelMissing;
    double z = kTempLevelMissing;
    double a = kTempLevelMissing;
    double b = kTempLevelMissing;
};

struct TTempLevelList {
    std::vector<TTempLevel> nodes;
};

void LevelListClear(TTempLevelList& list);
void LevelListFree(TTempLevelList& list);
int LevelListCount(const TTempLevelList& list);
// Node i (1-based); a missing node outside the list.
TTempLevel LevelListGet(const TTempLevelList& list, int i);
// Joins a level of exactly the same pressure (of the same height for levels
// without pressure): its missing fields take the new values; else appends.
void LevelListAdd(TTempLevelList& list, const TTempLevel& level);
// From the highest pressure down; a level without pressure sorts by the
// standard-atmosphere pressure of its height, one without either last.
void LevelListSort(TTempLevelList& list);

// Standard-atmosphere pressure (hPa) of a height in metres.
double StandardPressureOfHeight(double metres);

// A level word as a number: wholly a number in the C locale and within
// +-100000. "/" is not a number.
bool TempLevelNumber(const std::string& word, double& value);

struct TTempData {
    std::string ident;       // station number, call sign, "SHIP" or "MOBIL"
    bool numericId = false;
    std::string name;        // at most 40 characters
    TStationRecord station;  // catalogue record of a numeric identifier
    std::string remark;
    double headerTime = 0.0;    // days, from the header line
    double positionTime = 0.0;  // days, from the position line
    double lat = 9999.0, lon = 9999.0;  // degrees; 9999 = no position line
    double elevation = 0.0;             // metres
    std::string cloudGroup = "/////";
    double value = 9999.0;     // forecast maximum temperature of the sun line; 9999 = none
    int cloudCode = 9999;      // 9999 = missing
    std::string codeText;
    TTempLevelList temps;
    TTempLevelList winds;
};

// Where an entry of a TEMP text ends: its "9999" line is its last line; the
// header line of the next entry ("Temp ...", any case) ends it before that
// line, whether or not a "9999" came. Every reader and copier of entries asks
// this one rule. A line end ("\r") and blanks around the line do not count.
enum class TempEntryLine { Inside, End, NextEntry };
TempEntryLine TempEntryLineKind(std::string_view line);

// The sounding list of one file, in file order.
struct TSoundingList {
    std::vector<TTempData> items;
    int cursor = 0;
    int Count() const { return static_cast<int>(items.size()); }
};

void TempListClear(TSoundingList& list);
// Appends a copy of the sounding.
void TempListAdd(TSoundingList& list, const TTempData& sounding);

// A word of a level line that is not a number: a value word is kept as a
// missing value; a line without a readable pressure gives no level.
struct TTempReadProblem {
    int line = 0;  // 1-based line of the text
    std::string word;
    bool kept = false;
};

// Reads every entry of a TEMP text into the list (appending); the words it
// could not read go to problems when given.
void TempListRead(std::istream& in, TSoundingList& list, std::vector<TTempReadProblem>* problems = nullptr);
// The same for a file; false when it cannot be opened.
bool TempFileRead(const std::string& nativePath, TSoundingList& list);

// What the writer left out because it cannot be written back.
struct TTempWriteCounts {
    int temps = 0;     // levels without temperature
    int winds = 0;     // wind levels without direction or speed
    int pressure = 0;  // levels of 1080 hPa or more, or within 1 hPa of the one before
};
// Writes one sounding with CR LF line ends. keepMissing writes levels without
// temperature, direction or speed too, with "/" for the missing values.
TTempWriteCounts TempFileWrite(std::ostream& out, const TTempData& sounding, bool keepMissing = false);

// Readable text of a five-character TEMP cloud group.
std::string TempCloudText(const std::string& group);

// What a merge did.
struct TTempMergeReport {
    RewriteResult result = RewriteResult::Failed;
    int read = 0;             // soundings read
    int written = 0;          // soundings written
    int levelsRead = 0;
    int levelsJoined = 0;     // levels of the same pressure joined into one
    int levelsReplaced = 0;   // levels that contradicted their neighbours, given way to another copy's
    int levelsLeftOut = 0;    // by the writer's pressure rule
    int wordsMissing = 0;     // unreadable words written as missing values
    int linesUnreadable = 0;  // level lines without a readable pressure
};

// The temperature levels of one sounding (0-based, in file order) that
// contradict the levels next to them, as the sounding reader judges them.
using TempLevelJudge = std::function<std::vector<std::size_t>(const TTempData&)>;

// Reads the TEMP file (program path form) into the list, merges soundings of the same
// time and position and rewrites the file as a shared rewrite; logs the
// result. Every level read is written again, except duplicates of one
// pressure: of two temperature levels of one pressure the first copy's is
// kept (its missing values filled from the other), unless the judge finds
// that it contradicts its neighbours and the other does not. A level line
// without a readable pressure leaves the file as it is (logged with its line
// and word). False when the file could not be merged; a file that holds each
// sounding once already is left as it is (true).
bool TempFileRemoveDuplicates(const std::string& path, TSoundingList& list,
                              TTempMergeReport* report = nullptr, const TempLevelJudge& contradicting = {});

}  // namespace nv
