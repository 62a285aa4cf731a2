// Builds the sample home directory from public observation data with the
// program's own writers:
//   nubivane_make_demo stations <stations.txt> <out STATIONS.WMO>
//   nubivane_make_demo dcb <sfc_obs.csv> <STATIONS.WMO> <dcb directory>
//   nubivane_make_demo temp <STATIONS.WMO> <data directory> <demo directory>
//   nubivane_make_demo icons <small.ica>   (writes small.icb beside it)
// Output is deterministic: the catalogue header carries the date of the
// station list, not the time of the run.
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/dfiles.h"
#include "archive/stations.h"
#include "foundation/numeric.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "surface/climate.h"

#include "archive/dcbcontents.h"
#include "archive/dcbmaint.h"
#include "archive/fdcbutil.h"
#include "archive/fm35d0.h"
#include "archive/sharedrewrite.h"
#include "foundation/dtime.h"
#include "archive/icons.h"
#include "foundation/termfiles.h"
#include "gif/gifpicture.h"
#include "foundation/shellsettings.h"

namespace {

using namespace nv;

// Strips only spaces at both ends, not tabs. "  AB " gives "AB", and a string of spaces or an
// empty one gives an empty string.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// Takes the columns from..to, counted from 1, and trims them, so Column(line, 40, 45) reads six
// characters starting at index 39. A line shorter than from gives an empty string, and one that
// ends inside the range gives just what is there.
std::string Column(const std::string& line, int from, int to) {  // 1-based, inclusive
    if (static_cast<int>(line.size()) < from) return {};
    return Trim(line.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)));
}

// "51 53N" or "176 39W" to signed degrees; false when unreadable.
bool ParseDegMin(const std::string& text, double& out) {
    // Needs degrees, a blank, minutes and a hemisphere letter. The last character is taken as the
    // letter, and the rest must split at its first blank into two integers. "51 53N" gives 51 +
    // 53/60 = 51.883 and "176 39W" gives -176.65. Any other letter fails, and out is never touched
    // on failure.
    if (text.size() < 3) return false;
    const char hemi = text.back();
    const std::string body = Trim(text.substr(0, text.size() - 1));
    const auto blank = body.find(' ');
    int deg = 0;
    int min = 0;
    if (blank == std::string::npos || !ParseInt(body.substr(0, blank), deg) || !ParseInt(Trim(body.substr(blank)), min))
        return false;
    double v = deg + min / 60.0;
    if (hemi == 'S' || hemi == 'W')
        v = -v;
    else if (hemi != 'N' && hemi != 'E')
        return false;
    out = v;
    return true;
}

// Two-letter codes that a station with country "CA" may carry in place of "CA".
const std::set<std::string> kCanadianProvinces = {"AB", "BC", "MB", "NB", "NL", "NT", "NS", "NU",
                                                  "ON", "PE", "QC", "SK", "YT"};

// Stations without a WMO index get numbers of block 90 with a suffix digit
// 1..9, so that records of them carry the ICAO locator as identifier.
constexpr int kFirstLocalNumber = 900000;

// Reads a fixed-column station list and keeps one record per station. Stations with a WMO index
// are numbered index*10, the rest from kFirstLocalNumber, and the catalogue is written sorted by
// number. Returns 0 on success, and 1 when the input cannot be read, the local numbers would run
// out, or saving fails.
int MakeStations(const std::string& inFile, const std::string& outFile) {
    std::ifstream in(inFile, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", inFile.c_str());
        return 1;
    }
    std::vector<TStationRecord> withIndex;
    std::vector<TStationRecord> withoutIndex;
    std::set<std::string> locators;
    std::set<int> indices;
    int skipped = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only lines exactly 83 characters long, after the CR is removed, are station lines. Lines
        // starting with '!' are dropped.
        if (line.size() != 83 || line[0] == '!') continue;
        // Skips repeated column-heading lines, recognised by "CD" at the start together with the
        // word ICAO.
        if (line.compare(0, 2, "CD") == 0 && line.find("ICAO") != std::string::npos) continue;
        TStationRecord r;
        r.used = 1;
        double lat = 0;
        double lon = 0;
        // A station whose latitude or longitude does not parse is dropped entirely and is not
        // counted as skipped.
        if (!ParseDegMin(Column(line, 40, 45), lat) || !ParseDegMin(Column(line, 48, 54), lon)) continue;
        r.latitude = lat;
        r.longitude = lon;
        int elev = 0;
        // Elevation is set only when it parses; otherwise the record keeps the value its type
        // starts with.
        if (ParseInt(Column(line, 56, 59), elev)) r.elevation = static_cast<std::int16_t>(elev);
        const std::string icao = Column(line, 21, 24);
        const std::string iata = Column(line, 27, 29);
        if (icao.size() == 4) r.locator = icao;
        if (iata.size() == 3) r.iatCode = iata;
        const std::string cd = Column(line, 1, 2);
        const std::string country = Column(line, 82, 83);
        // Canadian stations carry their province, as the catalogue's region texts expect
        r.country = country == "CA" && kCanadianProvinces.count(cd) ? cd : (country.empty() ? "---" : country);
        r.name = Column(line, 4, 19);
        if (r.name.empty()) r.name = "NIL";
        int index = 0;
        const std::string synop = Column(line, 33, 37);
        // A usable index has exactly five characters, parses, and is positive.
        const bool hasIndex = synop.size() == 5 && ParseInt(synop, index) && index > 0;
        // A station listed twice (same locator, or same index without locator) is kept once
        if (r.locator != "----" && !locators.insert(r.locator).second) {
            ++skipped;
            continue;
        }
        // For records with the "----" locator, a repeated index is the only duplicate test. A
        // record with its own locator and an index that is already taken still goes on to
        // withoutIndex below.
        if (hasIndex && indices.count(index) && r.locator == "----") {
            ++skipped;
            continue;
        }
        // insert fails when another station already holds the index, so the second station falls
        // to local numbering instead of sharing a number. Index 72357 becomes number 723570, whose
        // last digit is 0.
        if (hasIndex && indices.insert(index).second) {
            r.number = index * 10;
            withIndex.push_back(r);
        } else {
            withoutIndex.push_back(r);  // no index, or its index belongs to another station
        }
    }
    // Numbered in locator order so that the numbers follow the set of stations, not the list order
    std::stable_sort(withoutIndex.begin(), withoutIndex.end(), [](const TStationRecord& a, const TStationRecord& b) {
        if (a.locator != b.locator) return a.locator < b.locator;
        return a.iatCode < b.iatCode;
    });
    if (withoutIndex.size() > 9000) {
        std::fprintf(stderr, "too many stations without index\n");
        return 1;
    }
    TStationCatalogue catalogue;
    for (std::size_t i = 0; i < withoutIndex.size(); ++i) {
        // Nine numbers are used out of every ten. i = 0..8 give 900001..900009 and i = 9 gives
        // 900011. The last digit is never 0, which keeps local numbers apart from index*10
        // numbers; MakeTemp relies on this.
        withoutIndex[i].number = kFirstLocalNumber + static_cast<int>(i / 9) * 10 + static_cast<int>(i % 9) + 1;
    }
    catalogue.records = withIndex;
    catalogue.records.insert(catalogue.records.end(), withoutIndex.begin(), withoutIndex.end());
    // The numbers in both sets are distinct, so sorting by number alone gives one fixed order.
    std::sort(catalogue.records.begin(), catalogue.records.end(),
              [](const TStationRecord& a, const TStationRecord& b) { return a.number < b.number; });

    // The header is stamped with the date of the station list
    platform::FixedClock clock(QDateTime(QDate(2019, 1, 2), QTime(0, 0), Qt::UTC));
    // The fixed clock is installed only around the save and removed right after, so the stack
    // object is not left installed once the function returns.
    platform::SetCurrentClock(&clock);
    // The output directory is created first, since the absolute path given to the writer may not
    // exist yet.
    QDir().mkpath(QFileInfo(QString::fromStdString(outFile)).absolutePath());
    const bool ok = SaveStationList(catalogue, QFileInfo(QString::fromStdString(outFile)).absoluteFilePath().toStdString());
    platform::SetCurrentClock(nullptr);
    std::printf("%zu stations with WMO index, %zu without, %d duplicates skipped\n", withIndex.size(),
                withoutIndex.size(), skipped);
    return ok ? 0 : 1;
}

// Splits at every comma without any quote handling. "a,,b" gives three fields with an empty middle
// one, and an empty line gives one empty field.
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

bool Num(const std::string& text, double& out) {
    const std::string t = Trim(text);
    // A field counts only when it is non-blank, parses and is finite. Callers keep their default
    // value otherwise.
    return !t.empty() && ParseDouble(t, out) && std::isfinite(out);
}

// Scales to tenths and rounds half to even before narrowing: 22.25 gives 222.5, which becomes 222.
std::int16_t Tenths(double v) { return static_cast<std::int16_t>(RoundHalfEven(v * 10.0)); }

// 32 °F gives 0 °C and 212 °F gives 100 °C.
double FahrenheitToCelsius(double f) { return (f - 32.0) * 5.0 / 9.0; }

constexpr double kKmPerStatuteMile = 1.609344;
constexpr double kHpaPerInchHg = 33.8639;
constexpr double kMmPerInch = 25.4;

// Cloud amount in eighths of the sky for a METAR cover code; -1 for none.
int CoverEighths(const std::string& code) {
    // The code is looked up after trimming. CLR, SKC and unknown codes give -1, and the caller
    // handles CLR and SKC itself.
    static const std::map<std::string, int> table = {{"FEW", 2}, {"SCT", 4}, {"BKN", 6}, {"OVC", 8}, {"VV", 9}};
    const auto it = table.find(Trim(code));
    return it == table.end() ? -1 : it->second;
}

// The catalogue station of a report identifier: 4 letters by locator, 3 by
// IATA code; of several candidates the one nearest to the report position.
const TStationRecord* MatchStation(TStationCatalogue& cat, const std::multimap<std::string, int>& byIata,
                                   const std::string& id, double lat, double lon) {
    // Holds candidate record indices into the catalogue. A locator gives at most one, while an
    // IATA code may give several.
    std::vector<int> candidates;
    if (id.size() == 4) {
        // lastFound is reset first, so a value left by an earlier lookup is not taken as a hit
        // when FindStation finds nothing.
        cat.lastFound = 0;
        FindStation(cat, id);
        if (cat.lastFound > 0) candidates.push_back(cat.lastFound);
    } else if (id.size() == 3) {
        auto range = byIata.equal_range(id);
        for (auto it = range.first; it != range.second; ++it) candidates.push_back(it->second);
    }
    const TStationRecord* best = nullptr;
    double bestD = 1e9;
    for (int i : candidates) {
        const auto& r = cat.Record(i);
        double dlon = std::fabs(r.longitude - lon);
        // The longitude difference is folded across the date line: 179 and -179 differ by 358,
        // which is taken as 2.
        if (dlon > 180) dlon = 360 - dlon;
        // Distance is measured in degrees, with the longitude gap shortened by the cosine of the
        // report's latitude. At latitude 60 a longitude gap of 1.5 counts as 0.75.
        const double d = std::hypot(r.latitude - lat, dlon * std::cos(lat * 3.14159 / 180.0));
        if (d < bestD) {
            bestD = d;
            best = &r;
        }
    }
    // Identifiers of other lengths, no candidates, or candidates all one degree or more away give
    // nullptr, which the caller counts as unmatched.
    return bestD < 1.0 ? best : nullptr;  // within about 60 nautical miles
}

// Reads the surface observation CSV and matches each row to a catalogue station. Each match
// becomes a TObs, grouped by its assigned hourly term, and one .dcb file is written per term under
// outDir. Returns 1 at the first failure, leaving files already written in place.
int MakeDcb(const std::string& csvFile, const std::string& catalogueFile, const std::string& outDir) {
    TStationCatalogue cat;
    if (!LoadStationList(cat, QFileInfo(QString::fromStdString(catalogueFile)).absoluteFilePath().toStdString())) {
        std::fprintf(stderr, "cannot read catalogue %s\n", catalogueFile.c_str());
        return 1;
    }
    std::multimap<std::string, int> byIata;
    // Record indices run from 1 to Count. The code "---" marks a record without an IATA code, and
    // such records stay out of the index.
    for (int i = 1; i <= cat.Count(); ++i)
        if (cat.Record(i).iatCode != "---") byIata.emplace(cat.Record(i).iatCode, i);

    std::ifstream in(csvFile, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", csvFile.c_str());
        return 1;
    }
    std::string line;
    std::getline(in, line);  // header
    std::set<std::string> seenRows;
    // term (minutes since 1993-03-12 00:00) -> observations in file order
    std::map<long long, std::vector<TObs>> terms;
    std::map<std::string, int> unmatched;
    int duplicates = 0;
    const QDate dayZero(1899, 12, 30);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // Only byte-identical rows count as duplicates; rows that differ in any field are both
        // kept.
        if (!seenRows.insert(line).second) {
            ++duplicates;  // an exact copy of an earlier row
            continue;
        }
        const auto f = SplitCsv(line);
        // Rows with fewer than 29 fields are skipped without being counted.
        if (f.size() < 29) continue;
        const QDateTime valid = QDateTime::fromString(QString::fromStdString(f[1]), "yyyy-MM-dd HH:mm:ss");
        if (!valid.isValid()) continue;
        double lat = 0;
        double lon = 0;
        // An unreadable position field leaves 0 in lat or lon, and the station match is done
        // against that value.
        Num(f[3], lat);
        Num(f[2], lon);
        const TStationRecord* st = MatchStation(cat, byIata, f[0], lat, lon);
        if (!st) {
            ++unmatched[f[0]];
            continue;
        }
        TObs obs;
        TObsClear(obs);
        obs.decodeTime = 0.0;
        const int minutes = valid.time().hour() * 60 + valid.time().minute();
        // dateTime is whole days since dayZero plus the fraction of the day, so 18:30 adds
        // 1110/1440 = 0.7708. Seconds are ignored.
        obs.dateTime = dayZero.daysTo(valid.date()) + minutes / 1440.0;
        obs.station.number = st->number;
        obs.station.secondaryNumber = st->secondaryNumber;
        obs.station.locator = st->locator;
        obs.station.latitude = st->latitude;
        obs.station.longitude = st->longitude;
        obs.station.height = st->height;
        obs.station.elevation = st->elevation;
        obs.station.name = st->name;
        obs.station.flags = st->flags;
        // reports on the hour are METAR, the others specials
        obs.kindDigit = valid.time().minute() == 0 ? 4 : 6;
        obs.unitLetter = 'K';
        double v = 0;
        if (Num(f[8], v)) obs.windSpeed = static_cast<std::int16_t>(RoundHalfEven(v));
        // Direction is stored in tens of degrees, rounded half to even: 275 gives 28 and 265 gives
        // 26.
        if (Num(f[7], v)) obs.windDirection = static_cast<std::int16_t>(RoundHalfEven(v / 10.0));
        if (Num(f[13], v)) obs.furtherSpeeds[2] = static_cast<std::int16_t>(RoundHalfEven(v));  // gust
        if (Num(f[4], v)) obs.temperatures[0] = Tenths(FahrenheitToCelsius(v));
        if (Num(f[5], v)) obs.temperatures[1] = Tenths(FahrenheitToCelsius(v));
        if (Num(f[11], v)) obs.pressures[1] = v;                   // sea-level pressure
        // An inch-of-mercury value is converted to hPa: 30.00 gives 1015.92.
        if (Num(f[10], v)) obs.pressures[2] = v * kHpaPerInchHg;   // altimeter setting in its place
        // 0.10 inch gives 2.54 mm, stored as 25 tenths.
        if (Num(f[9], v)) obs.group12Words[1] = Tenths(v * kMmPerInch);  // last hour, tenths of mm
        // Statute miles become kilometres: 10 gives 16.09.
        if (Num(f[12], v)) obs.cloud.visibility = v * kKmPerStatuteMile;
        int ww = 0;
        // A weather code that is unreadable or outside 0..99 leaves weatherWord unset.
        if (ParseInt(Trim(f[26]), ww) && ww >= 0 && ww <= 99) obs.cloud.weatherWord = static_cast<std::int16_t>(ww);
        obs.cloud.weatherText = Trim(f[22]);
        obs.cloud.metarKind = true;
        // layers: cover and base (hundreds of feet); the record writer combines the covers
        int n = 0;
        bool clear = false;
        // Cover codes sit in fields 14..17 and their bases in 18..21. n advances only for
        // recognised covers, so layers are packed from index 0 without gaps. "", "SCT", "BKN", ""
        // gives two layers.
        for (int k = 0; k < 4; ++k) {
            const std::string code = Trim(f[14 + static_cast<std::size_t>(k)]);
            if (code == "CLR" || code == "SKC") clear = true;
            const int eighths = CoverEighths(code);
            if (eighths < 0) continue;
            TCloudLayer& l = obs.cloud.layers[static_cast<std::size_t>(n)];
            l.amount = static_cast<std::uint8_t>(eighths);
            // Bases given in feet are kept in hundreds of feet, so 2500 gives 25. A missing base
            // leaves the layer height unchanged.
            if (Num(f[18 + static_cast<std::size_t>(k)], v)) l.height = static_cast<std::int16_t>(RoundHalfEven(v / 100.0));
            ++n;
        }
        obs.cloud.layerCount = static_cast<std::uint8_t>(n);
        // The first recognised layer supplies the base value. With no layers at all, a reported
        // CLR or SKC sets code 100.
        if (n > 0) obs.cloud.baseValue = obs.cloud.layers[0].height;
        else if (clear) obs.cloud.code = 100;
        // The term whose file the report goes into: the slot the program assigns it to
        const double term = GetAssignedDate(obs.dateTime, 1.0 / 24.0);
        // The key is the term in whole minutes, so the map runs through the terms in time order,
        // and the reports of one term keep their file order.
        terms[RoundHalfEven64(term * 1440.0)].push_back(obs);
    }

    FileLockAge = 0;
    int files = 0;
    int records = 0;
    for (const auto& [termMinutes, list] : terms) {
        // The minute key is turned back into a UTC time counted from dayZero. That time names the
        // file as yyyy/MM/dd/yyyyMMddHH.dcb below outDir.
        const QDateTime t = QDateTime(dayZero, QTime(0, 0), Qt::UTC).addSecs(termMinutes * 60);
        const QString rel = t.toString("yyyy/MM/dd/yyyyMMddHH") + ".dcb";
        const QString path = QDir(QString::fromStdString(outDir)).absoluteFilePath(rel);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Any earlier file for the term is removed, so the new one holds only the records of this
        // run.
        QFile::remove(path);
        TOBSbuffer h;
        if (!DcbOpenWrite(h, path.toStdString(), false)) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.toLocal8Bit().constData(), h.lastError.c_str());
            return 1;
        }
        for (const TObs& obs : list) {
            if (!DcbEncodeObs(h, obs)) {
                std::fprintf(stderr, "record of %s not written\n", obs.station.locator.c_str());
                return 1;
            }
            ++records;
        }
        // The file is closed before the duplicate removal, which works on the file by its path.
        DcbClose(h);
        // Our own fresh file: the remover need not wait for a decoder to finish it.
        NoteOwnRewrite(path.toStdString());
        // Stored cleaned and flagged, so that reading the demo never rewrites it.
        if (!DcbRemoveDuplicates(path.toStdString())) {
            std::fprintf(stderr, "duplicates of %s not removed\n", path.toLocal8Bit().constData());
            return 1;
        }
        ++files;
    }
    std::printf("%d files, %d records, %d duplicate rows skipped\n", files, records, duplicates);
    // Unmatched identifiers are listed in sorted order, one line each with their report count.
    for (const auto& [id, count] : unmatched) std::printf("not in the catalogue: %s (%d reports)\n", id.c_str(), count);
    return 0;
}

// ---- TEMP files ------------------------------------------------------------------------

// A level field of the Wyoming table or the CSV; false when empty.
bool Field(const std::string& text, double& v) {
    // Unlike Num, a parsed value is not checked for being finite.
    const std::string t = Trim(text);
    return !t.empty() && ParseDouble(t, v);
}

// Writes all soundings to one file in the given order. The directory is created first and any
// existing file is truncated.
bool WriteTempFile(const std::string& path, const std::vector<TTempData>& soundings) {
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const TTempData& s : soundings) TempFileWrite(out, s);
    out.close();
    // The stream state is checked only after close, so a failed open and any failed write both
    // show up here as one error.
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

std::string TempPath(const std::string& demo, int y, int m, int d) {
    char name[64];
    // y 7, m 2, d 3 give "/tlp/0007/02/03/0007020300.tlp", and the file name always ends in hour
    // 00.
    std::snprintf(name, sizeof name, "/tlp/%04d/%02d/%02d/%04d%02d%02d00.tlp", y, m, d, y, m, d);
    return demo + name;
}

// Builds a sounding header for a catalogue station. The identifier is the number without its last
// digit, written as five digits with leading zeros, so 723570 gives "72357". Header and position
// times are set to the same value.
TTempData NewSounding(const TStationRecord& st, double when, double lat, double lon, double elev,
                      const std::string& remark) {
    TTempData t;
    char id[16];
    std::snprintf(id, sizeof id, "%05d", st.number / 10);
    t.ident = id;
    t.numericId = true;
    t.station = st;
    t.name = st.name;
    t.remark = remark;
    t.headerTime = t.positionTime = when;
    t.lat = lat;
    t.lon = lon;
    t.elevation = elev;
    return t;
}

// University of Wyoming text soundings of Norman (72357) and the 500 and 300 hPa
// reports of upa_obs.csv; the sources give no year (soundings) or hour, so
// they are filed in 1993 at 00 UTC and say so in a REM line.
int MakeTemp(const std::string& catalogueFile, const std::string& dataDir, const std::string& demoDir) {
    // Loads the global catalogue, so the FindStation calls below search this list.
    TStationCatalogue& cat = StationCatalogue();
    if (!LoadStationList(cat, QFileInfo(QString::fromStdString(catalogueFile)).absoluteFilePath().toStdString())) {
        std::fprintf(stderr, "cannot read %s\n", catalogueFile.c_str());
        return 1;
    }
    // 723570 is index 72357 stored as index*10, the way MakeStations numbers it.
    const TStationRecord* oun = FindStationByNumber(cat, 723570);
    if (!oun) {
        std::fprintf(stderr, "72357 is not in the catalogue\n");
        return 1;
    }
    struct Source {
        const char* file;
        int month, day;
    };
    for (const Source& src : {Source{"may4_sounding.txt", 5, 4}, Source{"jan20_sounding.txt", 1, 20}}) {
        const std::string path = dataDir + "/soundings/" + src.file;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        // Both text soundings get the same fixed year; only month and day come from the source
        // table above.
        const double when = EncodeDate(1993, src.month, src.day);
        TTempData t = NewSounding(*oun, when, oun->latitude, oun->longitude, 345,
                                  std::string("University of Wyoming sounding via MetPy ") + src.file +
                                      ": day and month from the file name, year and hour not given by the source");
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // The first four lines of each file are skipped, as are dashed lines and blank lines.
            if (++n <= 4 || line.compare(0, 3, "---") == 0 || Trim(line).empty()) continue;
            // Padding to 77 characters lets substr read every field even on short lines. Fields
            // are 7 characters wide, field i starts at i*7, and only the first eight are read.
            line.resize(77, ' ');
            double c[8];
            bool have[8];
            for (int i = 0; i < 8; ++i) have[i] = Field(line.substr(static_cast<std::size_t>(i * 7), 7), c[i]);
            // A row with nothing in its first field gives no level and is dropped.
            if (!have[0]) continue;
            // Temperature levels need fields 1 and 2, and wind levels need fields 6 and 7, so a
            // row may give one, both or neither. The slots follow the CSV levels below: pressure,
            // height, temperature, dew point; or pressure, missing, direction, speed.
            if (have[1] && have[2]) t.temps.nodes.push_back({c[0], c[1], c[2], have[3] ? c[3] : kTempLevelMissing});
            if (have[6] && have[7]) t.winds.nodes.push_back({c[0], kTempLevelMissing, c[6], c[7]});
        }
        if (!WriteTempFile(TempPath(demoDir, 1993, src.month, src.day), {t})) return 1;
    }

    const std::string csvPath = dataDir + "/upa_obs.csv";
    std::ifstream csv(csvPath, std::ios::binary);
    if (!csv) {
        std::fprintf(stderr, "cannot read %s\n", csvPath.c_str());
        return 1;
    }
    struct Station {
        std::vector<TTempLevel> temps, winds;
        double lat = 0, lon = 0;
        bool hasLat = false, hasLon = false;
        std::string date;
    };
    // Levels are gathered per identifier across rows, and the map keeps the output ordered by
    // identifier.
    std::map<std::string, Station> stations;  // sorted by identifier
    std::string line;
    std::getline(csv, line);  // column names
    while (std::getline(csv, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto f = SplitCsv(line);
        if (f.size() < 12) continue;
        // Position and date come from a station's first row only; later rows only add levels.
        const bool first = !stations.count(f[6]);
        Station& s = stations[f[6]];
        if (first) {
            s.hasLat = Field(f[10], s.lat);
            s.hasLon = Field(f[11], s.lon);
            s.date = f[7];
        }
        double p, z, temp, td, d, v;
        // Each of the two pushes tests the pressure field on its own, so a row can add a
        // temperature level, a wind level, or both.
        if (Field(f[0], p) && Field(f[1], z) && Field(f[2], temp))
            s.temps.push_back({p, z, temp, Field(f[3], td) ? td : kTempLevelMissing});
        if (Field(f[0], p) && Field(f[4], d) && Field(f[5], v)) s.winds.push_back({p, kTempLevelMissing, d, v});
    }
    std::vector<TTempData> out;
    std::string skipped;
    int written = 0;
    for (const auto& [sid, s] : stations) {
        // K-prefixed identifiers outside the contiguous states are the FAA code behind the K
        TStationRecord st = FindStation(cat, sid);
        const TStationRecord* found = st.used ? &st : nullptr;
        // Fallback for identifiers such as "KXYZ": the catalogue is searched for IATA code "XYZ",
        // and the first match is taken.
        if (!found && sid.size() > 1 && sid[0] == 'K') {
            for (const TStationRecord& r : cat.records)
                if (r.iatCode == sid.substr(1)) {
                    found = &r;
                    break;
                }
        }
        // Stations with a local number, whose last digit is not 0, are skipped, since NewSounding
        // derives the five-digit identifier from number/10.
        if (!found || found->number % 10 != 0) {
            skipped += " " + sid;
            continue;
        }
        int y = 0, m = 0, d = 0;
        // The date is read as YYYY-MM-DD, with year, month and day taken at offsets 0, 5 and 8.
        if (s.date.size() < 10 || !ParseInt(s.date.substr(0, 4), y) || !ParseInt(s.date.substr(5, 2), m) ||
            !ParseInt(s.date.substr(8, 2), d)) {
            skipped += " " + sid;
            continue;
        }
        // The CSV position is used when present, otherwise the catalogue's. An elevation of 9999
        // is written as 0.
        TTempData t = NewSounding(*found, EncodeDate(y, m, d), s.hasLat ? s.lat : found->latitude,
                                  s.hasLon ? s.lon : found->longitude, found->elevation == 9999 ? 0 : found->elevation,
                                  "MetPy upa_obs.csv " + sid + " " + s.date + ": date only, filed at 00 UTC");
        t.temps.nodes = s.temps;
        t.winds.nodes = s.winds;
        out.push_back(std::move(t));
        ++written;
    }
    // All CSV soundings go into one file for a fixed day, whatever their own dates are.
    if (!WriteTempFile(TempPath(demoDir, 1993, 3, 14), out)) return 1;
    std::printf("upper-air stations written: %d, skipped (no WMO station found):%s\n", written, skipped.c_str());
    return 0;
}

// The two pictures of the documentation pages: the top link and the rule
// under a page heading.
int MakeDocPictures(const std::string& dir) {
    // Draws a navy triangle widening downward on a white 16x16 image. Row 3 fills x 7..8 (|x-7.5|
    // <= 0.6) and row 12 fills x 2..13 (<= 6.0).
    QImage top(16, 16, QImage::Format_RGB32);
    top.fill(QColor(0xff, 0xff, 0xff));
    for (int y = 3; y < 13; ++y)
        for (int x = 0; x < 16; ++x)
            if (std::abs(x - 7.5) <= (y - 2) * 0.6) top.setPixelColor(x, y, QColor(0x00, 0x00, 0x80));
    // Makes a 547x15 white strip with a navy band three pixels high, in rows 6..8.
    QImage stroke(547, 15, QImage::Format_RGB32);
    stroke.fill(QColor(0xff, 0xff, 0xff));
    for (int y = 6; y < 9; ++y)
        for (int x = 0; x < 547; ++x) stroke.setPixelColor(x, y, QColor(0x00, 0x00, 0x80));
    QDir().mkpath(QString::fromStdString(dir));
    // The GIF writer reports failure by exception. The first failure returns 1, so top.gif may
    // then exist without stroke.gif.
    try {
        nv::gif::SaveImageAsGif(top, dir + "/top.gif");
        nv::gif::SaveImageAsGif(stroke, dir + "/stroke.gif");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

// Converts the generated ASCII icon set into its record file with the program's own converter.
int MakeIcons(const std::string& icaFile) {
    // The ICA file is converted first. The resulting .icb must then load, which checks that the
    // conversion produced a readable table.
    if (!IconFileLoadICA(QFileInfo(QString::fromStdString(icaFile)).absoluteFilePath().toStdString())) {
        std::fprintf(stderr, "cannot convert %s\n", icaFile.c_str());
        return 1;
    }
    TIconTable table;
    // The .icb sits beside the input with the extension replaced, so /x/small.ica gives
    // /x/small.icb. completeBaseName keeps inner dots, so a.b.ica gives a.b.icb.
    const std::string icb = QFileInfo(QString::fromStdString(icaFile)).absolutePath().toStdString() + "/" +
                            QFileInfo(QString::fromStdString(icaFile)).completeBaseName().toStdString() + ".icb";
    if (!IconTableLoad(table, icb)) {
        std::fprintf(stderr, "%s does not load\n", icb.c_str());
        return 1;
    }
    return 0;
}

// Imports the climate texts beside clb with the program's own import.
int MakeClimate(const std::string& clb) {
    // The setting holds an absolute path before the import runs. The result is judged only by
    // whether the climate file exists afterwards.
    nv::Settings().CLB_file = QFileInfo(QString::fromStdString(clb)).absoluteFilePath().toStdString();
    nv::ImportClimateData(nv::ClimateData());
    return nv::ClimateFileExists() ? 0 : 1;
}

int main(int argc, char** argv) {
    // The Qt application object is created before any of the commands do Qt file or date work.
    QCoreApplication app(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Each command is chosen by its name and its exact argument count; anything else prints the
    // usage text.
    if (args.size() == 3 && args[0] == "stations") return MakeStations(args[1], args[2]);
    if (args.size() == 4 && args[0] == "dcb") return MakeDcb(args[1], args[2], args[3]);
    if (args.size() == 4 && args[0] == "temp") return MakeTemp(args[1], args[2], args[3]);
    if (args.size() == 2 && args[0] == "icons") return MakeIcons(args[1]);
    if (args.size() == 2 && args[0] == "docpictures") return MakeDocPictures(args[1]);
    if (args.size() == 2 && args[0] == "climate") return MakeClimate(args[1]);
    std::fprintf(stderr,
                 "usage: nubivane_make_demo stations STATIONS.TXT OUT.WMO\n"
                 "       nubivane_make_demo dcb SFC_OBS.CSV STATIONS.WMO DCB_DIR\n"
                 "       nubivane_make_demo temp STATIONS.WMO DATA_DIR DEMO_DIR\n"
                 "       nubivane_make_demo icons SMALL.ICA\n"
                 "       nubivane_make_demo docpictures IMAGES_DIR\n"
                 "       nubivane_make_demo climate CLI/KLIMA.CLB\n");
    // Bad usage exits with 2, which keeps it apart from the 1 that commands return on failure.
    return 2;
}
