/*
 * Turns observation values into short texts, often with a colour, and builds the captions and
 * legends of map parameters. The value formatters read the current unit settings (UnitSettings),
 * Settings, language texts and the aviation colour set on every call, so a changed setting shows
 * at the next call. Captions go from MapParamCaption or HitListCaption through SurfaceCaption to
 * FinishedCaption; UpperAirParamCaption builds its own. MapLegendText resets a display window,
 * stores either the elevation legend or the lines LegendLines returns, and then shows the text.
 */
#include "surface/synopstr.h"

#include <cmath>
#include <cstdlib>

#include "archive/dcbcontents.h"
#include "foundation/dcolor.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"

namespace nv {

// A function-local static, built on the first call and shared by every formatter and legend for
// the rest of the run.
const AviationColours& AviationColourSet() {
    static const AviationColours colours;
    return colours;
}

// Read from the current colours on each call, so it follows a change of colour scheme.
Rgb DefaultValueColour() { return CurrentColors().foreground; }

// Language text 8712, or a fallback that depends on whether the language number is 2.
std::string MetresAboveSeaText() { return GetLangTextOr(8712, Language().number == 2 ? "m MSL" : "m NN"); }

std::string HeightUnitText() { return HeightsInFeet() ? "ft MSL" : MetresAboveSeaText(); }

// Puts an amount into one of eight classes by fixed upper bounds: 0 gives 0, 1..4 gives 1, 15
// gives 3 (10..19), and anything from 200 up gives 7.
int ValueClass7(std::uint16_t amount) {
    if (amount == 0) return 0;
    if (amount <= 4) return 1;
    if (amount <= 9) return 2;
    if (amount <= 19) return 3;
    if (amount <= 49) return 4;
    if (amount <= 99) return 5;
    if (amount <= 199) return 6;
    return 7;
}

// 999 gives an empty text and 998 a language text chosen by mode. 991..997 all show as "<1"; any
// other code shows as its number. A mode other than 0 or 1 leaves the label empty, so code 12 in
// mode 2 gives " 12cm" with a leading blank.
std::string SnowDepthText(std::int16_t code, std::uint8_t mode) {
    if (code == 999) return {};
    if (code == 998) return GetLangText(mode == 0 ? 1384 : 1385);
    const std::string amount = (code >= 991 && code <= 997) ? "<1" : std::to_string(code);
    std::string label;
    if (mode == 0) label = GetLangText(1386);
    else if (mode == 1) label = GetLangText(1387) + ", " + GetLangText(1388);
    return label + " " + amount + "cm";
}

// Codes 0..9 take every second text from 1389 (1389, 1391 .. 1407). Codes 10..19 take the texts
// between them (1390 .. 1408), prefixed with text 1409 and "/" and followed by a coverage: 11 and
// 15 get 1..49 %, 12 and 16 get 50..99 %, 10 gets none, and the rest get 100 %. Code 255 gives a
// padded "/", and 20..254 give an empty text.
std::string GroundStateText(std::uint8_t code) {
    if (code <= 9) return GetLangText(1389 + 2 * code);
    if (code <= 19) {
        std::string s = GetLangText(1390 + 2 * (code - 10));
        if (code == 11 || code == 15) s += " 1..49 %";
        else if (code == 12 || code == 16) s += " 50..99 %";
        else if (code != 10) s += " 100 %";
        return GetLangText(1409) + "/" + s;
    }
    if (code == 255) return "/       ";
    return {};
}

// Codes 0..5 take texts 1414..1419, and 6..8 share text 1420. a, b and c are fetched on every
// call, even for the codes that do not use them. The "50..99 %" cases drop the leading blank that
// "1..49 %" carries, so every coverage fills the same width.
std::string GroundStateShortText(std::uint8_t code) {
    const std::string a = GetLangText(1410), b = GetLangText(1411), c = GetLangText(1412);
    if (code <= 5) return GetLangText(1414 + code);
    switch (code) {
        case 6: case 7: case 8: return GetLangText(1420);
        case 9: return GetLangText(1421);
        case 10: return GetLangText(1422);
        case 11: return c + " 1..49 % " + a;
        case 12: return c + "50..99 % " + a;
        case 13: return c + "   100 % " + GetLangText(1423);
        case 14: return c + "   100 % " + GetLangText(1424);
        case 15: return c + " 1..49 % " + b;
        case 16: return c + "50..99 % " + b;
        case 17: return c + "   100 % " + b + "/" + GetLangText(1425);
        case 18: return c + "   100 % " + b + "/" + GetLangText(1426);
        case 19: return c + "   100 % " + GetLangText(1427);
        case 255: return GetLangText(1413);
        default: return {};
    }
}

// Mode 0 rounds to whole degrees and may add the "-0" mark for a value just below freezing when
// the plus-minus setting is on. Mode 1 gives one decimal, mode 2 gives the raw tenths, and mode 3
// gives whole °F rounded half-even. Any other mode rounds like mode 0 but without the mark. The
// colour comes from the °F scale only in mode 3 and from the Celsius scale otherwise. A missing
// value returns "/" and leaves colour as the caller passed it.
std::string TempToStrColor(int tenths, Rgb& colour) {
    if (tenths == kMissing) return "/";
    const double x = tenths / 10.0;
    std::string s;
    switch (UnitSettings().temperatureMode) {
        case 0:
            s = std::to_string(RoundAway(x));
            if (Settings().temperature_plusminus) MinusForNegZero(s, x);
            break;
        case 1: s = Real2Str(x, 3, 1); break;
        case 2: s = std::to_string(tenths); break;
        case 3: s = std::to_string(RoundHalfEven(CelsiusToFahr(x))); break;
        default: s = std::to_string(RoundAway(x)); break;
    }
    colour = UnitSettings().temperatureMode == 3 ? ColorScale10To95(CelsiusToFahr(x)) : ColorScaleMinus19To35(x);
    return s;
}

// For callers that do not want the colour.
std::string TempToStr(int tenths) {
    Rgb ignored;
    return TempToStrColor(tenths, ignored);
}

// Example: a difference of 50 tenths (5 K) in mode 3 gives 50 × 1.8 / 10 = 9, with no offset
// added.
std::string TempToStrUnit(int tenths) {
    // a difference: no offset of 32, and no "-0" (that marks a temperature just below freezing)
    if (tenths == kMissing) return TempToStr(tenths);
    if (UnitSettings().temperatureMode == 3) return std::to_string(RoundHalfEven(tenths * 1.8 / 10.0));
    if (UnitSettings().temperatureMode == 0) return std::to_string(RoundAway(tenths / 10.0));
    // Modes 1, 2 and any others format like an absolute temperature.
    return TempToStr(tenths);
}

// Missing with an empty filler gives width blanks. A one-character filler is right-aligned, so
// width 5 with "/" gives "    /". A longer filler comes back as it stands.
std::string TempToStrWidth(int tenths, int width, const std::string& filler) {
    if (tenths == kMissing) {
        if (filler.empty()) return std::string(static_cast<std::size_t>(std::max(width, 0)), ' ');
        if (filler.size() == 1) return std::string(static_cast<std::size_t>(std::max(width - 1, 0)), ' ') + filler;
        return filler;
    }
    // Only mode 3 changes the unit here; every other mode, 0 and 2 included, shows degrees with
    // one decimal.
    if (UnitSettings().temperatureMode == 3) return Int2Str(RoundHalfEven(CelsiusToFahr(tenths / 10.0)), width);
    return Real2Str(tenths / 10.0, width, 1);
}

// Takes tenths of m/s. 0 gives "0", and a negative value or one above 9998 gives "/"; both early
// returns keep the default colour. Otherwise the colour always comes from the speed in knots,
// whatever the display unit.
std::string WindSpeedToStrColor(int mps10, Rgb& colour) {
    colour = DefaultValueColour();
    if (mps10 == 0) return "0";
    if (mps10 < 1 || mps10 > 9998) return "/";
    const int kt = Mps10ToKt(mps10);
    colour = WindSpeedColor(kt);
    int v = kt;
    // The unit letter picks the conversion, and an unknown letter falls back to knots. Beaufort
    // returns its own text without padding.
    switch (UnitSettings().windUnit) {
        case 'B': return KnotsToBeaufortText(kt, Settings().beaufort_plusminus != 0);
        case 'C': v = MpsToKtMissing(mps10); break;
        case 'D': v = mps10; break;
        case 'H': v = Mps10ToKmh(mps10); break;
        case 'M': v = TenthsToInt(mps10); break;
        case 'S': v = Mps10ToMph(mps10); break;
        default: v = kt; break;
    }
    // Padded to at least two digits with zeros: 5 kt gives "05".
    return Int2StrPad(v, '0', 2);
}

// Formats a gust from one of three windows and sets gust to the raw value used, or kMissing when
// none is used. With fallback off only the first window of the order is tried; with it on, the
// first of the three with a usable value is taken.
std::string DcbTimeWindowText(const TOBSbuffer& h, int code, bool fallback, int unitMode, int& gust, Rgb& colour) {
    gust = kMissing;
    colour = DefaultValueColour();
    // Half a minute is added before the hour is taken, so a time stored a hair below the full hour
    // still counts for that hour.
    const double t = h.dateTime + 0.5 / 1440.0;
    const int hour = static_cast<int>(std::floor((t - std::floor(t)) * 24.0));
    struct Window {
        int value;
        const char* text;
    };
    // The period label follows the report's hour: 06:00 (0.25 day) gives "/6hr", 03:00 gives
    // "/3hr", and any other hour gives "/1hr".
    const Window period{DcbGetGroup8Word3(h), hour % 6 == 0 ? "/6hr" : hour % 3 == 0 ? "/3hr" : "/1hr"};
    const Window lastHour{DcbGetWindGroup5(h), "/1hr"};
    const Window tenMinutes{DcbGetGroup8Word7(h), "/10min"};
    Window order[3] = {period, lastHour, tenMinutes};
    // Codes 4032 and 4035 prefer the last hour, 4033 prefers ten minutes, and any other code
    // starts with the period window.
    if (code == 4032 || code == 4035) order[0] = lastHour, order[1] = tenMinutes, order[2] = period;
    else if (code == 4033) order[0] = tenMinutes, order[1] = lastHour, order[2] = period;
    for (int i = 0; i < (fallback ? 3 : 1); ++i) {
        const Window& w = order[i];
        // A zero, negative or missing value skips that window.
        if (w.value <= 0 || w.value >= kMissing) continue;
        // The first usable value that fails the strength test ends the search with an empty text;
        // the later windows are not tried.
        if (!DcbWindIsStrong(h, w.value)) return {};
        std::string text = WindSpeedToStrColor(w.value, colour);
        // A value taken from a fallback window gets the default colour, so the speed colour marks
        // only the window asked for.
        if (i > 0) colour = DefaultValueColour();
        // A unitMode of 1 or more appends the wind unit, a negative one appends a blank, and 0
        // appends nothing.
        if (unitMode >= 1) text += WindUnitText(UnitSettings(), UnitSettings().windUnit);
        else if (unitMode < 0) text += " ";
        gust = w.value;
        return text + w.text;
    }
    return {};
}

// Takes a code in cm. The inch setting changes the bound texts and converts the plain depths.
std::string SnowDepthToStr(int code) {
    const bool inch = UnitSettings().precipitationMode == 1;
    if (code == 999 || code == kMissing) return "/";
    if (code == 499) return inch ? ">150" : ">400";
    if (code >= 991 && code <= 997) return inch ? "<0.4" : "<1";
    // The letter depends on the language number.
    if (code == 998) return Language().number == 1 ? "F" : "P";
    if (!inch) return std::to_string(code);
    // Example: 20 cm is 200 mm, about 7.87 in, which shows as "7.9"; depths of 10 in or more show
    // no decimal.
    const double x = MmToInch(code * 10.0);
    return Real2Str(x, 3, x < 10 ? 1 : 0);
}

// Rounded down, as aviation reports a QNH: 30.40 inHg (1029.46 hPa, kept as 1029.5) is 1029.
int QnhWholeHpa(double hpa, bool inches) {
    // Only a value known to come from an inch altimeter setting is snapped.
    if (inches && std::isfinite(hpa)) {
        constexpr double kHpaPerInch = 33.8639;
        // Hundredths of an inch lie 0.34 hPa apart: the tenths kept name one of them alone.
        const double setting = RoundHalfEven(hpa / kHpaPerInch * 100.0, 0) * kHpaPerInch / 100.0;
        // Snaps only when the stored value is within half a tenth of the setting, which is what
        // rounding to tenths can move it by; any other value is floored as it stands.
        if (std::fabs(setting - hpa) <= 0.05 + 1e-9) hpa = setting;
    }
    // the tenths a record keeps lie a hair below the whole hPa they may stand for
    return FloorToInt(hpa + 1e-6, kMissing);
}

// Lets the record decide whether its altimeter setting was given in inches.
int QnhWholeHpa(const TOBSbuffer& h, double hpa) { return QnhWholeHpa(hpa, DcbAltimeterInInches(h)); }

// An invalid pressure gives an empty text. With the marker the value is first cut to whole hPa, so
// its tenths digit is always 0 and can be overwritten with 'Q'.
std::string FloatToStrWidth(bool marker, int width, int decimals, double hpa) {
    if (!IsValidQFF(Hpa(hpa))) return {};
    // the marker's place is the tenths digit: a QNH shows its whole hPa
    if (marker) hpa = QnhWholeHpa(hpa, false);
    // Example with no decimals: 1013.4 gives "1013", and width 3 keeps the last three digits,
    // "013".
    if (decimals == 0) {
        const std::string s = Int2Str(RoundHalfEven(hpa), 4);
        return width >= 4 ? s : s.substr(s.size() - static_cast<std::size_t>(std::max(width, 0)));
    }
    if (width >= 4) {
        std::string s = Real2Str(hpa, width, decimals);
        // With width 6 and the marker, 1029.46 becomes 1029 and then "1029.Q".
        if (marker && decimals == 1 && !s.empty()) s.back() = 'Q';
        return s;
    }
    // A narrow field holds tenths without the dot, taken from the third digit on. 1013.4 gives
    // "10134" and then "134" for width 3; with the marker, 1013 gives "130" and then "13Q".
    const std::string s = Int2Str(RoundHalfEven(hpa * 10.0), 5);
    std::string r = s.substr(2, static_cast<std::size_t>(std::max(width, 0)));
    if (marker && width == 3 && !r.empty()) r.back() = 'Q';
    return r;
}

// Takes tenths of mm. A missing value gives an empty text, a negative value gives "~0", and zero
// gives "0".
std::string PrecipToStr(int tenthsMm) {
    if (tenthsMm == kMissing) return {};
    if (tenthsMm < 0) return "~0";
    if (tenthsMm == 0) return "0";
    const double x = tenthsMm / 10.0;
    if (UnitSettings().precipitationMode != 1) {
        std::string s = Real2Str(x, 3, 1);
        // Drops a zero decimal, so 50 tenths gives "5" and 25 tenths stays "2.5".
        ReplaceString(s, ".0", "", 1000);
        return s;
    }
    // In inches the decimals grow as the amount shrinks: 2.5 mm is about 0.098 in, which shows as
    // "0.10". An amount under 0.001 in gives an empty text.
    const double y = MmToInch(x);
    if (y >= 0.1) return Real2Str(y, 3, 1);
    if (y >= 0.01) return Real2Str(y, 3, 2);
    if (y >= 0.001) return Real2Str(y, 3, 3);
    return {};
}

std::string DayLengthToStr(double hours, Rgb& colour) {
    // Hours are turned into hours.minutes and the dot is removed: 13.5 h gives "13.30" and then
    // "1330".
    std::string s = Real2Str(DecimalToHourMin(hours), 5, 2);
    const auto dot = s.find('.');
    if (dot != std::string::npos) s.erase(dot, 1);
    const AviationColours& c = AviationColourSet();
    // A full day shows as "24" in yellow; " 000" (from " 0.00") shows as "0" in amber, and every
    // other length is blue.
    if (s == "2400") {
        colour = c.ylo;
        return "24";
    }
    if (s == " 000") {
        colour = c.amb;
        return "0";
    }
    colour = c.blu;
    return s;
}

std::string SunTimeToStr(double dayLength, double eventTime, Rgb& colour) {
    // Takes an hours.minutes value. It is scaled by 100 and zero-padded to three digits, so 0.30
    // gives "030" and 6.45 gives "645".
    std::string s = Int2Str(RoundHalfEven(100.0 * eventTime), 3);
    for (char& ch : s)
        if (ch == ' ') ch = '0';
    // A time whose text starts with "99" marks no event. It becomes "MS" when the day length is 24
    // h or more and "PN" otherwise, each in its own colour.
    if (s.rfind("99", 0) == 0) {
        if (dayLength >= 24.0) {
            colour = AviationColourSet().ylo;
            return "MS";
        }
        colour = AviationColourSet().noSunrise;
        return "PN";
    }
    return s;
}

// Combines the group 10 value a with the ship's course and speed codes and the wind to give a
// corrected value. The direction returned is the reverse of the course.
ObsDirection ObsDirectionValue(const TOBSbuffer& h) {
    ObsDirection r;
    const int a = DcbGetGroup10Word6(h);
    const char dc = DcbGetShipCourseCode(h), sc = DcbGetShipSpeedCode(h);
    // A course digit counts 45° per step ('2' gives 90°), and a speed digit counts 5 per step less
    // 2 ('3' gives 13). A non-digit code counts as 0, which removes the correction.
    const int ds = (dc >= '0' && dc <= '9') ? (dc - '0') * 45 : 0;
    const int vs = (sc >= '0' && sc <= '9') ? (sc - '0') * 5 - 2 : 0;
    const double lat = DcbGetLatitude(h);
    const int ffRaw = DcbGetWindSpeed(h);
    // A missing wind speed or direction counts as 0, so a missing speed also gives no correction.
    const double ff = ffRaw == kMissing ? 0.0 : Mps10ToKt(ffRaw);
    const int ddRaw = DcbGetWindDirection(h);
    const double dd = ddRaw == kMissing ? 0.0 : ddRaw;
    const double f = SinD(lat) * 0.125;
    const double c = ff * f * vs;
    // The correction term is speed × sin(latitude) / 8 × ship speed, weighted by the sine of the
    // wind direction less the course plus 15°.
    r.corrected = a - SinD(dd - ds + 15) * c;
    r.correctedText = Real2Str(r.corrected, 2, 0);
    r.tendencyText = std::to_string(a);
    r.direction = (ds + 180) % 360;
    // Blue when a is 0 or more, red when it is negative.
    r.colour1 = a >= 0 ? AviationColourSet().blu : AviationColourSet().red;
    r.colour2 = DefaultValueColour();
    r.colour3 = AviationColourSet().grn;
    return r;
}

std::string SignedIntToStrColor(int value, Rgb& colour) {
    // A missing value gives an empty text and leaves colour unchanged. Positive values get an
    // explicit "+", while 0 shows as "0".
    if (value >= kMissing) return {};
    colour = ColorScaleInt(value);
    return value > 0 ? "+" + std::to_string(value) : std::to_string(value);
}

// Only 4001 and 4002 format a value, and only inside their level's height bounds (lower bound
// included, upper bound excluded). Any other case gives an empty text and leaves colour unchanged.
std::string UpperValueToStrColor(int code, double value, Rgb& colour) {
    if (code == 4001 && value >= k700HeightLow && value < k700HeightHigh) {
        colour = ColorScale2700To3200(value);
        return Real2Str(value, 4, 0);
    }
    if (code == 4002 && value >= k850HeightLow && value < k850HeightHigh) {
        colour = ColorScale1300To1550(value);
        return Real2Str(value, 4, 0);
    }
    return {};
}

// 255 stands for missing.
std::string ByteToStrOrSlash(std::uint8_t b) { return b < 255 ? std::to_string(b) : "/"; }

}  // namespace nv

// ---- captions and legends ----------------------------------------------------------

namespace nv {

namespace {

std::string L(int n) { return GetLangText(n); }
// Each unit text is read from the current unit settings when the caption is built.
std::string TempUnit() { return TempUnitText(UnitSettings()); }
std::string WindUnit() { return WindUnitText(UnitSettings(), UnitSettings().windUnit); }
std::string VisUnit() { return VisUnitText(UnitSettings()); }
std::string PrecipUnit() { return PrecipUnitText(UnitSettings()); }
std::string SnowUnit() { return SnowUnitText(UnitSettings()); }
std::string PressUnit() { return PressUnitText(UnitSettings()); }
// " K" as the unit panels show it; after " / " without its blank
std::string TempDiffUnit() { return Trim(TempDiffUnitText(UnitSettings())); }
// Joins a name and a unit as "name / unit".
std::string Simple(const std::string& name, const std::string& unit) { return name + " / " + unit; }
// Both bounds inclusive.
bool InR(int c, int lo, int hi) { return c >= lo && c <= hi; }

// The extreme-period setting fixes the word at 1 h or 6 h. Any other setting gives "15h-" for a
// term at 09 and "12h-" otherwise; for example, term 0.375 gives hour 9. The % 24 turns a term
// rounded up to 24 into hour 0.
std::string ExtremePeriodWord(double term) {
    const int hour = RoundHalfEven(std::fmod(term, 1.0) * 24.0) % 24;
    switch (WindowSwitches().extremePeriod) {
        case 1: return "1h-";
        case 6: return "6h-";
        default: return hour == 9 ? "15h-" : "12h-";
    }
}

// The value is in hours, with 0 meaning ten minutes; an unlisted value gets the same name as 6.
std::string PrecipPeriodName() {
    switch (WindowSwitches().precipPeriod) {
        case 0: return "10 " + L(1108);
        case 1: return L(1109);
        case 3: return L(1110);
        case 6: return L(1111);
        case 9: return L(1114);
        case 12: return L(1112);
        case 24: return L(1113);
        default: return L(1111);
    }
}

// pressUnit: the unit the pressure values are given in (the map's, or hPa in a list).
std::string SurfaceCaption(int code, double term, const std::string& pressUnit) {
    // Indexed by code - 1001 for the six codes 1001..1006, so 1003 takes text 1031.
    static const int kIdentity[] = {1027, 1030, 1031, 164, 1029, 1028};
    // These three pieces are built on every call, including for codes that never use them.
    const std::string heightNote = L(983) + " [1m=1" + L(984) + "]";
    const std::string qff = L(989) + " QFF/QNH";
    const std::string tenMin = "10 min-" + L(1000);
    switch (code) {
        case 1001: case 1002: case 1003: case 1004: case 1005: case 1006: return L(kIdentity[code - 1001]);
        case 1007: return "IATA -Code, " + heightNote;
        case 1008: return "ISO " + L(1032) + "-Code, " + heightNote;
        case 1009: return L(169);
        case 1011: return L(1036) + " / JJMM";
        case 1012: return L(1037) + " / MMTT";
        case 1013: return L(1038) + " / hh:mm";
        case 1021: return L(1035);
        case 1022: return L(1033) + " / hft MSL";
        case 1023: return L(1034);
        case 1024: return Simple(L(1033), HeightUnitText());
        case 2011: return L(1140) + " / dm, " + L(1143) + " [sec] [~ " + L(1145) + "]";
        case 2012: return L(1141) + " / dm, " + L(1143) + " [sec] [~ " + L(1146) + " > " + L(1147) + "] " + L(1148);
        case 2013: return L(1142) + " / dm, " + L(1144) + " [sec]";
        case 2014: return L(1138) + ", " + L(1139) + " / dm";
        case 2021: return L(1152);
        case 2022: return L(1149);
        case 2023: return L(1150) + " " + L(1151);
        case 3001: return Simple(tenMin, WindUnit());
        case 3002: return tenMin + ", " + L(1045) + " " + L(1046) + " / kt";
        case 3003: return tenMin + " / kt";
        case 4001: return Simple(L(187), "gpm");
        case 4002: return Simple(L(188), "gpm");
        case 4011: return Simple(qff, pressUnit);
        case 4013: return Simple(L(990) + " QFE", pressUnit);
        case 4014: return Simple(L(991) + " QNH", "hPa");  // whole hPa in either pressure unit
        case 4015: return qff + ", " + L(1039) + " " + L(8711) + ", " + L(1040) + " / hPa/10 / 3";
        case 4016: return Simple(L(1012) + " " + L(1093), pressUnit);
        case 4017: return Simple(L(1012) + " " + L(1094), WindUnit());
        case 4021: case 4023: case 4024: return L(1041) + " " + L(1042) + " / hPa/10 / 3";
        case 4022: return L(1043) + " appp / hPa/10, " + L(1044);
        case 4101: return L(1134) + " " + L(8623);
        case 4102: return L(1135) + " / hft GND";
        default: break;
    }
    // 4031..4033 take texts 993..995 and 4034..4037 take texts 996..999.
    if (InR(code, 4031, 4037)) {
        const std::string name = code <= 4033 ? L(993 + code - 4031) : L(996 + code - 4034);
        return Simple("Max. " + name, WindUnit());
    }
    switch (code) {
        case 5001: return Simple(L(1002), TempUnit());
        case 5002: return Simple(L(1002) + " " + L(1053), TempUnit());
        case 5003: return Simple(L(1002) + " 5 cm ", TempUnit());
        case 5004: return Simple(L(1011), TempUnit());
        case 5005: return L(1021) + " / \xB0" "Celsius";
        case 5006: return Simple(L(1091), TempUnit());
        case 5007: return Simple(L(1092), TempUnit());
        case 5008: return Simple(L(1095), TempUnit());
        case 5010:
        case 5011:
            // 5010 and 5011 share the period word and differ only in the text after it.
            return Simple(ExtremePeriodWord(term) + L(code == 5010 ? 1015 : 1016), TempUnit());
        case 5012:
            // Unlike 5010 and 5011, this caption never says 1h- or 6h-; those settings fall back
            // to "12h-".
            return Simple((ExtremePeriodWord(term) == "15h-" ? "15h-" : "12h-") + L(1016) + " 5 cm ",
                          TempUnit());
        case 5025: return L(1062);
        // the stations' elevations, in metres whatever the height unit
        case 5026: return Simple(L(1063), MetresAboveSeaText());
        case 5027: return Simple(L(1064), MetresAboveSeaText());
        case 5037: return Simple(L(1010), TempUnit()) + " +5cm / -5cm ";
        case 5038: return Simple(L(1050), TempUnit());
        case 5039: return L(1048) + " " + L(1049) + " / cm ( _ )";
        case 5040: return L(1047) + " / \xB0" "Celsius +2m ... -2m ";
        case 5041: return L(1054) + " / Kelvin";
        case 5042: return Simple(L(1022) + " 5cm - 2m ", TempDiffUnit());
        case 5043: return Simple(L(1061), TempDiffUnit());  // a difference
        case 5044: return Simple(L(Settings().timestep >= 1.0 ? 1008 : 1009), TempDiffUnit());
        // the term's extreme less the month's mean extreme of the climate file
        case 5050: return Simple(L(236), TempDiffUnit());
        case 5051: return Simple(L(237), TempDiffUnit());
        case 5052: case 5053: return L(1022) + " " + L(code == 5052 ? 1136 : 1137) + " / Kelvin";
        case 5060: return L(1055) + " / %";
        case 6001: return "COLOR STATE  MIN(Vis,Cig)";
        case 6002: return L(1103) + " / " + VisUnit() + " COLOR STATE";
        case 6003: return " Ceiling / hft GND COLOR STATE";
        case 6004: return L(1014);
        case 6005: return L(1014) + " Cig/Vis";
        case 6006: return Simple(L(1014) + ", " + L(1102), "hft REF");
        case 7002: return L(1087) + " " + L(1088) + " " + L(1089) + " " + L(1090) + " / " + TempUnit();
        case 7006: return L(1076) + " CL/CM";
        case 7009: return L(1065) + " / " + VisUnit() + " GAFOR";
        case 7010: return L(1067) + "/" + L(1068) + "/" + L(1069);
        case 7011: return "Ceiling / hft GND";
        case 7012: return "Ceiling / hft MSL, " + L(1077);
        case 7013: return L(1070) + " " + L(1071) + " / hft GND";
        case 7014: return L(1072) + " " + L(1073) + " < 10.000 ft GND / hft";
        case 7015: return L(1074) + " CL CM CH";
        case 7016: return L(1075) + " CL CM CH";
        case 7017: return L(1078) + " " + L(1079) + " / 100" + MetresAboveSeaText();
        case 7018: return L(1080);
        case 7019: return L(1066) + " / Ceiling / hft GND / " + VisUnit();
        case 7020: return L(1012) + " Ceiling / hft GND";
        case 7021: return L(1012) + " " + L(1096) + " / " + VisUnit();
        case 7022: return L(1012) + " " + L(1081);
        case 7023: return L(1082);
        case 7024: return L(1012) + " " + L(1084);
        case 9001: return Simple(L(1107), PrecipUnit() + "/h");
        case 9002: {
            std::string s = Simple(PrecipPeriodName() + " " + L(1115), PrecipUnit());
            if (WindowSwitches().alternativePrecip) s += " (" + L(1116) + ")";
            return s;
        }
        case 9003: return Simple(L(1026), SnowUnit());
        case 9004: return Simple(L(1023), SnowUnit());
        case 9005: {
            const double period = WindowSwitches().mapPeriod;
            const int hours = period <= 0.0001 ? 1 : RoundHalfEven(24.0 * period);
            return Simple(L(1024) + " " + std::to_string(hours) + "h-" + L(1025), SnowUnit());
        }
        case 9006: return L(1023) + " 1/2/5/10/20/50/100/200cm";
        case 9007: return L(1023) + " " + L(1106);
        default: break;
    }
    // Reached only by codes the switches above did not return for; the five codes 5020..5024 index
    // kNames.
    if (InR(code, 5020, 5024)) {
        static const int kNames[] = {1056, 1058, 1057, 1059, 1060};
        return Simple(L(kNames[code - 5020]), TempUnit());
    }
    if (InR(code, 5030, 5036)) {
        // One depth for each code, 5030 to 5036.
        static const char* const kDepths[] = {" SFC ", " - 5 cm ", " - 10 cm ", " - 20 cm ", " - 50 cm ", " - 100 cm ", " - 200 cm "};
        return Simple(L(1010) + kDepths[code - 5030], TempUnit());
    }
    // 5045..5048 take texts 1003..1006; the first two add text 1051 and the last two add 1052.
    if (InR(code, 5045, 5048)) return Simple(L(1003 + code - 5045) + " " + L(code <= 5046 ? 1051 : 1052), TempDiffUnit());
    if (InR(code, 7001, 7001)) return L(1097) + " " + L(1098) + " " + L(1099);
    if (InR(code, 7003, 7005)) return L(1083);
    if (code == 7007) return L(1086);
    if (code == 7008) return L(1100) + " " + L(1101);
    // the forecast probability of the event the menu item names, in per cent
    if (InR(code, 8001, 8017)) return Simple(L(8050) + ": " + L(271 + code - 8001), "%");
    // Built only here, for the 81xx and later codes.
    const std::string difference = L(986) + " - " + L(987);
    if (InR(code, 8101, 8103)) return Simple(difference + ", " + L(1002), TempDiffUnit());
    if (code == 8104) return Simple(difference + ", " + tenMin, WindUnit());
    if (code == 8105) return Simple(difference + ", " + L(1001), WindUnit());
    if (code == 8106) return Simple(difference + ", " + qff, "hPa");
    if (code == 8107) return difference + ", " + L(1085);
    // 9101 and 9102 end in " UTC". 9103 drops it and starts with text 1017 instead.
    if (InR(code, 9101, 9103)) {
        static const int kNames[] = {1127, 1128, 1126};
        std::string s = L(kNames[code - 9101]) + " / hhmm";
        if (code < 9103) s += " UTC";
        else s = L(1017) + " " + s;
        return s;
    }
    if (InR(code, 9104, 9107)) {
        // Each string lists language text numbers separated by single blanks. The loop builds each
        // number from its digits and appends its text when it meets a blank, so "1124 1125" gives
        // L(1124) + " " + L(1125). A trailing blank in a string would add L(0).
        static const char* const kNames[] = {"1119 1120", "1117 1118", "1121 1122 1123", "1124 1125"};
        std::string names;
        int n = 0;
        for (const char* p = kNames[code - 9104]; *p; ++p) {
            if (*p == ' ') {
                names += L(n) + " ";
                n = 0;
            } else {
                n = n * 10 + (*p - '0');
            }
        }
        names += L(n);
        // 9104 and 9105 are in 10 min, 9107 is in %, and 9106 has no unit.
        const std::string unit = code <= 9105 ? " 10 min" : code == 9107 ? " %" : "";
        return L(1017) + " " + names + (unit.empty() ? "" : " /" + unit);
    }
    if (InR(code, 9201, 9209)) {
        // k cycles 0, 1, 2 through each group of three codes, and the group picks the first text.
        // Example: 9205 gives k = 1 and text 1019.
        const int k = (code - 9201) % 3;
        const std::string name = k == 1 ? L(1129) + " " + L(1130) : k == 0 ? L(1131) + " " + L(1132) : L(1133);
        const int first = code <= 9203 ? 1018 : code <= 9206 ? 1019 : 1020;
        return L(first) + " " + name + " / J/cm\xB2";
    }
    // An unknown code gives an empty caption, which FinishedCaption still turns into a blank and
    // the optional MSL note.
    return {};
}

}  // namespace

namespace {

// Makes every caption start with one blank; an empty caption becomes " ".
std::string FinishedCaption(std::string caption) {
    if (caption.empty() || caption[0] != ' ') caption = " " + caption;
    if (WindowSwitches().mslNote) caption += " (" + L(1179) + " MSL)";
    return caption;
}

}  // namespace

// Map captions give pressures in the unit the map uses.
std::string MapParamCaption(int code, double term) { return FinishedCaption(SurfaceCaption(code, term, PressUnit())); }

std::string HitListCaption(int code, double term) {
    // The pressure codes rank the pressure in hPa, whatever form the map prints it in;
    // 4015 ranks its tendency, in the map's unit.
    if (InR(code, 4011, 4014) || code == 4016) return FinishedCaption(SurfaceCaption(code, term, "hPa"));
    return MapParamCaption(code, term);
}

// First works out a level text for the code, then picks the caption. For 221, 231 and 241 the
// level is the surface. For 222..228, 232..235 and 242..245 the last digit picks the pressure
// level, 2 for 925 hPa up to 8 for 200 hPa. For any other code, a wind level of 1 or more is
// appended as ", N hPa Wind".
std::string UpperAirParamCaption(int code) {
    std::string level;
    const int last = code % 10;
    if (code == 221 || code == 231 || code == 241) level = L(1180) + "  / SFC";
    else if ((code >= 222 && code <= 228) || (code >= 232 && code <= 235) || (code >= 242 && code <= 245)) {
        switch (last) {
            case 2: level = "925 hPa (ISA 79 gpm 13\xB0" "C)"; break;
            case 3: level = "850 hPa/FL050 (ISA 146 gpdm 5\xB0" "C)"; break;
            case 4: level = "700 hPa/FL100 (ISA 295 gpdm -5\xB0" "C)"; break;
            case 5: level = "500 hPa/FL180 (ISA 558 gpdm -21\xB0" "C)"; break;
            case 6: level = "300 hPa/FL300 (ISA 916 gpdm -45\xB0" "C)"; break;
            case 7: level = "250 hPa/FL340 (ISA 1038 gpdm -52\xB0" "C)"; break;
            case 8: level = "200 hPa/FL390 (ISA 1178 gpdm -56\xB0" "C)"; break;
            default: break;
        }
    } else if (UpperAirWindLevel >= 1) {
        level = ", " + std::to_string(UpperAirWindLevel) + " hPa Wind";
    }
    const bool feet = HeightsInFeet();
    switch (code) {
        case 131: return L(1210) + " / " + L(1211) + level;
        // The unit follows the height setting: hft in feet mode, 100 m otherwise.
        case 133: case 138: {
            // the map shows these levels above the ground; 138 is the snowfall level
            const std::string unit = feet ? "hft" : "100m";
            return L(code == 133 ? 1190 : 1564) + " / " + unit + " GND" + level;
        }
        case 139: return L(1188) + level;
        case 140: return L(1189) + level;
        case 141: return "MAXWIND, " + L(1196) + " (kt/1000 ft) >FL100";
        case 143: return "TROPOPAUSE /FL  /  " + L(1197);
        case 144: return "MAXWIND";
        case 161: return "TotalTotals" + level;
        case 162: return "KO-Index" + level;
        case 163: return "Darkow-Index" + level;
        case 165: return "Showalter-Index" + level;
        case 164: return L(1192) + "850 hPa - 500 hPa" + level;
        case 167: return L(1194) + " / J/Kg" + level;
        case 168: return L(1195) + " /kt" + level;
        case 169: return L(1193) + " PPW / mm/qm" + level;
        // These three codes put the surface level text in front of the name.
        case 221: return level + " " + L(1198) + " / " + L(1199) + " / " + L(1200) + " QNH";
        case 231: return level + " " + L(1201) + " / T pspot";
        case 241: return level + " " + L(1202) + " / " + L(1203);
        case 251: case 252: return L(code == 251 ? 1212 : 1213) + (feet ? " /hft GND" : " /m GND") + level;
        case 1001: return L(1181);  // the station's name
        case 1002: return L(1183);  // its number (identifier)
        case 1003: return L(1182);
        case 1011: return L(1187);
        case 1012: return L(1185);
        case 1013: return L(1186);
        case 1024: return L(1184) + " /" + HeightUnitText();
        default: break;
    }
    // For 222..228 the level goes first. For the other two level ranges it goes last.
    if (code >= 222 && code <= 228) return level + " " + L(1204) + " / " + L(1205) + " / " + L(1206);
    if (code >= 232 && code <= 235) return L(1207) + " / T pspot " + level;
    if (code >= 242 && code <= 245) return L(1208) + " / " + L(1209) + " " + level;
    // Codes without a caption of their own return the level text alone, which may be empty.
    return level;
}

namespace {

struct Line {
    std::string text;
    Rgb colour;
};

// The window takes colours as BGR, so each colour is converted on the way in.
void Store(TDisplayForm& w, const std::string& text, Rgb colour) { w.StoreText(text, colour.ToBgr()); }

// Builds the legend lines for a code. headText is set to 1214 and is not changed by any case
// shown, and an empty result means the code has no legend.
std::vector<Line> LegendLines(int code, int& headText) {
    const AviationColours& a = AviationColourSet();
    const Rgb def = DefaultValueColour();
    const bool gafor1 = Settings().gafor_class == 1;
    headText = 1214;
    std::vector<Line> out;
    // Pairs texts with colours by position. Texts beyond the last colour get the default colour,
    // and surplus colours are ignored, so {} leaves every line in the default colour.
    auto lines = [&](std::initializer_list<const char*> texts, std::initializer_list<Rgb> colours) {
        auto c = colours.begin();
        for (const char* t : texts) {
            out.push_back({t, c != colours.end() ? *c : def});
            if (c != colours.end()) ++c;
        }
    };
    // Adds one default-coloured line per language text, from and to inclusive.
    auto langLines = [&](int from, int to) {
        for (int n = from; n <= to; ++n) out.push_back({L(n), def});
    };
    switch (code) {
        case 6001:
            out.push_back({"  Color   " + L(1313) + " km Ceiling GND", def});
            lines({"  + BLU+  >=8   km   >=200 hft", "  B BLU   >=8   km   >= 25 hft", "  W WHT   >=5   km   >= 15 hft",
                   "  G GRN   >=3.7 km   >= 07 hft", "  Y YLO   >=1.6 km   >= 03 hft", "  A AMB   >=0.8 km   >= 02 hft",
                   "  R RED   < 0.8 km   <  02 hft"},
                  {a.blu, a.blu, a.wht, a.grn, a.ylo, a.amb, a.red});
            return out;
        case 6002:
            out.push_back({"Color  " + L(1314) + " km", def});
            lines({"BLU(+) >=8   km", "WHT    >=5   km", "GRN    >=3.7 km", "YLO    >=1.6 km", "AMB    >=0.8 km",
                   "RED    < 0.8 km"},
                  {a.blu, a.wht, a.grn, a.ylo, a.amb, a.red});
            return out;
        case 6003:
            lines({"Color    Cig GND", "-     NO CEILING", "BLU+   >=200 hft", "BLU    >= 25 hft", "WHT    >= 15 hft",
                   "GRN    >= 07 hft", "YLO    >= 03 hft", "AMB    >= 02 hft", "RED    <  02 hft"},
                  {def, a.blu, a.blu, a.blu, a.wht, a.grn, a.ylo, a.amb, a.red});
            return out;
        case 5060:
            out.push_back({L(1256), def});
            lines({"  >90 %", "  >70 %", "  >50 %", " <=50 %"},
                  {ColorScale50To90(95), ColorScale50To90(80), ColorScale50To90(60), ColorScale50To90(40)});
            return out;
        case 7009:
            // The GAFOR class setting picks four classes with 2 km limits or five classes with 1.5
            // km limits.
            if (gafor1)
                lines({"OSCAR  >=  8   km", "DELTA  >=  5   km", "MIKE   >=  2 km", "X-RAY   <  2 km"},
                      {a.oscar, a.delta, a.mike, a.xray});
            else
                lines({"CHARLIE>= 10   km", "OSCAR  >=  8   km", "DELTA  >=  5   km", "MIKE   >=  1.5 km",
                       "X-RAY   <  1.5 km"},
                      {a.charlie, a.oscar, a.delta, a.mike, a.xray});
            return out;
        case 6005:
            out.push_back({"GAFOR    " + L(1309) + " km   Cig REF", def});
            if (gafor1)
                lines({"OSCAR   >= 8 km  >=20 hft", "DELTA   >= 5 km  >=15 hft", "MIKE    >= 2 km  >=10 hft",
                       "X-RAY   <  2 km  < 10 hft"},
                      {a.oscar, a.delta, a.mike, a.xray});
            else
                lines({"CHARLIE >=10   km  >=50 hft", "OSCAR   >= 8   km  >=20 hft", "DELTA   >= 5   km  >=10 hft",
                       "MIKE    >= 1.5 km  >=05 hft", "X-RAY   <  1.5 km  < 05 hft"},
                      {a.charlie, a.oscar, a.delta, a.mike, a.xray});
            return out;
        case 6006:
            lines({"GAFOR Ceiling REF", "-      NO CEILING"}, {def, a.charlie});
            if (gafor1)
                lines({"OSCAR    >=20 hft", "DELTA    >=15 hft", "MIKE     >=10 hft", "X-RAY    < 10 hft"},
                      {a.oscar, a.delta, a.mike, a.xray});
            else
                lines({"CHARLIE  >=50 hft", "OSCAR    >=20 hft", "DELTA    >=10 hft", "MIKE     >=05 hft",
                       "X-RAY    < 05 hft"},
                      {a.charlie, a.oscar, a.delta, a.mike, a.xray});
            return out;
        case 6004:
            lines({"   Cig/Vis  hftREF / Vis/km", "C   C / C     >=50 /    >10", "O   O / O   20..50 /    >=8",
                   "D1  D / O   10..20 /    >=8", "M2  M / O   05..10 /    >=8", "D3  O / D   20..50 /  3 ..8",
                   "D4  D / D   10..20 /  3 ..8", "M5  M / D   05..10 /  3 ..8", "M6  O / M   20..50 / 1.5..3",
                   "M7  D / M   10..20 / 1.5..3", "M8  M / M   05..10 / 1.5..3", "X   X / X     < 05 /  < 1.5"},
                  {def, a.charlie, a.oscar, a.delta, a.mike, a.delta, a.delta, a.mike, a.mike, a.mike, a.mike, a.xray});
            return out;
        case 4001:
        case 4002: {
            const bool k700 = code == 4001;
            // Each sample value lies inside its band, so the line takes that band's colour.
            auto c = [&](double v) { return k700 ? ColorScale2700To3200(v) : ColorScale1300To1550(v); };
            if (k700)
                lines({"ABTOP 700hPa gpm", "     >= 3200 gpm", "  3100..3200 gpm", "  3000..3100 gpm", "  2900..3000 gpm",
                       "  2800..2900 gpm", "  2700..2800 gpm", "      <=2700 gpm"},
                      {def, c(3250), c(3150), c(3050), c(2950), c(2850), c(2750), c(2650)});
            else
                lines({"ABTOP 850hPa gpm", "     >= 1550 gpm", "  1500..1550 gpm", "  1450..1500 gpm", "  1400..1450 gpm",
                       "  1350..1400 gpm", "  1300..1350 gpm", "      <=1300 gpm"},
                      {def, c(1575), c(1525), c(1475), c(1425), c(1375), c(1325), c(1275)});
            return out;
        }
        case 5002:
            out.push_back({L(1254), def});
            lines({"  \xB0" "Celsius \xB0" "Fahrenheit", "      >= 25     >=  85", "   20 .. 24   68 .. 76", "   15 .. 19   59 .. 67",
                   "   10 .. 14   50 .. 58", "    5 ..  9   41 .. 49", "    0 ..  4   33 .. 40", "   -5 .. -0   23 .. 32",
                   "      < - 5       < 22", "   F = 32 + (9/5) * C  "},
                  {def, ColorScaleMinus19To35(27), ColorScaleMinus19To35(22), ColorScaleMinus19To35(17),
                   ColorScaleMinus19To35(12), ColorScaleMinus19To35(7), ColorScaleMinus19To35(2),
                   ColorScaleMinus19To35(-2), ColorScaleMinus19To35(-10), def});
            return out;
        case 5005:
            lines({"   >= 30 \xB0" "C", "27 .. 29 \xB0" "C", "25 .. 26 \xB0" "C", "20 .. 24 \xB0" "C", "15 .. 19 \xB0" "C", "10 .. 14 \xB0" "C", " 5 ..  9 \xB0" "C",
                   " 0 ..  4 \xB0" "C", "     < 0 \xB0" "C"},
                  {ColorScale5To30(31), ColorScale5To30(28), ColorScale5To30(25.5), ColorScale5To30(22),
                   ColorScale5To30(17), ColorScale5To30(12), ColorScale5To30(7), ColorScale5To30(2), ColorScale5To30(-3)});
            return out;
        case 1013:
            lines({"  SM", "  SI", "  SN", "  METAR", "  SPECI"},
                  {ColorFromSpec("1").value_or(def), ColorFromSpec("3").value_or(def), ColorFromSpec("9").value_or(def),
                   ColorFromSpec("4").value_or(def), ColorFromSpec("6").value_or(def)});
            return out;
        case 1023:
            lines({" !   FM16 SPECI", " +   FM15 METAR", "     FM13 SHIP"}, {});
            // Language texts 1240..1245 go between the two groups of symbol lines.
            for (int n = 1240; n <= 1245; ++n) out.push_back({"     " + L(n), def});
            lines({": 22200", " \\   FM12 ", " X   FM15 METAR ", " *   FM12 ", " %   FM35 TEMP"}, {});
            return out;
        case 5053:
            lines({" > 1 K  Tw > Td", " > 0 K  Tw > Td"}, {ColorOfPair2(2), ColorOfPair2(0.5)});
            out.push_back({L(1332), def});
            out.push_back({"<= 0 K  ", ColorOfPair2(0)});
            return out;
        case 131:
            langLines(1360, 1361);
            out.push_back({L(1362) + " (UTC)", def});
            return out;
        case 133:
            out.push_back({"+ : " + L(1363), def});
            out.push_back({"    " + L(1364), def});
            out.push_back({"    " + L(1365), def});
            return out;
        case 140:
            out.push_back({L(1359), def});
            out.push_back({"", def});
            // Eleven ramp steps, 0..10, mark the bands below 1..11 km; step 11 marks 12 km and
            // above. Each is picked against the current background.
            for (int n = 1; n <= 11; ++n) out.push_back({" <" + Int2Str(n, 2) + " km", RampColor(n - 1, CurrentColors().background)});
            out.push_back({">=12 km", RampColor(11, CurrentColors().background)});
            return out;
        case 141: lines({"FL(MAX VWS)", "MAX VWS", "MAXWIND"}, {}); return out;
        case 251:
        case 252:
            out.push_back({"+  " + L(1381), def});
            out.push_back({"++ " + L(1382), def});
            return out;
        case 7010: langLines(1287, 1297); return out;
        case 7013: case 7014: langLines(1298, 1300); return out;
        case 7017: langLines(1274, 1286); return out;
        case 7019: langLines(1305, 1308); return out;
        case 7022: langLines(1234, 1234); return out;
        case 7023: langLines(1235, 1239); return out;
        case 7024: langLines(1223, 1233); return out;
        case 9001: case 9002: langLines(1327, 1329); return out;
        case 9103: langLines(1324, 1326); return out;
        case 9104: langLines(1319, 1319); return out;
        case 9105: langLines(1318, 1318); return out;
        case 9106: case 9107: langLines(1322, 1323); return out;
        default: break;
    }
    if (code >= 161 && code <= 165) {
        langLines(1366, 1380);
        return out;
    }
    // The header names QFE, QNH or QFF. 4013 splits its lowest class by station height, while the
    // others end with a single "<980 hPa" line.
    if (code >= 4011 && code <= 4015) {
        if (code == 4013) out.push_back({L(1246) + " QFE", def});
        else if (code == 4014) {
            out.push_back({L(1246) + " QNH /calc.", def});
            out.push_back({"(  _ : " + L(1247) + ")", def});
        } else out.push_back({L(1246) + " QFF", def});
        lines({"     >=1030 hPa", " 1020..1029 hPa", " 1010..1019 hPa", " 1000..1009 hPa", "  990.. 999 hPa", "  980.. 989 hPa"},
              {PressureColor(1035), PressureColor(1025), PressureColor(1015), PressureColor(1005), PressureColor(995),
               PressureColor(985)});
        if (code == 4013) {
            out.push_back({"<=100m/<980 hPa", a.red});
            out.push_back({" >100m/<980 hPa", def});
        } else {
            out.push_back({"       <980 hPa", PressureColor(970)});
        }
        return out;
    }
    // The sample values 50, 1, 0, -1 and -50 sit at the class bounds and pick each class's colour.
    if (code >= 4021 && code <= 4024) {
        out.push_back({L(1248), def});
        lines({"     >=  50", "    1 .. 49", "          0", "  -49 .. -1", "      <=-50"},
              {ColorScaleInt(50), ColorScaleInt(1), ColorScaleInt(0), ColorScaleInt(-1), ColorScaleInt(-50)});
        return out;
    }
    if (code >= 2011 && code <= 2014) {
        lines({"    >12 m ", " 10..12 m ", "  8..10 m ", "  6..8 m ", "  4..6 m ", "  2..4 m ", "  1..2 m ", "   < 1 m "},
              {ColorScale1To12(13), ColorScale1To12(11), ColorScale1To12(9), ColorScale1To12(7), ColorScale1To12(5),
               ColorScale1To12(3), ColorScale1To12(1.5), ColorScale1To12(0.5)});
        return out;
    }
    // Codes not handled above get no lines, and so no legend.
    return out;
}

}  // namespace

// Always resets the window first. The elevation legend wins when the MSL note is on, for 5026 and
// 5027, and for every code from 1001 to 1021, including 1013 and 1021.
void MapLegendText(int code, TDisplayForm& window) {
    window.Reset();
    const bool elevation = WindowSwitches().mslNote || code == 5026 || code == 5027 || (code >= 1001 && code <= 1021);
    if (elevation) {
        Store(window, L(1215), DefaultValueColour());
        static const char* const kLines[] = {"  >2750 m 9020 ft", "  ~2500 m 8200 ft", "  ~2000 m 6550 ft",
                                             "  ~1500 m 4920 ft", "  ~1000 m 3280 ft", "   ~500 m 1640 ft",
                                             "   <250 m  820 ft", "      0 m    0 ft"};
        // Seven heights colour the first seven lines; the eighth line, 0 m, takes the scale's
        // special colour (flag true).
        static const int kHeights[] = {3000, 2500, 2000, 1500, 1000, 500, 100};
        for (int i = 0; i < 8; ++i)
            Store(window, kLines[i], i < 7 ? ColorScale250To2750(kHeights[i], false) : ColorScale250To2750(0, true));
        window.ShowText(0, 0, CurrentColors().background.ToBgr(), L(1216));
        return;
    }
    int head = 1214;
    const std::vector<Line> lines = LegendLines(code, head);
    // The window was already reset, so a code without a legend leaves it empty and nothing is
    // shown.
    if (lines.empty()) return;  // no legend for this code
    // The head text, then a blank line, then the legend lines; ShowText runs only after all of
    // them are stored.
    Store(window, L(head), DefaultValueColour());
    Store(window, "", DefaultValueColour());
    for (const Line& l : lines) Store(window, l.text, l.colour);
    window.ShowText(0, 0, CurrentColors().background.ToBgr(), L(1383));
}

}  // namespace nv
