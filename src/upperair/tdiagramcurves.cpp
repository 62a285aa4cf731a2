// Sounding curves, winds, hodograph, the station picture, the lifted and the
// advection sounding, and the vertical profiles of the diagram.
#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/dcolor.h"
#include "foundation/dlingua.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "surface/dmeticon.h"
#include "upperair/tconvect.h"
#include "upperair/tclouds.h"
#include "upperair/tdiagram.h"
#include "upperair/tempselect.h"
#include "upperair/treport.h"
#include "upperair/tstability.h"

namespace nv {

namespace {



// The upper pressure limit held in the shared diagram state; the profile grid maps its tick
// positions at this pressure.
double Upper() { return DiagramState().upperPressure; }

// Only the colour of the canvas font changes; its name, size and style stay as they were.
void SetFontColour(Canvas& c, Rgb colour) {
    FontSpec f = c.Font();
    f.color = colour;
    c.SetFont(f);
}

// The style setting is matched in lower case, so one string such as "Bold Italic" turns on both
// flags.
FontSpec DiagramFont(int size, Rgb colour) {
    FontSpec f;
    f.name = Settings().tlogpFontName;
    f.size = size;
    f.bold = Lower(Settings().tlogpFontStyle).find("bold") != std::string::npos;
    f.italic = Lower(Settings().tlogpFontStyle).find("italic") != std::string::npos;
    f.color = colour;
    return f;
}

// Only y strictly between -100000 and 100000 passes; cloud layers whose pressure maps far off the
// canvas draw no line.
bool InRange(std::int32_t y) { return y > -100000 && y < 100000; }

// Colours of the five [TLOGP] keys adapted to the background.
void AdaptSoundingColours() {
    // Yellow and navy are the two stock temperature colours. Only a temperature colour equal to
    // one of them is swapped, so a user's own colour stays.
    const Rgb yellow{255, 255, 0}, navy{0, 0, 127};
    Rgb& temp = DiagramColorRef(1);
    // DiagramColorRef hands back the stored colour, so every change below persists beyond this
    // call.
    const bool isDefault = temp == yellow || temp == navy;
    // Brightness class 2 or more counts as a light background: a bright stock temperature colour
    // becomes navy, and grey slot colours get darker greys.
    if (ColorBrightnessClass(DiagramColor(kDiagramBackground)) >= 2) {
        if (isDefault && ColorBrightnessClass(temp) > 1) temp = navy;
        const Rgb greys[3] = {{63, 63, 63}, {127, 127, 127}, {191, 191, 191}};
        // Keys 2..4 are the non-current slot colours; only grey ones are replaced, position by
        // position, with the greys of the table.
        for (int i = 0; i < 3; ++i)
            if (IsGreyColor(DiagramColor(2 + i))) DiagramColorRef(2 + i) = greys[i];
    } else {
        // On a dark background a dark stock temperature colour becomes yellow, and grey slot
        // colours get lighter greys.
        if (isDefault && ColorBrightnessClass(temp) < 2) temp = yellow;
        const Rgb greys[3] = {{100, 100, 100}, {180, 180, 180}, {230, 230, 230}};
        for (int i = 0; i < 3; ++i)
            if (IsGreyColor(DiagramColor(2 + i))) DiagramColorRef(2 + i) = greys[i];
    }
}

// A slot counts as held when it lies in 1..min(count, 3); a current of 0 never does.
bool HeldSlot(const TTempDiagram& d, int k) { return k >= 1 && k <= std::min(d.count, 3); }

}  // namespace

namespace {

// Euclidean distance in RGB, truncated. Example: black to white is sqrt(3*255*255) = 441.67,
// giving 441.
int ColourDistance(Rgb a, Rgb b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return static_cast<int>(std::sqrt(static_cast<double>(dr * dr + dg * dg + db * db)));
}

// A black-and-white page draws everything in one colour on purpose.
bool MonoDiagram() { return DryAdiabatColor() == MoistAdiabatColor(); }

// A sounding drawn in the colour of the adiabats, the curves under it, cannot
// be told from them: such a colour is shown as the first of a few others that
// stands apart from the background, the adiabats and the other soundings. The
// setting itself stays as the user chose it.
Rgb DistinctSoundingColour(Rgb wanted, const std::vector<Rgb>& others) {
    // Colours closer than this count as indistinguishable. Example: (0,0,127) and (0,0,160) are 33
    // apart, which is too close.
    constexpr int kApart = 48;
    const Rgb lines[] = {DiagramColor(kDiagramBackground), DryAdiabatColor(), MoistAdiabatColor()};
    const auto apart = [&](Rgb c) {
        for (Rgb l : lines)
            if (ColourDistance(c, l) < kApart) return false;
        for (Rgb o : others)
            if (ColourDistance(c, o) < kApart) return false;
        return true;
    };
    // On a one-colour page, or when the wanted colour already keeps its distance, it is returned
    // unchanged.
    if (MonoDiagram() || apart(wanted)) return wanted;
    // Candidates are tried in this order, and the first one apart from the background, both
    // adiabat colours and every other colour wins.
    const Rgb candidates[] = {{0, 160, 160}, {255, 128, 0}, {160, 0, 160}, {0, 0, 255}, {255, 0, 255},
                              {0, 255, 255}, {128, 64, 0},  {255, 255, 255}, {0, 0, 0}};
    for (Rgb c : candidates)
        if (apart(c)) return c;
    // When no candidate is apart, the wanted colour is used anyway.
    return wanted;
}

// The current slot takes key 1 whatever its number; the others take key slot+1, so slot 1 takes
// key 2 and slot 3 takes key 4 when not current.
Rgb RawSoundingColour(const TTempDiagram& d, int slot) {
    if (slot == d.current) return DiagramColor(1);
    return DiagramColor(1 + std::clamp(slot, 1, 3));
}

}  // namespace

Rgb SoundingColor(const TTempDiagram& d, int slot) {
    // Each call adapts, and so writes back, the stored colours before reading them.
    AdaptSoundingColours();
    // the slots before this one keep theirs; this one keeps apart from them
    std::vector<Rgb> others;
    // The call recurses over the lower slots, so slot 3 is kept apart from the final colours of
    // slots 1 and 2, and slot 1 is compared with none.
    for (int k = 1; k < std::clamp(slot, 1, 3); ++k) others.push_back(SoundingColor(d, k));
    return DistinctSoundingColour(RawSoundingColour(d, slot), others);
}

// Example for a non-current slot: a temperature colour of (255,128,0) gives a wanted dew-point
// colour of (127,64,0) before the distance check.
Rgb DewpointColor(const TTempDiagram& d, int slot) {
    const Rgb temperature = SoundingColor(d, slot);
    // On a one-colour page the dew point shares the temperature colour.
    if (MonoDiagram()) return temperature;
    // The current sounding's dew point in the green of the meteograms, the others in
    // a dark shade of their temperature; each apart from every temperature curve.
    const Rgb wanted = slot == d.current ? Rgb{0, 128, 0}
                                         : Rgb{static_cast<std::uint8_t>(temperature.r / 2),
                                               static_cast<std::uint8_t>(temperature.g / 2),
                                               static_cast<std::uint8_t>(temperature.b / 2)};
    std::vector<Rgb> others;
    // Every held slot's temperature colour is in the list, this slot's own too, so the dew point
    // is also kept apart from its own temperature curve.
    for (int k = 1; k <= std::min(d.count, 3); ++k) others.push_back(SoundingColor(d, k));
    return DistinctSoundingColour(wanted, others);
}

// Held slots other than the current one go first, in ascending order; the current one comes last
// so it is drawn on top. A current slot that is not held is left out.
std::vector<int> DiagramDrawOrder(const TTempDiagram& d) {
    std::vector<int> order;
    for (int k = 1; k <= std::min(d.count, 3); ++k)
        if (k != d.current) order.push_back(k);
    if (HeldSlot(d, d.current)) order.push_back(d.current);
    return order;
}

void DiagramDrawSoundingCurves(TTempDiagram& d, Canvas& c, int w, Rgb labelColour) {
    if (d.count <= 0) return;
    // The scales are computed before the size check so that the mapping matches the present size;
    // a zero-sized area then draws nothing.
    DiagramComputeScales(d);
    if (d.W <= 0 || d.H <= 0) return;
    for (const int k : DiagramDrawOrder(d)) {
        const TTemp& t = DiagramSlot(d, k);
        const Rgb colour = SoundingColor(d, k);
        std::vector<Point> pts;
        // Levels with a non-positive or NaN pressure are skipped, so the temperature line bridges
        // them in one polyline.
        for (int i = 1; i <= t.LevelCount; ++i) {
            const double p = GetLevelPressure(t, i);
            if (!(p > 0)) continue;
            std::int32_t x, y;
            DiagramValueToScreen(d, GetLevelTemp(t, i), p, x, y);
            pts.push_back({x, y});
        }
        c.SetPen(colour, 2 * w, PenStyle::Solid);
        c.Polyline(pts);
        // as plain as the temperature, in its own colour
        c.SetPen(DewpointColor(d, k), 2 * w, PenStyle::Solid);
        // The dew-point line is broken where a dew point is missing. A difference of more than 98
        // K between temperature and dew point marks a missing value.
        bool previousOk = false;
        for (int i = 1; i <= t.LevelCount; ++i) {
            const double p = GetLevelPressure(t, i);
            const double temp = GetLevelTemp(t, i), td = GetLevelDewpoint(t, i);
            // Example: if levels 1 and 3..4 have dew points and level 2 has none, only the segment
            // 3 to 4 is drawn. Level 2 only moves the pen, and level 3 moves again because its
            // predecessor failed.
            const bool ok = p > 0 && temp - td <= 98;
            if (!(p > 0)) {
                previousOk = false;
                continue;
            }
            std::int32_t x, y;
            DiagramValueToScreen(d, td, p, x, y);
            if (ok && previousOk)
                c.LineTo(x, y);
            else
                c.MoveTo(x, y);
            previousOk = ok;
        }
        // The forecast maximum; 9999 is how the reader stores "none".
        if (t.SunValue3 != 99.0 && t.SunValue3 != 9999.0 && SoundingHasGround(t)) {
            std::int32_t x, y;
            DiagramValueToScreen(d, t.SunValue3, GetLevelPressure(t, 1), x, y);
            SetFontColour(c, colour);
            // The label sits half a font size below the mapped point, in the slot's colour, on the
            // given label colour.
            DrawTextLabel(c, x, y + c.Font().size / 2, "W", 1, 1, static_cast<int>(labelColour.ToBgr()));
        }
    }
}

std::vector<WindMark> DiagramWindMarks(const TTempDiagram& d, int h, double scale, bool numeric) {
    std::vector<WindMark> marks;
    // L and F are 10 and 7 scaled by the symbol scale. They set the spacing of barbs and the side
    // shift of alternating barbs.
    const int L = RoundHalfEven(10 * scale, 10), F = RoundHalfEven(7 * scale, 7);
    for (int n = 1; n <= std::min(d.count, 3); ++n) {
        const TTemp& t = DiagramSlot(d, n);
        // Alternating sides is used only for a sounding with more than 100 wind levels.
        const bool alternate = t.WindCount > 100;
        int spacing = 0;
        // The last accepted mark starts at d.H with a spacing of 0, so the first valid level is
        // always accepted.
        std::int32_t lastY = d.H;
        bool left = true;
        for (int i = 1; i <= t.WindCount; ++i) {
            const double p = GetWindLevelPressure(t, i);
            const std::int32_t dir = GetWindLevelDir(t, i), speed = GetWindLevelSpeed(t, i);
            // A level is skipped for a non-positive or NaN pressure, a direction outside 0..360, a
            // negative speed or a speed of 9999 or more.
            if (!(p > 0) || dir < 0 || dir > 360 || speed < 0 || speed >= 9999) continue;
            const std::int32_t y = DiagramPressureToY(d, p);
            // Levels within one text height of the top or bottom edge are skipped so that the mark
            // fits inside the area.
            if (!(y > d.y0 + h && y < d.y0 + d.H - h)) continue;
            if (numeric) {
                // Numeric winds skip any level within h+1 pixels of the last mark. The columns lie
                // 3.5 text heights apart from the right edge, so with h=12 slot 1 stands at
                // x0+W-42 and slot 2 at x0+W-84.
                if (std::abs(y - lastY) <= spacing) continue;
                marks.push_back({n, i, d.x0 + d.W - (3 * h + h / 2) * n, y});
                spacing = h + 1;
            } else {
                // Barbs along the column overlap their neighbours: they need more room and alternate sides.
                const bool axial = alternate && (dir >= 316 || dir <= 44 || (dir >= 136 && dir <= 224));
                const int need = axial && spacing > 0 ? L + L / 2 : spacing;
                if (std::abs(y - lastY) <= need) continue;
                // Columns step W/20 leftwards per slot. Example W=600: slot 1 at x0+560, slot 2 at
                // x0+530.
                int x = d.x0 + d.W - (d.W / 20) * (n + 1) + 20;
                if (axial) {
                    // Every other axial barb is shifted left by 2F, starting with the first.
                    if (left) x -= 2 * F;
                    left = !left;
                }
                marks.push_back({n, i, x, y});
                spacing = L;
            }
            // Only accepted marks move lastY, so a skipped level never pushes the next one away.
            lastY = y;
        }
    }
    return marks;
}

void DiagramDrawWinds(TTempDiagram& d, Canvas& c, int mode, Rgb labelColour) {
    if (d.count <= 0) return;
    DiagramComputeScales(d);
    if (d.W <= 0 || d.H <= 0) return;
    // Mode 2 scales the barbs by 1.5; any other mode scales them by its own value.
    const double scale = mode == 2 ? 1.5 : mode;
    // The barb scale is multiplied for this drawing and restored at the end, so other barb
    // drawings keep their scale.
    SetSymbolScale(SymbolScaleKind::Barb, GetSymbolScale(SymbolScaleKind::Barb) * scale);
    const bool numeric = Settings().windNumeric;
    for (const WindMark& m : DiagramWindMarks(d, c.TextHeight("1"), scale, numeric)) {
        const TTemp& t = DiagramSlot(d, m.slot);
        const Rgb colour = SoundingColor(d, m.slot);
        const std::int32_t dir = GetWindLevelDir(t, m.level), speed = GetWindLevelSpeed(t, m.level);
        if (numeric) {
            SetFontColour(c, colour);
            // Numeric winds read direction/speed, with the direction padded to width 3 and the
            // speed to width 2.
            DrawTextLabel(c, m.x, m.y, Int2Str(dir, 3) + "/" + Int2Str(speed, 2), 1, 1,
                          static_cast<int>(labelColour.ToBgr()));
        } else {
            DrawWindBarb(c, colour, m.x, m.y, dir, speed, t.Lat);
        }
    }
    RestoreSymbolScale(SymbolScaleKind::Barb);
}

// The hodograph's outer speed is 40 for slow or missing maxima; otherwise it is the next multiple
// of 10 above, capped at 120. Examples: 57 gives 60, 60 gives 70, 150 gives 120.
int HodographRadius(std::int32_t maxSpeed) {
    if (maxSpeed <= 40 || maxSpeed >= 9999) return 40;
    return std::min((maxSpeed / 10 + 1) * 10, 120);
}

void DiagramDrawHodograph(TTempDiagram& d, Canvas& c, int size, bool showHeader, Rgb background) {
    if (!HeldSlot(d, d.current) || size <= 0) return;
    const TTemp& t = DiagramSlot(d, d.current);
    // c0 is both the centre and the radius in pixels of the square picture.
    const int c0 = size / 2;
    c.SetFont(DiagramFont(8, LabelFontColor()));
    c.SetBrush(background, BrushStyle::Clear);
    const int R = HodographRadius(MaxWindSpeedOfSounding(t));
    for (int v = 10; v <= R; v += 10) {
        // Rings come every 10 units up to R, with the outer ring at c0-2. Example: size 200 and R
        // 60 put the 30 ring at radius 98*30/60 = 49, and every fifth ring takes the second
        // colour.
        const int r = RoundHalfEven(static_cast<double>(c0 - 2) * v / R);
        DrawCircle(c, c0, c0, r, 1, (v / 10) % 5 == 0 ? RingColorB() : RingColorA());
    }
    c.SetPen(RingColorA(), 1, PenStyle::Solid);
    c.Line(0, c0, size, c0);
    c.Line(c0, 0, c0, size);
    // Points scale to the full c0 rather than c0-2. Positive values map left of or above the
    // centre.
    auto pos = [&](double v) { return c0 - RoundHalfEven(c0 * v / R); };
    // The class is the level's height above the station in whole kilometres. A level whose height
    // cannot be found counts as class 0.
    auto heightClass = [&](int i) {
        double z = 0;
        if (!HeightAtPressure(t, z, GetWindLevelPressure(t, i))) z = t.Elevation;
        return RoundHalfEven((z - t.Elevation) / 1000, 0);
    };
    bool first = true;
    for (int i = 1; i <= t.WindCount; ++i) {
        const double dd = GetWindLevelDir(t, i), ff = GetWindLevelSpeed(t, i);
        if (ff >= 9999 || dd > 360 || dd < 0) continue;
        // The point marks where the air moves to. A wind from 90 degrees lies left of the centre,
        // and a wind from 0 degrees lies below it.
        const int x = pos(ff * std::sin(dd * kDegToRad)), y = pos(-ff * std::cos(dd * kDegToRad));
        // Each segment takes the ramp colour of the height class of the level it ends at.
        c.SetPen(RampColor(heightClass(i), background), 2, PenStyle::Solid);
        if (first)
            c.MoveTo(x, y);
        else
            c.LineTo(x, y);
        first = false;
    }
    if (showHeader && t.WindCount > 0) {
        // The legend runs up to the class of the top wind level, at most 12. Example: a class of 5
        // gives rows "<1".."<4" and then ">=5", each in the ramp colour one below its number.
        const int k = std::min(heightClass(t.WindCount), 12);
        const int th = c.TextHeight("T");
        for (int i = 1; i <= k - 1; ++i) {
            SetFontColour(c, RampColor(i - 1, background));
            c.TextOut(3, th * (i + 1), " <" + Int2Str(i, 2) + "km");
        }
        if (k >= 1) {
            SetFontColour(c, RampColor(k - 1, background));
            c.TextOut(3, th * (k + 1), ">=" + std::to_string(k) + "km");
        }
    }
    // The title comes last, in the current slot's colour: the full header or only the station
    // name.
    c.SetFont(DiagramFont(10, SoundingColor(d, d.current)));
    c.TextOut(3, 2, showHeader ? t.Header : t.Name);
}

void DiagramCopyToBitmap(TTempDiagram& d, QImage& image) {
    ImageCanvas c(&image);
    const Rgb bg = DiagramColor(kDiagramBackground);
    c.SetBrush(bg, BrushStyle::Solid);
    // The whole image is filled with the background first, so the copy never shows an earlier
    // picture.
    c.FillRect(0, 0, image.width(), image.height());
    DiagramComputeScales(d);
    c.SetFont(DiagramFont(8, LabelFontColor()));
    if (d.W > 0 && d.H > 0) {
        DiagramDrawIsotherms(d, c, 1);
        DiagramDrawIsobars(d, c);
        // The background is passed as the label colour, so the "W" label stands on the image's own
        // background.
        DiagramDrawSoundingCurves(d, c, 1, bg);
        if (HeldSlot(d, d.current)) {
            TTemp& t = DiagramSlot(d, d.current);
            // a sounding still being written shows its curves so far, no evaluation
            const std::string unfinished = UnfinishedProblem(t);
            if (unfinished.empty()) {
                DrawFreezingLevels(t, &c, 3, 8.0);
                CloudLayersText(t, 3);
                ThunderstormForecast(t, &c, 3, 2);
                DiagramStratusAnalysis(d, c);
            }
            c.SetFont(DiagramFont(8, SoundingColor(d, d.current)));
            c.TextOut(1, 1, t.Header);
            if (!unfinished.empty()) c.TextOut(1, 1 + c.TextHeight("1"), GetLangText(kStillBeingWrittenShortText));
        }
    }
    c.SetPen(MoistAdiabatColor(), 2, PenStyle::Solid);
    c.SetBrush(bg, BrushStyle::Clear);
    // A frame in the moist-adiabat colour closes the picture, drawn even when the diagram size is
    // zero.
    c.Rectangle(1, 1, image.width(), image.height());
    // The diagram is reset after every copy.
    DiagramReset(d);
}

// ---- Derived soundings ------------------------------------------------------------------------

void CopySoundingHeader(TTemp& dst, const TTemp& src) {
    // Header fields and the wind arrays with their count are copied. The levels, heights, level
    // count and Header of dst stay its own, so a derived sounding keeps its computed levels and
    // carries the source's winds.
    dst.Name = src.Name;
    dst.Id = src.Id;
    dst.Remark = src.Remark;
    dst.FileName = src.FileName;
    dst.Lat = src.Lat;
    dst.Lon = src.Lon;
    dst.Elevation = src.Elevation;
    dst.DateTime = src.DateTime;
    dst.DayOfYear = src.DayOfYear;
    dst.Sunrise = src.Sunrise;
    dst.Sunset = src.Sunset;
    dst.DayLength = src.DayLength;
    dst.SunValue3 = src.SunValue3;
    dst.SunValue5 = src.SunValue5;
    dst.SurfaceDewpoint = src.SurfaceDewpoint;
    dst.ForecastMarker = src.ForecastMarker;
    dst.CloudLine = src.CloudLine;
    dst.WindPressure = src.WindPressure;
    dst.WindDir = src.WindDir;
    dst.WindSpeed = src.WindSpeed;
    dst.WindCount = src.WindCount;
}

namespace {

// The next free slot after a derived sounding was built into it. Derived from
// a sounding that lies aloft, or starting above the source's ground (aloft),
// its heights start at the source's height of its first level, so that it
// keeps the station's ground.
void AdoptDerived(TTempDiagram& d, TTemp& t, const std::string& header, const TTemp& source, bool aloft = false) {
    // The header is cut to 74 characters.
    t.Header = header.substr(0, 74);
    ComputeSoundingHeights(t);
    double z = 0;
    // A derived sounding from a sounding without ground, or one built aloft, is lifted to the
    // source's height at its first pressure. Example: at 1500 m over a 400 m station, every height
    // gains 1100 m.
    if ((aloft || !SoundingHasGround(source)) && t.LevelCount > 0 &&
        HeightAtPressure(source, z, GetLevelPressure(t, 1)))
        for (std::int32_t& h : t.Height) h += RoundHalfEven(z - t.Elevation, 0);
    // The count grows only after the slot at count+1 has been filled, so the new sounding becomes
    // visible complete.
    ++d.count;
    ListDiagramSounding(t.Header, source.FileName.Path());
}

}  // namespace

bool DiagramLiftSounding(TTempDiagram& d, double dpMax, double pMax) {
    if (d.count >= 3 || !HeldSlot(d, d.current)) return false;
    // The peak pressure becomes a fraction of 1100 hPa. The lift shape is zero at 0 and at 1100
    // hPa, and pMax must lie strictly between them.
    const double xm = pMax / 1100;
    const double sm = std::sin(kPi * xm);
    if (!(xm > 0 && xm < 1) || std::abs(sm) < 1e-9) return false;
    // k is -pi*cot(pi*u) at the peak's u, which makes sin(pi*u)*exp(k*u) flat there. For xm below
    // 0.5, u = 1-xm turns the sign, hence the negation only above 0.5.
    double k = kPi * std::cos(kPi * xm) / sm;
    if (xm > 0.5) k = -k;
    auto shape = [&](double x) {
        const double u = xm < 0.5 ? 1 - x : x;
        return std::sin(kPi * u) * std::exp(k * u);
    };
    // Dividing by the shape's peak makes the shift equal dpMax exactly at pMax. Example: pMax 550
    // gives k = 0 and the shape sin(pi*x), so with dpMax 100 the 850 hPa level moves by 65.5 to
    // about 784.5 hPa.
    const double peak = shape(xm);
    if (!(std::abs(peak) > 1e-12) || !std::isfinite(peak)) return false;
    const double A = dpMax / peak;
    const TTemp& src = DiagramSlot(d, d.current);
    TTemp lifted;
    for (int i = 1; i <= src.LevelCount; ++i) {
        const double p = GetLevelPressure(src, i), T = GetLevelTemp(src, i), Td = GetLevelDewpoint(src, i);
        // A positive dpMax lowers each level's pressure, so the layer is lifted; levels whose new
        // pressure is not positive are dropped.
        const double pn = p - A * shape(p / 1100);
        if (!(p > 0) || !(pn > 0) || !std::isfinite(pn)) continue;
        KgPerKg w(0);
        Hpa pc(0);
        Celsius tc(0);
        CalcLCL(w, pc, tc, Hpa(p), Celsius(T), Celsius(Td));
        double tn, tdn;
        // Once the lift reaches the parcel's condensation pressure, the level follows the moist
        // adiabat from there and becomes saturated, with the dew point equal to the temperature.
        if (pc.v >= pn) {
            tn = MoistAdiabat(pc, tc, Hpa(pn));
            tdn = tn;
        } else {
            // Below condensation the dry adiabat holds. Example: 20 C lifted from 1000 to 900 hPa
            // gives 293.15*0.9703 - 273.15 = 11.3 C.
            tn = (T + 273.15) * Power(pn / p, 0.286) - 273.15;
            // A missing dew point stays missing (99 K below the new temperature). Otherwise the
            // mixing ratio at the old level is kept and turned into a dew point at the new
            // pressure.
            tdn = T - 98 >= Td ? tn - 99 : MagnusDewPoint(Hpa(pn), KgPerKg(MixingRatio(Celsius(Td), Hpa(p))));
        }
        if (!std::isfinite(tn) || !std::isfinite(tdn) || tn == kMissingFormula || tdn == kMissing) continue;
        AddLevelPressure(lifted, pn);
        AddLevelTemp(lifted, tn);
        AddLevelDewpoint(lifted, tdn);
        ++lifted.LevelCount;
    }
    if (lifted.LevelCount == 0) return false;  // no empty sounding in a slot
    CopySoundingHeader(lifted, src);
    const std::string prefix = FormatFixed(dpMax, 0) + "hPa";
    // Example: a dpMax of 50 puts "50hPa" and a backslash before the file name, and the same
    // prefix goes before the header.
    lifted.FileName.name = prefix + "\\" + lifted.FileName.name;
    // count < 3 was checked, so count+1 is a slot in 1..3 and differs from the current one that
    // src refers to.
    TTemp& slot = DiagramSlot(d, d.count + 1);
    slot = std::move(lifted);
    AdoptDerived(d, slot, prefix + src.Header, src);
    return true;
}

bool DiagramAdvectionSounding(TTempDiagram& d) {
    if (d.count >= 3 || !HeldSlot(d, d.current)) return false;
    const TTemp& src = DiagramSlot(d, d.current);
    // A latitude of 999 stands for unknown and is replaced by 50 degrees.
    const double lat = src.Lat == 999.0 ? 50.0 : src.Lat;
    // The constant is twice the Earth's rotation rate, so cf is the Coriolis parameter over the
    // gas constant of dry air. The thermal-wind relation turns this layer shear into a temperature
    // gradient.
    const double cf = std::sin(lat * kDegToRad) * 0.0001458423471519428 / 286.8;
    // Over a thin layer the shear is mostly the rounding of the reported winds (1 kt, a few
    // degrees) and of their pressures (1 hPa): divided by 1 hPa it gives hundreds of kelvin.
    // A layer thinner than this fraction of its pressure (about 800 m, the spacing of the
    // standard levels) is widened about its middle, its end winds interpolated.
    constexpr double kMinDepth = 0.1;
    // Widened layers reach down no further than the first wind level and the first temperature
    // level, whichever has the lower pressure.
    const double windBottom =
        src.WindCount > 0 ? std::min(GetWindLevelPressure(src, 1), GetLevelPressure(src, 1)) : 0;
    const double windTop = src.WindCount > 0 ? GetWindLevelPressure(src, src.WindCount) : 0;
    auto components = [](std::int32_t dir, std::int32_t speed, double& u, double& v) {
        // Speeds are taken as knots and turned into m/s.
        const double a = dir * kDegToRad, f = speed * 0.5147;
        u = std::sin(a) * f;
        v = std::cos(a) * f;
    };
    TTemp adv;
    for (int i = 1; i < src.WindCount; ++i) {
        double p1 = GetWindLevelPressure(src, i), p2 = GetWindLevelPressure(src, i + 1);
        // across a gap in the winds the turning between them is not known
        if (p1 == p2 || !(p1 > 0) || !(p2 > 0) || !LayerBridgeable(p1, p2)) continue;
        const double pm = (p1 + p2) / 2;
        double u1, v1, u2, v2;
        components(GetWindLevelDir(src, i), GetWindLevelSpeed(src, i), u1, v1);
        components(GetWindLevelDir(src, i + 1), GetWindLevelSpeed(src, i + 1), u2, v2);
        // Example: a 700/680 layer has a middle of 690 and a minimum depth of 69 hPa. Without
        // limits it widens to about 724.5/655.5, with both end winds interpolated there.
        if (p1 - p2 < kMinDepth * pm) {
            // shifted, not cut, at the ends of the winds, as far as they reach
            const double half = kMinDepth * pm / 2;
            // Near the wind top the layer is shifted down rather than shortened. Example: top 300
            // and middle 305 give 330.5 to 300.
            const double lo = std::min(std::max(pm + half, windTop + 2 * half), windBottom);
            const double hi = std::max(lo - 2 * half, windTop);
            std::int32_t dLo, sLo, dHi, sHi;
            // The widened layer is used only if it is thicker than the original and winds exist at
            // both ends; otherwise the thin layer stands.
            if (lo - hi > p1 - p2 && WindAtPressure(src, dLo, sLo, lo) && WindAtPressure(src, dHi, sHi, hi)) {
                components(dLo, sLo, u1, v1);
                components(dHi, sHi, u2, v2);
                p1 = lo;
                p2 = hi;
            }
        }
        const double dp = p1 - p2;
        const double gx = (u1 - u2) * (-cf) * pm / dp;
        const double gy = (v1 - v2) * cf * pm / dp;
        // The layer's mean wind against the gradient, over 21600 s (six hours), gives the
        // temperature change.
        const double dT = ((u1 + u2) * gy + (v1 + v2) * gx) * 21600 / 2;
        double T = 0, Td = 0;
        // The temperature and dew point at the middle pressure both shift by the same change, so
        // the spread stays that of the source.
        if (!std::isfinite(dT) || !TempAtPressure(src, T, Td, pm)) continue;
        AddLevelPressure(adv, pm);
        AddLevelTemp(adv, T + dT);
        AddLevelDewpoint(adv, Td + dT);
        ++adv.LevelCount;
    }
    if (adv.LevelCount == 0) return false;  // no empty sounding in a slot
    CopySoundingHeader(adv, src);
    TTemp& slot = DiagramSlot(d, d.count + 1);
    slot = std::move(adv);
    // Its levels lie between the wind levels, the lowest above the ground; its
    // header says it is derived, so that no text passes it for the observed one.
    AdoptDerived(d, slot, GetLangText(kAdvectionHeaderText) + " " + src.Header, src, true);
    return true;
}

// ---- Profiles ---------------------------------------------------------------------------------

void ProfilePen(TTempDiagram& d, Canvas& c, int curve, Rgb colour) {
    // Curve 2 is solid at double width, curve 3 solid at single width, and any other curve dashed;
    // the pen factor counts as at least 1.
    const int f = std::max(1, d.penFactor);
    if (curve == 2)
        c.SetPen(colour, 2 * f, PenStyle::Solid);
    else if (curve == 3)
        c.SetPen(colour, f, PenStyle::Solid);
    else
        c.SetPen(colour, f, PenStyle::Dash);
}

namespace {

struct ProfileAxis {
    const char* unit;
    // The axis runs from vmin over vrange, with ticks of one tick step drawn at vmin + i*tick for
    // i = 1..ticks.
    int curves, vmin, tick, ticks, vrange;
};

// Rows follow profile numbers 1..18. Row 15 is empty because profile 15 draws the stratus analysis
// instead. Row 2 has 45-degree ticks, which the grid labels with compass points.
const ProfileAxis kProfiles[kProfileCount] = {
    {"[kt]", 1, 0, 10, 16, 170},
    {"", 1, 0, 45, 7, 360},
    {"[m/s]", 2, -50, 10, 9, 100},
    {"[kt/kft]", 1, 0, 1, 19, 20},
    {"[K/100m]", 1, -2, 1, 6, 7},
    {"", 1, -1, 1, 10, 11},
    {"", 1, -10, 1, 19, 20},
    {"[\xB0" "C]", 1, 0, 5, 5, 30},
    {"[%]", 2, 0, 20, 5, 103},
    {"[\xB0" "C]", 1, -20, 5, 7, 40},
    {"[g/kg]", 2, 0, 1, 9, 10},
    {"[K/10]", 1, 0, 3, 9, 30},
    {"[\xB0" "C]", 3, 0, 10, 5, 60},
    {"[\xB0" "C]", 3, 0, 10, 5, 60},
    {"", 0, 0, 0, 0, 0},
    {"", 2, 100, 50, 4, 260},
    {"", 2, 200, 50, 3, 200},
    {"[m/s]", 1, 280, 10, 7, 80},
};

// Titles of profiles 1..18 are consecutive language texts.
constexpr int kProfileTitleText = 6280;

// Tick i takes entry i % 8, so 45 degrees reads NE and 360 degrees reads N.
const char* const kCompass[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// One curve of one slot: points, gaps and value-list texts.
struct ProfileCurve {
    // Each run is one polyline. The first run exists from the start so that Add can always append
    // to the last.
    std::vector<std::vector<Point>> runs{{}};
    void Add(const TTempDiagram& d, double v, double p) {
        std::int32_t x, y;
        ProfileValueToScreen(d, v, p, x, y);
        runs.back().push_back({x, y});
    }
    void Gap() {
        // A new run starts only after a non-empty one, so repeated gaps leave no chain of empty
        // runs.
        if (!runs.back().empty()) runs.emplace_back();
    }
    // A bar is a vertical two-point run of its own, from pLow to pHigh at value v, cut off from
    // its neighbours on both sides.
    void Bar(const TTempDiagram& d, double v, double pLow, double pHigh) {
        Gap();
        Add(d, v, pLow);
        Add(d, v, pHigh);
        Gap();
    }
};

// A formula without a result comes here as NaN: 99 is a wind of 99 kt, a humidity of 99 %.
bool Usable(double v) { return std::isfinite(v) && v < 9999; }
double OrNaN(const std::optional<double>& v) { return v ? *v : std::numeric_limits<double>::quiet_NaN(); }
// The formula's missing marker becomes NaN, so Usable rejects it.
double WetBulbOrNaN(double v) { return v == kMissingFormula ? std::numeric_limits<double>::quiet_NaN() : v; }

void AddValueLine(TTempDiagram& d, int slot, double p, const std::vector<double>& values, int decimals) {
    std::string line = Int2Str(RoundHalfEven(p, 0), 5);
    for (const double v : values) {
        const std::string s = FormatFixed(v, decimals);
        // Each value is right-aligned in six characters and never cut. Example: 12.3 becomes "
        // 12.3".
        line += std::string(s.size() < 6 ? 6 - s.size() : 0, ' ') + s;
    }
    // The slot must be 1..3 to pick its list.
    d.valueLists[static_cast<std::size_t>(slot - 1)].push_back(line);
    d.valueListFilled = true;
}

// The grid's grey, or a darker one where the background is that grey itself.
Rgb GridColour() {
    const Rgb bg = DiagramColor(kDiagramBackground);
    const auto near = [](int v) { return std::abs(v - 128) < 48; };
    // A background within 48 of 128 on every channel gets the darker grid. Example: (150,140,120)
    // gives (64,64,64).
    return near(bg.r) && near(bg.g) && near(bg.b) ? Rgb{64, 64, 64} : Rgb{128, 128, 128};
}

// The tick labels stand at the top of the picture, also where the profile's
// mapping starts above it (docked beside the diagram).
void DrawValueGrid(TTempDiagram& d, Canvas& c, const ProfileAxis& ax) {
    const int th = c.TextHeight("1");
    // A profile mapped above the picture (negative y0) still labels its ticks at the picture's
    // top.
    const int top = std::max(d.y0, 0);
    SetFontColour(c, LabelFontColor());
    int labelEnd = std::numeric_limits<int>::min();  // right end of the last tick label
    for (int i = 1; i <= d.profileTicks; ++i) {
        // Example for profile 5: vmin -2, tick 1 and 6 ticks give the labels -1, 00 and +1..+4,
        // and the right edge lies at 5.
        const double v = d.profileVmin + static_cast<double>(i) * d.profileTick;
        std::int32_t x, y;
        ProfileValueToScreen(d, v, Upper(), x, y);
        c.SetPen(GridColour(), 1, PenStyle::Solid);
        c.Line(x, d.y0 + d.Hp, x, d.y0);
        std::string text;
        if (d.profileTick == 45)
            text = kCompass[i % 8];
        else if (d.profileVmin < 0 && v == 0)
            text = "00";
        else
            text = (d.profileVmin < 0 && v > 0 ? "+" : "") + FormatFixed(v, 0);
        // A narrow profile labels only the ticks whose label clears the last one.
        const int half = c.TextWidth(text) / 2;
        // A label is drawn only if its left end clears the last drawn label by more than a space
        // width.
        if (x - half > labelEnd + c.TextWidth(" ")) {
            DrawTextLabel(c, x, top + 1, text, 1, 0, -1);
            labelEnd = x + half;
        }
        // the unit under the last tick, moved in so that it is not cut at the right edge
        if (i == d.profileTicks && ax.unit[0] != '\0') {
            const int w = c.TextWidth(ax.unit);
            // The unit's centre is clamped so that the whole unit stays between x0 and x0+Wp.
            const int cx = std::max(d.x0 + w / 2 + 1, std::min(x, d.x0 + d.Wp - w / 2 - 2));
            DrawTextLabel(c, cx, top + 1 + th, ax.unit, 1, 0, -1);
        }
    }
}

// Isobars, their labels and the height scale across the profile width.
void DrawProfileIsobars(TTempDiagram& d, Canvas& c) {
    const std::int32_t W = d.W, H = d.H;
    // The isobar and height drawers read W and H, so they are set to the profile size for these
    // calls and restored afterwards.
    d.W = d.Wp;
    d.H = d.Hp;
    DiagramDrawIsobars(d, c);
    DiagramDrawIsobarLabels(d, c);
    DiagramDrawHeightScale(d, c, d.Wp);
    d.W = W;
    d.H = H;
}

// Values of the curves at one level; empty when the level has none.
using LevelValues = std::vector<double>;

// The precipitable water of slot k in its colour, one line per slot under the
// tick labels; a sounding without its ground level or its moisture there says so.
void DrawPrecipitableWater(TTempDiagram& d, Canvas& c, int k, int row) {
    const TTemp& t = DiagramSlot(d, k);
    const double pw = PrecipitableWater(t);
    double below = 0, above = 0;
    // The reason is shown only when the water is missing (9999 or more). It is missing ground, a
    // gap in the first levels, or otherwise a general text.
    const std::string why = !SoundingHasGround(t) ? GetLangText(7112)
                            : FirstLevelGap(t.Pressure, t.LevelCount, below, above)
                                ? LevelGapText(below, above)
                                : GetLangText(7610);
    const std::string text = GetLangText(7111) + ": " + (pw < 9999.0 ? FormatFixed(pw, 1) + " mm" : why);
    const int th = c.TextHeight("1");
    SetFontColour(c, SoundingColor(d, k));
    // Each slot's line sits row+2 text heights below the top, under the tick labels and the unit.
    DrawTextLabel(c, d.x0 + 2, std::max(d.y0, 0) + 3 + (2 + row) * th, text, 0, 0,
                  static_cast<int>(d.LabelBackColor.ToBgr()));
}

// The saturation mixing ratio at the current slot's first level, in g/kg; the caller checks that
// the current slot is held.
double FirstLevelSatRatio(const TTempDiagram& d) {
    const TTemp& t = DiagramSlot(d, d.current);
    return MixingRatio(Celsius(GetLevelTemp(t, 1)), Hpa(GetLevelPressure(t, 1))) * 1000;
}

}  // namespace

// Numbers outside 1..18 give an empty title.
std::string ProfileTitle(int no) { return no >= 1 && no <= kProfileCount ? GetLangText(kProfileTitleText + no - 1) : ""; }

bool DiagramDrawProfile(TTempDiagram& d, Canvas& c, int no) {
    if (no < 1 || no > kProfileCount) return false;
    // The value lists are emptied on every draw, so each redraw fills them afresh.
    for (auto& l : d.valueLists) l.clear();
    d.valueListFilled = false;
    DiagramComputeScales(d);
    // Profile 15 sets no axis state and draws isobars only for a positive profile size; the
    // stratus analysis always runs.
    if (no == 15) {
        if (d.Wp > 0 && d.Hp > 0) DrawProfileIsobars(d, c);
        DiagramStratusAnalysis(d, c);
        return true;
    }
    ProfileAxis ax = kProfiles[no - 1];
    if (no == 11 && HeldSlot(d, d.current)) {
        const double rs1 = FirstLevelSatRatio(d);
        // The mixing-ratio axis reaches the next multiple of 10 above the ground value. Example:
        // 14.2 g/kg gives a range of 20, ticks of 5 and 3 ticks; 7 gives 10, ticks of 1 and 9
        // ticks.
        ax.vrange = Usable(rs1) ? 10 * TruncToInt(rs1 / 10, 0) + 10 : 10;
        ax.tick = ax.vrange < 15 ? 1 : ax.vrange < 50 ? 5 : 10;
        ax.ticks = RoundHalfEven(static_cast<double>(ax.vrange) / ax.tick, 0) - 1;
    }
    if ((no == 13 || no == 14) && HeldSlot(d, d.current)) {
        const double t1 = GetLevelTemp(DiagramSlot(d, d.current), 1);
        // The potential-temperature axis starts at the ten below the first level's temperature.
        // Example: 15 C gives 10; -5 C gives -10; -15 C gives -20.
        ax.vmin = (TruncToInt((t1 + 100) / 10, 0) - 10) * 10;
    }
    // The axis state is stored before the size check, so the profile mapping reads this profile's
    // axis even when nothing is drawn.
    d.profileVmin = ax.vmin;
    d.profileTick = ax.tick;
    d.profileTicks = ax.ticks;
    d.profileVrange = ax.vrange;
    d.profileCurves = ax.curves;
    if (d.Wp <= 0 || d.Hp <= 0) return true;
    DrawValueGrid(d, c, ax);
    DrawProfileIsobars(d, c);

    const std::vector<int> order = DiagramDrawOrder(d);
    int row = 0;  // of the precipitable-water lines
    for (const int k : order) {
        TTemp& t = DiagramSlot(d, k);
        // a sounding still being written has no profile: its value list says why
        if (const std::string why = UnfinishedProblem(t); !why.empty()) {
            d.valueLists[static_cast<std::size_t>(k - 1)].push_back(why);
            d.valueListFilled = true;
            continue;
        }
        std::vector<ProfileCurve> curves(static_cast<std::size_t>(ax.curves));
        auto add = [&](double p, const LevelValues& v, int decimals = 1) {
            // A level yields points and a list line only when it has one usable value per curve
            // and a positive pressure; otherwise every curve gets a gap.
            bool all = v.size() == curves.size();
            for (const double x : v) all = all && Usable(x);
            if (!all || !(p > 0)) {
                for (auto& cv : curves) cv.Gap();
                return;
            }
            for (std::size_t j = 0; j < v.size(); ++j) curves[j].Add(d, v[j], p);
            AddValueLine(d, k, p, v, decimals);
        };
        switch (no) {
            case 1:
            case 2:
            case 3: {
                double lastDir = -1;
                for (int i = 1; i <= t.WindCount; ++i) {
                    const double p = GetWindLevelPressure(t, i), dd = GetWindLevelDir(t, i), ff = GetWindLevelSpeed(t, i);
                    // Missing winds break the curves.
                    if (ff >= 9999 || dd > 360) {
                        add(p, {});
                        continue;
                    }
                    if (no == 1) add(p, {ff});
                    if (no == 2) {
                        // A turn across north is no line across the whole width.
                        if (lastDir >= 0 && std::fabs(dd - lastDir) > 180)
                            for (auto& cv : curves) cv.Gap();
                        add(p, {dd});
                        lastDir = dd;
                    }
                    if (no == 3)
                        add(p, {ff * 0.5147 * std::sin(dd * kDegToRad), ff * 0.5147 * std::cos(dd * kDegToRad)});
                }
                break;
            }
            case 4:
            case 6:
                for (int i = 1; i <= t.WindCount; ++i) {
                    const double shear = WindShearAt(t, i);
                    const int width = WindShearLayerWidth(t, i);
                    // A shear with a layer width covers wind levels i-width..i+width; otherwise it
                    // covers i-1..i. Layers reaching past the wind levels are skipped.
                    const int lo = width > 0 ? i - width : i - 1, hi = width > 0 ? i + width : i;
                    if (lo < 1 || hi > t.WindCount || !Usable(shear)) continue;
                    double v = shear;
                    if (no == 6) {
                        // any number is a Richardson number, 9999 too
                        const std::optional<double> ri = RichardsonNumber(t, i, width, shear);
                        if (!ri || !std::isfinite(*ri)) continue;
                        v = *ri;
                    }
                    curves[0].Bar(d, v, GetWindLevelPressure(t, lo), GetWindLevelPressure(t, hi));
                    AddValueLine(d, k, GetWindLevelPressure(t, i), {v}, 1);
                }
                break;
            case 5:
                for (int i = 2; i < t.LevelCount; ++i) {
                    double z1 = 0, z2 = 0;
                    const double p1 = GetLevelPressure(t, i - 1), p2 = GetLevelPressure(t, i + 1);
                    if (!HeightAtPressure(t, z1, p1) || !HeightAtPressure(t, z2, p2) || z2 == z1) continue;
                    // Central difference over the neighbouring levels, in K per 100 m. Example: 10
                    // C at 1000 m and 8.7 C at 1200 m give -0.65.
                    const double v = 100 * (GetLevelTemp(t, i + 1) - GetLevelTemp(t, i - 1)) / (z2 - z1);
                    if (!Usable(v)) continue;
                    curves[0].Bar(d, v, p1, p2);
                    AddValueLine(d, k, GetLevelPressure(t, i), {v}, 1);
                }
                break;
            case 7: {
                // Slot k against the next slot in slot order.
                if (k >= 3 || !HeldSlot(d, k + 1)) break;
                const TTemp& next = DiagramSlot(d, k + 1);
                if (!UnfinishedProblem(next).empty()) break;
                // Slot k's temperature is interpolated at the next slot's levels, from its second
                // level on, and the next slot's temperature is subtracted.
                for (int i = 2; i <= next.LevelCount; ++i) {
                    double T = 0, Td = 0;
                    const double p = GetLevelPressure(next, i);
                    if (!TempAtPressure(t, T, Td, p)) {
                        add(p, {});
                        continue;
                    }
                    add(p, {T - GetLevelTemp(next, i)});
                }
                break;
            }
            case 17: {
                // Each curve ends before its first value above 375.
                bool alive[2] = {true, true};
                // Heights run from 10 to 1000 m above the station in 10 m steps. The loop ends
                // once both curves have stopped.
                for (int h = 10; h <= 1000 && (alive[0] || alive[1]); h += 10) {
                    double p = 0, T = 0, Td = 0;
                    if (!PressureAtHeight(t, p, t.Elevation + h) || !TempAtPressure(t, T, Td, p)) continue;
                    // h/6.371 is h metres over the Earth's radius in thousands of km, which turns
                    // refractivity into modified refractivity.
                    const double m[2] = {RefractivityDry(Celsius(T), Hpa(p)) + h / 6.371,
                                         Refractivity(Celsius(T), Celsius(Td), Hpa(p)) + h / 6.371};
                    for (int j = 0; j < 2; ++j) {
                        // A curve stops for good at its first value above 375 or its first
                        // unusable value.
                        alive[j] = alive[j] && Usable(m[j]) && m[j] <= 375;
                        if (alive[j]) curves[static_cast<std::size_t>(j)].Add(d, m[j], p);
                    }
                    // The list line carries both values while either curve still runs.
                    if (alive[0] || alive[1]) AddValueLine(d, k, p, {m[0], m[1]}, 0);
                }
                break;
            }
            default:
                for (int i = 1; i <= t.LevelCount; ++i) {
                    const double p = GetLevelPressure(t, i), T = GetLevelTemp(t, i), Td = GetLevelDewpoint(t, i);
                    // A spread of more than 98 K means no dew point. Such a level leaves the
                    // values empty and breaks the curves, except in profile 18, which uses the
                    // plain temperature.
                    const bool dew = T - Td <= 98;
                    const Celsius ct(T), ctd(Td);
                    const Hpa hp(p);
                    LevelValues v;
                    switch (no) {
                        case 8:
                            if (dew) v = {T - Td};
                            break;
                        case 9:
                            // Relative humidity over water and over ice.
                            if (dew) v = {OrNaN(RelHumidity(ct, ctd)), OrNaN(RelHumidityIce(ct, ctd))};
                            break;
                        case 10:
                            if (dew) v = {WetBulbOrNaN(WetBulbTemp(ct, ctd, hp))};
                            break;
                        case 11:
                            // Saturation and actual mixing ratio, in g/kg.
                            if (dew) v = {MixingRatio(ct, hp) * 1000, MixingRatio(ctd, hp) * 1000};
                            break;
                        case 12:
                            // The virtual-temperature excess in tenths of a kelvin.
                            if (dew) v = {(VirtualTemp(ct, ctd, hp) - T) * 10};
                            break;
                        case 13:
                        case 14: {
                            // The potential temperature, followed by the equivalent potential
                            // temperature with the dew point and with the temperature taken as dew
                            // point, which assumes saturation.
                            const double theta = (T + 273.15) * Power(1000 / p, 0.286) - 273.15;
                            if (dew)
                                v = no == 13 ? LevelValues{theta, OrNaN(ThetaE(ct, ctd, hp)), OrNaN(ThetaE(ct, ct, hp))}
                                             : LevelValues{theta, OrNaN(ThetaESimple(ct, ctd, hp)),
                                                           OrNaN(ThetaESimple(ct, ct, hp))};
                            break;
                        }
                        case 16:
                            if (dew) v = {RefractivityDry(ct, hp), Refractivity(ct, ctd, hp)};
                            break;
                        case 18:
                            v = {SoundSpeed(Celsius(dew ? VirtualTemp(ct, ctd, hp) : T))};
                            break;
                        default:
                            break;
                    }
                    add(p, v);
                }
                break;
        }
        const Rgb colour = SoundingColor(d, k);
        for (std::size_t j = 0; j < curves.size(); ++j) {
            // A one-curve profile is drawn dashed. Otherwise curve 1 is dashed, curve 2 thick and
            // curve 3 thin solid.
            ProfilePen(d, c, ax.curves == 1 ? 1 : static_cast<int>(j) + 1, colour);
            for (const auto& run : curves[j].runs)
                if (run.size() >= 2) c.Polyline(run);
        }
        // Precipitable-water lines follow the drawing order, one row per slot that drew curves.
        if (no == 11) DrawPrecipitableWater(d, c, k, row++);
    }
    return true;
}

void DiagramStratusAnalysis(TTempDiagram& d, Canvas& c) {
    if (d.count <= 0) return;
    // A small diagram puts every slot's marks in the rightmost seventh; a normal one gives each
    // slot its own column.
    const bool small = DiagramIsSmall(d);
    const int width = d.W;
    for (int k = 1; k <= std::min(d.count, 3); ++k) {
        TTemp& t = DiagramSlot(d, k);
        if (const std::string why = UnfinishedProblem(t); !why.empty()) {
            d.valueLists[static_cast<std::size_t>(k - 1)].push_back(why);
            d.valueListFilled = true;
            continue;
        }
        // Drawing writes no text: every redraw of the profile (and each page
        // printed) would add the report again. The evaluation writes it once.
        CloudLayersText(t, 3);
        int x1, x2;
        if (!small) {
            // Example: an 11-digit width of 66 spaces the slots 26 apart. Slot 1 runs from x0+72
            // to x0+92, and slot 2 starts at x0+98.
            const int w = c.TextWidth("00000000000");
            const int s = 2 * w / 5;
            x1 = d.x0 + 11 * w / 10 + (k - 1) * s;
            x2 = x1 + 4 * s / 5;
        } else {
            // Example: a width of 140 gives every slot the line from x0+119 to x0+139.
            const int s = width / 7;
            x1 = d.x0 + width - s - 1;
            x2 = d.x0 + width - 1;
        }
        const Rgb colour = SoundingColor(d, k);
        for (int i = 1; i <= t.CloudLayerCount; ++i) {
            const double p = GetCloudLayerValueA(t, i);
            const int cls = GetCloudLayerValueB(t, i);
            if (!(p > 0)) continue;
            const std::int32_t y = DiagramPressureToY(d, p);
            std::string text;
            // SCT is dotted, BKN thin and OVC double. Other classes set no pen and draw no line.
            switch (cls) {
                case 1:
                    text = " SCT";
                    c.SetPen(colour, 1, PenStyle::Dot);
                    break;
                case 2:
                    text = " BKN";
                    c.SetPen(colour, 1, PenStyle::Solid);
                    break;
                case 3:
                    text = " OVC";
                    c.SetPen(colour, 2, PenStyle::Solid);
                    break;
                case kCloudKindUnknown:  // a gap in the levels
                    text = " ///";
                    break;
                default:
                    text = " CLR";
                    break;
            }
            if (cls >= 1 && cls <= 3 && InRange(y)) {
                c.Line(x1, y, x2, y);
                double T = 0, Td = 0;
                // A layer between -20 and 0 C exclusive gets short freezing ticks at both ends and
                // the text " FRZ".
                if (TempAtPressure(t, T, Td, p) && T > -20 && T < 0) {
                    c.SetPen(FreezingColor(), 1, PenStyle::Solid);
                    c.Line(x1 + 2, y, x1 + 4, y);
                    c.Line(x2 - 4, y, x2 - 2, y);
                    text += " FRZ";
                }
            }
            std::string height;
            double ft = 0;
            FormatHeightText(t, 1, p, height, ft);
            // The height text is right-aligned in 23 characters. Each layer adds a line, even when
            // it is CLR, a gap, or off the canvas.
            std::string line = height.size() < 23 ? std::string(23 - height.size(), ' ') + height : height;
            d.valueLists[static_cast<std::size_t>(k - 1)].push_back(line + text);
            d.valueListFilled = true;
        }
    }
}

}  // namespace nv
