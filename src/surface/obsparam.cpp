/*
 * Works out what one observation record shows for a numeric item code: texts, colours, wind-arrow
 * direction and speed, an icon number and a value for ranking. ObsParamValue resets every output
 * on the plotter, applies the plot selection and seeds the arrow from the record's wind. It then
 * sends the code by range to a helper for station identity (1001–1024), sea state (2011–2023),
 * wind (3001–3003) or pressure and gusts (4001–4102). 4016, 4017 and 5001 upward go on to
 * GroupValues5to9. The helpers all read the plotter's Reader buffer and write its Text and Colour
 * fields. A text still starting with "/" afterwards means no data and makes the second value the
 * ranked one.
 */
#include "surface/obsparam.h"

#include <cmath>

#include "archive/cloudtexts.h"
#include "archive/dcbcontents.h"
#include "archive/icons.h"
#include "archive/mwetter.h"
#include "foundation/dcolor.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "surface/synopstr.h"

namespace nv {

// Both read the active colour set on every call, so a change of colour set applies to the next
// item plotted.
Rgb DefaultTextColour() { return CurrentColors().foreground; }
Rgb DefaultWindColour() { return CurrentColors().foreground; }

namespace {

// Text fields of a record are filled with blanks or NUL bytes: both go.
std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}
// Trailing blanks and NULs go first, then leading blanks only, so "  AB \0" becomes "AB".
std::string TrimField(std::string s) {
    s = TrimRight(s);
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

// Catalogue flag letter n (1..7).
bool HasFlag(const TStationRecord* st, int n, char letter) {
    // n counts from 1: n=4 needs at least four flag characters and tests flags[3]. A null station
    // or a shorter flag string gives false.
    return st && static_cast<int>(st->flags.size()) >= n && st->flags[static_cast<std::size_t>(n - 1)] == letter;
}

// Metres, or kMissing or above when the record has no height; callers test against kMissing before
// using it.
int StationHeightM(const TOBSbuffer& h) { return DcbGetGroup7Word4(h); }

Rgb StationHeightColour(const TOBSbuffer& h) {
    return ColorScale250To2750(StationHeightM(h), DcbIsMobileStation(h));
}

bool InRange(int code, int lo, int hi) { return code >= lo && code <= hi; }

// Heights of the marine part in record units.
int MarineHeight(int v) { return (v > 0 && v < kMissing) ? v : 0; }

// Codes not handled here, such as 1010 or 1014–1020, leave Text1 as the caller set it, so the item
// reads as having no data.
void StationIdentityCode(TOBSPlotter& p, int code, const TStationRecord* st, std::optional<double>& value, std::optional<double>& second,
                         int& icon) {
    const TOBSbuffer& h = p.Reader;
    const bool mobile = DcbIsMobileStation(h);
    switch (code) {
        case 1001: p.Text1 = TrimRight(DcbGetStationListEntry(h)); break;
        case 1002:
            // Stations in the catalogue show their number divided by 10, padded to five digits
            // with zeros: 104100 gives "10410".
            if (mobile || !st) p.Text1 = TrimField(h.identifier);
            else p.Text1 = Int2StrPad(st->number / 10, '0', 5);
            break;
        case 1003: {
            std::string loc = st ? st->locator : "----";
            // "----" is the catalogue's empty locator and shows as no text.
            p.Text1 = loc == "----" ? std::string() : loc;
            break;
        }
        case 1004:
            if (!mobile && HasFlag(st, 4, 'A'))
                p.Text1 = st->locator == "----" ? std::string() : st->locator;
            break;
        case 1005:
            if (!mobile && st) p.Text1 = std::to_string(st->kind);  // the kind number of the catalogue line
            break;
        case 1006: p.Text1 = h.identifier; break;
        case 1007:
            if (!mobile && st) p.Text1 = st->iatCode == "---" ? std::string() : st->iatCode;
            break;
        case 1008:
            if (!mobile && st) {
                p.Text1 = TrimField(st->country);
                static const std::string kStates = "SH_HE_SL_ST_NI_RP_BB_TH_HH_HB_BE_BY_MV_SN_BW_NW";
                // The country text is looked up anywhere in the list and its first match decides.
                // Each entry takes three characters, so SH sits at 1, NI at 13, HH at 25 and MV at
                // 37. An empty or unknown country gives 1000 and the last colour.
                const auto pos = p.Text1.empty() ? std::string::npos : kStates.find(p.Text1);
                const int at = pos == std::string::npos ? 1000 : static_cast<int>(pos) + 1;
                const BaseColorSet& b = BaseColors();
                // Thresholds 13, 25 and 37 split the list into four groups of four entries.
                p.Colour1 = at < 13 ? b.lime : at < 25 ? b.aqua : at < 37 ? b.yellow : b.rose;
            }
            break;
        case 1009:
            if (st) p.Text1 = std::to_string(st->secondaryNumber) + "/" + std::to_string(st->optionalNumber);
            break;
        case 1011:
            // YYYYMMDDhhnn cut to its first six characters gives year and month; 1012 takes
            // characters 4 to 7, month and day.
            p.Text1 = DateTimeToYYYYMMDDhhnn(h.dateTime).substr(0, 6);
            p.Colour1 = BaseColors().aqua;
            break;
        case 1012:
            p.Text1 = DateTimeToYYYYMMDDhhnn(h.dateTime).substr(4, 4);
            p.Colour1 = BaseColors().yellow;
            break;
        case 1013:
            // Marker '0' shows the observation time as hh:nn coloured by station kind. Any other
            // marker shows the forecast lead, e.g. lead 6 gives "T+006".
            if (p.ForecastMarker == '0') {
                const std::string key = DateTimeToYYYYMMDDhhnn(h.dateTime);
                p.Text1 = key.substr(8, 2) + ":" + key.substr(10, 2);
                p.Colour1 = ColorFromSpec(std::to_string(h.stationKind)).value_or(DefaultTextColour());
            } else {
                p.Text1 = "T+" + Int2StrPad(p.ForecastLead, '0', 3);
                p.Colour1 = DefaultTextColour();
            }
            break;
        case 1021:
            if (HasFlag(st, 3, 'R')) p.Text1 = TrimField(h.identifier);
            break;
        case 1022:
            // 255 is the catalogue's no-value mark.
            if (st && st->value != 255) p.Text1 = std::to_string(st->value);
            break;
        case 1023: {
            p.Text1.clear();
            const bool mountain = DcbStationListed(h);
            switch (h.stationKind) {
                case 1: case 3:
                    // For kinds 1 and 3 the first matching test wins: listed 401, then automatic
                    // 406, then catalogue flag 3 'R' 402, else 400.
                    icon = mountain ? 401 : DcbIsAutomatic(h) ? 406 : HasFlag(st, 3, 'R') ? 402 : 400;
                    break;
                case 2: icon = MobileTypeIcon(h); break;
                case 4: icon = 403; break;
                case 5: case 7: icon = 405; break;
                case 6: icon = 404; break;
                default: icon = 410; break;
            }
            break;
        }
        case 1024:
            if (mobile) {
                p.Text1 = "S";
                icon = MobileTypeIcon(h);
            } else {
                const int m = StationHeightM(h);
                if (m < kMissing) {
                    // Feet are rounded half up: 1000 m gives 3280.84 + 0.5, truncated to 3281. The
                    // value stays in metres either way.
                    p.Text1 = HeightsInFeet() ? std::to_string(TruncToInt(m / 0.3048 + 0.5))
                                                          : std::to_string(m);
                    value = m;
                    second = 0;
                }
            }
            break;
        default: break;
    }
}

// dir and speed arrive holding the record's wind. A case that sets neither keeps that arrow, which
// is why 2011 only changes dir when swell dominates.
void SeaStateCode(TOBSPlotter& p, int code, int& dir, int& speed, std::optional<double>& value) {
    const TOBSbuffer& h = p.Reader;
    const bool arrows = Settings().show_items_with_wind_arrows;
    const int hwRaw = DcbGetWaveHeight(h), hsRaw = DcbGetSwellHeight(h);
    const int hw = MarineHeight(hwRaw), hs = MarineHeight(hsRaw);
    auto colourOf = [&](double height) {
        p.Colour1 = ColorScale1To12(height / 10.0);
        p.WindColour = p.Colour1;
    };
    switch (code) {
        case 2011: {
            // Heights combine as the root of the sum of squares: waves 30 and swell 40 give 50.
            const double hw2 = double(hw) * hw, hs2 = double(hs) * hs;
            const double height = std::sqrt(hw2 + hs2);
            if (height > 0.1) {
                speed = RoundHalfEven(height);
                value = height;
                const int wp = DcbGetWavePeriod(h), sp = DcbGetSwellPeriod(h);
                // Each period is weighted by its squared height, and a missing period counts as 0.
                // Periods 5 and 10 with the heights above give (4500 + 16000) / 2500 = 8.2, shown
                // as "8".
                const double per = ((wp < kMissing ? wp : 0) * hw2 + (sp < kMissing ? sp : 0) * hs2) / (hw2 + hs2);
                const bool swell = hw2 < hs2;
                if (swell) dir = DcbGetSwellDirection(h);
                p.Text1 = std::to_string(RoundHalfEven(per));
                if (!arrows) p.Text1 += "/" + Real2Str(height, 0, 0);
                if (swell) p.Text1 += "~";
                colourOf(height);
            }
            break;
        }
        case 2012:
        case 2013: {
            const bool waves = code == 2012;
            const int ht = waves ? hwRaw : hsRaw;
            // Raw heights are tested here, so 0 or a missing mark leaves the item empty.
            if (ht > 0 && ht < kMissing) {
                value = ht;
                speed = ht;
                if (!waves) dir = DcbGetSwellDirection(h);
                const int per = waves ? DcbGetWavePeriod(h) : DcbGetSwellPeriod(h);
                p.Text1 = per < kMissing ? std::to_string(per) : std::string();
                if (!arrows) p.Text1 += "/" + std::to_string(ht);
                // On the waves item "~" marks a swell higher than the waves.
                if (waves && hs > hw) p.Text1 += "~";
                colourOf(ht);
            }
            break;
        }
        case 2014: {
            // Unlike the heights, zero counts as a valid value here.
            const int v = DcbGetGroup15Scaled(h);
            if (v >= 0 && v < kMissing) {
                value = v;
                p.Text1 = std::to_string(v);
                colourOf(v);
            }
            break;
        }
        case 2021: {
            const char dc = DcbGetShipCourseCode(h), sc = DcbGetShipSpeedCode(h);
            // Course digit d points the arrow at (d·45 + 180) mod 360: '2' gives 270 and '0' gives
            // 180. A non-digit gives 0.
            dir = (dc >= '0' && dc <= '9') ? ((dc - '0') * 45 + 180) % 360 : 0;
            speed = 0;
            // Speed digit d gives 5·d − 2, floored at 0, and only for mobile stations: '3' gives
            // 13.
            if (DcbIsMobileStation(h) && sc >= '0' && sc <= '9') speed = std::max(0, 5 * (sc - '0') - 2);
            p.Text1 = TrimField(h.identifier);
            p.Colour1 = BaseColors().aqua;
            p.WindColour = DefaultTextColour();
            break;
        }
        case 2022:
        case 2023: {
            const char c = code == 2022 ? DcbGetShipSpeedCode(h) : DcbGetShipCourseCode(h);
            p.Text1 = std::string(1, c);
            p.Colour1 = BaseColors().aqua;
            break;
        }
        default: break;
    }
}

void WindCode(TOBSPlotter& p, int code) {
    const TOBSbuffer& h = p.Reader;
    const int ff = DcbGetWindSpeed(h);
    Rgb c = DefaultValueColour();
    const std::string t = WindSpeedToStrColor(ff, c);
    // Zero wind shows "NULL". A "/" from the converter leaves the caller's text, and any other
    // result replaces it.
    if (ff == 0) {
        p.Text1 = "NULL";
    } else if (t != "/") {
        p.Text1 = t;
    }
    p.Colour1 = c;
    if (code == 3002) {
        // Group 9 word 0 is a temperature in tenths: 215 is coloured as 21.5 on the −19 to 35
        // scale.
        const int temp = DcbGetGroup9Word0(h);
        p.Colour1 = temp == kMissing ? DefaultTextColour() : ColorScaleMinus19To35(temp / 10.0);
    }
    p.WindColour = p.Colour1;
}

void PressureCode(TOBSPlotter& p, int code, int& dir, int& speed, std::optional<double>& value) {
    TOBSbuffer& h = p.Reader;
    switch (code) {
        case 4001:
        case 4002: {
            const double v = DcbGetGroup10Value4(h);
            Rgb c = p.Colour1;
            const std::string t = UpperValueToStrColor(code, v, c);
            // The value is ranked only when the converter produced a text.
            if (!t.empty()) {
                p.Text1 = t;
                p.Colour1 = c;
                value = v;
            }
            break;
        }
        case 4011:
        case 4015: {
            const double slp = SeaLevelPressure(p);
            if (slp == kMissing) break;
            // With the alternative flag set, the rank uses the whole-hPa QNH, not the raw
            // pressure.
            value = ShownSeaLevelPressure(p.Reader, slp);  // a QNH ranks as it shows
            p.Text1 = SeaLevelPressureText(p.Reader, slp);
            p.Colour1 = PressureColor(slp);
            if (code == 4015) {
                const int tend = DcbGetGroup10Word6(h);
                Rgb c2 = p.Colour2;
                p.Text2 = SignedIntToStrColor(tend, c2);
                p.Colour2 = c2;
                // the ranked value is the tendency; without one the station has none
                value = tend < kMissing ? std::optional<double>(tend) : std::nullopt;
                // Without a tendency text the pressure text is cleared as well, so the pair shows
                // both parts or nothing.
                if (p.Text2.empty()) p.Text1.clear();
            }
            break;
        }
        case 4013: {
            const double qfe = DcbGetGroup10Scaled(h);
            if (!IsValidQFE(Hpa(qfe))) break;
            value = qfe;
            p.Text1 = Real2Str(qfe, 3, 0);
            // A QFE below 980 at a station known to be above 100 m takes the default wind colour,
            // not the pressure scale.
            p.Colour1 = (qfe < 980 && StationHeightM(h) > 100 && StationHeightM(h) < kMissing) ? DefaultWindColour()
                                                                                                 : PressureColor(qfe);
            break;
        }
        case 4014: {
            // QNH in whole hectopascals, rounded down once as every other path shows it
            const double reported = DcbGetGroup10Value4(h);
            int v = kMissing;
            // Only a missing mark allows the derived QNH. A reported value that fails the check
            // gives nothing.
            if (IsValidQFF(Hpa(reported))) {
                v = QnhWholeHpa(h, reported);
            } else if (reported >= kMissing - 0.5) {
                // no reported value: the QNH the sea-level pressure gives at the station's
                // height and temperature through the standard atmosphere
                const double slp = SeaLevelPressure(p);
                const int t = DcbGetGroup9Word0(h);
                const int m = StationHeightM(h);
                if (slp != kMissing && t != kMissing && m != kMissing) {
                    const double qnh = QnhFromQff(m, Hpa(slp), Celsius(t / 10.0));
                    if (IsValidQFF(Hpa(qnh))) v = QnhWholeHpa(qnh, false);
                }
            }
            if (v == kMissing) break;
            value = v;
            // The four-wide text keeps its last two digits: 1013 shows as "13".
            p.Text1 = Real2Str(v, 4, 0).substr(2, 2);
            p.Colour1 = PressureColor(v);
            break;
        }
        case 4021:
        case 4023:
        case 4024: {
            const int tend = DcbGetGroup10Word6(h);
            if (tend >= kMissing) break;
            Rgb c = p.Colour1;
            p.Text1 = SignedIntToStrColor(tend, c);
            p.Colour1 = c;
            // Group 10 byte 8 at 255 adds "?" to the tendency.
            if (DcbGetGroup10Byte8(h) == 255) p.Text1 += "?";
            value = tend;
            break;
        }
        case 4022: {
            if (DcbGetGroup10Word6(h) >= kMissing) break;
            const ObsDirection od = ObsDirectionValue(h);
            p.Text1 = od.correctedText;
            p.Text2 = od.tendencyText;
            p.Colour1 = od.colour1;
            p.Colour2 = od.colour2;
            p.WindColour = od.colour3;
            dir = od.direction;
            const char sc = DcbGetShipSpeedCode(h);
            // The same speed digit rule as course and speed, 5·d − 2 floored at 0, but without the
            // mobile-station test.
            speed = (sc >= '0' && sc <= '9') ? std::max(0, (sc - '0') * 5 - 2) : 0;
            value = od.corrected;
            break;
        }
        case 4031: case 4032: case 4033: case 4034: case 4035: {
            // the code's gust window with its period text; the other windows stand in with
            // "show_all_gusts="; 4034 reads the 10-minute gust as 4033 does
            int gust = kMissing;
            Rgb c = p.Colour1;
            // Only 4034 and 4035 also set the arrow speed, in knots.
            const int window = code == 4034 ? 4033 : code;
            const std::string text = DcbTimeWindowText(h, window, Settings().show_all_gusts, 0, gust, c);
            if (gust != kMissing) {
                p.Text1 = text;
                p.Colour1 = c;
                p.WindColour = WindSpeedColor(Mps10ToKt(gust));
                value = Mps10ToKt(gust);
                if (code >= 4034) speed = Mps10ToKt(gust);
            } else if (Settings().wind_arrows_if_gust_nil || Settings().show_items_with_wind_arrows) {
                // With neither setting on, "/" stays, the item counts as missing and its value
                // becomes the second value.
                p.Text1.clear();
            }
            break;
        }
        case 4036:
        case 4037: {
            const int gust = code == 4036 ? DcbGetGroup8Word9(h) : DcbGetGroup8Word11(h);
            if (gust > 0 && gust < kMissing) {
                Rgb c = p.Colour1;
                p.Text1 = WindSpeedToStrColor(gust, c);
                p.Colour1 = c;
                speed = Mps10ToKt(gust);
                value = speed;
                // Gusts under 10 kt still set speed and value but show no text.
                if (speed < 10) p.Text1.clear();
            }
            break;
        }
        case 4101: {
            const double slp = SeaLevelPressure(p);
            const int tend = DcbGetGroup10Word6(h);
            if (slp == kMissing || tend >= kMissing) break;
            // 999.9 hPa steady is 9999 tenths: a value like any other
            const double tenths = slp * 10 + tend;
            value = tenths;
            p.Text1 = Int2Str(TruncToInt(tenths), 5).substr(2, 2);
            p.Colour1 = PressureColor(tenths / 10.0);
            break;
        }
        case 4102: {
            const int t = DcbGetGroup9Word0(h), td = DcbGetGroup9Word2(h);
            const double slp = SeaLevelPressure(p);
            // A dew point above the temperature, or any missing input, skips the item.
            if (t == kMissing || td == kMissing || td > t || slp == kMissing) break;
            KgPerKg w(0);
            Hpa pl(0);
            Celsius tl(0);
            CalcLCL(w, pl, tl, Hpa(slp), Celsius(t / 10.0), Celsius(td / 10.0));
            if (pl.v == kMissingFormula || !(pl.v > 0)) break;  // the level search did not settle
            const double thick = Thickness(Hpa(slp), Celsius(t / 10.0), Celsius(td / 10.0), pl, tl, tl);
            // a base of 9999 ft is a base: the depth decides, not the missing mark
            if (!std::isfinite(thick) || thick < 0 || thick > 30000) break;
            // The depth is taken as metres and turned into whole feet, then floored to 50 ft. A
            // depth of 1000 gives 3280 ft, then 3250, shown as "32".
            const int feet = TruncToInt(thick * 3.2808);
            const int rounded = (feet / 50) * 50;
            std::string s = std::to_string(rounded);
            // Two digits or fewer, i.e. under 100 ft, become an empty string that the padding
            // turns into "00".
            s = s.size() > 2 ? s.substr(0, s.size() - 2) : std::string();
            p.Text1 = PadLeftChar(s, '0', 2);
            value = rounded;
            // Coloured as a ceiling of that many hundreds of feet, in GAFOR classes.
            p.Colour1 = CloudCoverScaled2(h.cloud, rounded / 100);
            break;
        }
        default: break;  // 4016, 4017: weather family, a later group
    }
}

}  // namespace

double SeaLevelPressure(TOBSPlotter& p) {
    const double v = DcbGetGroup10Value(p.Reader);
    // Callers test the result against kMissing with ==, so the exact mark matters.
    return IsValidQFF(Hpa(v)) ? v : kMissing;
}

double ShownSeaLevelPressure(const TOBSbuffer& h, double hpa) {
    // Without the alternative flag, or with an invalid pressure, the value passes through
    // unchanged.
    return h.pressureAlternative && IsValidQFF(Hpa(hpa)) ? QnhWholeHpa(h, hpa) : hpa;
}

std::string SeaLevelPressureText(const TOBSbuffer& h, double hpa) {
    const bool qnh = h.pressureAlternative;
    hpa = ShownSeaLevelPressure(h, hpa);
    // Pressure mode 1 gives three digits with one decimal; every other mode gives four digits
    // without one.
    return UnitSettings().pressureMode == 1 ? FloatToStrWidth(qnh, 3, 1, hpa) : FloatToStrWidth(qnh, 4, 0, hpa);
}

int MobileTypeIcon(const TOBSbuffer& h) {
    // A buoy whose station-list entry contains "PLAT" gets 370, any other buoy 360.
    if (DcbIsBuoy(h)) {
        const std::string entry = DcbGetStationListEntry(h);
        return entry.find("PLAT") != std::string::npos ? 370 : 360;
    }
    const char c = DcbGetFieldByte4(h);
    // Other mobile stations go by field byte 4: '1', '2', '3' or '8' give 340, '4' to '7' give
    // 330, and '0' with byte 5 '0' gives 350. Anything else gives 0, no icon.
    if (c == '1' || c == '2' || c == '3' || c == '8') return 340;
    if (c >= '4' && c <= '7') return 330;
    if (c == '0' && DcbGetFieldByte5(h) == '0') return 350;
    return 0;
}

bool StationInPlotSelection(const TOBSPlotter& plotter) {
    const TSelection& sel = plotter.Selection;
    // An empty selection admits every station. Otherwise the first match wins: identifier,
    // catalogue country, six-character id, station type, then "PLAT".
    if (sel.ids.empty()) return true;
    const TOBSbuffer& h = plotter.Reader;
    const std::string id = TrimField(h.identifier);
    if (SelectionContains(sel, id)) return true;
    if (const TStationRecord* st = PlotterStation(h)) {
        if (SelectionContains(sel, TrimField(st->country))) return true;
        if (SelectionContains(sel, StationIdText6(*st))) return true;
    }
    const std::string type = DcbStationTypeText(h);
    if (!type.empty() && SelectionContains(sel, type)) return true;
    if (DcbGetStationListEntry(h).find("PLAT") != std::string::npos && SelectionContains(sel, "PLAT")) return true;
    return false;
}

bool ObsParamValue(TOBSPlotter& p, std::uint16_t code, double term, int& dotSize, int& windDirection,
                   int& windSpeed, int& iconNumber, std::optional<double>& value, std::optional<double>& secondValue, int& styleMark,
                   int& colourValue, bool* listed) {
    TOBSbuffer& h = p.Reader;
    // Outputs are reset before the selection test, so a rejected station returns false with
    // cleared texts and values.
    p.Text1.clear();
    p.Text2.clear();
    p.Text3.clear();
    p.Text4.clear();
    p.Colour1 = DefaultTextColour();
    p.Colour2 = DefaultValueColour();
    p.Colour3 = DefaultTextColour();
    p.Colour4 = DefaultTextColour();
    // Only 1001–1022 start from the station-height colour; 1023 and 1024 keep the default.
    const bool identity = InRange(code, 1001, 1022);
    if (identity) p.Colour1 = StationHeightColour(h);
    iconNumber = 0;
    value.reset();
    secondValue.reset();
    styleMark = 0;
    colourValue = -1;
    dotSize = Settings().marker_size;
    if (!StationInPlotSelection(p)) return false;

    // "/" marks no data; each helper overwrites it only when it finds something to show.
    p.Text1 = "/";
    windDirection = DcbGetWindDirection(h);
    const int ff = DcbGetWindSpeed(h);
    // Arrow speed is in knots, and wind colouring starts at 22 kt.
    windSpeed = ff == kMissing ? kMissing : Mps10ToKt(ff);
    p.WindColour = (windSpeed == kMissing || windSpeed < 22) ? DefaultWindColour() : WindSpeedColor(windSpeed);
    const bool mountain = DcbStationListed(h);
    if (listed) *listed = mountain;
    // Listed stations get style 1 on identity, wind and pressure items.
    if (mountain && InRange(code, 1001, 1024)) styleMark = 1;

    if (InRange(code, 1001, 1024)) {
        StationIdentityCode(p, code, PlotterStation(h), value, secondValue, iconNumber);
    } else if (InRange(code, 2011, 2023)) {
        SeaStateCode(p, code, windDirection, windSpeed, value);
    } else if (InRange(code, 3001, 3003)) {
        WindCode(p, code);
        if (ff < kMissing && ff >= 0) value = windSpeed;
        if (mountain) styleMark = 1;
    } else if (InRange(code, 4001, 4102)) {
        PressureCode(p, code, windDirection, windSpeed, value);
        if (mountain) styleMark = 1;
    }
    // 4016 and 4017 also pass through PressureCode, which leaves them unchanged, before the later
    // groups fill them.
    if (code >= 5001 || code == 4016 || code == 4017) {
        GroupValues5to9(p, code, term, mountain, dotSize, windSpeed, iconNumber, value, secondValue,
                        colourValue);
    }

    // An item still showing "/" ranks by its second value, usually empty. Marker mode swaps only
    // texts that have data for a fixed one-byte marker.
    if (!p.Text1.empty() && p.Text1[0] == '/') value = secondValue;
    else if (Settings().marker_mode) p.Text1 = "\xB5";
    // This switch recolours every item's first colour by station height, after all the helpers
    // have run.
    if (WindowSwitches().stationHeightColours) p.Colour1 = StationHeightColour(h);
    return true;
}

}  // namespace nv
