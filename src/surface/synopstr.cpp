#include "surface/synopstr.h"

#include <cmath>
#include <cstdlib>

#include "archive/dcbcontents.h"
#include "foundation/dcolor.h"
#include "foundation/dlingua.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellservices.h"

namespace nv {

const AviationColours& AviationColourSet() {
    static const AviationColours colours;
    return colours;
}

Rgb DefaultValueColour() { return CurrentColors().foreground; }

std::string HeightUnitText() {
    const bool feet = WindowSwitches().heightFeet;
    std::string s = feet ? "ft" : "m";
    s += (feet || Language().number == 2) ? " MSL" : " NN";
    return s;
}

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

std::string SnowDepthText(std::int16_t code, std::uint8_t mode) {
    if (code == 999) return {};
    if (code == 998) return GetLangText(mode == 0 ? 1384 : 1385);
    const std::string amount = (code >= 991 && code <= 997) ? "<1" : std::to_string(code);
    std::string label;
    if (mode == 0) label = GetLangText(1386);
    else if (mode == 1) label = GetLangText(1387) + ", " + GetLangText(1388);
    return label + " " + amount + "cm";
}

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

std::string TempToStr(int tenths) {
    Rgb ignored;
    return TempToStrColor(tenths, ignored);
}

std::string TempToStrUnit(int tenths) {
    // a difference: no offset of 32
    if (UnitSettings().temperatureMode == 3 && tenths != kMissing)
        return std::to_string(RoundHalfEven(tenths * 1.8 / 10.0));
    return TempToStr(tenths);
}

std::string TempToStrWidth(int tenths, int width, const std::string& filler) {
    if (tenths == kMissing) {
        if (filler.empty()) return std::string(static_cast<std::size_t>(std::max(width, 0)), ' ');
        if (filler.size() == 1) return std::string(static_cast<std::size_t>(std::max(width - 1, 0)), ' ') + filler;
        return filler;
    }
    if (UnitSettings().temperatureMode == 3) return Int2Str(RoundHalfEven(CelsiusToFahr(tenths / 10.0)), width);
    return Real2Str(tenths / 10.0, width, 1);
}

std::string WindSpeedToStrColor(int mps10, Rgb& colour) {
    colour = DefaultValueColour();
    if (mps10 == 0) return "0";
    if (mps10 < 1 || mps10 > 9998) return "/";
    const int kt = Mps10ToKt(mps10);
    colour = WindSpeedColor(kt);
    int v = kt;
    switch (UnitSettings().windUnit) {
        case 'B': return KnotsToBeaufortText(kt, Settings().beaufort_plusminus != 0);
        case 'C': v = MpsToKtMissing(mps10); break;
        case 'D': v = mps10; break;
        case 'H': v = Mps10ToKmh(mps10); break;
        case 'M': v = TenthsToInt(mps10); break;
        case 'S': v = Mps10ToMph(mps10); break;
        default: v = kt; break;
    }
    return Int2StrPad(v, '0', 2);
}

std::string SnowDepthToStr(int code) {
    const bool inch = UnitSettings().precipitationMode == 1;
    if (code == 999 || code == kMissing) return "/";
    if (code == 499) return inch ? ">150" : ">400";
    if (code >= 991 && code <= 997) return inch ? "<0.4" : "<1";
    if (code == 998) return Language().number == 1 ? "F" : "P";
    if (!inch) return std::to_string(code);
    const double x = MmToInch(code * 10.0);
    return Real2Str(x, 3, x < 10 ? 1 : 0);
}

std::string FloatToStrWidth(bool marker, int width, int decimals, double hpa) {
    if (!IsValidQFF(Hpa(hpa))) return {};
    if (decimals == 0) {
        const std::string s = Int2Str(RoundHalfEven(hpa), 4);
        return width >= 4 ? s : s.substr(s.size() - static_cast<std::size_t>(std::max(width, 0)));
    }
    if (width >= 4) {
        std::string s = Real2Str(hpa, width, decimals);
        if (marker && decimals == 1 && !s.empty()) s.back() = 'Q';
        return s;
    }
    const std::string s = Int2Str(RoundHalfEven(hpa * 10.0), 5);
    std::string r = s.substr(2, static_cast<std::size_t>(std::max(width, 0)));
    if (marker && width == 3 && !r.empty()) r.back() = 'Q';
    return r;
}

std::string PrecipToStr(int tenthsMm) {
    if (tenthsMm == kMissing) return {};
    if (tenthsMm < 0) return "~0";
    if (tenthsMm == 0) return "0";
    const double x = tenthsMm / 10.0;
    if (UnitSettings().precipitationMode != 1) {
        std::string s = Real2Str(x, 3, 1);
        ReplaceString(s, ".0", "", 1000);
        return s;
    }
    const double y = MmToInch(x);
    if (y >= 0.1) return Real2Str(y, 3, 1);
    if (y >= 0.01) return Real2Str(y, 3, 2);
    if (y >= 0.001) return Real2Str(y, 3, 3);
    return {};
}

std::string DayLengthToStr(double hours, Rgb& colour) {
    std::string s = Real2Str(DecimalToHourMin(hours), 5, 2);
    const auto dot = s.find('.');
    if (dot != std::string::npos) s.erase(dot, 1);
    const AviationColours& c = AviationColourSet();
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
    std::string s = Int2Str(RoundHalfEven(100.0 * eventTime), 3);
    for (char& ch : s)
        if (ch == ' ') ch = '0';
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

ObsDirection ObsDirectionValue(const TOBSbuffer& h) {
    ObsDirection r;
    const int a = DcbGetGroup10Word6(h);
    const char dc = DcbGetShipCourseCode(h), sc = DcbGetShipSpeedCode(h);
    const int ds = (dc >= '0' && dc <= '9') ? (dc - '0') * 45 : 0;
    const int vs = (sc >= '0' && sc <= '9') ? (sc - '0') * 5 - 2 : 0;
    const double lat = DcbGetLatitude(h);
    const int ffRaw = DcbGetWindSpeed(h);
    const double ff = ffRaw == kMissing ? 0.0 : Mps10ToKt(ffRaw);
    const int ddRaw = DcbGetWindDirection(h);
    const double dd = ddRaw == kMissing ? 0.0 : ddRaw;
    const double f = SinD(lat) * 0.125;
    const double c = ff * f * vs;
    r.corrected = a - SinD(dd - ds + 15) * c;
    r.correctedText = Real2Str(r.corrected, 2, 0);
    r.tendencyText = std::to_string(a);
    r.direction = (ds + 180) % 360;
    r.colour1 = a >= 0 ? AviationColourSet().blu : AviationColourSet().red;
    r.colour2 = DefaultValueColour();
    r.colour3 = AviationColourSet().grn;
    return r;
}

std::string SignedIntToStrColor(int value, Rgb& colour) {
    if (value >= kMissing) return {};
    colour = ColorScaleInt(value);
    return value > 0 ? "+" + std::to_string(value) : std::to_string(value);
}

std::string UpperValueToStrColor(int code, double value, Rgb& colour) {
    if (code == 4001 && value >= 2500 && value < 3500) {
        colour = ColorScale2700To3200(value);
        return Real2Str(value, 4, 0);
    }
    if (code == 4002 && value >= 1100 && value < 2000) {
        colour = ColorScale1300To1550(value);
        return Real2Str(value, 4, 0);
    }
    return {};
}

std::string ByteToStrOrSlash(std::uint8_t b) { return b < 255 ? std::to_string(b) : "/"; }

}  // namespace nv
