/*
 * Builds the ship voyage report of a DCB file. It sorts the file, asks for a voyage name, then
 * reads every record once and appends lines to three in-memory report files: the listing, the wave
 * table and the pressure table. For each report it adds one count to each of seven statistics
 * blocks, using the class functions (0-based, last class NIL), and adds the report's values to a
 * weather-course list for the diagrams. The files replace their targets only after all lines and
 * statistics are built; then the listing is loaded into the display form.
 */
#include "surface/voyage.h"

#include <array>
#include <cmath>
#include <memory>

#include <unistd.h>

#include "archive/cloudtexts.h"
#include "archive/dcbcontents.h"
#include "archive/dcbmaint.h"
#include "archive/wettertext.h"
#include "foundation/dfiles.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/dtimezone.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "platform/cp1252.h"
#include "platform/filecache.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "surface/obsdiagram.h"
#include "surface/synopmap.h"
#include "surface/synopstr.h"

namespace nv {

namespace {

// Values at or above this, and in Tenths also at or below its negative, count as missing and are
// printed as slashes.
constexpr int kMiss = 9999;

// One statistics block: its header line, the column width, and one counter per class, NIL
// included, so the vector size must match the header's columns.
struct Block {
    std::string header;
    int width;
    std::vector<int> counts;
};

// A missing-value field of the given width, so missing columns keep the places of present ones.
std::string Slashes(int width, const std::string& mark = "/") { return PadLeftChar(mark, ' ', width); }

// A value in tenths printed with one decimal, e.g. 123 gives 12.3 in the given width; ±9999 and
// beyond give slashes of that width.
std::string Tenths(int v, int width) { return v >= kMiss || v <= -kMiss ? Slashes(width) : Real2Str(v / 10.0, width, 1); }

// The ice code of a ship report: the first further byte of the marine part.
char IceCode(const TOBSbuffer& h) {
    // Only marine reports carry an ice code; every other report gets '/'.
    if (!h.marine) return '/';
    const int pos = DcbFieldPos(h, h.groupMap[16]);  // map entry of group 15
    // A negative position means the group is not in the record.
    if (pos < 0) return '/';
    // The byte at offset 11 of that group; only 0..9 become a digit, any other value gives '/'.
    const int v = DcbGetByte(h, pos + 11);
    return v >= 0 && v <= 9 ? static_cast<char>('0' + v) : '/';
}

// Writes lines to a temporary file that replaces the target only when the whole report is done.
class ReportFile {
public:
    explicit ReportFile(const std::string& path) : path_(path) {}
    // The folder takes the file.
    bool Open() const {
        // Only checks that the target's folder is writable, "." when the path has no slash;
        // nothing is created here, the text collects in memory until Commit.
        const std::size_t slash = path_.find_last_of('/');
        return ::access(slash == std::string::npos ? "." : path_.substr(0, slash + 1).c_str(), W_OK) == 0;
    }
    // Each line ends in CR LF.
    void Line(const std::string& s) { text_ += s + "\r\n"; }
    void Lines(const std::vector<std::string>& ls) {
        for (const std::string& l : ls) Line(l);
    }
    // The whole text goes out in one SaveFileAtomically call; until then an existing target stays
    // as it was.
    bool Commit() const { return platform::SaveFileAtomically(path_, text_); }

private:
    std::string path_;
    std::string text_;
};

}  // namespace

std::vector<std::string> VoyageHeader() {
    return {"", GetLangText(7453)};
}

// Example: counts {2, 3, 5} give total 10, NIL 5, 5 with a value; per cent 40.0 and 60.0 of the 5,
// the NIL column 50.0 of all 10, running per cent 40.0, 100.0, 150.0.
std::vector<std::string> VoyageStatisticsBlock(const std::string& header, const std::vector<int>& counts, int width) {
    std::vector<std::string> out{header};
    const int n = static_cast<int>(counts.size());
    int total = 0;
    for (int c : counts) total += c;
    // The last class is NIL; empty counts give NIL 0 and only the header and trailing lines.
    const int nil = n > 0 ? counts.back() : 0;
    const int withValue = total - nil;
    std::string abs, sum, pct, pctSum;
    int running = 0;
    double runningPct = 0;
    for (int i = 0; i < n; ++i) {
        const int c = counts[static_cast<std::size_t>(i)];
        running += c;
        abs += Int2Str(c, width);
        sum += Int2Str(running, width);
        const int base = i == n - 1 ? total : withValue;
        // A zero base gives 0.0 per cent instead of a division by zero.
        const double p = base > 0 ? 100.0 * c / base : 0.0;
        runningPct += p;
        pct += Real2Str(p, width, 1);
        pctSum += Real2Str(runningPct, width, 1);
    }
    out.push_back(abs + " ABS");
    out.push_back(sum + " SUM");
    out.push_back(pct + " %");
    out.push_back(pctSum + " SUM");
    out.push_back("");
    out.push_back("");
    return out;
}

// Each digit code indexes a table, e.g. '0','0' gives "Station ", '2','3' gives "E  13kt "; any
// non-digit gives "? " or "  ?kt ".
std::string ShipCourseSpeedText(char courseCode, char speedCode) {
    static const char* const kCourse[] = {"St", "NE", "E ", "SE", "S ", "SW", "W ", "NW", "N ", "? "};
    static const char* const kSpeed[] = {"ation ", "  3kt ", "  8kt ", " 13kt ", " 18kt ",
                                         " 23kt ", " 28kt ", " 33kt ", " 38kt ", ">40kt "};
    std::string s = courseCode >= '0' && courseCode <= '9' ? kCourse[courseCode - '0'] : "? ";
    s += speedCode >= '0' && speedCode <= '9' ? kSpeed[speedCode - '0'] : "  ?kt ";
    return s;
}

// Class 0 is N (0..20 and 340..360), 1..7 the sectors NE..NW, 8 VRB for 990, 9 NIL for anything
// else, e.g. 9999 or 25, which lies between two sectors.
int WindDirectionClass(int d) {
    // 990 is a variable wind, 9999 a missing one
    if (d == 990) return 8;
    if ((d >= 0 && d <= 20) || (d >= 340 && d <= 360)) return 0;
    static const int kFrom[] = {30, 70, 120, 160, 210, 250, 300}, kTo[] = {60, 110, 150, 200, 240, 290, 330};
    for (int i = 0; i < 7; ++i)
        if (d >= kFrom[i] && d <= kTo[i]) return i + 1;
    return 9;
}

int BeaufortClass(int k) {
    // Upper bounds in knots of forces 0..12; the first bound not below k gives the force, e.g. 16
    // kt exceeds 15 but not 21, so force 5; negative or above 120 gives 13 (NIL).
    static const int kUpper[] = {0, 3, 6, 10, 15, 21, 27, 33, 40, 47, 55, 63, 120};
    if (k < 0) return 13;
    for (int i = 0; i < 13; ++i)
        if (k <= kUpper[i]) return i;
    return 13;
}

int SeaHeightClass(int wave, int swell) {
    // A height counts only within 0..9998 tenths of a metre; with neither present the class is
    // NIL.
    const bool w = wave >= 0 && wave < kMiss, s = swell >= 0 && swell < kMiss;
    if (!w && !s) return 13;
    // With both present the combined height is the root of the sum of squares in metres, e.g. wave
    // 30 and swell 40 tenths give 5.0 m; otherwise the one present.
    const double h = w && s ? std::sqrt(double(wave) * wave + double(swell) * swell) / 10.0 : (w ? wave : swell) / 10.0;
    const int r = RoundHalfEven(h - 0.1, 999);
    // Rounded values up to 11 are the class, negatives clamped to 0; 12..30 share class 12, larger
    // ones are NIL.
    if (r <= 11) return std::max(r, 0);
    if (r <= 30) return 12;
    return 13;
}

// The first matching test wins, in the header's order FG, DZ, RA, FZ, SG, SN, SH, TS; e.g. ww 45
// gives 0, ww 95 gives 7, and unlisted codes such as 0..12 or 30..35 give 8 (NIL).
int SignificantWeatherClass(int ww) {
    auto in = [ww](int a, int b) { return ww >= a && ww <= b; };
    if (ww == 28 || in(40, 49)) return 0;
    if (ww == 20 || in(50, 55) || ww == 58 || ww == 59) return 1;
    if (in(14, 16) || ww == 21 || in(60, 65) || ww == 68) return 2;
    if (ww == 24 || ww == 56 || ww == 57 || ww == 66 || ww == 67) return 3;
    if (in(76, 79)) return 4;
    if (in(22, 23) || in(36, 39) || in(69, 75)) return 5;
    if (in(25, 27) || in(80, 90)) return 6;
    if (ww == 13 || ww == 17 || ww == 29 || in(91, 99)) return 7;
    return 8;
}

int VisibilityClass(double km) {
    if (!std::isfinite(km) || km < 0) return 7;  // outside every class counts as NIL
    // Whole kilometres decide, e.g. 2.9 km becomes 2 and class 2; 80.9 becomes 80 and class 6, 81
    // and above NIL.
    const double t = std::trunc(km);
    if (t == 0) return 0;
    if (t == 1) return 1;
    if (t <= 3) return 2;
    if (t <= 7) return 3;
    if (t <= 10) return 4;
    if (t <= 20) return 5;
    if (t <= 80) return 6;
    return 7;
}

int CeilingClass(int c) {
    // These markers are tested before the sign, so they count as CLR whatever their value.
    if (c == kCeilingClear || c == kCeilingNoSig || c == kCeilingNone) return 6;
    if (c < 0) return 7;
    // Ceiling in hundreds of feet: 0 is FOG, up to 5, 10, 20, 50, 100 the next classes, above 100
    // NIL.
    if (c == 0) return 0;
    if (c <= 5) return 1;
    if (c <= 10) return 2;
    if (c <= 20) return 3;
    if (c <= 50) return 4;
    if (c <= 100) return 5;
    return 7;
}

// Octas 0..9 are their own class; anything else is 10 (NIL).
int CoverClass(int n) { return n >= 0 && n <= 9 ? n : 10; }

// Builds one listing line of fixed-width columns from the record the handle has read last.
std::string VoyageListingLine(TOBSbuffer& h, const TWetterTextList& texts) {
    const double t = h.dateTime;
    int y = 0, mo = 0, d = 0, hh = 0, mi = 0, s = 0, ms = 0;
    DecodeDateTime(t, y, mo, d, hh, mi, s, ms);
    std::string line = PadRightBlank(DayName(0, 2, t), 3) + Int2StrPad(d, '0', 2) + "." +
                       Int2StrPad(mo, '0', 2) + "." + Int2StrPad(y % 100, '0', 2) + " " +
                       Int2StrPad(hh, '0', 2) + " ";
    const double lat = DcbGetLatitude(h), lon = DcbGetLongitude(h);
    // Latitude and longitude printed unsigned with N/S and E/W taken from the sign.
    line += Real2Str(std::fabs(lat), 5, 1) + (lat < 0 ? "S" : "N") + Real2Str(std::fabs(lon), 6, 1) +
            (lon < 0 ? "W" : "E") + " ";
    const int dir = DcbGetWindDirection(h);
    const int speed = DcbGetWindSpeed(h);
    // The wind speed is in tenths of m/s and converted to knots only when valid.
    const int kt = speed >= 0 && speed < kMiss ? Mps10ToKt(speed) : kMiss;
    line += dir >= 0 && dir < kMiss ? Int2StrPad(dir, '0', 3) : "///";
    line += kt < kMiss ? Int2StrPad(kt, '0', 2) : "//";
    // the statistics' classes, so that the column and the counts agree
    const int bft = kt < kMiss ? BeaufortClass(kt) : 13;
    // Forces 0..12 are printed; NIL (13) prints slashes of the same width.
    line += bft <= 12 ? Int2Str(bft, 6) : Slashes(6);
    line += "  ";
    std::string vis = ObsTextLineLong(h.cloud, false);
    // An empty visibility text prints "/" so the column is never blank.
    line += PadLeftChar(vis.empty() ? "/" : vis, ' ', 5) + " ";
    line += PadRightBlank(PresentWeatherCodeText(h.cloud), 2) + " ";
    std::string wx;
    WeatherTextOfReport(texts, h, wx);
    line += PadRightBlank(wx.substr(0, 15), 16);  // cut, so that the later columns keep their places
    // 9999 or more marks a missing pressure.
    const double p = DcbGetGroup10Value(h);
    // an altimeter setting standing in for a missing QFF: whole hPa and a "Q", as the listings write it
    if (p >= 9999)
        line += Slashes(6);
    else if (h.pressureAlternative)
        line += Int2Str(QnhWholeHpa(h, p), 5) + "Q";
    else
        line += Real2Str(p, 6, 1);
    const int ta = DcbGetGroup9Word0(h), td = DcbGetGroup9Word2(h);
    line += Tenths(ta, 6) + Tenths(td, 6);
    // Humidity only when both temperatures are present; when RelHumidity gives no value the column
    // shows slashes.
    const auto rh = ta < kMiss && td < kMiss ? RelHumidity(Celsius(ta / 10.0), Celsius(td / 10.0)) : std::nullopt;
    if (rh)
        line += Int2Str(RoundHalfEven(*rh), 5);
    else
        line += Slashes(5);
    line += Tenths(DcbGetGroup9Word20(h), 5);
    const int wave = DcbGetWaveHeight(h);
    // Missing wave height keeps the width with "   / m".
    line += wave >= 0 && wave < kMiss ? Real2Str(wave / 10.0, 4, 1) + " m" : "   / m";
    const int swellDir = DcbGetSwellDirection(h), swell = DcbGetSwellHeight(h);
    line += " " + (swellDir >= 0 && swellDir < kMiss ? Int2StrPad(swellDir, '0', 3) : std::string("///"));
    line += swell >= 0 && swell < kMiss ? Real2Str(swell / 10.0, 5, 1) + " m " : "  / m ";
    line += "  ";
    line += IceCode(h);
    line += "  " + ShipCourseSpeedText(DcbGetShipCourseCode(h), DcbGetShipSpeedCode(h));
    return line;
}

bool ShipVoyageReport(const std::string& dcbFile, const std::vector<DcbRecord>& deleted) {
    // An empty name returns false before the file is sorted or opened.
    if (dcbFile.empty()) return false;
    // 1. each ship's reports in time order
    DcbSortFile(dcbFile);
    auto h = std::make_unique<TOBSbuffer>();
    if (!DcbOpenRead(*h, dcbFile)) return false;
    // The handle is closed here by hand because the Closer guard does not exist yet.
    if (h->count < 1) {
        DcbClose(*h);
        return false;  // a header alone makes no voyage
    }
    // From here on the guard closes the handle on every return, including a cancelled name and
    // unwritable folders.
    struct Closer {
        TOBSbuffer& h;
        ~Closer() { DcbClose(h); }
    } closer{*h};

    // 2. the voyage name
    const std::string native = platform::ResolvePath(dcbFile);
    const std::size_t slash = native.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? native : native.substr(slash + 1);
    const std::size_t dot = base.find_last_of('.');
    if (dot != std::string::npos) base.erase(dot);
    std::string proposal = Upper(base);
    ReplaceString(proposal, "ABWSTDAT", "", 0);
    // The listing is Windows-1252: a name with letters it lacks is refused, naming them.
    std::string voyage = proposal;
    // Asks until a name passes the Cp1252 check; each retry shows the last entry, and cancelling
    // returns false with nothing written.
    for (;;) {
        bool ok = false;
        voyage = platform::CurrentPrompter().AskText(GetLangText(7469), GetLangText(7470), voyage, ok);
        if (!ok) return false;
        const std::string why = Cp1252Refusal(voyage);
        if (why.empty()) break;
        platform::CurrentPrompter().Message(why, platform::MessageKind::Warning);
    }
    // The accepted name is made fit for a file name and converted to Windows-1252; it heads the
    // listing and names the diagram images.
    voyage = platform::ToCp1252(QString::fromStdString(platform::FileNameOfText(voyage)));

    // 3. the three report files, replaced only when complete
    const std::string stem = dir + base;
    ReportFile swa(stem + ".SWA"), wav(stem + ".WAV"), dch(stem + ".DCH");
    // Only an unwritable listing is logged; the other two fail without a log line.
    if (!swa.Open()) {
        AppendLogLine(LogFilePath(), "voyage listing not created: " + stem + ".SWA", 1);
        return false;
    }
    if (!wav.Open() || !dch.Open()) return false;
    swa.Line(GetLangText(7452));
    swa.Line(voyage);
    swa.Lines(VoyageHeader());

    // 4. texts and the weather-course list
    TWetterTextList texts;
    WeatherTextListLoad(texts, WeatherTextFileOfLanguage(Settings().WXT_file, Language().number));
    TObsCourseList course;
    ObsListInit(course);

    // The order of the blocks matches the indices 0..6 used in the loop, and each class function's
    // largest result is one less than its block's size.
    std::vector<Block> blocks = {
        {"     N    NE     E    SE     S    SW     W    NW   VRB   NIL WIND/DD", 6, std::vector<int>(10)},
        {"     0     1     2     3     4     5     6     7     8     9    10    11    12   NIL Wind/Bft", 6,
         std::vector<int>(14)},
        {"   <0.5  <1.5  <2.5  <3.5  <4.5  <5.5  <6.5  <7.5  <8.5  <9.5 <10.5 <11.5 >=11.5 NIL " +
             GetLangText(7454),
         6, std::vector<int>(14)},
        {"    FG    DZ    RA    FZ    SG    SN    SH    TS   NIL SIGWX", 6, std::vector<int>(9)},
        {"    < 1 >  < 2 >  < 4 >  < 8 > < 10 > < 20   > 45    NIL VIS/km", 7, std::vector<int>(8)},
        {"    FOG   <005   <010   <020   <050   >050    CLR    NIL Cig/hft", 7, std::vector<int>(8)},
        {"     0     1     2     3     4     5     6     7     8     9   NIL " + GetLangText(7455), 6,
         std::vector<int>(11)},
    };
    // Increments by unchecked index, so a class must stay below the block's size.
    auto count = [&blocks](std::size_t b, int cls) { ++blocks[b].counts[static_cast<std::size_t>(cls)]; };

    // 5. one line per report
    int reports = 0, deletedLeftOut = 0;
    bool altimeter = false;  // some pressure is an altimeter setting (QNH)
    double first = 0, last = 0;
    // Records are numbered from 1.
    for (std::int32_t i = 1; i <= h->count; ++i) {
        if (!DcbReadRecord(*h, i, 1)) break;  // a torn last record is not read
        // Deleted reports are only counted; they stay out of the listing, the tables, the
        // statistics and the first and last times.
        if (IsDeletedRecord(deleted, h->record, h->recordSize)) {
            ++deletedLeftOut;
            continue;
        }
        const double t = h->dateTime;
        if (reports == 0) first = t;
        last = t;
        ++reports;
        // A day part below 0.0001 day, about 8.6 seconds after midnight, repeats the column header
        // at the start of a day.
        const double dayPart = t - std::floor(t);
        if (dayPart < 0.0001) swa.Lines(VoyageHeader());
        swa.Line(VoyageListingLine(*h, texts));

        const int dir = DcbGetWindDirection(*h), speed = DcbGetWindSpeed(*h);
        const int kt = speed >= 0 && speed < kMiss ? Mps10ToKt(speed) : kMiss;
        const int wave = DcbGetWaveHeight(*h), swell = DcbGetSwellHeight(*h);
        auto num = [](int v, int w) { return v >= 0 && v < kMiss ? Int2Str(v, w) : Slashes(w); };
        // The wave table line: time, wind direction and knots, wave height, wave period, swell
        // direction, swell height and swell period, each missing value as slashes.
        wav.Line(DateTimeToYYYYMMDDhhnn(t) + num(dir, 5) + num(kt, 4) + Tenths(wave, 6) + num(DcbGetWavePeriod(*h), 4) +
                 num(DcbGetSwellDirection(*h), 5) + Tenths(swell, 6) + num(DcbGetSwellPeriod(*h), 4));
        const double lat = DcbGetLatitude(*h), lon = DcbGetLongitude(*h);
        const double qff = DcbGetGroup10Value(*h), spare = DcbGetGroup10Value4(*h), station = DcbGetGroup10Scaled(*h);
        auto hpa = [](double v) { return v < 9999 ? Real2Str(v, 8, 1) : Slashes(8); };
        const int tendency = DcbGetGroup10Word6(*h);
        // The pressure table line: position, time, day name, two pressures, the tendency in tenths
        // and the third pressure, each 8 wide or slashes.
        dch.Line(Real2Str(lat, 7, 2) + Real2Str(lon, 8, 2) + " " + DateTimeToYYYYMMDDhhnn(t) + " " +
                 PadRightBlank(DayName(0, 2, t, 1), 2) + hpa(qff) + hpa(spare) +
                 (tendency != kMiss ? Real2Str(tendency / 10.0, 7, 1) : Slashes(7)) + hpa(station));

        // Each report adds exactly one count to every block.
        count(0, WindDirectionClass(dir));
        count(1, kt < kMiss ? BeaufortClass(kt) : 13);
        count(2, SeaHeightClass(wave, swell));
        const int ww = h->cloud.weatherWord;
        count(3, ww >= 0 && ww <= 99 ? SignificantWeatherClass(ww) : 8);
        // A visibility of 9999 or more goes straight to NIL.
        count(4, h->cloud.visibility >= 9999 ? 7 : VisibilityClass(h->cloud.visibility));
        std::string ceilText;
        Rgb ceilColour;
        count(5, CeilingClass(CloudLayerText(h->cloud, 0, 0, ceilText, ceilColour)));
        count(6, CoverClass(h->cloud.totalCover));

        const int ta = DcbGetGroup9Word0(*h), tw = DcbGetGroup9Word20(*h);
        // Cover outside 0..254 is passed on as 255.
        const double cover = h->cloud.totalCover >= 0 && h->cloud.totalCover < 255 ? h->cloud.totalCover : 255;
        const int ceiling = CloudLayerText(h->cloud, 0, 0, ceilText, ceilColour);
        // Missing values go to the course list as 9999; the sea height uses the same root of
        // squares as SeaHeightClass, but only when the wave height is present.
        ObsListAdd(course, speed >= 0 && speed < kMiss ? speed / 10.0 : 9999, dir >= 0 && dir <= 360 ? dir : 9999,
                   wave >= 0 && wave < kMiss ? (swell >= 0 && swell < kMiss
                                                    ? std::sqrt(double(wave) * wave + double(swell) * swell) / 10.0
                                                    : wave / 10.0)
                                             : 9999,
                   wave >= 0 && wave < kMiss ? wave / 10.0 : 9999, ta < kMiss ? ta / 10.0 : 9999,
                   tw < kMiss ? tw / 10.0 : 9999, h->cloud.visibility,
                   ceiling >= 0 && ceiling < kMiss ? ceiling : 9999, cover, qff, lat, lon, t,
                   qff < 9999 && h->pressureAlternative);
        // Set once any pressure is an altimeter setting, so the statistics add a note.
        altimeter = altimeter || (qff < 9999 && h->pressureAlternative);
    }
    // Closed before the diagrams are drawn.
    DcbClose(*h);
    // No report left: the report files are not committed, so any earlier ones remain.
    if (reports == 0) {
        AppendLogLine(LogFilePath(), "voyage listing not created, every report deleted on the map: " + stem, 1);
        return false;
    }

    // 6. the diagrams
    std::string pictures = voyage;
    SaveObsDiagramImages(course, pictures, dir);
    // The course list is cleared once the images are saved.
    ObsListClear(course);

    // 7. the statistics
    swa.Line("");
    // the labels padded, so that the values of both languages stand in one column
    auto label = [](int text, int width) { return "     " + PadRightBlank(GetLangText(text), width); };
    swa.Line("     " + GetLangText(7456) + "  ");
    swa.Line(label(7457, 21) + DateTimeToDDMMYYYYhhnn(first) + UTCLabel(" ", ""));
    swa.Line(label(7458, 21) + DateTimeToDDMMYYYYhhnn(last) + UTCLabel(" ", ""));
    swa.Line(label(7459, 20) + Real2Str(last - first, 6, 1) + " " + GetLangText(7460));
    swa.Line(label(7461, 20) + Int2Str(reports, 6) + " " + GetLangText(7462));
    // Mean hours between reports, e.g. 2 days from first to last with 9 reports gives 48 / 8 = 6
    // h; a single report gives 0.
    const double increment = reports > 1 ? (last - first) * 24.0 / (reports - 1) : 0.0;
    swa.Line(label(7463, 20) + Real2Str(std::fabs(increment), 5, 0) + " " + GetLangText(7464));
    if (altimeter) swa.Line("     " + GetLangText(9314));
    if (deletedLeftOut > 0) swa.Line("     " + std::to_string(deletedLeftOut) + " " + GetLangText(9312));
    swa.Line("");
    for (const Block& b : blocks) swa.Lines(VoyageStatisticsBlock(b.header, b.counts, b.width));

    // 8. files in place, and the listing shown
    if (!swa.Commit() || !wav.Commit() || !dch.Commit()) {
        AppendLogLine(LogFilePath(), "voyage report not written: " + stem, 1);
        return false;
    }
    // The output window is closed and reset before the listing is loaded from the file just
    // written.
    TDisplayForm& out = DisplayForm();
    out.CloseNow();
    out.Reset();
    out.EnableButtonPanel(true);
    out.MemoLoadFromFile(stem + ".SWA");
    out.ShowMemo(-1, -1, 0, 0, GetLangText(7465) + " " + stem + ".SWA",
                 GetLangText(7466) + " " + dir + pictures + "(1,2).gif",
                 GetLangText(7467) + " (" + std::to_string(reports) + " " + GetLangText(7462) + ") " +
                     GetLangText(7468) + " " + stem + ".SWA");
    return true;
}

}  // namespace nv
