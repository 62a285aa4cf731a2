/*
 * Turns one surface report into readable text lines. ReportToText copies the record into a local
 * buffer and then appends, in order, a header line (day, date, hour and station name), a main line
 * (wind, weather, clouds, temperature and dew point, pressure and tendency), and further lines
 * chosen by stationKind: temperatures, precipitation and snow, or the marine line, plus cloud
 * details for kind 3. Every line passes through Add, which drops blank results. StationImageText
 * fills the shared list from ReportTextListCreate, writes it to a window and empties it;
 * StationInfoText uses a list of its own and joins it.
 */
#include "surface/reporttext.h"

#include <algorithm>

#include "archive/cloudtexts.h"
#include "archive/dcbcontents.h"
#include "archive/mwetter.h"
#include "archive/textlines.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "surface/synopstr.h"

namespace nv {

namespace {

// A missing value gives an empty string, so the element leaves no stray label in the line;
// otherwise the label, the trimmed temperature (with "/" filling a missing part) and the short
// unit.
std::string Item(const std::string& label, int tenths) {
    if (tenths == kMissing) return {};
    return label + Trim(TempToStrWidth(tenths, 1, "/")) + TempUnitShortText(UnitSettings());
}

// Precipitation amount with a leading space, the unit and a suffix naming the period, such as
// "/1h"; empty when the value is missing.
std::string Amount(int tenths, const std::string& suffix) {
    if (tenths == kMissing) return {};
    return " " + Trim(PrecipToStr(tenths)) + PrecipUnitText(UnitSettings()) + suffix;
}

std::string WindLine(TOBSbuffer& h) {
    const TUnitSettings& units = UnitSettings();
    std::string s;
    const int dir = DcbGetWindDirection(h);
    // Direction codes: missing gives "///", 990 gives "VRB", 0 is written as "360", and any other
    // value is zero-padded to three digits, so 50 becomes "050".
    if (dir >= kMissing) s = "///";
    else if (dir == 990) s = "VRB";
    else if (dir == 0) s = "360";
    else s = Int2StrPad(dir, '0', 3);
    s += " ";
    const int speed = DcbGetWindSpeed(h);
    if (speed == 0) {
        s += GetLangText(949);
    } else if (speed >= kMissing) {
        s += "WIND NIL       ";
    } else {
        Rgb colour;
        std::string v = textlines::TrimRight(WindSpeedToStrColor(speed, colour));
        // After the trailing blanks are trimmed, any blanks left inside the speed text become
        // zeros, so a padded value keeps its width as digits.
        std::replace(v.begin(), v.end(), ' ', '0');
        s += v;
        bool any = false;
        for (const std::string& g : GustTexts(h, 1)) {
            if (g.empty()) continue;
            s += " " + g;
            any = true;
        }
        // The wind unit follows the speed only when no gust text was appended.
        if (!any) s += "  " + WindUnitText(units, units.windUnit);
    }
    return s;
}

// A valid QFF is shown with one decimal, or as a whole-hPa QNH when the alternative flag is set.
// An invalid value below 4000 is taken as a height in gpm without decimals; anything else gives "
// QFF NIL ".
std::string PressureText(TOBSbuffer& h) {
    const double p = DcbGetGroup10Value(h);
    if (IsValidQFF(Hpa(p))) {
        // the replacement word holds a QNH (the map's "Q")
        if (h.pressureAlternative) return "QNH " + std::to_string(QnhWholeHpa(h, p)) + "hPa";
        return Real2Str(p, 5, 1) + "hPa";
    }
    if (p < 4000) return Real2Str(p, 4, 0) + "gpm";
    return " QFF NIL ";
}

std::string TemperatureLine(TOBSbuffer& h) {
    std::string s = Item(" Tw ", DcbGetGroup9Word20(h)) + Item(" Tx ", DcbGetGroup9Word10(h)) +
                    Item(" Tn ", DcbGetGroup9Word12(h)) + Item(" Tx/6hr ", DcbGetGroup9Word14Kind39(h)) +
                    Item(" Tn/6hr ", DcbGetGroup9Word16Kind39(h)) + Item(" Tx/1hr ", DcbGetGroup9Word14Kind47(h)) +
                    Item(" Tn/1hr ", DcbGetGroup9Word16Kind47(h)) + Item(" Tn,5cm ", DcbGetGroup9Word18(h)) +
                    Item(" T5cm ", DcbGetGroup9Word8(h));
    // Only the first key in this order that holds a value adds its temperature text; the break
    // stops after it.
    for (int key : {0, 5, 10, 20, 50, 100, 200})
        if (DcbGetGroup9Keyed(h, key) != kMissing) {
            s += " " + DcbTemperatureText(h, key);
            break;
        }
    s += Amount(DcbGetGroup12Word8(h), "/10m");
    s += Amount(DcbGetGroup12Word5(h), "/1h");
    const int period = DcbGetGroup12Byte4(h);
    // A period byte of 99 leaves out the amount of the reported period; the 10-minute, 1-hour and
    // 24-hour amounts do not depend on it.
    if (period != 99) s += Amount(DcbGetGroup12Word2(h), "/" + DcbGroup12Text(h));
    s += Amount(DcbGetGroup12Word0(h), "/24h");
    return s;
}

std::string SnowLine(TOBSbuffer& h) {
    std::string s;
    const int total = DcbGetGroup13Word0(h), fresh = DcbGetGroup13Word2(h);
    // The values are narrowed to the types the snow and ground text functions take; the ground
    // state is left out when its byte is 255 or missing.
    if (total != kMissing) s += SnowDepthText(static_cast<std::int16_t>(total), 0) + " ";
    if (fresh != kMissing) s += SnowDepthText(static_cast<std::int16_t>(fresh), 1) + " ";
    const int ground = DcbGetGroup13Byte5(h);
    if (ground != 255 && ground != kMissing)
        s += GetLangText(293) + " " + GroundStateText(static_cast<std::uint8_t>(ground));
    return s;
}

std::string MarineLine(TOBSbuffer& h) {
    std::string s;
    const char course = DcbGetShipCourseCode(h), speed = DcbGetShipSpeedCode(h);
    // Course and speed codes appear only when both are present, since '/' marks a missing code.
    if (course != '/' && speed != '/') s += std::string("DsVs") + course + speed + ", ";
    const int water = DcbGetGroup9Word20(h);
    if (water != kMissing) s += "Tw " + Trim(Real2Str(water / 10.0, 1, 1)) + "\xB0" "C, ";
    const int wave = DcbGetWaveHeight(h), wavePeriod = DcbGetWavePeriod(h);
    // Wave and swell heights are held in tenths, so 15 prints as "1.5m"; a missing swell direction
    // prints "/".
    if (wave != kMissing)
        s += "Sea " + Trim(Real2Str(wave / 10.0, 1, 1)) + "m, " +
             (wavePeriod != kMissing ? std::to_string(wavePeriod) + "s, " : std::string());
    const int swellDir = DcbGetSwellDirection(h), swell = DcbGetSwellHeight(h), swellPeriod = DcbGetSwellPeriod(h);
    if (swell != kMissing)
        s += "Swell " + (swellDir != kMissing ? std::to_string(swellDir) : std::string("/")) + "/" +
             Trim(Real2Str(swell / 10.0, 1, 1)) + "m, " +
             (swellPeriod != kMissing ? std::to_string(swellPeriod) + "s" : std::string());
    return s;
}

void Add(std::vector<std::string>& lines, const std::string& s) {
    // A line that is empty or holds only spaces is never stored.
    if (s.find_first_not_of(' ') != std::string::npos) lines.push_back(s);
}

}  // namespace

// Returns exactly three entries in code order 4031, 4032, 4033, keeping empty ones so that each
// position always means the same window; the gust and colour outputs are discarded.
std::vector<std::string> GustTexts(TOBSbuffer& h, int unitMode) {
    std::vector<std::string> out;
    for (int code : {4031, 4032, 4033}) {
        int gust = 0;
        Rgb colour;
        out.push_back(Trim(DcbTimeWindowText(h, code, false, unitMode, gust, colour)));
    }
    return out;
}

// A function-local static: every caller receives the same vector, so whatever is left in it is
// seen by the next user.
std::vector<std::string>& ReportTextListCreate() {
    static std::vector<std::string> list;
    return list;
}

void ReportToText(std::vector<std::string>& lines, const TOBSbuffer& source) {
    TOBSbuffer h;
    // The record is copied into a local buffer, which leaves the const source untouched while the
    // getters read from the copy.
    DcbSetRecord(h, source.record, 1);
    const TCloud& c = h.cloud;

    // The first 9 characters of the date text, then characters 8 to 11 of the YYYYMMDDhhnn text
    // (hour and minute) followed by "z".
    Add(lines, DayName(0, 3, h.dateTime) + " " + DateTimeToDDMMYYhhnnss(h.dateTime).substr(0, 9) +
                   DateTimeToYYYYMMDDhhnn(h.dateTime).substr(8, 4) + "z " + DcbGetStationName(h));

    std::string wx = WeatherCodeTextMinus(c);
    if (wx == "/") wx = "WX NIL";
    const int t = DcbGetGroup9Word0(h), td = DcbGetGroup9Word2(h);
    std::string temps = TempToStrWidth(t, 2, "/ ") + "/" + TempToStrWidth(td, 2, " / ");
    // The unit is added when at least one of temperature and dew point is present.
    if (t != kMissing || td != kMissing) temps += " " + TempUnitShortText(UnitSettings());
    std::string line2 = WindLine(h) + " " + PadLeftChar(ObsTextLineLong(c, false), ' ', 7) + " " + wx + " " +
                        CloudGroupText(c) + " " + temps + " " + PressureText(h);
    const int tendency = DcbGetGroup10Word6(h);
    // A positive tendency gets an explicit "+", so 12 gives " +12"; a negative value keeps the
    // minus from to_string.
    if (tendency != kMissing) line2 += (tendency > 0 ? " +" : " ") + std::to_string(tendency);
    Add(lines, line2);

    const int kind = h.stationKind;
    // Kinds 1 and 3 to 6 get the temperature and snow lines, and kind 2 gets the marine line; kind
    // 3 also gets the cloud details below.
    if (kind == 1 || (kind >= 3 && kind <= 6)) {
        Add(lines, TemperatureLine(h));
        Add(lines, SnowLine(h));
    } else if (kind == 2) {
        Add(lines, MarineLine(h));
    }
    if (kind == 3) {
        int number = 0;
        // Only identifiers of up to six digits are parsed, which keeps stoi within range; a
        // five-digit identifier is scaled by 10, so "10384" gives 103840.
        if (IsAllDigits(h.identifier) && h.identifier.size() <= 6)
            number = std::stoi(h.identifier) * (h.identifier.size() == 5 ? 10 : 1);
        Add(lines, CloudCoverText(c, number));
        Add(lines, CloudTypesText(c));
        for (int i = 1; i <= 5; ++i) {
            const std::string layer = CloudLayerEntryText(c, i, 2);
            if (!layer.empty()) Add(lines, GetLangText(263) + " " + layer);
        }
    }
}

void StationImageText(TDisplayForm& window, const TOBSbuffer& h) {
    std::vector<std::string>& lines = ReportTextListCreate();
    ReportToText(lines, h);
    // Because ReportToText only appends, the shared list is cleared after output so that the next
    // report does not repeat these lines.
    for (const std::string& l : lines) window.StoreText(l, 0);
    window.Leerzeile();
    lines.clear();
}

std::string StationInfoText(const TOBSbuffer& h) {
    std::vector<std::string> lines;
    ReportToText(lines, h);
    std::string s;
    // A line break goes before every line except the first, so the text has no leading or trailing
    // break.
    for (const std::string& l : lines) s += (s.empty() ? "" : "\n") + l;
    return s;
}

}  // namespace nv
