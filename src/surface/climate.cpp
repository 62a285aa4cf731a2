/*
 * Keeps the climate normals file and everything drawn from it. Each station is a fixed-size binary
 * record of little-endian fields; ClimateRecordToBytes and ClimateRecordFromBytes convert it, and
 * readers seek to it by index. ClimateData is one shared state holding the stream, Count, the
 * selected Index and Record, the month and the plot list. The map fills that list, and
 * ClimateStationInfo reads it. ImportClimateData turns text ".dat" files beside the climate file
 * into such files, and lookup, table, map and diagram then read them, each opening and closing the
 * file itself.
 */
#include "surface/climate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <unordered_map>

#include "archive/dcbcontents.h"
#include "archive/dcbtable.h"
#include "archive/fdcbutil.h"
#include "archive/stations.h"
#include "astro/dastro.h"
#include "foundation/dcolor.h"
#include "foundation/dfiles.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "platform/nativefile.h"
#include "platform/filecache.h"
#include "platform/prompter.h"
#include "surface/dmaps.h"
#include "surface/dmeticon.h"
#include "surface/plotcells.h"
#include "surface/synopmap.h"
#include "surface/synopstr.h"

namespace nv {

namespace {

// ---- record bytes --------------------------------------------------------------

void PutString(ClimateRecordBytes& b, int offset, int maxLen, const std::string& s) {
    // A length byte followed by up to maxLen characters, so each slot takes maxLen+1 bytes. A
    // longer string is cut: a 20-character name kept with maxLen 15 keeps 15.
    const int n = std::min<int>(maxLen, static_cast<int>(s.size()));
    b[static_cast<std::size_t>(offset)] = static_cast<unsigned char>(n);
    std::memcpy(b.data() + offset + 1, s.data(), static_cast<std::size_t>(n));
}

std::string GetString(const ClimateRecordBytes& b, int offset, int maxLen) {
    const int n = std::min<int>(maxLen, b[static_cast<std::size_t>(offset)]);  // clamp a bad length byte
    return std::string(reinterpret_cast<const char*>(b.data() + offset + 1), static_cast<std::size_t>(n));
}

void PutDouble(ClimateRecordBytes& b, int offset, double v) {
    std::uint64_t u = 0;
    std::memcpy(&u, &v, 8);
    // Written byte by byte, lowest first, so the file's layout does not depend on the machine's
    // byte order.
    for (int i = 0; i < 8; ++i) b[static_cast<std::size_t>(offset + i)] = static_cast<unsigned char>(u >> (8 * i));
}

double GetDouble(const ClimateRecordBytes& b, int offset, double missing) {
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(b[static_cast<std::size_t>(offset + i)]) << (8 * i);
    double v = 0;
    std::memcpy(&v, &u, 8);
    // NaN and infinities come back as the caller's missing value.
    return std::isfinite(v) ? v : missing;
}

void PutInt32(ClimateRecordBytes& b, int offset, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(offset + i)] = static_cast<unsigned char>(u >> (8 * i));
}

std::int32_t GetInt32(const ClimateRecordBytes& b, int offset) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(b[static_cast<std::size_t>(offset + i)]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

// Missing value of a field when the stored double is not finite.
double FieldMissing(int field) {
    // Field 5 is missing at 9999, field 6 at 999, fields 7 and 8 at 0, and all others at 99. The
    // import, table and map test against these same values.
    switch (field) {
        case 5: return 9999;
        case 6: return 999;
        case 7: case 8: return 0;
        default: return 99;
    }
}

// Each read seeks from the start of the file; clear() first resets an earlier end-of-file state so
// the seek can succeed.
bool ReadRecordAt(TClimateData& c, std::int32_t index, TClimateRecord& out) {
    if (!c.File.is_open() || index < 0 || index >= c.Count) return false;
    ClimateRecordBytes b{};
    c.File.clear();
    c.File.seekg(static_cast<std::streamoff>(index) * kClimateRecordSize);
    if (!c.File.read(reinterpret_cast<char*>(b.data()), kClimateRecordSize)) return false;
    out = ClimateRecordFromBytes(b);
    return true;
}

const std::string& L(int n) {
    // The text lives in one buffer per thread and is overwritten by the next call, so a result
    // must be used or copied before L is called again.
    static thread_local std::string s;
    s = GetLangText(n);
    return s;
}

// A precipitation amount in the unit of the settings, as map, diagram and table show
// it: whole millimetres, inches with two decimals below 10 in. A positive amount is
// never shown as 0: it takes the decimals it needs.
std::string PrecipText(double mm) {
    // Example in inches: 0.1 mm is about 0.0039 in. With two decimals that is "0.00", which looks
    // like zero, so three decimals give "0.004". In millimetres, 0.3 gives "0" and then "0.3".
    // Anything still zero at three decimals shows as "<0.001".
    const bool inches = UnitSettings().precipitationMode == 1;
    const double v = inches ? MmToInch(mm) : mm;
    const auto zero = [](const std::string& s) { return s.find_first_not_of("0.-") == std::string::npos; };
    // The bound is 9.995 because values from there round to "10.00" with two decimals.
    int decimals = inches && v < 9.995 ? 2 : 0;
    std::string s = FormatFixed(v, decimals);
    while (v > 0 && zero(s) && decimals < 3) s = FormatFixed(v, ++decimals);
    return v > 0 && zero(s) ? "<" + FormatFixed(0.001, 3) : s;
}

// The caption of the table's precipitation line, in the unit of its values.
const std::string& PrecipRowText() { return L(UnitSettings().precipitationMode == 1 ? 9702 : 976); }

// Computed once for the twelve months and block 0. The table uses 365.25 days for block 0 instead
// of this entry.
const std::array<double, kClimateBlocks>& PeriodLengths() {
    static const std::array<double, kClimateBlocks> a = [] {
        std::array<double, kClimateBlocks> r{};
        for (int i = 0; i < kClimateBlocks; ++i) r[static_cast<std::size_t>(i)] = MeanMonthLength(i);
        return r;
    }();
    return a;
}

// Block 0 holds the year (the "13" line of a .dat file), and blocks 1 to 12 hold the months.
const std::array<double, kClimateFields>& Block(const TClimateRecord& r, int b) {
    return r.Block[static_cast<std::size_t>(b)];
}

}  // namespace

// ---- record ------------------------------------------------------------------------

// An unused byte of the record: 1 marks normals that were made up, not observed.
constexpr std::size_t kSyntheticByte = 39;

// Layout: strings at 0, 7, 12, 16 and 32, the synthetic flag at 39 just after Code4's slot,
// latitude at 40, longitude at 48 and elevation at 56. From 64 comes one 80-byte block per block
// index, with 8 bytes per field.
ClimateRecordBytes ClimateRecordToBytes(const TClimateRecord& r) {
    ClimateRecordBytes b{};
    PutString(b, 0, 6, r.Ident);
    PutString(b, 7, 4, r.Code2);
    PutString(b, 12, 3, r.Code3);
    PutString(b, 16, 15, r.Name);
    PutString(b, 32, 6, r.Code4);
    PutDouble(b, 40, r.Latitude);
    PutDouble(b, 48, r.Longitude);
    PutInt32(b, 56, r.Elevation);
    b[kSyntheticByte] = r.Synthetic ? 1 : 0;
    for (int k = 0; k < kClimateBlocks; ++k)
        for (int f = 0; f < kClimateFields; ++f) PutDouble(b, 64 + 80 * k + 8 * f, Block(r, k)[static_cast<std::size_t>(f)]);
    return b;
}

// Non-finite values come back as each field's missing value, and a position as 0. Only a byte of
// exactly 1 marks the record synthetic.
TClimateRecord ClimateRecordFromBytes(const ClimateRecordBytes& b) {
    TClimateRecord r;
    r.Ident = GetString(b, 0, 6);
    r.Code2 = GetString(b, 7, 4);
    r.Code3 = GetString(b, 12, 3);
    r.Name = GetString(b, 16, 15);
    r.Code4 = GetString(b, 32, 6);
    r.Latitude = GetDouble(b, 40, 0);
    r.Longitude = GetDouble(b, 48, 0);
    r.Elevation = GetInt32(b, 56);
    r.Synthetic = b[kSyntheticByte] == 1;
    for (int k = 0; k < kClimateBlocks; ++k)
        for (int f = 0; f < kClimateFields; ++f)
            r.Block[static_cast<std::size_t>(k)][static_cast<std::size_t>(f)] =
                GetDouble(b, 64 + 80 * k + 8 * f, FieldMissing(f));
    return r;
}

// ---- file ----------------------------------------------------------------------------

TClimateData& ClimateData() {
    // Built on first use; InitClimateData sets the month from today's date.
    static TClimateData data = [] {
        TClimateData d;
        InitClimateData(d);
        return d;
    }();
    return data;
}

bool& ClimateSearchGlobal() {
    // true: a search covers every station, not only those inside the current map.
    static bool global = true;
    return global;
}

std::string ClimateFilePath() { return NativePath(Settings().CLB_file); }

void InitClimateData(TClimateData& c) {
    c.PlotList.InitPlotList();
    int y = 0, m = 1, d = 0;
    DecodeDate(GetNow(), y, m, d);
    // Index -1 means no station is selected, so a continued search begins at record 0.
    c.Month = static_cast<std::uint16_t>(std::clamp(m, 1, 12));
    c.Index = -1;
}

bool ClimateFileExists() {
    return platform::IsNativeFile(ClimateFilePath());
}

// Each call reopens from scratch and resets Count first, so a failed open leaves a count of 0, not
// a stale one.
bool OpenClimateFile(TClimateData& c) {
    if (c.File.is_open()) c.File.close();
    c.Count = 0;
    if (!ClimateFileExists()) return false;
    c.File.clear();
    c.File.open(ClimateFilePath(), std::ios::binary);
    if (!c.File.is_open()) return false;
    // Count is the size divided by the record size. For example, a file two and a half records
    // long gives 2, and a count beyond the int32 range is capped.
    c.File.seekg(0, std::ios::end);
    const std::streamoff size = c.File.tellg();
    c.File.seekg(0);
    // a trailing partial record is not a record
    c.Count = size > 0 ? static_cast<std::int32_t>(std::min<std::streamoff>(size / kClimateRecordSize,
                                                                           std::numeric_limits<std::int32_t>::max()))
                       : 0;
    return true;
}

bool CloseClimateFile(TClimateData& c) {
    if (c.File.is_open()) c.File.close();
    c.File.clear();
    return true;
}

void SetClimateMonth(TClimateData& c, TDateTime date) {
    int y = 0, m = 1, d = 0;
    DecodeDate(date, y, m, d);
    c.Month = static_cast<std::uint16_t>(std::clamp(m, 1, 12));
}

// On success Record holds the station; on failure Record is left as it was, because ReadRecordAt
// assigns only after a full read.
bool ClimateReadRecord(TClimateData& c, std::int32_t index) {
    if (!OpenClimateFile(c)) return false;
    const bool ok = ReadRecordAt(c, index, c.Record);
    CloseClimateFile(c);
    return ok;
}

// ---- import ----------------------------------------------------------------------

namespace {

// Broken stations logged per ".dat" file; the rest are only counted.
constexpr int kLoggedBrokenStations = 20;

// Lines of a ".dat" file with their numbers; lines can be given back (the
// last one given back comes first).
class DatLines {
public:
    explicit DatLines(std::istream& in) : in_(in) {}
    // Lines given back come out before the stream is read again, last given first, with their
    // original numbers. A CR before the LF is dropped, so CRLF files read the same.
    bool Next(std::string& line, int& number) {
        if (!held_.empty()) {
            line = std::move(held_.back().first);
            number = held_.back().second;
            held_.pop_back();
            return true;
        }
        if (AtEndOfText(in_)) return false;
        ReadLineLF(in_, line);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        number = ++number_;
        return true;
    }
    void PushBack(std::string line, int number) { held_.emplace_back(std::move(line), number); }

private:
    std::istream& in_;
    std::vector<std::pair<std::string, int>> held_;
    int number_ = 0;
};

// The month of a value line: its first word "01" to "13"; 0 for any other line.
int MonthWord(const std::string& line) {
    // Example: "07 ..." gives 7 and "13" gives 13; "007", "14" or a station line give 0.
    std::string s = line, w;
    CutFirstWord(s, w);
    int m = 0;
    if (w.empty() || w.size() > 2 || !IsAllDigits(w) || !ParseInt(w, m) || m < 1 || m > 13) return 0;
    return m;
}

// The station line's words into r; false when position or elevation are not numbers.
bool ReadDatStationLine(const std::string& line, TClimateRecord& r) {
    // Words in order: identifier, two codes, latitude, longitude, elevation and a code, then the
    // rest as the name. The identifier is padded with leading zeros to six characters, and every
    // field is cut to its record slot.
    r = TClimateRecord{};
    std::string s = line, w;
    CutFirstWord(s, w);
    if (w.empty()) return false;
    r.Ident = PadLeftChar(w, '0', 6).substr(0, 6);
    CutFirstWord(s, w);
    r.Code2 = w.substr(0, 4);
    CutFirstWord(s, w);
    r.Code3 = w.substr(0, 3);
    CutFirstWord(s, w);
    double lat = 0, lon = 0;
    // When the fourth word is not a number, the next word is taken as the latitude instead, so one
    // extra word may stand there.
    if (!ParseDouble(w, lat)) CutFirstWord(s, w);
    if (!ParseDouble(w, lat)) return false;
    CutFirstWord(s, w);
    if (!ParseDouble(w, lon)) return false;
    // Positions are written as degrees and minutes times 100, e.g. 5130 is passed as 51.30. A
    // value beyond 9000 or 18000 refuses the line.
    if (std::fabs(lat) > 9000 || std::fabs(lon) > 18000) return false;
    r.Latitude = HourMinToDecimal(lat / 100.0);
    r.Longitude = HourMinToDecimal(lon / 100.0);
    CutFirstWord(s, w);
    // A unit letter after the elevation ("120m") is removed before the number is read.
    ReplaceString(w, "m", "", 0);
    int elevation = 0;
    if (!ParseInt(w, elevation)) return false;
    r.Elevation = elevation;
    CutFirstWord(s, w);
    ReplaceString(w, "RD", "", 0);
    r.Code4 = w.substr(0, 6);
    r.Name = Trim(s).substr(0, 15);
    return true;
}

// Broken: a line missing or out of place; Unreadable: a value that is no number.
enum class DatStation { Read, Broken, Unreadable, End };

// Why a station whose value lines are all there holds nothing.
constexpr const char* kNoReadableValue = "no value, only missing marks";

// A value word that stands for no value, as tables write it: "---" or "///".
bool MissingMark(const std::string& word) {
    // A word made only of '-' or only of '/' counts, whatever its length; an empty word does not.
    return !word.empty() && (word.find_first_not_of('-') == std::string::npos ||
                             word.find_first_not_of('/') == std::string::npos);
}

// After a broken station: the value lines that belong to it are passed over;
// the next other line may begin the next station.
void SkipValueLines(DatLines& lines) {
    // Blank lines and value lines are consumed, and the first other line is given back so the
    // caller reads it as a possible station line. At the end of the input nothing is given back.
    std::string line;
    int number = 0;
    while (lines.Next(line, number)) {
        if (Trim(line).empty() || MonthWord(line) != 0) continue;
        lines.PushBack(std::move(line), number);
        return;
    }
}

// One station: station line, heading, thirteen value lines (months 01 to 12,
// then 13 for the year). A value is a number (a decimal comma reads as a point)
// or a missing mark; any other word makes the station broken: it is never
// stored as a missing value.
DatStation ReadDatStation(DatLines& lines, TClimateRecord& r, int& stationLine, std::string& why) {
    // Leading blank lines are skipped; stationLine is the number of the first non-blank line and
    // is used only in the log.
    std::string line;
    int number = 0;
    do {
        if (!lines.Next(line, number)) return DatStation::End;
    } while (Trim(line).empty());
    stationLine = number;
    // A value line where a station line belongs: that station's values are passed over as a whole.
    if (MonthWord(line) != 0) {
        why = "value line without a station line";
        SkipValueLines(lines);
        return DatStation::Broken;
    }
    if (!ReadDatStationLine(line, r)) {
        why = "station line without position or elevation";
        // its heading goes with it, when value lines follow it: no station of its own
        std::string heading, next;
        int headingNumber = 0, nextNumber = 0;
        // There are three cases. A text line followed by value lines is this broken station's
        // heading and is dropped. A text line followed by anything else is given back, since it
        // may be the next station line. A blank or value line is given back for SkipValueLines.
        // Pushing next before heading makes heading come out first.
        if (lines.Next(heading, headingNumber)) {
            const bool text = !Trim(heading).empty() && MonthWord(heading) == 0;
            if (text && lines.Next(next, nextNumber)) {
                const bool values = MonthWord(next) != 0;
                lines.PushBack(std::move(next), nextNumber);
                if (!values) lines.PushBack(std::move(heading), headingNumber);
            } else if (!text) {
                lines.PushBack(std::move(heading), headingNumber);
            }
        }
        SkipValueLines(lines);
        return DatStation::Broken;
    }
    if (!lines.Next(line, number)) {
        why = "cut off after the station line";
        return DatStation::Broken;
    }
    // If the line after the station line is month 01, there is no heading, and that line is read
    // again as the first value line. Otherwise it is the heading, tested only for the SYNTHETIC
    // mark.
    if (MonthWord(line) == 1)
        lines.PushBack(std::move(line), number);  // no heading line
    else  // column headings; made-up demo normals say so there
        r.Synthetic = Upper(line).find("SYNTHETIC") != std::string::npos;
    // Counts values that parsed as numbers over all thirteen lines; missing marks do not count.
    int readable = 0;
    for (int k = 1; k <= kClimateBlocks; ++k) {
        if (!lines.Next(line, number)) {
            why = "cut off at line " + std::to_string(number + 1);
            return DatStation::Broken;
        }
        const int month = MonthWord(line);
        // A line out of order breaks the station. A non-value line is given back first, since it
        // may begin the next station; a wrong month number goes with the skipped lines.
        if (month != k) {
            why = "line " + std::to_string(number) + ": month " + (k < 10 ? "0" : "") + std::to_string(k) +
                  " expected";
            if (month == 0) lines.PushBack(std::move(line), number);
            SkipValueLines(lines);
            return DatStation::Broken;
        }
        std::vector<std::string> words;
        std::string rest = line, w;
        for (CutFirstWord(rest, w); !w.empty(); CutFirstWord(rest, w)) words.push_back(w);
        // Four leading words, which are never read, come before exactly kClimateFields values; any
        // other count breaks the station.
        if (words.size() != 4 + kClimateFields) {
            why = "line " + std::to_string(number) + ": " + std::to_string(kClimateFields) + " values expected";
            SkipValueLines(lines);
            return DatStation::Broken;
        }
        auto& b = r.Block[static_cast<std::size_t>(k == kClimateBlocks ? 0 : k)];
        for (int f = 0; f < kClimateFields; ++f) {
            const std::string& word = words[static_cast<std::size_t>(4 + f)];
            double v = 0;
            // A number that parses but is not finite is treated like any other non-number word.
            if (ParseDecimal(word, v) && std::isfinite(v)) {
                ++readable;
                b[static_cast<std::size_t>(f)] = v;
            } else if (MissingMark(word)) {
                b[static_cast<std::size_t>(f)] = FieldMissing(f);
            } else {
                why = "line " + std::to_string(number) + ": \"" + word.substr(0, 24) + "\" is no number (value " +
                      std::to_string(f + 1) + ")";
                SkipValueLines(lines);
                return DatStation::Unreadable;
            }
        }
        // Field 9 at 99 or above is stored as 9999, so a missing mark there, first stored as 99,
        // also ends as 9999.
        if (b[9] >= 99) b[9] = 9999;
    }
    // Thirteen complete lines holding only missing marks still break the station, so it is never
    // written.
    if (readable == 0) {
        why = kNoReadableValue;
        return DatStation::Broken;
    }
    return DatStation::Read;
}

void ImportLog(const std::string& text) { AppendLogLine(LogFilePath(), "climate import: " + text, 1); }

}  // namespace

// Imports every .dat file in the climate file's folder, in case-insensitive name order. Each goes
// into a file of its own stem with the climate file's extension. All of a file's records are built
// in memory before its single save, so a file that is refused, kept or fails to save leaves the
// old output as it was.
TClimateImport ImportClimateData(TClimateData& c) {
    TClimateImport result;
    const std::string target = ClimateFilePath();
    const std::string dir = platform::NativeFolderOf(target);
    std::vector<std::string> dats = platform::NativeEntries(dir, platform::EntryKind::Files, {"*.dat"});
    std::sort(dats.begin(), dats.end(), [](const std::string& a, const std::string& b) {
        return platform::ShownName(a).compare(platform::ShownName(b), Qt::CaseInsensitive) < 0;
    });
    if (dats.empty()) return result;
    // The shared stream is closed first, because an output name may be the climate file's own.
    CloseClimateFile(c);
    BusyCursor busy;
    const std::string targetName = platform::NativeNameOf(target);
    const std::size_t dot = targetName.rfind('.');
    // ext keeps the climate file's extension with its dot, e.g. "normals.xyz" gives ".xyz"; a name
    // without an extension, or ending in a dot, gives none.
    const std::string ext = dot == std::string::npos || dot + 1 == targetName.size() ? std::string() : targetName.substr(dot);
    for (const std::string& name : dats) {
        const std::string path = dir + name;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            ImportLog(path + " cannot be read");
            continue;
        }
        // an existing climate file keeps its name; a new one is lower case
        const std::string outName = NewNativePath(dir + name.substr(0, name.rfind('.')) + ext);
        std::string bytes;
        int skipped = 0, unreadable = 0;
        std::vector<std::string> refused;  // the first stations with a value that is no number
        DatLines lines(in);
        for (;;) {
            TClimateRecord r;
            int stationLine = 0;
            std::string why;
            const DatStation got = ReadDatStation(lines, r, stationLine, why);
            if (got == DatStation::End) break;
            if (got != DatStation::Read) {
                // Only the first three unreadable stations are named in the question. Every
                // skipped station is counted, but only the first kLoggedBrokenStations are logged
                // one by one.
                if (got == DatStation::Unreadable && ++unreadable <= 3) refused.push_back(r.Ident);
                if (++skipped <= kLoggedBrokenStations)
                    ImportLog(path + " line " + std::to_string(stationLine) + ": station " +
                              (r.Ident.empty() ? std::string("?") : r.Ident) + " skipped (" + why + ")");
                continue;
            }
            const ClimateRecordBytes b = ClimateRecordToBytes(r);
            bytes.append(reinterpret_cast<const char*>(b.data()), kClimateRecordSize);
        }
        // Example: 25 skipped stations log 20 lines, then one line for 5 more.
        if (skipped > kLoggedBrokenStations)
            ImportLog(path + ": " + std::to_string(skipped - kLoggedBrokenStations) + " more stations skipped");
        const int stations = static_cast<int>(bytes.size() / kClimateRecordSize);
        if (stations == 0) {
            // a file that gave nothing never replaces a good climate file
            ImportLog(path + ": no station read, " + outName + " kept as it was");
            platform::CurrentPrompter().Message(GetLangText(6001) + " : " + path, platform::MessageKind::Warning);
            // A kept file's skipped stations still add to the result, and kept counts the files
            // left as they were.
            result.skipped += skipped;
            ++result.kept;
            continue;
        }
        if (unreadable > 0) {
            // A value that is no number may be a format the import does not know in every
            // station: the stations that read replace the climate file only when the user says so.
            std::string named;
            // Example: refused A, B and C out of five unreadable stations gives "A, B, C, ...".
            for (const std::string& n : refused) named += (named.empty() ? "" : ", ") + n;
            if (unreadable > static_cast<int>(refused.size())) named += ", ...";
            const std::string question = path + "\n" + std::to_string(stations) + " " + GetLangText(9700) + ", " +
                                         std::to_string(skipped) + " " + GetLangText(6003) + ": " + named + "\n" +
                                         GetLangText(9701);
            // No is the default answer, so anything but an explicit yes keeps the old file.
            if (platform::CurrentPrompter().Ask(question, platform::Answer::No) != platform::Answer::Yes) {
                ImportLog(path + ": " + std::to_string(stations) + " stations read, " + std::to_string(skipped) +
                          " skipped, " + outName + " kept as it was");
                result.skipped += skipped;
                ++result.kept;
                continue;
            }
        }
        result.skipped += skipped;
        std::string why;
        // A failed save is logged and shown with its reason, and the file counts as kept.
        if (!platform::SaveFileAtomically(outName, bytes, &why, platform::SaveSync::Yes)) {
            ImportLog(outName + " cannot be written (" + why + "), kept as it was");
            platform::CurrentPrompter().Message(GetLangText(7202) + " : " + outName + " (" + why + ")",
                                                platform::MessageKind::Warning);
            ++result.kept;
            continue;
        }
        ImportLog(path + ": " + std::to_string(stations) + " stations written, " + std::to_string(skipped) +
                  " skipped");
        result.stations += stations;
        ++result.files;
    }
    return result;
}

// ---- lookup ------------------------------------------------------------------------

bool FindClimateStation(TClimateData& c, std::string text, bool continueSearch) {
    // The search text is trimmed, then a number of fewer than six digits gets one trailing zero
    // ("72509" becomes "725090"), then it is upper-cased. A match is an exact identifier, or the
    // text found within the name or the second code.
    if (!OpenClimateFile(c)) return false;
    text = Trim(text);
    if (text.empty()) {
        CloseClimateFile(c);
        return false;
    }
    if (IsAllDigits(text) && text.size() < 6) text += "0";
    text = Upper(text);
    // A continued search starts after the last Index, and an index out of range starts over at 0.
    // A search never wraps past the end of the file.
    std::int32_t i = continueSearch ? c.Index + 1 : 0;
    if (i < 0 || i >= c.Count) i = 0;
    const MapFrame& frame = CurrentMap();
    const bool global = ClimateSearchGlobal();
    bool found = false;
    // one read of the rest of the file; only the searched fields are decoded per record
    std::vector<char> rest(static_cast<std::size_t>(c.Count - i) * kClimateRecordSize);
    c.File.clear();
    c.File.seekg(static_cast<std::streamoff>(i) * kClimateRecordSize);
    if (!rest.empty() && !c.File.read(rest.data(), static_cast<std::streamsize>(rest.size()))) rest.clear();
    ClimateRecordBytes b{};
    const std::int32_t first = i;
    bool any = false;
    // Index follows every record examined. After a miss it points at the last record, so a
    // continued search starts again at 0.
    while (i < first + static_cast<std::int32_t>(rest.size() / kClimateRecordSize) && !found) {
        std::memcpy(b.data(), rest.data() + static_cast<std::size_t>(i - first) * kClimateRecordSize, kClimateRecordSize);
        any = true;
        c.Index = i;
        ++i;
        // A local search passes over stations outside the current map, but they still move Index.
        if (!global) {
            int x = 0, y = 0;
            frame.LatLon2XY(x, y, GetDouble(b, 48, 0), GetDouble(b, 40, 0));
            if (!frame.PointInMap(x, y, 0)) continue;
        }
        found = GetString(b, 0, 6) == text || Upper(GetString(b, 16, 15)).find(text) != std::string::npos ||
                Upper(GetString(b, 7, 4)).find(text) != std::string::npos;
    }
    // Record takes the last record examined even when nothing matched.
    if (any) c.Record = ClimateRecordFromBytes(b);
    if (found) ShiftScrollbars(c.Record.Latitude, c.Record.Longitude);
    CloseClimateFile(c);
    return found;
}

bool FindClimateStationByAnyId(TClimateData& c, const std::string& text, bool continueSearch) {
    if (FindClimateStation(c, text, continueSearch)) return true;
    // A continued search stays within the climate file; only a first search consults the station
    // catalogue.
    if (continueSearch) return false;
    // The climate file knows a station by its WMO number ("725090"), the map also by its
    // ICAO locator ("KBOS"): the catalogue links the two.
    const TStationRecord st = FindStationByIdOrName(StationCatalogue(), Trim(text));
    if (!st.used || st.number <= 0) return false;
    const std::string wmo = PadLeftChar(std::to_string(st.number), '0', 6);
    // The six-digit number is searched only when it differs from the text, which was just searched
    // without success.
    return wmo != Upper(Trim(text)) && FindClimateStation(c, wmo, false);
}

// Interpolates between the two months around the date. x = day of year * 12/365 + 0.5, so the
// middle of a month falls near a whole number. For example, day 196 gives x = 6.94, weighting
// month 6 by 0.06 and month 7 by 0.94. Early January gives m1 = 0, which becomes December; late
// December gives m2 = 13, which becomes January.
void ClimateValuesAtDate(const TClimateData& c, TDateTime date, double& upper, double& lower) {
    const double x = std::floor(DateTimeToDayOfYear(date)) * 12.0 / 365.0 + 0.5;
    int m1 = static_cast<int>(std::trunc(x));
    const double w1 = 1.0 - (x - std::trunc(x));
    int m2 = static_cast<int>(std::trunc(x + 1));
    const double w2 = 1.0 - w1;
    if (m1 == 0) m1 = 12;
    if (m2 == 13) m2 = 1;
    m1 = std::clamp(m1, 1, 12);
    m2 = std::clamp(m2, 1, 12);
    const auto& a = Block(c.Record, m1);
    const auto& b = Block(c.Record, m2);
    // a missing normal in either month gives no band
    upper = a[3] >= 99 || b[3] >= 99 ? 99.0 : a[3] * w1 + b[3] * w2;
    lower = a[1] >= 99 || b[1] >= 99 ? 99.0 : a[1] * w1 + b[1] * w2;
}

// Any four dashes in a row become four spaces.
std::string ClimateStationTitle(const TClimateRecord& r) {
    std::string s = r.Ident + " " + r.Code2 + " " + r.Name;
    ReplaceString(s, "----", "    ", 0);
    return s;
}

std::string ClimateStationInfo(TClimateData& c, int x, int y) {
    // The map stores 1-based record numbers, hence v - 1; a value of 0 or less means no station is
    // near. A separate TClimateData reads the record, so the shared stream and Count stay as they
    // were, and only Record changes.
    if (c.PlotList.count() == 0) return {};
    const int v = c.PlotList.NearestPlotPos(x, y);
    if (v <= 0) return {};
    TClimateData tmp;
    if (!OpenClimateFile(tmp)) return {};
    TClimateRecord r;
    const bool ok = ReadRecordAt(tmp, v - 1, r);
    CloseClimateFile(tmp);
    if (!ok) return {};
    c.Record = r;
    return ClimateStationTitle(r) + " " + std::to_string(r.Elevation) + "m " + GetStationCountryById(r.Ident);
}

// ---- table -------------------------------------------------------------------------

void ClimateTable(const TClimateData& c) {
    // Columns: an 18-character caption, then one six-character cell per block, the year first and
    // then the twelve months.
    TDisplayForm& out = DisplayForm();
    const TClimateRecord& r = c.Record;
    out.StoreText(ClimateStationTitle(r) + " " + PositionToDegMinStr(r.Latitude, r.Longitude) + " " +
                      Real2Str(r.Elevation, 1, 0) + MetresAboveSeaText(),
                  0);
    if (r.Synthetic) out.StoreText(GetLangText(6400), 0);
    // Six places a column, so that values filling five ("-10.5") stay apart;
    // the year's title is the end of text 969.
    const std::string title = L(969);
    // Text 969 is split at 18 characters: the first part heads the caption column, and the rest,
    // right-aligned in six, heads the year column.
    std::string head = title.substr(0, std::min<std::size_t>(18, title.size()));
    head.resize(18, ' ');
    head += PadLeftChar(Trim(title.size() > 18 ? title.substr(18) : std::string()), ' ', 6);
    for (int m = 1; m <= 12; ++m) head += "   " + Upper(MonthName(m, 0, 3));
    out.StoreText(head, 0);
    std::string rule(18, '-');
    for (int i = 0; i < kClimateBlocks; ++i) rule += "------";
    out.StoreText(rule, 0);
    struct Row {
        int text, field, decimals;
        int kind;  // 0 missing at 99+, 1 shown above 0, 2 missing at 9999+, 3 missing at exactly 99, 4 sunshine total
    };
    // Each row gives its text number, the field it shows, its decimals and the kind of missing
    // test it uses.
    static const Row rows[] = {{970, 4, 1, 0}, {971, 3, 1, 0}, {972, 2, 1, 0}, {973, 1, 1, 0},
                               {974, 0, 1, 0}, {975, 7, 0, 1}, {976, 5, 0, 2}, {977, 6, 0, 3},
                               {978, 8, 1, 1}, {979, 8, 0, 4}, {980, 9, 0, 0}};
    for (const Row& row : rows) {
        std::string line = row.field == 5 ? PrecipRowText() : L(row.text);
        if (line.size() < 18) line.resize(18, ' ');
        for (int k = 0; k < kClimateBlocks; ++k) {
            const double v = Block(r, k)[static_cast<std::size_t>(row.field)];
            bool shown = true;
            double shownValue = v;
            switch (row.kind) {
                case 0: shown = v < 99; break;
                case 1: shown = v > 0; break;
                case 2: shown = v < 9999; break;
                case 3: shown = v != 99 && v >= 0 && v < 999; break;  // 999: missing (import)
                default:
                    shown = v > 0;
                    // Shows the daily mean times the days of the period. For example, 5.0 over a
                    // period of 30 days shows 150, and the year uses 365.25 days.
                    shownValue = v * (k == 0 ? 365.25 : PeriodLengths()[static_cast<std::size_t>(k)]);
                    break;
            }
            // Precipitation cells go through PrecipText in the chosen unit. A hidden value leaves
            // six blanks, so the columns stay aligned.
            const std::string cell = row.field == 5 ? PadLeftChar(PrecipText(shownValue), ' ', 5)
                                                    : Real2Str(shownValue, 5, row.decimals);
            line += shown ? " " + cell : std::string(6, ' ');
        }
        out.StoreText(line, 0);
    }
}

// Codes 10001 to 10013 are drawn by DrawClimateMap; 5050 and 5051 are drawn too but are not in
// this range.
bool ClimateMapCodeKnown(int code) { return code >= 10001 && code <= 10013; }

// Code 10013 has no case here and gets an empty caption, like any unknown code. Every caption
// except 10006, the year's sum, names the month.
std::string ClimateMapCaption(const TClimateData& c, int code) {
    const std::string rr = PrecipUnitText(UnitSettings());
    std::string s;
    switch (code) {
        case 10001: s = L(952) + " /\xB0" "C"; break;
        case 10002: s = L(953) + " /\xB0" "C"; break;
        case 10011: s = L(954) + " /\xB0" "C"; break;
        case 10003: s = L(955) + " /\xB0" "C"; break;
        case 10004: s = L(956) + " /\xB0" "C"; break;
        case 10005: s = L(957) + " / " + rr + "/" + L(958); break;
        case 10006: s = L(959) + " / " + rr + "/" + L(960); break;
        case 10007: s = L(961) + " / " + L(962); break;
        case 10008: s = L(963) + " / %"; break;
        case 10009: s = L(964) + "  / " + L(965); break;
        case 10010: s = L(966) + " / " + L(967); break;
        case 10012: s = L(968) + " /\xB0" "C"; break;
        default: return {};
    }
    if (code != 10006) s += " : " + MonthName(c.Month, 0, 0);
    if (c.SyntheticShown) s += " (" + GetLangText(6400) + ")";
    return s;
}

// ---- map ---------------------------------------------------------------------------

namespace {

// Each threshold must be exceeded. With 200, 100 and 10, a value of 150 takes q[3], 100 takes q[2]
// and 10 takes q[1].
Rgb Graded(double v, double l4, double l3, double l2) {
    const auto& q = CurrentColors().q;
    if (v > l4) return q[4];
    if (v > l3) return q[3];
    if (v > l2) return q[2];
    return q[1];
}

double ToFahrenheit(double c) { return c * 9.0 / 5.0 + 32.0; }

// The current term's maximum (5050) or minimum (5051) temperature by station identifier,
// from the station's report of the term as the map chooses it; a report the user deleted
// gives none.
bool LoadTermExtremes(const TermFiles& files, int code, const std::vector<DcbRecord>& deleted,
                      std::unordered_map<std::string, int>& values) {
    // Fills the shared plotter's compare table from the term's SYNOP file, or from the file named
    // by the settings and term, and marks the user's deletions. It keeps only reports chosen for
    // the term whose time equals the term. Values are read in tenths of a degree from the group
    // that fits the record's kind, 9999 when absent. The caller frees the compare table
    // afterwards.
    TOBSPlotter& p = OBSPlotter();
    FreeCompareTable(p);
    TOBSbuffer h;
    const double term = files.term;
    const std::string file = files.synop.empty() ? TermFilePath(Settings().DCB_file, term) : files.synop;
    if (!DcbLoadStationTable(p.CompareTable, h, file, true)) return false;
    MarkDeletedRecords(p.CompareTable, deleted, h.recordSize);
    const std::vector<char> choice = SupersededReports(p.CompareTable, h, files, false);
    // choice is indexed from 1, in step with this 1-based loop.
    for (std::int32_t i = 1; i <= p.CompareTable.count; ++i) {
        if (choice[static_cast<std::size_t>(i)] != kTermReport) continue;
        DcbSetRecord(h, p.CompareTable.entries[static_cast<std::size_t>(i - 1)].record, 0);
        if (std::fabs(h.dateTime - term) > 1e-9) continue;
        int v = 9999;
        if (DcbIsKind3or9(h))
            v = code == 5050 ? DcbGetGroup9Word14Kind39(h) : DcbGetGroup9Word16Kind39(h);
        else if (DcbIsKind4or5(h) || DcbIsKind6or7(h))
            v = code == 5050 ? DcbGetGroup9Word14Kind47(h) : DcbGetGroup9Word16Kind47(h);
        else
            v = code == 5050 ? DcbGetGroup9Word10(h) : DcbGetGroup9Word12(h);
        values.emplace(Trim(h.identifier), v);  // the first when every term is shown
    }
    return true;
}

}  // namespace

void DrawClimateMap(TClimateData& c, Canvas& canvas, int background, int code, const TermFiles& term,
                    const std::vector<DcbRecord>& deleted) {
    // CountSet stays false when the file cannot be opened or the extremes fail, so that map gets
    // no count caption.
    c.CountSet = false;
    c.ValueCount = 0;
    if (!OpenClimateFile(c)) return;
    // 5050 and 5051 draw how far the term's maximum or minimum lies from the month's normal.
    const bool deviation = code == 5050 || code == 5051;
    std::unordered_map<std::string, int> extremes;
    if (deviation && !LoadTermExtremes(term, code, deleted, extremes)) {
        FreeCompareTable(OBSPlotter());
        CloseClimateFile(c);
        return;
    }
    const MainWindowSwitches& sw = WindowSwitches();
    const int u = canvas.Font().size / 7;
    // A station's box is 16 by 10 sevenths of the font size, plus the spacing on each side. A
    // station whose box overlaps an earlier one is left out unless all stations are to be shown.
    const int boxW = 16 * u + sw.stationSpacing, boxH = 10 * u + sw.stationSpacing;
    c.PlotList.InitPlotList();
    const MapFrame& frame = CurrentMap();
    // On stereographic and polar maps the test is made in pixels after projecting. Other maps test
    // the position first and project only the stations inside.
    const bool pixelTest = frame.projection() == kStereo || frame.projection() == kPolar;
    const FontSpec baseFont = canvas.Font();
    const Rgb defColour = PaletteColor(15, CurrentColors().foreground);
    const bool fahrenheit = UnitSettings().temperatureMode == 3;
    const std::size_t month = std::clamp<std::size_t>(c.Month, 1, 12);

    int visible = 0, plotted = 0;
    c.SyntheticShown = false;
    TClimateRecord r;
    ClimateRecordBytes bytes{};
    c.File.clear();
    c.File.seekg(0);
    for (std::int32_t i = 1; i <= c.Count; ++i) {
        // Progress is reported at records 1, 257, 513 and so on.
        if ((i & 255) == 1) Progress(i, c.Count);
        if (!c.File.read(reinterpret_cast<char*>(bytes.data()), kClimateRecordSize)) break;
        // position first: most records of a large file lie outside a regional map
        r.Latitude = GetDouble(bytes, 40, 999);
        r.Longitude = GetDouble(bytes, 48, 999);
        int x = kUnshown, y = kUnshown;
        bool inMap = false;
        if (pixelTest) {
            frame.LatLon2XY(x, y, r.Longitude, r.Latitude);
            inMap = frame.PointInMap(x, y, 0);
        } else if (frame.LatLonInMap(r.Longitude, r.Latitude)) {
            frame.LatLon2XY(x, y, r.Longitude, r.Latitude);
            inMap = true;
        }
        if (!inMap) continue;
        ++visible;
        // The first record, when inside the map, is placed without the overlap test. visible
        // counts every station inside the map, plotted those placed.
        if (i > 1 && !sw.allStations && c.PlotList.PlotPosOccupied(x, y, boxW, boxH)) continue;
        c.PlotList.AddPlotPos(x, y, i);
        r = ClimateRecordFromBytes(bytes);
        ++plotted;
        c.SyntheticShown = c.SyntheticShown || r.Synthetic;

        FontSpec f = baseFont;
        if (IsStationKindBById(r.Ident)) f.underline = true;
        canvas.SetFont(f);
        const auto& b = Block(r, static_cast<int>(month));
        Rgb colour = defColour;
        std::string text;
        switch (code) {
            case 10001: case 10002: case 10011: case 10003: case 10004: {
                // Fields for the temperature codes: 10001 and 10002 take fields 0 and 1, 10011
                // takes field 2, and 10003 and 10004 take fields 3 and 4.
                const int field = code == 10011 ? 2 : code <= 10002 ? code - 10001 : code - 10000;
                const double v = b[static_cast<std::size_t>(field)];
                // Values of 98 and above are treated as missing. TempToStrColor gets tenths, e.g.
                // 12.34 gives 123.
                if (v < 98) text = TempToStrColor(RoundHalfEven(10 * v), colour);
                break;
            }
            case 10005:
                if (b[5] != 9999 && b[5] > 0) {
                    text = PrecipText(b[5]);
                    colour = Graded(b[5], 200, 100, 10);
                }
                break;
            case 10006: {
                // a month without its amount leaves the year's sum unknown
                double sum = 0;
                // complete turns false at the first month at 9999 or above; sum still adds every
                // month, but it is used only when complete.
                bool complete = true;
                for (int m = 1; m <= 12; ++m) {
                    const double month = Block(r, m)[5];
                    complete = complete && month < 9999;
                    sum += month;
                }
                // A year with every month present but a sum of 0 shows nothing.
                if (complete && sum > 0) {
                    text = PrecipText(sum);
                    colour = Graded(sum, 2000, 1000, 100);
                }
                break;
            }
            case 10007:
                if (b[6] >= 0 && b[6] < 999) {
                    text = std::to_string(RoundHalfEven(b[6]));
                    colour = Graded(b[6], 20, 10, 5);
                }
                break;
            case 10008:  // relative humidity, the one percentage of the file
                if (b[7] > 0) {
                    text = std::to_string(RoundHalfEven(b[7]));
                    colour = ColorScale50To90(b[7]);
                }
                break;
            case 10009:
                if (b[8] > 0) text = Trim(Real2Str(b[8], 3, 1));
                break;
            case 10010:
                // The daily mean times the month's mean length gives the month's total, as the
                // table does.
                if (b[8] > 0) text = Trim(Real2Str(b[8] * PeriodLengths()[month], 3, 0));
                break;
            case 10012:
                if (b[9] < 99) {
                    text = std::to_string(RoundHalfEven(b[9]));
                    colour = ColorScale5To30(b[9]);
                }
                break;
            case 10013:
                // Shows the name's first four characters, coloured by elevation.
                text = r.Name.substr(0, 4);
                colour = ColorScale250To2750(r.Elevation, false);
                break;
            case 5050: case 5051: {
                std::string id = r.Ident;
                // A six-character identifier ending in 0 loses that 0 to match the report's
                // identifier: "725090" is looked up as "72509".
                if (id.size() == 6 && id.back() == '0') id.pop_back();
                const auto it = extremes.find(id);
                const double normal = b[code == 5050 ? 3 : 1];
                // Nothing is drawn without the term's report, with its value absent (9999), or
                // without the normal (99 or above).
                if (it == extremes.end() || it->second == 9999 || normal >= 99) break;
                const double value = it->second;
                // The report's value is in tenths of a degree. For example, 253 against a normal
                // of 22.0 gives 33 tenths in Celsius, and 5.94 degrees, drawn as 6, in Fahrenheit.
                if (fahrenheit)
                    text = std::to_string(RoundHalfEven(ToFahrenheit(value / 10) - ToFahrenheit(normal)));
                else
                    text = TempToStrColor(RoundHalfEven(value - 10 * normal), colour);
                const double d = value / 10 - normal;
                // d in degrees picks the palette slot, replacing the colour TempToStrColor set: 5
                // or more, above 1, from -1 to 1, above -5, or lower. For example, d = 3.3 gives
                // slot 12.
                const int slot = d >= 5 ? 13 : d > 1 ? 12 : d >= -1 ? 10 : d > -5 ? 3 : 9;
                colour = PaletteColor(slot, defColour);
                break;
            }
            default: break;
        }
        if (text.empty()) continue;
        // Only stations that got a text are drawn and counted in ValueCount.
        TextOutCentred(canvas, x, y, text, static_cast<int>(colour.ToBgr()), background);
        ++c.ValueCount;
    }
    canvas.SetFont(baseFont);
    Progress(0, 0);
    CloseClimateFile(c);
    if (deviation) FreeCompareTable(OBSPlotter());
    // The caption reads plotted/visible. It is grey when nothing was left out or all stations are
    // shown, otherwise red; e.g. 40 of 55 shows " 40/55 " in red.
    c.CountCaption = " " + std::to_string(plotted) + "/" + std::to_string(visible) + " ";
    c.CountColour = plotted == visible || sw.allStations ? Rgb{128, 128, 128} : Rgb{255, 0, 0};
    c.CountSet = true;
}

// ---- diagram -----------------------------------------------------------------------

void DrawClimateDiagram(const TClimateData& c, TDisplayForm& form) {
    // Draws only when the form has a page bitmap.
    if (form.HasBitmap()) DrawClimateDiagram(c, form.PageCanvas());
}

void DrawClimateDiagram(const TClimateData& c, Canvas& cv) {
    const TClimateRecord& r = c.Record;
    const int W = cv.Width(), H = cv.Height();
    // The panel labels stand left of the frame: a long language text widens that margin.
    const std::string rhLabel = Trim(L(975)), teqLabel = L(7404), countLabel = Trim(L(977)),
                      rrUnitLabel = "RR/" + PrecipUnitText(UnitSettings()), rrLabel = Trim(PrecipRowText()),
                      tLabel = "T/" + TempUnitShortText(UnitSettings());
    int labelWidth = 0;
    for (const std::string* t : {&rhLabel, &teqLabel, &countLabel, &rrUnitLabel, &rrLabel, &tLabel})
        labelWidth = std::max(labelWidth, cv.TextWidth(*t));
    // The left margin is at least 50, or the widest panel label plus 8, and 70 pixels stay free on
    // the right. The height less 100 (at least 60) is split a third for temperature, a sixth for
    // the middle panel, and the rest for precipitation. For example, H = 700 gives 200, 100 and
    // 300, and the rain panel gives up three text heights at its base for the month names.
    const int left = std::max(50, labelWidth + 8), pw = std::max(12, W - left - 70);
    const int avail = std::max(60, H - 100);
    const int tempH = avail / 3, barH = avail / 6, rrH = avail - tempH - barH;
    const int h = std::max(1, cv.TextHeight("1"));
    const int top = 40 + 2 * h;
    const int tempTop = top, tempBase = tempTop + tempH;
    const int midTop = tempBase + 3 * h, midBase = midTop + barH;
    const int rrTop = midBase + h, rrBase = rrTop + rrH - 3 * h;
    const Rgb ink{0, 0, 0};
    const FontSpec font = cv.Font();
    auto text = [&](int x, int y, const std::string& s, Rgb col) {
        FontSpec f = font;
        f.color = col;
        cv.SetFont(f);
        cv.SetTextTransparent(true);
        cv.TextOut(x, y, s);
    };
    auto monthX = [&](int m) { return RoundHalfEven((m - 0.5) * pw / 12.0) + left; };
    auto dayX = [&](double d) { return RoundHalfEven(pw * d / 365.0) + left; };

    // temperature axis: always 80 degrees
    double highest = -1e9;
    for (int m = 1; m <= 12; ++m) {
        const auto& b = Block(r, m);
        // The top of the scale comes from field 4 where present, else field 3.
        const double v = b[4] < 99 ? b[4] : b[3];
        if (v < 99) highest = std::max(highest, v);
    }
    if (highest < -1e8) highest = 25;
    // Example: a highest value of 23 rounds up to 25, plus 5 gives 30 at the top and -50 at the
    // bottom; with no value at all the top is also 30.
    const double topT = RoundUpToStep(highest, 5) + 5, bottom = topT - 80;
    auto tempY = [&](double v) { return tempBase - RoundHalfEven((v - bottom) * tempH / 80.0); };
    // Sunshine hours, 0 to 24, run down from the middle panel's top; counts, 0 to 30, rise from
    // its base.
    auto sunY = [&](double v) { return RoundHalfEven(barH * v / 24.0) + midTop; };
    auto countY = [&](double v) { return midBase - RoundHalfEven(barH * v / 30.0); };
    // Precipitation uses a log scale of five decades starting at 10^-0.5. 1 unit sits a tenth of
    // the way up and 100 units halfway; 0 or less sits on the base.
    auto rrY = [&](double v) {
        return v > 0 ? rrBase - RoundHalfEven((std::log10(v) + 0.5) * (rrBase - rrTop) / 5.0) : rrBase;
    };

    // 1. frame and title
    cv.SetPen(ink);
    cv.SetBrush(Rgb{255, 255, 255}, BrushStyle::Clear);
    cv.Rectangle(left, tempTop, left + pw, tempBase);
    cv.Rectangle(left, midTop, left + pw, midBase);
    cv.Rectangle(left, rrTop, left + pw, rrBase);
    text(left, 4, ClimateStationTitle(r) + (r.Synthetic ? "  (" + GetLangText(6400) + ")" : std::string()), ink);
    text(left, 4 + h,
         PositionToDegMinStr(r.Latitude, r.Longitude) + " " + std::to_string(r.Elevation) + MetresAboveSeaText(), ink);

    // 2. axes and panel labels
    const bool fahrenheit = UnitSettings().temperatureMode == 3;
    text(2, tempTop - h - 2, tLabel, ink);
    cv.SetPen(Rgb{200, 200, 200});
    // Grid lines every 10 degrees from the bottom make nine lines. In Fahrenheit only the labels
    // are converted, and the lines stay on the Celsius steps.
    for (double t = bottom; t <= topT + 1e-9; t += 10) {
        const int y = tempY(t);
        cv.Line(left, y, left + pw, y);
        const double label = fahrenheit ? t * 9.0 / 5.0 + 32.0 : t;
        text(left - cv.TextWidth(Real2Str(label, 1, 0)) - 4, y - h / 2, Real2Str(label, 1, 0), ink);
    }
    // The two value rows start below the value of the lowest tick, which stands at the panel's base.
    const int rhRow = tempBase + h / 2 + 2, teqRow = rhRow + h;
    text(2, rhRow, rhLabel, ink);
    text(2, teqRow, teqLabel, ink);
    text(left + pw + 4, midTop, "SSD/h", ink);
    text(2, midTop, countLabel, ink);
    text(2, rrTop, rrUnitLabel, ink);
    text(2, rrTop + h, rrLabel, ink);

    // 3. day length through the year
    std::vector<Point> day;
    TSunMoon sm;
    // The day-length curve uses the current year, sampled every 5 days from 1 January, 73 points
    // in all.
    int year = 2001, mo = 1, dd = 1;
    DecodeDate(GetNow(), year, mo, dd);
    const TDateTime jan1 = EncodeDate(year, 1, 1);
    for (int d = 0; d < 365; d += 5) {
        double rise = 0, set = 0, len = 0;
        SunRiseSetTimes(sm, rise, set, jan1 + d, r.Latitude, r.Longitude, len);
        if (len >= 99) {
            // polar day or night: the day length is all or nothing
            len = rise >= 99 && set >= 99 ? 0 : 24;
        }
        day.push_back({dayX(d), sunY(std::clamp(len, 0.0, 24.0))});
    }
    cv.SetPen(Rgb{255, 160, 0});
    if (day.size() > 1) cv.Polyline(day);

    // 4. months
    static const std::array<Rgb, 5> curve = {Rgb{255, 0, 0}, Rgb{255, 128, 0}, Rgb{0, 128, 0}, Rgb{0, 128, 255},
                                             Rgb{0, 0, 255}};
    // Fields 4 down to 0 are drawn from red to blue, field 4 in red.
    for (int f = 4; f >= 0; --f) {
        cv.SetPen(curve[static_cast<std::size_t>(4 - f)], 2);
        // A month without a value breaks the curve: no line is drawn through it.
        std::vector<Point> pts;
        auto draw = [&] {
            if (pts.size() > 1) cv.Polyline(pts);
            else if (pts.size() == 1) cv.Ellipse(pts[0].x - 2, pts[0].y - 2, pts[0].x + 2, pts[0].y + 2);
            pts.clear();
        };
        for (int m = 1; m <= 12; ++m) {
            const double v = Block(r, m)[static_cast<std::size_t>(f)];
            if (v < 99) pts.push_back({monthX(m), tempY(v)});
            else draw();
        }
        draw();
    }
    // Bars are a 36th of the panel wide, at least 2. Sunshine bars stand left of the month's
    // centre, count bars right, and rain bars are centred.
    const int bar = std::max(2, pw / 36);
    for (int m = 1; m <= 12; ++m) {
        const auto& b = Block(r, m);
        const int x = monthX(m);
        const std::string name = MonthName(m, 0, 3);
        text(x - cv.TextWidth(name) / 2, rrBase + 2, name, ink);
        if (b[7] > 0) {
            const std::string s = Real2Str(b[7], 1, 0);
            text(x - cv.TextWidth(s) / 2, rhRow, s, ColorScale50To90(b[7]));
            // The equivalent temperature uses field 2, the humidity, and a pressure derived from
            // 1013 hPa at the station's elevation. It is shown only when the result exists and is
            // below 999.
            if (b[2] < 99) {
                const double td = DewPointFromRH(Celsius(b[2]), b[7] / 100.0);
                const double p = QnhToQfe(r.Elevation, Hpa(1013.0));
                if (const auto te = EquivalentTemp(Celsius(b[2]), Celsius(td), Hpa(p)); te && *te < 999) {
                    const std::string e = Real2Str(*te, 1, 0);
                    text(x - cv.TextWidth(e) / 2, teqRow, e, TemperatureColor(*te));
                }
            }
        }
        if (b[8] > 0) {
            cv.SetPen(Rgb{200, 150, 0});
            cv.SetBrush(Rgb{255, 220, 0});
            // Sunshine is capped at 24 hours and the count at 30, so each bar stays inside its
            // panel.
            cv.FillRect(x - bar, midTop, x, sunY(std::min(b[8], 24.0)) + 1);
            text(x - bar, midTop + 1, Real2Str(b[8], 1, 1), ink);
        }
        if (b[6] >= 0 && b[6] < 99) {
            cv.SetBrush(Rgb{120, 180, 255});
            cv.FillRect(x, countY(std::min(b[6], 30.0)), x + bar, midBase);
            text(x, midBase - h - 1, Real2Str(b[6], 1, 0), ink);
        }
        if (b[5] > 0 && b[5] < 9999) {
            cv.SetBrush(Rgb{0, 90, 200});
            // A bar that would reach above the panel is cut at the panel's top.
            const int y = std::max(rrTop, rrY(b[5]));
            cv.FillRect(x - bar / 2, y, x + bar / 2 + 1, rrBase);
            text(x - bar, y - h, PrecipText(b[5]), ink);
        }
    }
    cv.SetFont(font);
    RestoreSymbolScale(SymbolScaleKind::General);
}

}  // namespace nv
