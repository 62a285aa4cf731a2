#include "surface/highlow.h"

#include <algorithm>

#include "archive/cloudtexts.h"
#include "archive/dcbcontents.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/dtimezone.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "foundation/termfiles.h"
#include "foundation/shellservices.h"
#include "surface/dmaps.h"
#include "surface/extremes.h"
#include "surface/obsparam.h"
#include "surface/plotcells.h"
#include "surface/surfacecodes.h"
#include "surface/synopmap.h"
#include "surface/synopstr.h"

namespace nv {

namespace {

bool InRange(int code, int lo, int hi) { return code >= lo && code <= hi; }

// The comparison table of these codes is freed after the ranking (the forecast's stays).
bool ComparesTerms(int code) {
    const CodeCompare compare = SurfaceCodeOf(code).compare;
    return compare != CodeCompare::None && compare != CodeCompare::Forecast;
}

int DecimalsOf(int code) {
    if (code == 4011 && UnitSettings().pressureMode == 1) return 1;  // hPa in tenths
    return SurfaceCodeOf(code).decimals;
}

std::string Fit(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

// The ranked amount with its unit and period: 9001 is the hourly rate (with the
// minutes of the report's block), 9002 the amount over the chosen period.
std::string PrecipitationText(const TOBSbuffer& h, int code, double mm) {
    std::string amount = PrecipToStr(RoundHalfEven(mm * 10.0));
    for (char& ch : amount)
        if (ch == '~') ch = '.';
    while (!amount.empty() && amount.front() == ' ') amount.erase(0, 1);
    if (amount.empty()) amount = "/";
    std::string text = PadLeftChar(amount, ' ', 6) + " " + PrecipUnitText(UnitSettings());
    const MainWindowSwitches& sw = WindowSwitches();
    if (code == 9001) {
        text += "/h";
        const int minutes = DcbGetGroup12Byte7(h);
        // As on the map, "*" marks an amount whose block gives no minutes.
        text += minutes >= 1 && minutes < 255 ? " /" + PadLeftChar(std::to_string(minutes), '0', 2) + " min"
                                              : std::string("*");
    } else if (sw.alternativePrecip || sw.precipPeriod == 9) {
        text += "/" + DcbGroup12Text(h);
    } else {
        text += sw.precipPeriod == 0 ? std::string("/10min") : "/" + std::to_string(sw.precipPeriod) + "h";
    }
    return text;
}

// A ranked value is a value: 9999 (999.9 hPa in tenths) is written as a number, not as
// Real2Str's missing mark.
std::string Number(double value, int decimals) { return PadLeftChar(FormatFixed(value, decimals), ' ', 6); }

std::string ValueText(TOBSbuffer& h, int code, double value, int decimals) {
    Rgb colour;
    if (code == 4011 || code == 4016) {
        // an altimeter setting in the sea-level pressure's place ranks as the map shows it,
        // in whole hPa rounded down once (ShownSeaLevelPressure), and keeps its "Q"
        DcbGetGroup10Value(h);  // sets the record's altimeter flag
        if (h.pressureAlternative) return std::to_string(RoundHalfEven(value)) + "Q";
    }
    // computed temperatures come in degrees, the reported ones in tenths
    if (code == 5004 || InRange(code, 5020, 5024)) return TempToStrColor(RoundHalfEven(value * 10.0), colour);
    if (code == 5043) return TempToStrUnit(RoundHalfEven(value * 10.0));  // a computed difference
    // a comfort class; a station elevation in metres
    if (code == 5025 || code == 5026 || code == 5027) return Number(value, 0);
    if (InRange(code, 5001, 5038) || code == 7002) return TempToStrColor(RoundHalfEven(value), colour);
    // as the map writes them: the event as hhmm, the day length in hours and minutes
    if (code == 9101 || code == 9102) return SunTimeToStr(0, value, colour);
    if (code == 9103) return DayLengthToStr(value, colour);
    // differences in tenths, as the map writes them
    if (InRange(code, 5041, 5051) || InRange(code, 8101, 8103)) return TempToStrUnit(RoundHalfEven(value));
    if (InRange(code, 7003, 7007)) return Fit(WeatherCodeTextZero(h.cloud), 20);
    if (code == 3001 || code == 3002 || code == 4036 || code == 4037)
        return WindSpeedToStrColor(DcbGetWindSpeed(h), colour);
    if (code == 8104 || code == 8105) {
        // a speed difference in the wind unit, as the map writes it
        const int d = RoundHalfEven(value);
        const std::string speed = WindSpeedToStrColor(std::abs(d), colour);
        return d < 0 ? "-" + speed : speed;
    }
    if (code == 7011 || code == 7012) {
        const int v = RoundHalfEven(value);
        if (v == kCeilingNoSig) return "NSC";
        if (v == kCeilingClear) return "SKC";
        if (v == kCeilingNone) return "/";
        return PadLeftChar(std::to_string(v), ' ', 6);
    }
    if (code == 7009) return ObsTextLine(h.cloud, 1, false);
    if (InRange(code, 4031, 4035)) {
        // The map's gust text with its unit and period ("35kt/1hr").
        int gust = kMissing;
        const std::string text =
            DcbTimeWindowText(h, code == 4034 ? 4033 : code, Settings().show_all_gusts, 1, gust, colour);
        if (gust != kMissing) return Fit(text, 12);
    }
    if (code == 9001 || code == 9002) return PrecipitationText(h, code, value);
    return Number(value, decimals);
}

}  // namespace

void FindHighsLows(TOBSPlotter& p, const TermFiles& term, std::uint16_t code, int sign, bool showMarked) {
    TExtremeList& list = ExtremeList();
    ExtremeListInit(list);
    // Collected up to what this ranking shows, not what an earlier one (of a zoomed map, of a
    // code few stations report) showed: that would drop stations this map and list show.
    list.mapCount = std::max(0, Settings().hitlist_map);
    list.textCount = std::max(0, Settings().hitlist_table);
    LoadCompareTableForCode(p, term, code, showMarked);
    const MapFrame& frame = CurrentMap();
    TOBSbuffer& h = p.Reader;
    const int count = p.TermTable.count;
    // the stations' reports that the map shows, not a later special beside them
    std::vector<char> superseded;
    int total = 0, speci = 0;
    CountMapReports(p, frame, term, showMarked, total, speci, superseded);
    for (int i = 1; i <= count; ++i) {
        if (superseded[static_cast<std::size_t>(i)]) continue;
        DcbSetRecord(h, p.TermTable.entries[static_cast<std::size_t>(i - 1)].record, 1);
        if ((i & 63) == 1) Progress(i, count);
        if (!WithinTimeRange(term, h.dateTime, DcbBuoyOffset(h))) continue;
        int x = 0, y = 0;
        frame.LatLon2XY(x, y, DcbGetLongitude(h), DcbGetLatitude(h));
        if (!frame.PointInMap(x, y, 0)) continue;
        int dotSize = 0, dir = 0, speed = 0, icon = 0, styleMark = 0, colourValue = -1;
        std::optional<double> value, second;
        if (!ObsParamValue(p, code, term.term, dotSize, dir, speed, icon, value, second, styleMark,
                           colourValue))
            continue;
        if (!value) continue;
        // a ceiling's markers (clear, NSC, no ceiling) are no heights
        if (SurfaceCodeOf(code).ceiling && IsCeilingMarker(static_cast<int>(*value))) continue;
        ExtremeListAdd(list, i, sign, *value);
    }
    Progress(0, 0);
    if (ComparesTerms(code)) FreeCompareTable(p);
}

std::vector<std::string> HitListLines(TOBSPlotter& p, std::uint16_t code, const TermFiles& term) {
    std::vector<std::string> lines;
    TExtremeList& list = ExtremeList();
    if (list.textCount <= 0) return lines;
    const int decimals = DecimalsOf(code);
    const bool allTimes = term.allTimes;
    const std::string when =
        allTimes ? std::string() : DateTimeToDDMMYYhhnnss(term.term) + UTCLabel(" ", " ");
    lines.push_back(GetLangText(7408) + " " + when + HitListCaption(code, term.term));
    TOBSbuffer& h = p.Reader;
    for (int n = 0; n < list.textCount && static_cast<std::size_t>(n) < list.nodes.size(); ++n) {
        const TExtremeNode& node = list.nodes[static_cast<std::size_t>(n)];
        if (node.station < 1 || node.station > p.TermTable.count) continue;
        DcbSetRecord(h, p.TermTable.entries[static_cast<std::size_t>(node.station - 1)].record, 1);
        const std::string time = allTimes ? DateTimeToDDMMYYhhnnss(h.dateTime) + " UTC " : std::string();
        const std::string line =
            PadLeftChar(ValueText(h, code, node.value, decimals), ' ', 6) + "   " + time + DcbGetStationName(h);
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
    }
    return lines;
}

void HitListText(TOBSPlotter& p, std::uint16_t code, const TermFiles& term) {
    const std::vector<std::string> lines = HitListLines(p, code, term);
    if (lines.empty()) return;
    TDisplayForm& out = DisplayForm();
    out.Reset();
    for (const std::string& line : lines) out.StoreText(line, 0);
}

}  // namespace nv
