// Values of the map-parameter codes of groups 5 to 9: temperatures and derived
// quantities, aviation, weather and cloud, percentages, snow, ground and sunshine.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "archive/cloudtexts.h"
#include "archive/dcbcontents.h"
#include "archive/icons.h"
#include "archive/mwetter.h"
#include "astro/dastro.h"
#include "foundation/dcolor.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "surface/obsparam.h"
#include "surface/synopstr.h"

namespace nv {

namespace {

// Both ends are included.
bool In(int code, int lo, int hi) { return code >= lo && code <= hi; }

// A ceiling to rank: none when it is missing (its markers of clear sky and the like stay,
// the hit list knows them).
std::optional<double> CeilingValue(int ceiling) {
    return ceiling == kCeilingMissing ? std::nullopt : std::optional<double>(ceiling);
}

// Strips trailing spaces and NUL characters only.
std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}
std::string TrimLeft(std::string s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

// The pressure of the formulas: the station pressure, else the QFE of the sea-level pressure.
// A station pressure: mountain stations lie far below the sea-level range.
double FormulaPressure(const TOBSbuffer& h) {
    // The scaled station pressure is taken when it lies strictly between 0 and kMissing; otherwise
    // the sea-level value is turned into a QFE at the station height, and both routes must pass
    // IsValidQFE.
    double p = DcbGetGroup10Scaled(h);
    if (!(p > 0 && p < kMissing)) {
        const double slp = DcbGetGroup10Value4(h);
        const int m = DcbGetGroup7Word4(h);
        p = slp < kMissing && m < kMissing ? QnhToQfe(m, Hpa(slp)) : kMissing;
    }
    return IsValidQFE(Hpa(p)) ? p : kMissing;
}

// Text1 and Colour1 of a temperature in tenths; false when it is missing.
bool Temperature(TOBSPlotter& p, int tenths, std::optional<double>& value) {
    if (tenths == kMissing) return false;
    Rgb c = p.Colour1;
    p.Text1 = TempToStrColor(tenths, c);
    p.Colour1 = c;
    value = tenths;
    return true;
}

void TemperatureCodes(TOBSPlotter& p, int code, int windSpeed, std::optional<double>& value) {
    const TOBSbuffer& h = p.Reader;
    // t and td are tenths of a degree and are divided by 10 before each formula.
    const int t = DcbGetGroup9Word0(h), td = DcbGetGroup9Word2(h);
    const bool tKnown = t != kMissing, tdKnown = td != kMissing;
    switch (code) {
        case 5001: Temperature(p, t, value); break;
        case 5002:
            // The dew point keeps its text but is recoloured on a scale of its degrees.
            if (Temperature(p, td, value)) p.Colour1 = ColorScaleMinus5To25(td / 10.0);
            break;
        case 5003: Temperature(p, DcbGetGroup9Word8(h), value); break;
        case 5042: {
            const int w8 = DcbGetGroup9Word8(h);
            if (w8 == kMissing || !tKnown) break;
            // The difference in tenths picks a colour: below -1 the default, -1 to 0 palette 11,
            // above 0 palette 12; for example, 35 and 20 give 15 and palette 12.
            const int d = w8 - t;
            p.Text1 = TempToStrUnit(d);
            p.Colour1 = d < -1 ? DefaultValueColour() : d <= 0 ? PaletteColor(11, {}) : PaletteColor(12, {});
            value = d;
            break;
        }
        case 5041:
            if (!tKnown || !tdKnown) break;
            // The spread in tenths, coloured by degrees: 125 and 80 give 45, coloured at 4.5.
            p.Text1 = TempToStrUnit(t - td);
            p.Colour1 = ColorScale1To10((t - td) / 10.0);
            value = t - td;
            break;
        case 5060: {
            if (!tKnown || !tdKnown) break;
            const auto rh = RelHumidity(Celsius(t / 10.0), Celsius(td / 10.0));
            // A humidity that cannot be formed, is not finite or is negative leaves the code
            // without text or value.
            if (!rh || !std::isfinite(*rh) || *rh < 0) break;
            const int r = RoundHalfEven(*rh);
            p.Text1 = std::to_string(r);
            p.Colour1 = ColorScale50To90(r);
            value = r;
            break;
        }
        case 5004:
        case 5020:
        case 5021:
        case 5022:
        case 5023: {
            const double pr = FormulaPressure(h);
            // Each of these formulas needs air temperature, dew point and a pressure from
            // FormulaPressure.
            if (!tKnown || !tdKnown || pr == kMissing) break;
            const Celsius ct(t / 10.0), ctd(td / 10.0);
            const Hpa hp(pr);
            std::optional<double> r;
            if (code == 5004) {
                // the wet bulb's 99 stays far above any air a wet bulb can be taken in
                const double wet = WetBulbTemp(ct, ctd, hp);
                if (std::isfinite(wet) && wet != kMissingFormula) r = wet;
            } else {
                r = code == 5020 ? EquivalentTemp(ct, ctd, hp)
                    : code == 5021 ? ThetaESimple(ct, ctd, hp)
                    : code == 5022 ? PotentialTemp(ct, ctd, hp)
                                   : ThetaE(ct, ctd, hp);
            }
            if (!r) break;
            Rgb c;
            // The text is from the value rounded to tenths; its colour is then replaced by
            // TemperatureColor of the unrounded value.
            p.Text1 = TempToStrColor(RoundHalfEven(*r * 10.0), c);
            p.Colour1 = TemperatureColor(*r);
            value = r;
            break;
        }
        case 5024:
        case 5043: {
            if (!tKnown || windSpeed == kMissing) break;
            const double wc = WindChill(Celsius(t / 10.0), windSpeed);
            // A wind chill of 99 or above is taken as no result.
            if (!std::isfinite(wc) || wc >= 99) break;
            // 5024 is the wind chill itself, 5043 its difference from the air: at -5.0 °C and a
            // chill of -11.2 that is -6.2, written from -62 tenths and coloured at 6.2.
            const double v = code == 5024 ? wc : wc - t / 10.0;
            Rgb c;
            const int tenths = RoundHalfEven(v * 10.0);
            // 5043 is a difference: in Fahrenheit without the offset of 32
            p.Text1 = code == 5024 ? TempToStrColor(tenths, c) : TempToStrUnit(tenths);
            p.Colour1 = ColorScale0To19(-v);
            value = v;
            break;
        }
        case 5005: {
            const int w = DcbGetGroup9Word20(h);
            if (w == kMissing) break;
            p.Text1 = TempToStr(w);
            p.Colour1 = ColorScale5To30(w / 10.0);
            value = w;
            break;
        }
        case 5010:
        case 5011: {
            const bool max = code == 5010;
            int w = max ? DcbGetGroup9Word10(h) : DcbGetGroup9Word12(h);
            // The station kind decides which pair of words holds the maximum and minimum: kinds 3
            // and 9 and kinds 4 to 7 have their own, all others use words 10 and 12.
            if (DcbIsKind3or9(h)) w = max ? DcbGetGroup9Word14Kind39(h) : DcbGetGroup9Word16Kind39(h);
            else if (h.stationKind >= 4 && h.stationKind <= 7) w = max ? DcbGetGroup9Word14Kind47(h) : DcbGetGroup9Word16Kind47(h);
            Temperature(p, w, value);
            break;
        }
        case 5012: Temperature(p, DcbGetGroup9Word18(h), value); break;
        case 5025: {
            if (!tKnown || !tdKnown || windSpeed == kMissing) break;
            // every class from 0 to 100 is a class: "-" only where none can be formed
            const auto cls = TempHumidityClass(0, Celsius(t / 10.0), Hpa(SatVaporPressure(Celsius(td / 10.0))), windSpeed);
            if (!cls) {
                p.Text1 = "-";
                break;
            }
            p.Text1 = std::to_string(*cls);
            p.Colour1 = ColorScale10To76(*cls);
            value = *cls;
            break;
        }
        case 5026:
        case 5027: {
            const int m = DcbGetGroup7Word4(h);
            if (m == kMissing || !tKnown) break;
            double deg = t / 10.0;
            if (code == 5027) {
                const double pr = FormulaPressure(h);
                if (!tdKnown || pr == kMissing) break;
                deg = WetBulbTemp(Celsius(deg), Celsius(td / 10.0), Hpa(pr));
                if (!std::isfinite(deg) || deg >= 99) break;
            }
            // The height is cut to 50 m steps: 437 gives 400. It is shown only within 0.5 degree
            // of zero below 500 m, within 1 degree above, and only from 200 m up.
            const int level = m / 50 * 50;
            if (std::fabs(deg) < (m < 500 ? 0.5 : 1.0) && level >= 200) {
                p.Text1 = std::to_string(level);
                p.Colour1 = ColorScale250To2750(level, DcbIsMobileStation(h));
                value = level;
            } else if (code == 5027) {
                p.Text1 = ".";
            }
            break;
        }
        case 5037: {
            const int soil = DcbGetGroup9Keyed(h, 5), ground = DcbGetGroup9Word8(h);
            if (soil == kMissing && ground == kMissing) break;
            // Each half shows "-" when missing; the value is the soil temperature when present,
            // else the ground one.
            p.Text1 = soil == kMissing ? std::string("-") : TempToStrColor(soil, p.Colour1);
            p.Text2 = ground == kMissing ? std::string("-") : TempToStrColor(ground, p.Colour2);
            value = soil != kMissing ? soil : ground;
            break;
        }
        case 5038: {
            // slot is only an out-argument of the conversion and is not read here.
            int slot = 0;
            Temperature(p, DcbGroup9Convert2(h, slot), value);
            break;
        }
        case 5039: {
            // the frozen layer: "0-d" from the surface down to d cm, "d-" from d cm down
            const int d = DcbGroup9Convert(h);
            if (d == kMissing) break;
            // -30 gives "0-30" and 20 gives "20-".
            p.Text1 = d < 0 ? "0-" + std::to_string(-d) : std::to_string(d) + "-";
            value = d;
            break;
        }
        case 5040: {
            // The keys are tried from the shallowest down, and the first present one gives text
            // and value.
            for (int key : {0, 5, 10, 20, 50, 100, 200}) {
                const int v = DcbGetGroup9Keyed(h, key);
                if (v == kMissing) continue;
                p.Text1 = DcbTemperatureText(h, key);
                value = v;
                break;
            }
            break;
        }
        case 5052:
        case 5053: {
            const int w = DcbGetGroup9Word20(h), other = code == 5052 ? t : td;
            if (w == kMissing || other == kMissing) break;
            // Text in degrees with one decimal; value in tenths.
            const double d = (w - other) / 10.0;
            p.Text1 = Real2Str(d, 0, 1);
            p.Colour1 = code == 5052 ? ColorOfPair(w / 10.0, other / 10.0) : ColorOfPair2(d);
            value = w - other;
            break;
        }
        default:
            if (In(code, 5030, 5035)) {
                // Codes 5030..5035 select keys 0..100 in order: 5033 reads key 20.
                static constexpr int kKeys[6] = {0, 5, 10, 20, 50, 100};
                Temperature(p, DcbGetGroup9Keyed(h, kKeys[code - 5030]), value);
            }
            break;
    }
}

// Steps 1 to 3 of the weather family: the weather symbol of the report, or its
// cloud cover when the weather is not significant.
void WeatherFamily(TOBSPlotter& p, int code, bool mountain, std::optional<double>& value, int& icon, int& colourValue) {
    const TCloud& c = p.Reader.cloud;
    // 298 stays the icon when the weather text begins with "/", i.e. there is nothing to draw.
    icon = 298;
    p.Text1 = WeatherCodeText(c);
    if (!(!p.Text1.empty() && p.Text1[0] == '/')) {
        // Significant weather gives its group colour, its rank as value and its own code as icon.
        if (IsWeatherAboveRank(c)) {
            p.Colour1 = WeatherIconGroup(c.weatherWord);
            value = WwRank(WwRanking(), c.weatherWord, 0);
            icon = c.weatherWord;
            p.Text1 = WeatherCodeTextZero(c);
            colourValue = DcbDerivedValue(p.Reader);
        } else {
            // Otherwise a cover icon: 300 plus the octas, or 310 plus them for mountain stations;
            // 7006 uses the low cover and the rest the total cover.
            const int base = mountain ? 310 : 300;
            const int cover = code == 7006 ? c.lowCover : c.totalCover;
            p.Colour1 = DefaultValueColour();
            // From 5 octas the wind colour; 6 octas on a lowland station give icon 306.
            if (cover < 10) {
                if (cover >= 5) p.Colour1 = DefaultWindColour();
                p.Text1 = MetarCloudText(cover, 2);
                icon = base + cover;
            } else {
                // Codes from 100 up: 100 is the base icon, 101..109 add 1..9 to it, and 110 and
                // 111 take fixed icons.
                icon = c.code;
                p.Text1 = TrimRight(MetarCloudText(c.code, 2));
                if (c.code == 100) icon = base;
                else if (c.code == 110) icon = 320;
                else if (c.code == 111) icon = 321;
                else if (c.code > 100 && c.code < 110) icon = base + c.code - 100;  // a cover, not a weather code
            }
        }
    }
    // Only 7005..7007 keep a text starting with "/"; the other family codes drop it.
    if (!p.Text1.empty() && p.Text1[0] == '/' && code != 7005 && code != 7006 && code != 7007) p.Text1.clear();
}

// Runs after WeatherFamily and lays the member's own quantity over its texts, colours and value.
void FamilyMember(TOBSPlotter& p, int code, int& windSpeed, std::optional<double>& value, std::optional<double>& second) {
    const TOBSbuffer& h = p.Reader;
    const TCloud& c = h.cloud;
    const int t = DcbGetGroup9Word0(h);
    // These rank their own quantity: without it no value, not the weather's rank in its place.
    if (code == 4017 || In(code, 5006, 5008) || code == 7002 || code == 7021) value.reset();
    switch (code) {
        case 4016: {
            const double slp = SeaLevelPressure(p);
            if (slp == kMissing) {
                // Without a sea-level pressure the value falls back to the caller's second value.
                value = second;
                break;
            }
            p.Text2 = SeaLevelPressureText(p.Reader, slp);
            p.Colour2 = PressureColor(slp);
            value = ShownSeaLevelPressure(p.Reader, slp);  // a QNH ranks as it shows
            break;
        }
        case 4017: {
            p.WindColour = DefaultTextColour();
            // The wind reference setting picks the time window of the gust: 0 → 4033, 1 → 4032,
            // anything else → 4031.
            const int window = Settings().wind_ref == 0 ? 4033 : Settings().wind_ref == 1 ? 4032 : 4031;
            int gust = kMissing;
            Rgb c = p.Colour2;
            const std::string text = DcbTimeWindowText(h, window, Settings().show_all_gusts, 0, gust, c);
            if (gust == kMissing) break;
            p.Text2 = text;
            p.Colour2 = c;
            // The gust also replaces windSpeed for the caller, in knots.
            windSpeed = Mps10ToKt(gust);
            value = windSpeed;
            break;
        }
        case 5007: {
            const int td = DcbGetGroup9Word2(h);
            const double pr = FormulaPressure(h);
            if (t == kMissing || td == kMissing || pr == kMissing) break;
            const double tw = WetBulbTemp(Celsius(t / 10.0), Celsius(td / 10.0), Hpa(pr));
            if (!std::isfinite(tw) || tw >= 99) break;
            const int tenths = RoundHalfEven(tw * 10.0);
            p.Text2 = TempToStr(tenths);
            value = tenths;
            // A wet bulb below zero is marked by the aqua wind colour.
            p.WindColour = tenths < 0 ? BaseColors().aqua : DefaultWindColour();
            break;
        }
        case 5006:
            if (t == kMissing) break;
            p.Text2 = TempToStrColor(t, p.Colour2);
            value = t;
            break;
        case 5008: {
            const int w = DcbGetGroup9Word10(h);
            if (w == kMissing) break;
            Rgb ignored;
            // The temperature colour is thrown away; the value prints in the default text colour.
            p.Text2 = TempToStrColor(w, ignored);
            p.Colour2 = DefaultTextColour();
            value = w;
            break;
        }
        case 7001: {
            // The station model's text is the pressure; the weather family's cloud word is no value here.
            const double slp = SeaLevelPressure(p);
            p.Text1 = slp != kMissing ? SeaLevelPressureText(p.Reader, slp) : std::string();
            p.Text2 = SignedIntToStrColor(DcbGetGroup10Word6(h), p.Colour2);
            break;
        }
        case 7002: {
            // The station model fills four slots: Text4 temperature, Text3 pressure, Text2 the
            // signed group 10 word 6 value, and a wind colour by speed when known.
            if (t != kMissing) {
                Rgb ignored;
                p.Text4 = TempToStrColor(t, ignored);
                value = t;
            }
            const double slp = SeaLevelPressure(p);
            if (slp != kMissing) p.Text3 = SeaLevelPressureText(p.Reader, slp);
            p.Text2 = SignedIntToStrColor(DcbGetGroup10Word6(h), p.Colour2);
            if (windSpeed != kMissing) p.WindColour = WindSpeedColor(windSpeed);
            break;
        }
        case 7020: {
            std::string text;
            Rgb colour;
            value = CeilingValue(CloudLayerTextShort(c, text, colour));
            p.Text2 = text;
            p.Colour2 = colour;
            p.WindColour = DefaultWindColour();
            break;
        }
        case 7021:
            // The visibility may be stored negative; its magnitude is ranked.
            if (std::fabs(c.visibility) < kMissing) value = std::fabs(c.visibility);
            p.Text2 = ObsTextLineShort(c, false);
            p.WindColour = DefaultWindColour();
            break;
        default: break;
    }
}

// The weather code of highest rank among the further weather words; 0 when none ranks above 0.
int HighestRankedWord(const TCloud& c) {
    // Among three further words and c.word, the one of highest rank wins, and on equal rank the
    // earlier; words of 9999 and up are skipped.
    int best = 0, bestRank = 0;
    for (int w : {static_cast<int>(c.words[0]), static_cast<int>(c.words[1]), static_cast<int>(c.words[2]),
                  static_cast<int>(c.word)}) {
        if (w >= 9999) continue;
        const int r = WwRank(WwRanking(), w, 0);
        if (r > bestRank) {
            bestRank = r;
            best = w;
        }
    }
    return best;
}

// Copies the layer texts and colours into the slots from index first on; with first 0 and five
// layers, slots 1..4 take the first four and the fifth is dropped.
void LayerValues(TOBSPlotter& p, std::size_t first) {
    const std::vector<TColouredText> v = CloudLayerValues(p.Reader.cloud);
    std::string* texts[4] = {&p.Text1, &p.Text2, &p.Text3, &p.Text4};
    Rgb* colours[4] = {&p.Colour1, &p.Colour2, &p.Colour3, &p.Colour4};
    for (std::size_t i = 0; i + first < 4 && i < v.size(); ++i) {
        *texts[i + first] = v[i].text;
        *colours[i + first] = v[i].colour;
    }
    // With first 1 the fourth layer has no text slot left, but its colour still becomes the wind
    // colour.
    if (first == 1 && v.size() > 3) p.WindColour = v[3].colour;
}

void WeatherCloudCodes(TOBSPlotter& p, int code, bool mountain, std::optional<double>& value, int& icon) {
    const TOBSbuffer& h = p.Reader;
    const TCloud& c = h.cloud;
    switch (code) {
        case 7003:
        case 7004: {
            std::string t = code == 7003 ? WeatherCodeText(c) : WeatherCodeTextZero(c);
            // An empty or "-" text becomes "/", so t[0] below always exists.
            if (t.empty() || t == "-") t = "/";
            p.Text1 = t;
            if (t[0] == '/') break;
            if (IsWeatherAboveRank(c)) {
                value = WwRank(WwRanking(), c.weatherWord, 0);
                p.Colour1 = WeatherIconGroup(c.weatherWord);
            } else {
                // Insignificant weather is coloured by total cover: under 5 octas the default
                // value colour, else the wind colour.
                p.Colour1 = c.totalCover < 5 ? DefaultValueColour() : DefaultWindColour();
            }
            break;
        }
        case 7008: {
            const int t = DcbGetGroup9Word0(h);
            // 9999 means no icon; a second one is combined as i1*1000+i2, so 12 and 7 give 12007,
            // with the texts joined by "/".
            const int i1 = CoverIconIndex(c, 1, t, mountain);
            if (i1 < 9999) {
                value = i1;
                p.Text1 = ObsCodeText(c, 1);
                p.Colour1 = WeatherIconColour(IconTable(), i1);
                icon = i1;
                const int i2 = CoverIconIndex(c, 2, t, mountain);
                if (i2 < 9999) {
                    p.Text1 += "/" + ObsCodeText(c, 2);
                    icon = i1 * 1000 + i2;
                }
            } else {
                // Without a cover icon: 410 for an unknown cover, else the cover icon on the
                // lowland or mountain base.
                icon = c.totalCover == 255 ? 410 : (mountain ? 310 : 300) + c.totalCover;
            }
            break;
        }
        case 7009: {
            // a visibility without a text (beyond any earthly range) is no value
            const std::string text = ObsTextLine(c, 0, false);
            if (std::fabs(c.visibility) >= kMissing || text.empty()) break;
            p.Colour1 = CloudCoverScaled(c);
            value = std::fabs(c.visibility);
            p.Text1 = text;
            // Automatic stations get an "N" before the text when that switch is on.
            if (DcbIsAutomatic(h) && WindowSwitches().automaticMarker) p.Text1 = "N" + p.Text1;
            break;
        }
        case 7010:
            p.Text1 = TrimLeft(ObsTextLine(c, 1, false) + WeatherCodeText(c, 2));
            p.Colour1 = WeatherIconGroup(c.weatherWord);
            LayerValues(p, 1);
            // An "=" in the text turns the second and third slots to the wind colour.
            if (p.Text1.find('=') != std::string::npos) p.Colour2 = p.Colour3 = DefaultWindColour();
            break;
        case 7011:
        case 7012:
        case 7019: {
            std::string text;
            Rgb colour;
            int ceiling = 0;
            if (code == 7012) {
                const TStationRecord* st = PlotterStation(h);
                // The station's catalogue value is passed only below 255, else 0; a mountain
                // station with ceiling 0 gets "<" before the text.
                ceiling = CloudLayerText(c, DcbGetGroup7Word4(h), st && st->value < 255 ? st->value : 0, text, colour);
                if (mountain && ceiling == 0) text = "<" + text;
            } else {
                ceiling = CloudLayerTextShort(c, text, colour);
            }
            value = CeilingValue(ceiling);
            p.Text1 = text;
            p.Colour1 = colour;
            if (code == 7019) {
                // a missing ceiling stays "/", not "00/"
                if (ceiling < kCeilingMissing)
                    while (p.Text1.size() < 3) p.Text1 = "0" + p.Text1;
                p.Colour2 = CloudCoverScaled(c);
                p.Text2 = ObsTextLine(c, 1, false);
            }
            // The cover icon is used when the cover is known; otherwise only a clear-sky ceiling
            // gets one.
            if (c.totalCover < 255) icon = 300 + c.totalCover;
            else if (ceiling == kCeilingClear) icon = 300;  // clear sky: the cover icon of no cloud
            break;
        }
        case 7013:
        case 7014: LayerValues(p, 0); break;
        case 7015:
        case 7016:
            // without any cloud type there is nothing to draw: no value (an empty
            // cover circle would read as a clear sky)
            if (c.cloudTypes[0] < 255 || c.cloudTypes[1] < 255 || c.cloudTypes[2] < 255) p.Text1.clear();
            break;
        case 7017:
            p.Text1 = CloudLayerEntryText(c, 1, 1);
            p.Text2 = CloudLayerEntryText(c, 2, 1);
            p.Text3 = CloudLayerEntryText(c, 3, 1);
            p.Text4 = CloudLayerEntryText(c, 4, 1);
            // An empty first layer shows "/".
            if (p.Text1.empty()) p.Text1 = "/";
            break;
        case 7018:
        case 7022:
        case 7023: {
            std::string list = code == 7018 ? CodeListText4(c) : code == 7022 ? CodeListText(c) : CodeListText2(c);
            if (list.empty()) break;
            if (code == 7023) {
                // 7023 splits at the first blank: "A B C" gives "A" and "B C".
                const std::size_t sep = list.find(' ');
                p.Text1 = list.substr(0, sep);
                p.Text2 = sep == std::string::npos ? std::string() : list.substr(sep + 1);
            } else {
                p.Text1 = list;
            }
            break;
        }
        case 7024:
            // Icon and value are the weather code of highest rank itself, not its rank.
            if (HasCloudLayerValues(c)) {
                icon = HighestRankedWord(c);
                value = icon;
                p.Text1 = WeatherCodeTextZero(c);
            }
            break;
        default: break;
    }
}

// Dot size of a snow depth in marker mode: the map font size by its value class.
int SnowDotSize(int depth) { return Settings().Font_Size * ValueClass7(static_cast<std::uint16_t>(depth)) / 7; }

// "NULL" for 0, else the text; value and colour by the scale.
void ZeroOrText(TOBSPlotter& p, double v, const std::string& text, std::optional<double>& value) {
    // Exactly 0 prints "NULL"; the value is kept either way.
    p.Text1 = v == 0 ? std::string("NULL") : text;
    value = v;
}

std::string OneDecimal(double v, bool dropZero) {
    std::string s = Real2Str(v, 0, 1);
    // With dropZero, "3.0" becomes "3"; "3.5" stays.
    if (dropZero && s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.erase(s.size() - 2);
    return s;
}

void PercentSnowSunCodes(TOBSPlotter& p, int code, double term, int& dotSize, std::optional<double>& value) {
    const TOBSbuffer& h = p.Reader;
    if (In(code, 8001, 8017)) {
        // Codes 8001..8017 read special bytes 0..16.
        const int v = DcbGetSpecialByte(h, code - 8001);
        // rounded up to a multiple of five; multiples stay as they are
        if (v < 6 || v == 255) return;
        // 6 gives 10, 10 stays 10, 11 gives 15.
        const int shown = (v + 4) / 5 * 5;
        p.Text1 = shown < 10 ? "0" + std::to_string(shown) : std::to_string(shown);
        p.Colour1 = ColorScalePercent(shown);
        value = shown;
        return;
    }
    switch (code) {
        case 9003:
        case 9004: {
            // 9004 reads word 0 and 9003 word 2.
            const int d = code == 9004 ? DcbGetGroup13Word0(h) : DcbGetGroup13Word2(h);
            if (d == kMissing) break;
            p.Text1 = d == 0 ? std::string("NULL") : SnowDepthToStr(d);
            // 999 ranks as 0 and 991..998 as 0.1; other values rank as they are.
            const double depth = d == 999 ? 0 : (d >= 991 && d <= 998) ? 0.1 : d;
            value = depth;
            // In marker mode the dot is sized by the depth's class and coloured by the station
            // height, not by the depth.
            if (!Settings().marker_mode) {
                p.Colour1 = ColorScaleCode(d);
            } else {
                dotSize = SnowDotSize(static_cast<int>(depth));
                p.Colour1 = ColorScale250To2750(DcbGetGroup7Word4(h), DcbIsMobileStation(h));
            }
            break;
        }
        case 9006: {
            const int d = DcbGetGroup13Word0(h);
            if (d == kMissing) break;
            // Here 991..998 rank as 0, unlike the 0.1 they get in 9003 and 9004.
            const int v = d == 999 ? 0 : (d >= 991 && d <= 998) ? 0 : d;
            value = v;
            dotSize = SnowDotSize(v);
            p.Colour1 = ColorScaleInt(ValueClass7(static_cast<std::uint16_t>(v)));
            p.Text1 = "\xB5";
            break;
        }
        case 9007: {
            const int e = DcbGetGroup13Byte5(h);
            if (e == 255 || e == kMissing) break;
            p.Text1 = GroundStateShortText(static_cast<std::uint8_t>(e));
            value = e;
            break;
        }
        case 9101:
        case 9102:
        case 9103:
        case 9107: {
            TSunMoon rec;
            double rise = 99, set = 99, length = 0;
            // Sun times are taken for the whole day of term; rise and set keep 99 when the routine
            // gives no event.
            SunRiseSetTimes(rec, rise, set, std::floor(term), DcbGetLatitude(h), DcbGetLongitude(h), length);
            Rgb c = p.Colour1;
            if (code == 9103) {
                p.Text1 = DayLengthToStr(length, c);
                value = length;
            } else if (code == 9107) {
                const int minutes = DcbGetGroup14Word2(h);
                if (minutes == kMissing || length <= 0) break;
                // Sunshine as a share of the day: 390 minutes over a 13-hour day is 6.5/13 = 50%.
                const int percent = RoundHalfEven(minutes / 60.0 / length * 100.0);
                ZeroOrText(p, percent, std::to_string(percent), value);
                c = ColorScale35To70(percent);
            } else {
                // the event as hours and minutes (hh.mm), as the day length is written
                const double event = code == 9101 ? rise : set;
                // 99 is passed on unchanged to SunTimeToStr.
                const double hhmm = event >= 99 ? event : DecimalToHourMin(event);
                p.Text1 = SunTimeToStr(length, hhmm, c);
                // a sun that neither rises nor sets has no time to rank
                if (event < 99) value = hhmm;
            }
            p.Colour1 = c;
            break;
        }
        case 9104: {
            const int v = DcbGetGroup14Byte1(h);
            if (v == 255 || v == kMissing) break;
            ZeroOrText(p, v, std::to_string(v), value);
            p.Colour1 = ColorScale35To70(v);
            break;
        }
        case 9105: {
            const int v = DcbGetGroup14Byte0(h);
            if (v == 255 || v == kMissing) break;
            ZeroOrText(p, v / 10.0, OneDecimal(v / 10.0, false), value);
            p.Colour1 = ColorScale35To70(v / 10.0);
            break;
        }
        case 9106: {
            const int minutes = DcbGetGroup14Word2(h);
            if (minutes == kMissing) break;
            std::string t = OneDecimal(minutes / 60.0, false);
            // A leading zero is dropped, so "0.5" shows ".5"; a bare "0" is too short to lose it.
            if (t.size() > 1 && t[0] == '0') t.erase(0, 1);
            ZeroOrText(p, minutes / 60.0, t, value);
            p.Colour1 = ColorScale35To70(minutes / 60.0);
            break;
        }
        default: {
            // The magnitude is the word passed to DcbGetGroup14Word; a negative entry is shown
            // whole, a positive one in tenths without a trailing ".0". 9203 reads word 8 whole,
            // 9201 reads word 4 in tenths.
            static constexpr int kTenths[9] = {4, 6, -8, 10, 12, -14, 16, 18, -20};
            if (!In(code, 9201, 9209)) break;
            const int offset = kTenths[code - 9201];
            const int w = DcbGetGroup14Word(h, std::abs(offset));
            if (w == kMissing) break;
            if (offset < 0) ZeroOrText(p, w, std::to_string(w), value);
            else ZeroOrText(p, w / 10.0, OneDecimal(w / 10.0, true), value);
            break;
        }
    }
}

void AviationCodes(TOBSPlotter& p, int code, bool mountain, std::optional<double>& value) {
    const TOBSbuffer& h = p.Reader;
    const TCloud& c = h.cloud;
    std::string text;
    if (code == 6001) {
        // The colour state is always set; its text replaces Text1 only when not empty.
        p.Colour1 = MetarColourState(c, false, false, text, false);
        if (!text.empty()) p.Text1 = text;
        return;
    }
    if (code == 6002) {
        if (std::fabs(c.visibility) >= kMissing) return;
        value = std::fabs(c.visibility);
        p.Text1 = ObsTextLineShort(c, false);
        p.Colour1 = MetarColourState(c, false, false, text, false);
        p.Text2 = text;
        return;
    }
    const TStationRecord* st = PlotterStation(h);
    const int height = DcbGetGroup7Word4(h);
    const int flagValue = st ? st->value : 255;
    if (code == 6003) {
        Rgb ignored;
        // The station's catalogue value is passed only below 255, else 0.
        value = CeilingValue(CloudLayerText(c, height, flagValue < 255 ? flagValue : 0, p.Text1, ignored));
        p.Colour1 = MetarColourState(c, false, false, text, false);
        return;
    }
    // 6004-6006: GAFOR classes need the station's height and its catalogue value
    if (height == kMissing || flagValue >= 255) return;
    const int ceiling = CloudLayerText(c, height, flagValue, p.Text1, p.Colour1);
    value = CeilingValue(ceiling);
    const char check = ObsValueCheck(c, p.Colour2);
    const char scaled = CloudHeightScaled(c, ceiling);
    // 6004 shows the state code text, 6005 the scaled height and the check character as "x/y";
    // 6006 keeps the layer text, except "*" for a mountain ceiling of 0.
    if (code == 6004) p.Text1 = StateCodeText(check, scaled, p.Colour1);
    else if (code == 6005) p.Text1 = std::string(1, scaled) + "/" + std::string(1, check);
    else if (mountain && ceiling == 0) p.Text1 = "*";
}

// The record of the same station in the comparison table whose date-time lies
// within 0.01 day of the record's minus the period: the one nearest that time, as a
// station's report of a term is chosen; never one the user deleted on the map.
bool FindCompareRecord(const TOBSPlotter& p, double periodDays, TOBSbuffer& out) {
    // The index maps an identifier to 1-based positions in the table; positions outside 1..count
    // are skipped.
    if (p.CompareTable.count == 0) return false;
    const auto it = p.CompareIndex.find(p.Reader.identifier);
    if (it == p.CompareIndex.end()) return false;
    const double want = p.Reader.dateTime - periodDays;
    const DcbRecord* chosen = nullptr;
    NearReport best;
    for (const std::int32_t i : it->second) {
        if (i < 1 || i > p.CompareTable.count) continue;
        const DcbRecord& record = p.CompareTable.entries[static_cast<std::size_t>(i - 1)].record;
        if (IsDeletedRecord(p.CompareDeleted, record, kDcbRecordBytes)) continue;
        // Each candidate is decoded into out only to read its time, so out holds the last record
        // read, not the chosen one.
        DcbSetRecord(out, record, 0);
        // Only records within 0.01 day of the wanted time count: a report at 10.5 compared over 1
        // day wants 9.5 and accepts 9.505.
        if (std::fabs(out.dateTime - want) >= 0.01) continue;
        const NearReport r = NearReportOf(out, record, want);
        if (!chosen || NearerReport(r, best)) {
            chosen = &record;
            best = r;
        }
    }
    if (!chosen) return false;
    // Decoded again, because the loop may have left a later candidate in out.
    DcbSetRecord(out, *chosen, 0);
    return true;
}

// Seven colours of the forecast differences, from far below to far above.
Rgb DifferenceColour(int cls) {
    static const Rgb kColours[7] = {{0, 0, 160},     {0, 96, 255},  {0, 200, 255}, {0xC0, 0xC0, 0xC0},
                                    {255, 200, 0},   {255, 128, 0}, {255, 0, 0}};
    // Class 3 is the grey middle; classes outside 0..6 are clamped.
    return kColours[std::clamp(cls, 0, 6)];
}
// Counts the limits the difference exceeds: 20 against the temperature limits exceeds four and
// gives class 4, and 0 gives the grey class 3.
int DifferenceClass(int d, const int (&limits)[6]) {
    int cls = 0;
    for (int l : limits)
        if (d > l) ++cls;
    return cls;
}
// A rise that prints as 0 reads 0, not "+0".
std::string Signed(const std::string& text, int d) {
    return d > 0 && text.find_first_of("123456789") != std::string::npos ? "+" + text : text;
}

void CompareCodes(TOBSPlotter& p, int code, std::optional<double>& value, std::optional<double>& second) {
    // a forecast code without its forecast value has no difference to rank
    if (AbortFlag) return;
    const double period = ComparePeriodDays(static_cast<std::uint16_t>(code));
    // One buffer per thread holds the comparison record and is overwritten by each call.
    static thread_local TOBSbuffer other;
    // A negative period means the code has no comparison period.
    if (period < 0 || !FindCompareRecord(p, period, other)) return;
    const TOBSbuffer& h = p.Reader;
    if (In(code, 5044, 5048)) {
        // The tendency period setting picks the words of 5045 and 5046: 1 the kind 3/9 pair, 6 the
        // kind 4..7 pair, anything else words 10 and 12.
        const int tp = WindowSwitches().tendencyPeriod;
        auto word = [&](const TOBSbuffer& b) -> int {
            switch (code) {
                case 5044: return DcbGetGroup9Word0(b);
                case 5045: return tp == 1 ? DcbGetGroup9Word14Kind39(b) : tp == 6 ? DcbGetGroup9Word14Kind47(b) : DcbGetGroup9Word10(b);
                case 5046: return tp == 1 ? DcbGetGroup9Word16Kind39(b) : tp == 6 ? DcbGetGroup9Word16Kind47(b) : DcbGetGroup9Word12(b);
                case 5047: return DcbGetGroup9Word10(b);
                default: return DcbGetGroup9Word12(b);
            }
        };
        const int a = word(h), b = word(other);
        if (a == kMissing || b == kMissing) return;
        p.Text1 = TempToStrUnit(a - b);
        p.Colour1 = ColorScaleMinus10To10((a - b) / 10.0);
        value = a - b;
        return;
    }
    if (code == 9005) {
        int a = DcbGetGroup13Word0(h), b = DcbGetGroup13Word0(other);
        if (a == kMissing || b == kMissing) return;
        // Codes above 900 count as no snow: 997 against 5 gives -5.
        if (a > 900) a = 0;
        if (b > 900) b = 0;
        const int d = a - b;
        p.Text1 = d == 0 ? std::string("NULL") : Signed(std::to_string(d), d);
        p.Colour1 = ColorScaleMinus10To10(d);
        value = d;
        return;
    }
    static constexpr int kTempLimits[6] = {-55, -35, -15, 15, 35, 55};
    static constexpr int kWindLimits[6] = {-40, -30, -20, 20, 30, 40};
    static constexpr int kCloudLimits[6] = {-6, -4, -2, 2, 4, 6};
    int a = kMissing, b = kMissing;
    switch (code) {
        case 8101: a = DcbGetGroup9Word0(h), b = DcbGetGroup9Word0(other); break;
        case 8102: a = DcbGetGroup9Word10(h), b = DcbGetGroup9Word10(other); break;
        case 8103: a = DcbGetGroup9Word12(h), b = DcbGetGroup9Word12(other); break;
        case 8104: a = DcbGetWindSpeed(h), b = DcbGetWindSpeed(other); break;
        case 8105: a = DcbGetGroup8Word3(h), b = DcbGetGroup8Word3(other); break;
        case 8106: {
            TOBSbuffer& now = p.Reader;
            const double pa = DcbGetGroup10Value(now), pb = DcbGetGroup10Value(other);
            if (!IsValidQFF(Hpa(pa)) || !IsValidQFF(Hpa(pb))) return;
            // The difference is rounded to whole hPa; its colour depends only on its size, 3 plus
            // one class each at 2, 5 and 10 hPa, so -6 and +6 both give class 5.
            const int d = RoundHalfEven(pa - pb);
            const int ad = std::abs(d);
            p.Text1 = Signed(std::to_string(d), d);
            p.Colour1 = DifferenceColour(3 + (ad >= 2) + (ad >= 5) + (ad >= 10));
            value = d;
            return;
        }
        default: {
            // The comparison record's cloud is decoded before its cover is read; 8107 and any
            // other code of this range land here.
            DcbDecodeCloud(other);
            a = h.cloud.totalCover, b = other.cloud.totalCover;
            // 255 marks an unknown cover on either side.
            if (a == 255 || b == 255) return;
            const int d = a - b;
            p.Text1 = Signed(std::to_string(d), d);
            p.Colour1 = DifferenceColour(DifferenceClass(d, kCloudLimits));
            value = d;
            return;
        }
    }
    if (a == kMissing || b == kMissing) return;
    const int d = a - b;
    // 8101..8103 are temperatures in tenths; 8104 and 8105 print the speed of the magnitude, with
    // an explicit "-" when falling, so -12 gives "-" and the text of 12.
    if (code <= 8103) {
        p.Text1 = Signed(TempToStrUnit(d), d);
        p.Colour1 = DifferenceColour(DifferenceClass(d, kTempLimits));
    } else {
        Rgb ignored;
        const std::string speed = WindSpeedToStrColor(std::abs(d), ignored);
        p.Text1 = d < 0 ? "-" + speed : Signed(speed, d);
        p.Colour1 = DifferenceColour(DifferenceClass(d, kWindLimits));
    }
    value = d;
}

// The amount (tenths of mm) of the chosen precipitation period and whether it
// belongs to another period. The block: group 12 word 8 the 10-minute amount,
// word 5 the amount over byte 7's minutes (the last hour), word 2 the amount of
// byte 4's period in hours, word 0 the 24-hour amount.
struct PrecipPick {
    int amount = kMissing;
    // Set when the amount belongs to another period; such amounts are drawn in the wind colour.
    bool offPeriod = false;
};
PrecipPick PickPrecipitation(const TOBSbuffer& h, int period, bool alternative) {
    PrecipPick r;
    const int block = DcbGetGroup12Word2(h), blockPeriod = DcbGetGroup12Byte4(h);
    const int keyed = DcbGetGroup9Keyed(h, 200);
    if (alternative) {
        // The alternative takes the block when its period is 2 to 18 hours, flagged when it
        // differs from the chosen one, else the last-hour word, always flagged; the key-200 value
        // fills in when both are missing.
        if (blockPeriod >= 2 && blockPeriod <= 18) {
            r.amount = block;
            r.offPeriod = blockPeriod != period;
        } else {
            r.amount = DcbGetGroup12Word5(h);
            r.offPeriod = true;
        }
        if (r.amount == kMissing) r.amount = keyed;
        return r;
    }
    // Period 0 reads the 10-minute word; 1 and 24 read their own word and fall back to the block
    // only when it has that period; any other period reads the block.
    switch (period) {
        case 0: r.amount = DcbGetGroup12Word8(h); break;
        case 1:
            r.amount = DcbGetGroup12Word5(h);
            if (r.amount == kMissing && blockPeriod == 1) r.amount = block;
            break;
        case 24:
            r.amount = DcbGetGroup12Word0(h);
            if (r.amount == kMissing && blockPeriod == 24) r.amount = block;
            break;
        default:
            r.amount = block;
            // For period 9, blocks of 2, 9, 15 and 18 hours all count as on-period.
            r.offPeriod = period == 9 ? !(blockPeriod == 2 || blockPeriod == 9 || blockPeriod == 15 || blockPeriod == 18)
                                      : blockPeriod != period;
            // For 6 hours the key-200 value, when present, replaces the block and is never
            // flagged.
            if (period == 6 && keyed != kMissing) {
                r.amount = keyed;
                r.offPeriod = false;
            }
            break;
    }
    return r;
}

void PrecipitationCodes(TOBSPlotter& p, int code, std::optional<double>& value) {
    const TOBSbuffer& h = p.Reader;
    const MainWindowSwitches& sw = WindowSwitches();
    const PrecipPick pick = PickPrecipitation(h, sw.precipPeriod, sw.alternativePrecip);
    if (pick.amount == kMissing) return;
    const int minimum = sw.precipMinimum;
    // Setting 2 drops amounts below 1 tenth, setting 3 below 10 tenths (1 mm).
    if ((minimum == 2 && pick.amount < 1) || (minimum == 3 && pick.amount < 10)) return;
    int tenths = pick.amount;
    bool noMinutes = false;
    double mm = pick.amount / 10.0;
    if (code == 9001) {
        const int minutes = DcbGetGroup12Byte7(h);
        // a block of 0 minutes is shown as given, like one without minutes
        noMinutes = minutes == 255 || minutes == kMissing || minutes < 1;
        if (!noMinutes) {
            // The amount becomes an hourly rate: 12 tenths over 30 minutes give 1.2*60/30 = 2.4
            // mm, 24 tenths; a negative amount counts as 0 first.
            mm = std::max(0.0, mm) * 60.0 / minutes;
            tenths = RoundHalfEven(mm * 10.0);
        }
    }
    value = mm;
    // With setting 1 a zero amount prints "NULL".
    if (minimum == 1 && pick.amount == 0) {
        p.Text1 = "NULL";
    } else {
        std::string t = PrecipToStr(tenths);
        // "~" in the amount text becomes ".", leading blanks go, and "0.4" becomes ".4"; "*" marks
        // an hourly amount without its minutes.
        for (char& ch : t)
            if (ch == '~') ch = '.';
        t = TrimLeft(t);
        if (t.compare(0, 2, "0.") == 0) t.erase(0, 1);
        if (noMinutes) t += "*";
        p.Text1 = t;
    }
    p.Colour1 = pick.offPeriod ? DefaultWindColour() : ColorScale1To50(mm);
}

}  // namespace

void GroupValues5to9(TOBSPlotter& p, int code, double term, bool mountain, int& dotSize, int& windSpeed,
                     int& icon, std::optional<double>& value, std::optional<double>& second, int& colourValue) {
    // The order of the tests matters: the family codes 5006..5008 and the comparison codes
    // 5044..5048 lie inside 5001..5060, and 7001, 7002, 7005..7007, 7020 and 7021 inside
    // 7001..7024, so they have to be taken before the wider ranges.
    const bool family = code == 4016 || code == 4017 || In(code, 5006, 5008) || code == 7001 || code == 7002 ||
                        In(code, 7005, 7007) || code == 7020 || code == 7021;
    if (family) {
        WeatherFamily(p, code, mountain, value, icon, colourValue);
        FamilyMember(p, code, windSpeed, value, second);
    } else if (In(code, 5044, 5048) || In(code, 8101, 8107) || code == 9005) {
        CompareCodes(p, code, value, second);
    } else if (In(code, 5001, 5060)) {
        TemperatureCodes(p, code, windSpeed, value);
    } else if (In(code, 6001, 6006)) {
        AviationCodes(p, code, mountain, value);
    } else if (In(code, 7001, 7024)) {
        WeatherCloudCodes(p, code, mountain, value, icon);
    } else if (code == 9001 || code == 9002) {
        PrecipitationCodes(p, code, value);
    } else {
        // Every other code ends here; codes this branch does not know leave texts and value
        // untouched.
        PercentSnowSunCodes(p, code, term, dotSize, value);
    }
}

}  // namespace nv
