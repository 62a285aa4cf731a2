/*
 * Draws one chosen value of each upper-air sounding from a TEMP file onto a map and keeps a list
 * of the soundings read for later clicks, searches and exports. DrawTempMap reads every sounding
 * that matches a key, projects it and lists it in the shared TTempMap. A sounding is drawn only if
 * it lies inside the map, is finished and finds its plot box free. DrawTempValue then draws it
 * through an InkCanvas, so a station that leaves no ink keeps no place. The list uses 1-based
 * indices (Cursor, SelectedIndex), and the selection, search, export and evaluation calls only
 * have entries to work on after a drawing has filled it.
 */
#include "upperair/tempmap.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <fstream>

#include "archive/icons.h"
#include "archive/stations.h"
#include "foundation/dcolor.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "platform/nativefile.h"
#include "platform/filecache.h"
#include "platform/inkcanvas.h"
#include "surface/dmaps.h"
#include "surface/dmeticon.h"
#include "upperair/tclouds.h"
#include "upperair/tconvect.h"
#include "upperair/tdiagram.h"
#include "upperair/tempselect.h"
#include "upperair/tsoundtext.h"
#include "upperair/tstability.h"

namespace nv {

// A function-local static built on first call, so every caller shares the same entries, counters
// and selection.
TTempMap& TheTempMap() {
    static TTempMap m;
    return m;
}

namespace {

// The small diagram of one sounding on a private diagram, so that the
// diagram window's own soundings stay as they are.
void DrawSmallDiagram(Canvas& canvas, const TTemp& t, int x, int y, int size, bool framed) {
    // A size of zero or less, or a sounding with no levels, draws nothing.
    if (size <= 0 || t.LevelCount < 1) return;
    // A fresh diagram holds the sounding in slot 1, with count and current set to 1.
    TTempDiagram d;
    DiagramInit(d, 0, 0, size, size);
    DiagramSlot(d, 1) = t;
    d.count = d.current = 1;
    QImage picture(size, size, QImage::Format_RGB32);
    // The inner block ends the image canvas before the diagram is reset and the picture is drawn.
    // The picture gets a background fill, the hodograph and a 2-pixel frame just inside its edges.
    if (framed) {
        {
            ImageCanvas c(&picture);
            c.SetBrush(DiagramColor(3), BrushStyle::Solid);
            c.FillRect(0, 0, size, size);
            DiagramDrawHodograph(d, c, size, false, DiagramColor(3));
            c.SetPen(DiagramColor(9), 2, PenStyle::Solid);
            c.SetBrush(DiagramColor(3), BrushStyle::Clear);
            c.Rectangle(1, size - 1, size - 1, 1);
        }
        DiagramReset(d);
    } else {
        // Without a frame the whole diagram is copied into the picture.
        DiagramCopyToBitmap(d, picture);
    }
    // The picture is centred on (x, y): a size of 120 puts its top-left corner at (x-60, y-60).
    const int h = size / 2;
    canvas.DrawImage(x - h, y - h, picture);
}

}  // namespace

// ---- List primitives -------------------------------------------------------------------------

void TempMapInit(TTempMap& m) {
    // Empties the list and the cursor but keeps the selection; TempMapClear also drops the
    // selection.
    m.Entries.clear();
    m.Cursor = 0;
}

void TempMapClear(TTempMap& m) {
    TempMapInit(m);
    m.SelectedIndex = 0;
    m.SelectedHeader.clear();
}

void TempMapAppend(TTempMap& m, const std::string& header, double lat, double lon, bool placed) {
    // The fields are stored longitude first. Only entries with placed set can be picked by
    // TempMapNearestStation.
    m.Entries.push_back({lon, lat, header, placed});
}

// The cursor is 1-based and is clamped to [1, Count] when there are entries, or to 0 when the list
// is empty. With 5 entries, 9 gives 5 and -2 gives 1.
void TempMapGoto(TTempMap& m, int i) { m.Cursor = std::clamp(i, m.Count() > 0 ? 1 : 0, m.Count()); }

void TempMapNext(TTempMap& m) {
    // The cursor stops at the last entry.
    if (m.Cursor < m.Count()) ++m.Cursor;
}

// ---- Values ----------------------------------------------------------------------------------

namespace {

// The drawing calls below take colours as BGR integers.
int Bgr(Rgb c) { return static_cast<int>(c.ToBgr()); }
Rgb Slot(int i) { return PaletteColor(i, Rgb{255, 255, 255}); }

// ft starts at 0 and stays 0 if the call does not set it.
double StdAltitudeFt(double p) {
    Hpa hp(p);
    double ft = 0;
    PressureAltitudeFt(hp, ft, false);
    return ft;
}

std::string ZeroPadded(std::string s, std::size_t width) {
    // Pads on the left with zeros, so "15" becomes "015"; longer text such as "FL180" is left
    // unchanged.
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return s;
}

// Values at or beyond ±9999 are treated as missing marks.
bool Present(double v) { return v < 9999.0 && v > -9999.0; }

}  // namespace

std::string WholeText(double v, int width) {
    // The value is rounded to a whole number and right-aligned with spaces; longer text is not
    // cut. With width 3, 7.6 gives "  8".
    std::string s = FormatFixed(v, 0);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

void TempUpperWind(const TTemp& t, int level, int& dir, int& speed) {
    // Both stay at 9999 unless level equals one of the standard wind pressures. A level of 0 never
    // matches.
    dir = speed = 9999;
    for (std::size_t i = 0; i < kStdWindPressures.size(); ++i)
        if (level != 0 && kStdWindPressures[i] == level) {
            dir = t.StdWind[i][0];
            speed = t.StdWind[i][1];
        }
}

std::string CloudLevelText(const TTemp& t, double p, bool feet) {
    std::string s;
    // Below 700 hPa the level is given as a flight level: the standard altitude is rounded to
    // thousands of feet and multiplied by 10, so 18300 ft gives "FL180".
    if (p < 700) {
        s = "FL" + std::to_string(10 * std::lround(StdAltitudeFt(p) / 1000));
    } else {
        double z = 0;
        // Falls back to the standard altitude, converted from feet to metres, when the sounding
        // gives no height at p.
        if (!HeightAtPressure(t, z, p)) z = StdAltitudeFt(p) / 3.2808;
        const double h = z - t.Elevation;
        // The height above the station is given in hundreds of feet or rounded to tens of metres.
        // For 457 m this is 15 (about 1499 ft) or 460.
        const long n = feet ? std::lround(3.2808 * h / 100) : 10 * std::lround(h / 10);
        s = n == 0 ? "SFC" : std::to_string(n);
    }
    return ZeroPadded(s, 3);
}

std::string CloudPlusText(const TTemp& t, int i) {
    // Counts the layers from i up to the last one whose B value is 0. Fewer than two give "",
    // exactly two give "+", and more give "++".
    int clear = 0;
    for (int j = i; j <= t.CloudLayerCount; ++j)
        if (GetCloudLayerValueB(t, j) == 0) ++clear;
    return clear < 2 ? "" : clear == 2 ? "+" : "++";
}

void CloudLayerTexts(const TTemp& t, int code, bool feet, std::string& text1, std::string& text2) {
    text1.clear();
    text2.clear();
    const int n = t.CloudLayerCount;
    // a gap in the column leaves its cloud unknown: no level and never "DRY"
    if (n <= 0 || CloudLayersHaveGap(t)) return;
    // A column with a single layer has no cloud level.
    if (n == 1) {
        text1 = "DRY";
        return;
    }
    // text1 is always the level of the first layer.
    text1 = CloudLevelText(t, GetCloudLayerValueA(t, 1), feet);
    // For code 251, text2 is the level of the top layer and the plus marks are counted from layer
    // 2. For other codes, text2 is the level at the end of the run of layers from 2 whose next
    // layer has a non-zero B, plus marks counted from there.
    if (code == 251) {
        text1 += CloudPlusText(t, 2);
        text2 = CloudLevelText(t, GetCloudLayerValueA(t, n), feet);
    } else {
        int i = 2;
        while (i != n && GetCloudLayerValueB(t, i + 1) != 0) ++i;
        text2 = CloudLevelText(t, GetCloudLayerValueA(t, i), feet) + CloudPlusText(t, i);
    }
    // Each copy of text1 is removed from text2: text1 "015" and text2 "015+" leave text2 as "+".
    if (!text1.empty())
        for (std::size_t pos; (pos = text2.find(text1)) != std::string::npos;) text2.erase(pos, text1.size());
}

LevelTexts TempLevelTexts(const TTemp& t, int code) {
    LevelTexts r;
    // The code splits into a group and a digit: 223 gives group 22 and digit 3. Only 221–228,
    // 231–235 and 241–245 pass; other codes get the default record.
    const int group = code / 10, digit = code % 10;
    if (group < 22 || group > 24 || digit < 1 || digit > 8 || (group > 22 && digit > 5)) return r;
    static constexpr double kC[] = {790, 1460, 2950, 5580, 9160, 10380, 11780};
    // Level 1 is the surface; StdT[] starts at 1000 hPa, so 925 hPa is index 1.
    if (digit == 1) {
        // For the surface, the text is the station pressure reduced with the elevation and shown
        // by its last two digits: 1013 gives "13" and 987 gives "87".
        r.dir = t.SurfaceDir;
        r.speed = t.SurfaceSpeed;
        if (Present(t.SurfacePressure)) {
            const double red = std::lround(t.SurfacePressure + 1013 -
                                           1013 * std::pow(1 - 0.02257 * t.Elevation / 1000, 5.2561));
            r.height = WholeText(red >= 1000 ? red - 1000 : red - 900, 2);
        }
    } else {
        // Winds and heights are indexed by digit-2, while temperatures below use digit-1. A wind
        // is taken only when its speed is not 9999.
        const auto& w = t.StdWind[static_cast<std::size_t>(digit - 2)];
        if (w[1] < 9999) r.dir = w[0], r.speed = w[1];
        const double z = t.StdHeight[static_cast<std::size_t>(digit - 2)];
        // heights above 9999 gpm are real: only the missing mark counts
        if (z > kStdHeightMissing) r.height = WholeText((z - kC[digit - 2]) / 10, 2);
    }
    // Turns the space padding into zeros, so " 4" becomes "04".
    std::replace(r.height.begin(), r.height.end(), ' ', '0');
    // Digit 1 takes the surface values; other digits take the standard-level arrays.
    double p = digit == 1 ? t.SurfacePressure : kStdTempPressures[static_cast<std::size_t>(digit - 1)];
    double tt = digit == 1 ? t.SurfaceT : t.StdT[static_cast<std::size_t>(digit - 1)];
    double td = digit == 1 ? t.SurfaceTd : t.StdTd[static_cast<std::size_t>(digit - 1)];
    if (Present(tt)) {
        const bool dry = digit >= 6;  // 300 hPa and above count as dry
        // a dew point the reader stored as missing (T - 99) gives no humidity and no theta-e
        const bool dew = Present(td) && !DewpointMissing(tt, td);
        std::optional<double> rh;
        // A humidity is computed only for levels below the dry ones, and only when there is a
        // usable dew point.
        if (!dry && dew) rh = RelHumidity(Celsius(tt), Celsius(td));
        // Group 22 shows the temperature coloured by humidity. Group 23 shows theta-e, which needs
        // a dew point and a pressure and can still be absent. Group 24 shows the humidity.
        if (group == 22) {
            r.value = WholeText(tt, 3);
            // a level without a humidity is coloured as the dry air it counts as
            r.valueColour = ColorScale50To90(rh ? *rh : 0.0);
        } else if (group == 23) {
            if (dew && Present(p)) {
                if (const auto te = ThetaE(Celsius(tt), Celsius(td), Hpa(p))) {
                    r.value = WholeText(*te, 2);
                    r.valueColour = TemperatureColor(*te);
                }
            }
        } else if (rh) {
            r.value = WholeText(*rh, 3);
            r.valueColour = ColorScale50To90(*rh);
        }
    }
    // Drawn when there is a value text or a height text.
    r.draw = !(r.value.empty() && r.height.empty());
    return r;
}

Rgb StabilityClassColour(double v) {
    // Four bands: below 20, 20 to below 25, 25 to below 30, and 30 or more. A value of 27 falls in
    // the third band.
    if (v < 20) return RatingColor1();
    if (v < 25) return RatingColor2();
    if (v < 30) return RatingColor3();
    return RatingColor4();
}

std::string ShearT850T500Text(const TTemp& t, Rgb& colour) {
    // Uses the standard temperatures at indices 2 and 4. When either is missing, the text is empty
    // and colour is left as it was.
    const double a = t.StdT[2], b = t.StdT[4];
    if (!Present(a) || !Present(b)) return "";
    const long v = std::lround(a - b);
    colour = StabilityClassColour(static_cast<double>(v));
    return WholeText(static_cast<double>(v), 4);
}

std::string LevelHeightText(double ft, bool feet) {
    // A height that rounds to zero is " SFC", four characters like the other texts. Otherwise the
    // magnitude is shown in hundreds: 4500 ft gives 45 in feet, or 4500/3.2808/100 ≈ 13.7, shown
    // as 14, in metres.
    if (std::lround(ft) == 0) return " SFC";
    return WholeText(feet ? std::fabs(ft) / 100 : std::fabs(ft) / 3.2808 / 100, 4);
}

// Without a crossing the level lies at or below the ground when the surface is
// colder than the level's temperature; otherwise the sounding never reached it.
// A sounding without its ground level may hide the lowest crossing below its
// first level: the lowest 0 degC level is then unknown, and so is a level at
// the ground. A gap in the levels that may hide a crossing (below the lowest
// one, or anywhere when none was found) leaves the level unknown as well.
std::string FreezingLevelMapText(const TTemp& t, bool feet) {
    if (!SoundingHasGround(t) || !t.FreezingLevelLowKnown) return "";
    if (t.FreezingCount > 0) return LevelHeightText(t.FreezingLevelLowGndFt, feet);
    return GetLevelTemp(t, 1) < 0 ? " SFC" : "";
}

// The highest 1.2 degC level: unknown where a gap above the highest crossing may hide another.
std::string TfLevelMapText(const TTemp& t, bool feet) {
    if (!t.TfLevelKnown) return "";
    // With no crossing, the level is at the ground only when the sounding has a ground level
    // colder than 1.2 degC.
    if (t.TfCount == 0) return SoundingHasGround(t) && GetLevelTemp(t, 1) < 1.2 ? " SFC" : "";
    // A crossing at or below the ground shows as " SFC".
    return t.TfLevelGndFt <= 0 ? " SFC" : LevelHeightText(t.TfLevelGndFt, feet);
}

std::string TropopauseText(const TTemp& t) {
    // Written as a negation so that a NaN pressure also gives no text.
    if (!(t.TropopausePressure < 9999)) return "";
    const double a = StdAltitudeFt(t.TropopausePressure);
    // Rounded to the nearest thousand feet and multiplied by 10: 36500 ft gives floor(37.0) = 37,
    // so "370".
    const std::string s = WholeText(10 * std::floor(a / 1000 + 0.5), 3);
    return s == "530" ? "-" : s;
}

// The elevation is in metres, multiplied by 3.2808 when heights are shown in feet.
std::string ElevationText(const TTemp& t, bool feet) { return WholeText(feet ? t.Elevation * 3.2808 : t.Elevation, 4); }

bool TempMapCodeKnown(int code) {
    static constexpr int kCodes[] = {0,   131, 133, 138, 139, 140, 141, 143, 144, 161, 162, 163, 164, 165, 167,
                                     168, 169, 251, 252, 1001, 1002, 1011, 1012, 1013, 1023, 1024};
    // The fixed codes, plus the level codes that TempLevelTexts accepts.
    if (std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes)) return true;
    const int group = code / 10, digit = code % 10;
    return (group == 22 && digit >= 1 && digit <= 8) || ((group == 23 || group == 24) && digit >= 1 && digit <= 5);
}

// Returns whether the code had a value for this sounding; unknown codes and missing inputs give
// false. The caller checks separately whether anything was inked. Some cases write into t.
bool DrawTempValue(TTempMap& m, Canvas& c, const MapFrame& frame, TTemp& t, int code, int bg) {
    const bool feet = HeightsInFeet();
    const double lon = t.Lon, lat = t.Lat;
    int x = 0, y = 0;
    frame.LatLon2XY(x, y, lon, lat);
    int ud = 9999, us = 9999;
    // Most symbols carry the wind at the map's chosen upper level as a barb; speed stays 9999 when
    // that level is not a standard wind pressure.
    TempUpperWind(t, m.UpperWindLevel, ud, us);
    const int p2 = Bgr(Slot(2));
    auto symbol = [&](const std::string& text, int colour, int dir, int speed) {
        StationSymbolAtLatLon(c, frame, lon, lat, text, dir, speed, colour, colour, bg);
    };
    // whether a symbol shows anything: its text or a barb
    auto shows = [](const std::string& text, int dir, int speed) {
        // A barb counts only with a direction below 361 and a speed that is positive and not 9999.
        return !Trim(text).empty() || (dir < 361 && speed > 0 && speed != 9999);
    };
    // the index drawn; false when its input is missing
    auto rated = [&](void (*f)(const TTemp&, Rgb&, std::string&, std::string&)) {
        Rgb col = Slot(2);
        std::string rating, value;
        f(t, col, rating, value);
        symbol(value, Bgr(col), ud, us);
        // The symbol is drawn even for a missing index; the return value tells the caller whether
        // the value was missing.
        return value != kMissingIndexValue;
    };
    switch (code) {
        case 0: TextAtLatLon(c, frame, "T", p2, lon, lat, bg); return true;
        case 131: {
            if (!SoundingHasGround(t)) return false;  // no heating forecast without the ground
            // t's remark and mixing percent are set before the two forecast calls; the
            // temperatures used below are read from t after them.
            t.ConvectionRemark = "-";
            t.MixingHeightPercent = 10;
            ThunderstormForecast(t, nullptr, 3, 1);
            ConvectionForecast(t, nullptr, 3, 0);
            const std::optional<double> tmax = t.ForecastMaxTemp, tc = t.CloudTexts[0].ConvectionTemp;
            // "NIL" alone is no forecast (a gap in the levels, say): nothing stands at the station
            if (!tmax && !tc) return false;
            const std::string a = tmax ? WholeText(*tmax, 2) : "NIL";
            const std::string b = tc ? WholeText(*tc, 2) : "";
            // The maximum temperature is drawn in slot 15 when it exceeds the convection
            // temperature, otherwise in slot 11.
            const int tcol = Bgr(tmax && tc && *tmax > *tc ? Slot(15) : Slot(11));
            DrawStationValues(c, x, y, t.ConvectionRemark, a, b, "", Bgr(Slot(15)), p2, Bgr(Slot(12)), tcol, bg);
            return true;
        }
        case 133: {
            // Both texts run before the freezing-level fields of t are read.
            CloudLayersText(t, 3);
            FreezingLevelsText(t, 3);
            std::string s = FreezingLevelMapText(t, feet);
            // "+" marks more than one 0 degC crossing.
            if (!s.empty() && t.FreezingCount > 1) s += "+";
            // A ground below 0 degC under a 0 degC level: a warm layer aloft, freezing rain.
            if (!s.empty() && t.FreezingCount > 0 && GetLevelTemp(t, 1) < 0) {
                // The font is saved and restored, so the underline stays on this one symbol.
                const FontSpec saved = c.Font();
                FontSpec f = saved;
                f.underline = true;
                c.SetFont(f);
                symbol(s, Bgr(Slot(13)), ud, us);
                c.SetFont(saved);
            } else {
                symbol(s, p2, ud, us);
            }
            return shows(s, ud, us);
        }
        case 138: {
            IcingLevelsText(t, 3);
            const std::string s = TfLevelMapText(t, feet);
            symbol(s, Bgr(s == " SFC" ? Slot(12) : Slot(2)), ud, us);
            return shows(s, ud, us);
        }
        case 139:
        case 140:
            if (code == 139) DrawTempPreview(m, c, x, t, y);
            else DrawTempPreviewFramed(m, c, x, t, y);
            // a diagram without levels is not drawn; a hodograph without a wind is an empty frame
            return t.LevelCount >= 1 && (code == 139 || t.WindCount >= 1);
        case 141: {
            // without two winds the shear is unknown, not "-"
            if (t.WindCount < 2) return false;
            double shear = 0;
            int fl = 0;
            MaxWindShear(t, shear, fl);
            // nor is "-" known where a gap in the winds may hide a shear
            double below = 0, above = 0;
            // A level of 0 or below means no shear was found. That result counts only when no gap
            // in the wind levels could hide one.
            if (fl <= 0 && FirstLevelGap(t.WindPressure, t.WindCount, below, above)) return false;
            MaxWindLevel(t);
            // With no level, the first text is empty and the second is "-".
            const std::string t1 = fl <= 0 ? "" : WholeText(fl, 1), t2 = fl <= 0 ? "-" : WholeText(shear, 1);
            StationTextsAtLatLon(c, frame, lon, lat, t1, t2, t.MaxWindDir, t.MaxWindSpeed,
                                 Bgr(shear >= 9.5 ? Slot(12) : Slot(2)), Bgr(Slot(15)), p2, bg);
            return true;
        }
        case 143: {
            const std::string s = TropopauseText(t);
            symbol(s, p2, t.MaxWindDir, t.MaxWindSpeed);
            return shows(s, t.MaxWindDir, t.MaxWindSpeed);
        }
        case 144: symbol("", p2, t.MaxWindDir, t.MaxWindSpeed); return shows("", t.MaxWindDir, t.MaxWindSpeed);
        case 161: return rated(TotalTotalsText);
        case 162: return rated(KOIndexText);
        case 163: return rated(DarkowIndexText);
        case 165: return rated(ShowalterText);
        case 164: {
            Rgb col;
            const std::string s = ShearT850T500Text(t, col);
            if (s.empty()) return false;
            c.SetPen(col);
            symbol(s, Bgr(col), ud, us);
            return true;
        }
        case 167:
        case 168: {
            // The mixing percent is set before the CAPE is computed.
            t.MixingHeightPercent = 10;
            Rgb col = Slot(2);
            std::string rating, value;
            const std::optional<double> cape = SoundingCape(t);
            if (code == 167) {
                CapeClassOf(cape, col, rating, value);
                symbol(value, Bgr(col), ud, us);
            } else {
                UpdraftSpeedOf(cape, col, value);
                TextAtLatLon(c, frame, value, Bgr(col), lon, lat, bg);
            }
            // The class or speed text is drawn either way; true only when a CAPE was found.
            return cape.has_value();
        }
        case 169: {
            if (!Present(t.StdT[2]) || !Present(t.StdT[4])) return false;
            const double w = PrecipitableWater(t);
            if (!Present(w)) return false;
            // Reuses the stability bands: 27 falls in the third colour.
            const Rgb col = StabilityClassColour(w);
            symbol(WholeText(w, 4), Bgr(col), ud, us);
            return true;
        }
        case 251:
        case 252: {
            // The cloud from the ground up: a sounding that starts aloft may hide
            // its lowest layer below its first level. Silent: the texts stand on
            // the map, and every redraw would write the reports again.
            if (t.LevelCount < 1 || !SoundingHasGround(t)) return false;
            CloudLayersText(t, 3);
            std::string t1, t2;
            CloudLayerTexts(t, code, feet, t1, t2);
            if (t1.empty()) return false;
            // text2 is drawn half a text height above the station and text1 half a height below
            // it.
            const int h = c.TextHeight("1");
            if (!t2.empty()) {
                c.SetFont([&] { FontSpec f = c.Font(); f.color = Slot(11); return f; }());
                DrawTextLabel(c, x, y - h / 2, t2, 1, 1, bg);
            }
            c.SetFont([&] { FontSpec f = c.Font(); f.color = Slot(2); return f; }());
            DrawTextLabel(c, x, y + h / 2, t1, 1, 1, bg);
            return true;
        }
        case 1001: TextAtLatLon(c, frame, t.Name.substr(0, 5), p2, lon, lat, bg); return true;
        case 1002: TextAtLatLon(c, frame, t.Id, p2, lon, lat, bg); return true;
        case 1011:
        case 1012:
        case 1013: {
            const QDateTime d = DaysToQDateTimeUtc(t.DateTime);
            const std::string s = d.toString("yyyyMMddHHmm").toStdString();
            // From "yyyyMMddHHmm", code 1011 takes characters 0–5 (year and month), 1012 takes 4–7
            // (month and day) and 1013 takes 8–11 (hour and minute).
            const std::size_t from = code == 1011 ? 0 : code == 1012 ? 4 : 8;
            TextAtLatLon(c, frame, s.substr(from, code == 1011 ? 6 : 4), p2, lon, lat, bg);
            return true;
        }
        case 1023:
            DrawIcon(IconTable(), c, 402, 0, -1, "T", y, x);
            return true;
        case 1024: TextAtLatLon(c, frame, ElevationText(t, feet), p2, lon, lat, bg); return true;
        default: break;
    }
    // Level codes reach here once no fixed case matched; TempLevelTexts still rejects digits
    // outside its ranges.
    if (code >= 221 && code <= 245) {
        const LevelTexts r = TempLevelTexts(t, code);
        if (!r.draw) return false;
        // Group 22 draws the value and the height with the wind; groups 23 and 24 draw only the
        // value and the barb.
        if (code / 10 == 22)
            StationTextsAtLatLon(c, frame, lon, lat, r.value, r.height, r.dir, r.speed, Bgr(Slot(15)),
                                 Bgr(r.valueColour), p2, bg);
        else
            symbol(r.value, Bgr(r.valueColour), r.dir, r.speed);
        return true;
    }
    return false;  // a code this map does not draw
}

// ---- The map ---------------------------------------------------------------------------------

std::string TempMapKey(double termDays, bool showFile) {
    // "." stands for no term: when the file is shown, or when the term is not positive or not a
    // valid time. Minutes are added only when they are not zero.
    if (showFile || termDays <= 0) return ".";
    const QDateTime d = DaysToQDateTimeUtc(termDays);
    if (!d.isValid()) return ".";
    QString s = d.toString("dd.MM.yy HH");
    if (d.time().minute() != 0) s += d.toString(":mm");
    return s.toStdString();
}

void TempMapPlotBox(const TTempMap& m, Canvas& canvas, int code, int& height, int& width) {
    // When overlapping is allowed, the box is zero-sized.
    if (Settings().overlapping) {
        height = width = 0;
        return;
    }
    // The unit is one seventh of the width of "W". The box is 48 by 16 units, twice as high for
    // level codes with two rows, and a PreviewSize square for previews. The overlap setting is
    // added to both sides.
    const int u = canvas.TextWidth("W") / 7;
    width = 48 * u;
    height = 16 * u;
    if ((code >= 221 && code <= 226) || (code >= 231 && code <= 235) || (code >= 241 && code <= 245)) height = 32 * u;
    if (code == 139 || code == 140) width = height = m.PreviewSize;
    width += Settings().relative_overlap;
    height += Settings().relative_overlap;
}

bool DrawTempMap(TTempMap& m, Canvas& canvas, const MapFrame& frame, int background, int code,
                 const std::string& key, const std::string& file) {
    int bh = 0, bw = 0;
    TempMapPlotBox(m, canvas, code, bh, bw);
    TTempFile f;
    // An empty key or a file that fails to open returns false and leaves the previous list and
    // counts as they were.
    if (key.empty() || !TempFileOpen(f, file)) return false;
    m.PlotPositions.ClearPlotList();
    if (m.MapFont) canvas.SetFont(*m.MapFont);
    // Each sounding is listed once: the list starts afresh with every drawing.
    TempMapInit(m);
    m.ReadCount = m.InMapCount = m.ValueCount = m.UndrawnValueCount = m.ThinnedCount = 0;
    m.Unfinished.clear();
    TTemp t;
    while (!TempFileEof(f)) {
        InitSounding(t);
        if (!TempFileFindNext(f, key, t)) break;
        ++m.ReadCount;
        // A sounding with unusable coordinates is counted as read but never listed.
        if (!std::isfinite(t.Lat) || !std::isfinite(t.Lon) || std::fabs(t.Lat) > 90) continue;
        int x = 0, y = 0;
        frame.LatLon2XY(x, y, t.Lon, t.Lat);
        // Outside the map: listed, but not placed.
        if (!frame.PointInMap(x, y, 0)) {
            TempMapAppend(m, t.Header, t.Lat, t.Lon, false);
            continue;
        }
        ++m.InMapCount;
        // a sounding still being written is not drawn, and keeps no place from another
        if (!UnfinishedProblem(t).empty()) {
            m.Unfinished.push_back(t.Header);
            TempMapAppend(m, t.Header, t.Lat, t.Lon, false);
            continue;
        }
        // The plot box is already taken: counted as thinned and listed unplaced.
        if (m.PlotPositions.PlotPosOccupied(x, y, bw, bh)) {
            ++m.ThinnedCount;
            TempMapAppend(m, t.Header, t.Lat, t.Lon, false);
            continue;
        }
        Progress(m.ReadCount, m.Count());
        // Listed as placed before drawing, so Count() is this entry's 1-based index when its plot
        // position is added below.
        TempMapAppend(m, t.Header, t.Lat, t.Lon);
        // a station that draws nothing (an empty text, no barb) is neither
        // counted nor keeps its neighbours off
        InkCanvas ink(canvas);
        const bool value = DrawTempValue(m, ink, frame, t, code, background);
        // Nothing was inked: no plot position is added, so a later station may still use this
        // spot, although the entry stays placed.
        if (!ink.inked()) {
            if (value) ++m.UndrawnValueCount;
            continue;
        }
        m.PlotPositions.AddPlotPos(x, y, m.Count());
        if (value) ++m.ValueCount;
    }
    // Progress(0, 0) ends the progress display.
    Progress(0, 0);
    TempFileClose(f);
    return true;
}

std::string TempMapCountText(const TTempMap& m) {
    // Plot positions over soundings inside the map, for example " 12/30 ".
    return " " + std::to_string(m.PlotPositions.count()) + "/" + std::to_string(m.InMapCount) + " ";
}

Rgb TempMapCountColour(const TTempMap& m) {
    // Red only when stations were thinned and overlapping is off.
    return m.ThinnedCount == 0 || Settings().overlapping ? Rgb{128, 128, 128} : Rgb{255, 0, 0};
}

std::string TempMapUnfinishedText(const TTempMap& m) {
    if (m.Unfinished.empty()) return {};
    return GetLangText(kUnfinishedOnMapText) + UnfinishedNamesText(m.Unfinished);
}

void DrawTempPreview(TTempMap& m, Canvas& canvas, int x, const TTemp& t, int y) {
    DrawSmallDiagram(canvas, t, x, y, m.PreviewSize, false);
}

void DrawTempPreviewFramed(TTempMap& m, Canvas& canvas, int x, const TTemp& t, int y) {
    DrawSmallDiagram(canvas, t, x, y, m.PreviewSize, true);
}

void DrawTempPreview(TTempMap& m, Canvas& canvas, int x, const std::string& header, const std::string& file,
                     int y) {
    TTemp t;
    TTempFile f;
    // The file is closed whether or not the find succeeded.
    const bool ok = !header.empty() && TempFileFind(f, file, header, t);
    TempFileClose(f);
    if (ok) DrawTempPreview(m, canvas, x, t, y);
}

std::string TempMapSelectedName(const TTempMap& m) {
    // SelectedIndex is 1-based; 0 or an index past the end gives an empty name.
    if (m.SelectedIndex >= 1 && m.SelectedIndex <= m.Count())
        return m.Entries[static_cast<std::size_t>(m.SelectedIndex - 1)].Header;
    return "";
}

std::string TempMapNearestStation(TTempMap& m, const MapFrame& frame, int x, int y) {
    m.SelectedHeader.clear();
    m.SelectedIndex = 0;
    // Only placed entries within 15 pixels count. The closest one wins, and on a tie the earlier
    // entry is kept.
    double best = 15.0;
    for (int i = 1; i <= m.Count(); ++i) {
        const auto& e = m.Entries[static_cast<std::size_t>(i - 1)];
        if (!e.Placed) continue;  // a click picks what the map shows
        int px = 0, py = 0;
        frame.LatLon2XY(px, py, e.Lon, e.Lat);
        const double d = std::hypot(px - x, py - y);
        if (d < best) best = d, m.SelectedIndex = i;
    }
    if (m.SelectedIndex == 0) return "";
    const std::string& h = m.Entries[static_cast<std::size_t>(m.SelectedIndex - 1)].Header;
    m.SelectedHeader = h;
    const std::string id = h.substr(0, 5);
    // A header that starts with five digits is looked up by that id. Any other header, or one
    // containing "Ship", gives its text from position 22 on, or "" when it is not longer than 22.
    const bool digits = id.size() == 5 && std::all_of(id.begin(), id.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    if (h.find("Ship") != std::string::npos || !digits) return h.size() > 22 ? h.substr(22) : "";
    return GetStationInfoLineById(id);
}

bool TempMapFindStation(TTempMap& m, const MapFrame& frame, const std::string& name, bool fromCurrent,
                        bool onlyInMap, const std::function<void(double, double)>& show) {
    m.SelectedHeader.clear();
    if (m.Count() == 0) return false;
    // A selection past the end falls back to 1.
    if (m.Count() < m.SelectedIndex) m.SelectedIndex = 1;
    // one station of a name after the other ("STEPHENVILLE" in Texas, then in Newfoundland)
    for (int i = fromCurrent ? std::max(0, m.SelectedIndex) + 1 : 1; i <= m.Count(); ++i) {
        const auto& e = m.Entries[static_cast<std::size_t>(i - 1)];
        if (e.Header.find(name) == std::string::npos) continue;
        if (onlyInMap && !frame.LatLonInMap(e.Lon, e.Lat)) continue;
        m.SelectedHeader = e.Header;
        m.SelectedIndex = i;
        if (show) show(e.Lat, e.Lon);
        return true;
    }
    m.SelectedIndex = 0;
    return false;
}

namespace {

bool LonInside(double lon, double west, double east) {
    // Both differences are brought into [0, 360), so a range across the date line works. West 350,
    // east 10, lon 5 gives 15 < 20, which is inside. Equal west and east select nothing.
    auto mod = [](double v) { return std::fmod(std::fmod(v, 360.0) + 360.0, 360.0); };
    return mod(lon - west) < mod(east - west);
}

}  // namespace

bool ExportTempsInRect(const TTempMap& m, const MapFrame& frame, double west, double east, double south,
                       double north, const std::string& sourceFile, const std::string& target, bool append,
                       std::string& error, std::vector<std::string>* leftOut) {
    const std::string source = NativePath(sourceFile);
    // Refuses to write the export over the file it reads from.
    if (platform::SameNativeFile(target, source)) {
        error = "target is the TEMP file";
        return false;
    }
    std::vector<std::string> wanted;
    // Each header is wanted once. Latitude uses the half-open range [south, north).
    for (const auto& e : m.Entries) {
        double lon = e.Lon;
        frame.NormalizeLon(lon);
        if (LonInside(lon, west, east) && south <= e.Lat && e.Lat < north &&
            std::find(wanted.begin(), wanted.end(), e.Header) == wanted.end())
            wanted.push_back(e.Header);
    }
    // Another program of ours may append to the same file: the export happens under its lock file.
    const DateiName lockName = DateiNameOfPath(target);
    if (LockFileWait(lockName, true) != 0) {
        error = "target locked";
        return false;
    }
    // Releases the lock on every return after this point.
    struct Unlock {
        const DateiName& name;
        ~Unlock() { UnlockFile(name); }
    } unlock{lockName};
    // Appending goes to the end of the file as a decoder appends, so that
    // what another process writes meanwhile stays; a file whose last line has
    // no line end yet is being written, and a sounding after it would be cut
    // in two with that line.
    if (append && EndsInALineBeingWritten(target)) {
        error = GetLangTextOr(9101, "the target file is being written (its last line has no line end yet)");
        return false;
    }
    // Each entry as the reader bounds it; one still being written is left out and named.
    std::vector<TempEntryText> entries;
    TTempFile f;
    if (!ReadTempEntryTexts(
            f, sourceFile,
            [&](const std::string& h) { return std::find(wanted.begin(), wanted.end(), h.substr(0, 74)) != wanted.end(); },
            entries)) {
        error = "TEMP file missing";
        return false;
    }
    std::string out;
    for (const TempEntryText& e : entries) {
        // Unfinished entries are left out of the text and, when leftOut is given, named in it.
        if (e.unfinished.empty())
            out += e.text;
        else if (leftOut)
            leftOut->push_back(e.header);
    }
    // Appending adds to the end of the target; otherwise the whole target is replaced by saving
    // atomically. Failures fill error.
    return append ? platform::AppendFileChecked(target, out, &error) : platform::SaveFileAtomically(target, out, &error);
}

bool ReadSelectedTemp(const TTempMap& m, const std::string& file, TTemp& t) {
    const std::string h = TempMapSelectedName(m);
    if (h.empty()) return false;
    TTempFile f;
    const bool ok = TempFileFind(f, file, h, t);
    TempFileClose(f);
    return ok;
}

int EvaluateSelectedTemp(TTempMap& m, const std::string& file) {
    const std::string h = TempMapSelectedName(m);
    if (h.empty()) return 0;
    // a diagram of its own: the diagram window keeps what it holds
    TTempDiagram d;
    // The sounding is loaded into a local diagram and that diagram is cleared again; the result
    // only reports whether loading worked.
    const bool loaded = DiagramLoadNew(d, h, file);
    DiagramClearSoundings(d);
    return loaded ? 1 : 0;
}

}  // namespace nv
