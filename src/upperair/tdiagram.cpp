/*
 * Holds up to three soundings in one thermodynamic diagram, maps temperature and pressure to
 * screen pixels and back, and draws the grid, labels, reference curves and point isopleths over
 * it. The diagram kind and the upper and lower pressure limits live in the shared DiagramState, so
 * every diagram object reads the same kind and range. DiagramComputeScales derives the horizontal
 * offset b, the scales a and s and the skew, then hands them to each loaded slot; the drawing
 * functions call it first. Loading fills the next free slot and makes it current. The zoom
 * functions drag a band and store new pressure limits.
 */
#include "upperair/tdiagram.h"

#include <algorithm>
#include <cmath>

#include "foundation/dcolor.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "surface/dmeticon.h"
#include "upperair/tclouds.h"
#include "upperair/tconvect.h"
#include "upperair/tempselect.h"
#include "upperair/treport.h"
#include "upperair/tstability.h"

namespace nv {

namespace {

// Fallback pressure limits (hPa) for when the configured or zoomed range cannot give a diagram:
// the upper limit must be at least 1 and the lower limit must exceed it.
constexpr double kDefaultUpper = 100.0;
constexpr double kDefaultLower = 1080.0;
const std::string kDegC = "\xB0" "C";

// These read the shared DiagramState, not a TTempDiagram, so changing the kind or the zoom for one
// diagram changes it for all.
int Kind() { return DiagramState().kind; }
double Upper() { return DiagramState().upperPressure; }
double Lower() { return DiagramState().lowerPressure; }

// Copies the canvas font, swaps in the colour and sets it back, so size and face stay as they
// were.
void SetFontColour(Canvas& c, Rgb colour) {
    FontSpec f = c.Font();
    f.color = colour;
    c.SetFont(f);
}

// Label centred on a box of the background colour.
void Label(Canvas& c, int x, int y, const std::string& text, int boxBgr) { DrawTextLabel(c, x, y, text, 1, 1, boxBgr); }

// Points with a non-positive pressure or a non-finite temperature are dropped, so a failed value
// leaves a shorter polyline instead of a jump to a bogus pixel.
void AddPoint(const TTempDiagram& d, std::vector<Point>& pts, double t, double p) {
    if (!(p > 0) || !std::isfinite(t)) return;
    std::int32_t x = 0, y = 0;
    DiagramValueToScreen(d, t, p, x, y);
    pts.push_back({x, y});
}

// A zero or negative plot size would divide by zero in the screen mapping, so drawing stops
// without it.
bool Drawable(const TTempDiagram& d) { return d.W > 0 && d.H > 0; }

}  // namespace

// Built once on first use. DiagramInit takes the height before the width, so this gives a 639 by
// 479 plot at the origin.
TTempDiagram& GlobalDiagram() {
    static TTempDiagram d = [] {
        TTempDiagram g;
        DiagramInit(g, 0, 0, 479, 639);
        return g;
    }();
    return d;
}

// The slot number is clamped to 1..3 before indexing, so 0 reads slot 1 and 4 reads slot 3 instead
// of running off the array.
TTemp& DiagramSlot(TTempDiagram& d, int slot) { return d.soundings[static_cast<std::size_t>(std::clamp(slot, 1, 3) - 1)]; }
const TTemp& DiagramSlot(const TTempDiagram& d, int slot) {
    return d.soundings[static_cast<std::size_t>(std::clamp(slot, 1, 3) - 1)];
}

// ---- Geometry -------------------------------------------------------------------------------

void DiagramInit(TTempDiagram& d, std::int32_t x0, std::int32_t y0, std::int32_t H, std::int32_t W) {
    // Empties the slot bookkeeping and the value lists and reapplies the shared kind. It does not
    // free sounding levels; DiagramClearSoundings does that.
    d.x0 = x0;
    d.y0 = y0;
    d.H = H;
    d.W = W;
    d.current = 0;
    d.count = 0;
    DiagramSetKind(d, Kind());
    d.valueListFilled = false;
    for (auto& l : d.valueLists) l.clear();
}

// Only kinds 1 and 2 set constants. Kind 1 has a skew of 0.91955, so isotherms lean right with
// height, while kind 2 has none. Any other value returns early and leaves both the constants and
// the stored kind unchanged.
void DiagramSetKind(TTempDiagram& d, int kind) {
    if (kind == 1) {
        d.zmax = 23.8;
        d.xrange = 30.0;
        d.cT = -43.65;
        d.cA = 0.54;
        d.skew = 0.91955;
    } else if (kind == 2) {
        d.zmax = 23.1;
        d.xrange = 25.0;
        d.cT = -10.49;
        d.cA = 0.3;
        d.skew = 0.0;
    } else {
        return;
    }
    DiagramState().kind = kind;
}

// The width comes first here, unlike DiagramInit. The profile panel has its own Wp and Hp, set by
// DiagramSetSize.
void DiagramSetRange(TTempDiagram& d, std::int32_t W, std::int32_t H) {
    d.W = W;
    d.H = H;
}
void DiagramSetSize(TTempDiagram& d, std::int32_t Wp, std::int32_t Hp) {
    d.Wp = Wp;
    d.Hp = Hp;
}
void DiagramSetOrigin(TTempDiagram& d, std::int32_t x0, std::int32_t y0) {
    d.x0 = x0;
    d.y0 = y0;
}
// Below 200 pixels wide the diagram counts as small: loading then skips the sounding list, and a
// reset keeps the selection entries.
bool DiagramIsSmall(const TTempDiagram& d) { return d.W < 200; }

double DiagramPressureCoordinate(double p0, double p) { return PressureCoordinate(p0, p); }

void DiagramComputeScales(TTempDiagram& d) {
    // Default offset before any sounding is seen: a quarter of the x range for kind 1, a sixth for
    // kind 2. For kind 1 with xrange 30 that is 7.5.
    d.b = Kind() == 1 ? d.xrange / 4 : d.xrange / 6;
    // Limits below 1 hPa are first replaced by the configured settings. If those are also
    // unusable, the defaults below apply.
    if (Upper() < 1 || Lower() < 1) DiagramZoomReset();
    // Configured limits that cannot make a diagram fall back to the defaults.
    if (!(Upper() >= 1) || !(Lower() > Upper())) {
        DiagramState().upperPressure = kDefaultUpper;
        DiagramState().lowerPressure = kDefaultLower;
    }
    const double p0 = Lower();
    // s scales the pressure coordinate so that the lower limit gives z = 0 and the upper limit
    // gives z = zmax. Lower then maps to the bottom pixel row and Upper to the top row.
    d.s = d.zmax / DiagramPressureCoordinate(p0, Upper());
    // The temperature scale follows the pressure scale, so the aspect between temperature and
    // height stays fixed when the range changes.
    d.a = d.cA * d.s / d.cT;
    if (d.count > 0) {
        // Over every level inside the range of all loaded slots, m becomes the largest -a*T -
        // z*skew. Adding m to b puts the leftmost point of all soundings at the default offset
        // from the left edge.
        double m = -999.9;
        for (int k = 1; k <= std::min(d.count, 3); ++k) {
            const TTemp& t = DiagramSlot(d, k);
            for (int i = 1; i <= t.LevelCount; ++i) {
                const double p = GetLevelPressure(t, i);
                if (p < Upper() || p > Lower()) continue;
                const double z = DiagramPressureCoordinate(p0, p) * d.s;
                m = std::max(m, -d.a * GetLevelTemp(t, i) - z * d.skew);
            }
        }
        // m keeps -999.9 when no level falls in the range, and then b becomes 15. An actual m
        // below -100 also falls back to 15. Kind 1 gets 5 more units of left margin.
        d.b = m < -100 ? 15.0 : d.b + m;
        if (Kind() == 1) d.b += 5;
    } else {
        // Without soundings, b is chosen so that -50 degC at 500 hPa lands on the default offset.
        // With a = T coefficient, a*(-50) + 50a cancels and the skew term cancels too.
        d.b += 50 * d.a - DiagramPressureCoordinate(p0, 500) * d.s * d.skew;
    }
    // NearestEven rounds b/5, and the result is scaled back up, so b is a multiple of 5. For
    // example, 23.4 gives 4.68, which rounds to 5 and yields 25. A non-finite result falls back to
    // 15.
    d.b = NearestEven(d.b / 5) * 5;
    if (!std::isfinite(d.b)) d.b = 15.0;
    // Each loaded slot gets its own copy of the geometry, so it must be recomputed here after any
    // change of size, kind or range.
    for (int k = 1; k <= std::min(d.count, 3); ++k)
        SetDiagramGeometry(DiagramSlot(d, k), d.W, d.H, d.x0, d.y0, d.b, d.a, d.s, d.zmax, d.xrange, d.skew);
}

void DiagramValueToScreen(const TTempDiagram& d, double T, double p, std::int32_t& x, std::int32_t& y) {
    // z runs from 0 at the lower limit to zmax at the upper limit. y counts down from the bottom
    // edge, and x adds z*skew so that kind 1 leans the isotherms right with height.
    const double z = DiagramPressureCoordinate(Lower(), p) * d.s;
    y = d.y0 + (d.zmax != 0 ? RoundHalfEven(d.H * (d.zmax - z) / d.zmax) : d.H);
    x = d.x0 + (d.xrange != 0 ? RoundHalfEven(d.W * (d.a * T + d.b + z * d.skew) / d.xrange) : 0);
}

// Temperature 0 is passed only to get y, because y does not depend on temperature.
std::int32_t DiagramPressureToY(const TTempDiagram& d, double p) {
    std::int32_t x = 0, y = 0;
    DiagramValueToScreen(d, 0, p, x, y);
    return y;
}

// This inverts the pressure coordinate using the shared kind. Kind 1 is logarithmic: p = Lower *
// 10^(z/s). Kind 2 is linear in p^0.286, and 3.4965... is 1/0.286, which undoes that power. A
// non-positive base gives 0 hPa.
double DiagramCoordinateToPressure(const TTempDiagram& d, double z) {
    if (d.s == 0 || !std::isfinite(d.s)) return Lower();
    if (Kind() == 1) return Lower() * std::pow(10.0, z / d.s);
    const double base = Power(Lower(), 0.286) + z / d.s;
    return base > 0 ? std::pow(base, 3.4965034965034967) : 0.0;
}

void DiagramScreenToValue(const TTempDiagram& d, std::int32_t x, std::int32_t y, double& T, double& p) {
    // With no size or no temperature scale the inverse is undefined, so it returns 0 degC at the
    // lower limit.
    if (d.W == 0 || d.H == 0 || d.a == 0) {
        T = 0;
        p = Lower();
        return;
    }
    // X is the diagram x value, and z is the height coordinate. Solving the forward formula x =
    // a*T + b + z*skew for T gives the temperature.
    const double X = static_cast<double>(x - d.x0) * d.xrange / d.W;
    const double z = d.zmax - static_cast<double>(y - d.y0) * d.zmax / d.H;
    p = DiagramCoordinateToPressure(d, z);
    T = (X - d.b - z * d.skew) / d.a;
}

double DiagramYToPressure(const TTempDiagram& d, std::int32_t y) {
    double t = 0, p = 0;
    DiagramScreenToValue(d, d.x0, y, t, p);
    return p;
}

// The profile panel shares the pressure axis of the main plot but uses its own pixel size, Wp by
// Hp, and maps the value linearly from profileVmin across profileVrange.
void ProfileValueToScreen(const TTempDiagram& d, double v, double p, std::int32_t& x, std::int32_t& y) {
    const double z = DiagramPressureCoordinate(Lower(), p) * d.s;
    y = d.y0 + (d.zmax != 0 ? RoundHalfEven(d.Hp * (d.zmax - z) / d.zmax) : d.Hp);
    x = d.x0 + (d.profileVrange != 0 ? RoundHalfEven((v - d.profileVmin) * d.Wp / d.profileVrange) : 0);
}

void ProfileScreenToValue(const TTempDiagram& d, std::int32_t x, std::int32_t y, double& v, double& p) {
    if (d.Wp == 0 || d.Hp == 0) {
        v = d.profileVmin;
        p = Lower();
        return;
    }
    // Inverse of ProfileValueToScreen. The pixel offset times the range is formed in 64 bits
    // before dividing by Wp. With no panel size, the value is profileVmin at the lower limit.
    const std::int64_t product = static_cast<std::int64_t>(x - d.x0) * d.profileVrange;
    v = static_cast<double>(product) / d.Wp + d.profileVmin;
    const double z = d.zmax - static_cast<double>(y - d.y0) * d.zmax / d.Hp;
    p = DiagramCoordinateToPressure(d, z);
}

// ---- Background -------------------------------------------------------------------------------

const std::array<double, 32> kMoistPressures{1000, 950, 900, 850, 800, 750, 700, 650, 600, 550, 500,
                                             450,  400, 375, 350, 325, 300, 275, 250, 225, 200, 175,
                                             150,  125, 100, 75,  50,  40,  30,  20,  15,  10};

// Starting at 1100 hPa lets the dry adiabats reach below the default lower limit of 1080 hPa.
const std::array<double, 24> kDryPressures{1100, 1000, 900, 800, 700, 600, 500, 400, 300, 275, 250, 225,
                                           200,  175,  150, 125, 100, 75,  50,  40,  30,  20,  15,  10};

// Temperatures along 16 moist adiabats, tenths of a degree; row n starts at (n - 7) * 5 degC at 1000 hPa.
const std::array<std::array<std::int16_t, 32>, 16> kMoistAdiabatTable{{
    {-300, -334, -369, -406, -445, -486, -529, -575, -624, -675, -731, -790, -854, -889, -925, -962,
     -1002, -1045, -1090, -1139, -1192, -1249, -1313, -1385, -1469, -1568, -1695, -1759, -1835, -1932, -1991, -2060},
    {-250, -283, -319, -356, -395, -437, -481, -527, -577, -629, -686, -746, -812, -847, -884, -923,
     -964, -1007, -1053, -1103, -1157, -1216, -1281, -1355, -1440, -1542, -1672, -1737, -1815, -1914, -1975, -2045},
    {-200, -233, -268, -305, -344, -386, -430, -477, -528, -581, -639, -701, -768, -804, -841, -881,
     -923, -967, -1015, -1066, -1121, -1181, -1248, -1323, -1410, -1515, -1648, -1714, -1794, -1896, -1957, -2029},
    {-150, -182, -216, -252, -291, -333, -377, -425, -476, -530, -589, -652, -721, -758, -796, -837,
     -880, -925, -974, -1026, -1082, -1144, -1213, -1290, -1379, -1486, -1622, -1690, -1772, -1876, -1939, -2012},
    {-100, -131, -163, -199, -237, -278, -322, -370, -421, -476, -536, -600, -671, -708, -748, -789,
     -833, -880, -930, -983, -1041, -1104, -1174, -1253, -1345, -1454, -1594, -1664, -1748, -1854, -1919, -1994},
    {-50, -79, -110, -144, -181, -220, -264, -311, -362, -417, -477, -543, -615, -653, -694, -737,
     -782, -829, -881, -936, -995, -1060, -1132, -1213, -1307, -1420, -1563, -1635, -1721, -1830, -1897, -1974},
    {0, -27, -56, -88, -123, -160, -202, -247, -297, -352, -413, -479, -552, -592, -633, -677,
     -723, -773, -825, -882, -943, -1010, -1084, -1168, -1265, -1380, -1528, -1602, -1691, -1803, -1872, -1951},
    {50, 25, -2, -31, -63, -98, -137, -180, -228, -281, -341, -407, -481, -521, -564, -609,
     -656, -707, -761, -820, -883, -952, -1029, -1116, -1215, -1335, -1488, -1564, -1656, -1772, -1843, -1925},
    {100, 77, 52, 26, -3, -35, -71, -110, -154, -204, -261, -325, -399, -439, -482, -528,
     -577, -630, -686, -746, -812, -884, -963, -1053, -1157, -1281, -1440, -1519, -1614, -1735, -1809, -1894},
    {150, 129, 107, 82, 56, 27, -4, -40, -79, -124, -176, -236, -305, -345, -387, -433,
     -483, -536, -594, -657, -726, -801, -884, -978, -1086, -1216, -1381, -1464, -1564, -1690, -1767, -1856},
    {200, 181, 160, 138, 115, 89, 61, 30, -5, -44, -89, -142, -204, -240, -280, -323,
     -371, -425, -483, -548, -619, -697, -784, -883, -997, -1134, -1309, -1396, -1501, -1634, -1715, -1809},
    {250, 232, 214, 194, 172, 149, 124, 96, 66, 32, -7, -51, -104, -135, -168, -206,
     -249, -297, -352, -414, -486, -567, -658, -763, -884, -1030, -1216, -1309, -1421, -1563, -1649, -1749},
    {300, 284, 266, 248, 228, 207, 184, 160, 133, 103, 70, 32, -12, -37, -65, -95,
     -130, -169, -214, -268, -331, -407, -498, -607, -737, -894, -1094, -1195, -1316, -1469, -1562, -1670},
    {350, 335, 318, 301, 283, 264, 243, 220, 196, 169, 140, 107, 69, 48, 25, 0,
     -27, -58, -93, -134, -183, -242, -316, -414, -543, -710, -930, -1041, -1174, -1343, -1445, -1564},
    {400, 385, 370, 354, 336, 318, 299, 278, 255, 231, 204, 174, 141, 123, 103, 82,
     58, 33, 4, -28, -65, -109, -162, -231, -326, -472, -703, -826, -976, -1166, -1281, -1415},
    {450, 436, 421, 405, 389, 372, 353, 333, 312, 289, 264, 236, 206, 189, 171, 152,
     131, 109, 84, 57, 26, -9, -51, -102, -167, -259, -419, -529, -688, -907, -1041, -1197},
}};

// Returns the isobars below the upper limit in pressure order. The step is 100 hPa down to 100,
// then 50, then 25 once at or under 50. With upper = 10 the list is 1000, 900, ..., 100, 50, 25.
// The limit itself is never included.
std::vector<double> DiagramIsobarPressures(double upper) {
    std::vector<double> out;
    double p = 1000, step = 100;
    while (p > upper && p > 0) {
        out.push_back(p);
        if (p <= 100) step = p <= 50 ? 25 : 50;
        p -= step;
    }
    return out;
}

void DiagramDrawIsotherms(TTempDiagram& d, Canvas& c, int w) {
    // The range -250..80 degC is far wider than any plot so that, after skewing, lines still cross
    // every part of the frame. The 0 degC line is drawn twice as thick as the rest.
    for (int t = -250; t <= 80; t += 10) {
        c.SetPen(IsothermColor(), t == 0 ? 2 * w : 1, PenStyle::Solid);
        std::int32_t x1, y1, x2, y2;
        DiagramValueToScreen(d, t, Lower(), x1, y1);
        DiagramValueToScreen(d, t, Upper(), x2, y2);
        c.Line(x1, y1, x2, y2);
    }
}

void DiagramDrawIsobars(TTempDiagram& d, Canvas& c) {
    c.SetPen(IsobarColor(), 1, PenStyle::Solid);
    for (const double p : DiagramIsobarPressures(Upper())) {
        const std::int32_t y = DiagramPressureToY(d, p);
        c.Line(d.x0, y, d.x0 + d.W, y);
    }
}

// Dry adiabats come from Poisson's relation T = theta*(p/1000)^0.286. There are twenty potential
// temperatures from 248.15 K upward in 10 K steps.
void DiagramDrawAdiabats(TTempDiagram& d, Canvas& c) {
    if (Settings().dryAdiabats) {
        c.SetPen(DryAdiabatColor(), 1, PenStyle::Solid);
        for (int i = 0; i < 20; ++i) {
            const double theta = 248.15 + 10.0 * i;
            std::vector<Point> pts;
            for (const double p : kDryPressures) {
                AddPoint(d, pts, Power(p / 1000, 0.286) * theta - 273.15, p);
                // The break comes after adding the point, so each line keeps the first pressure
                // above the top and runs past the upper edge instead of stopping short.
                if (p < Upper()) break;
            }
            c.Polyline(pts);
        }
    }
    if (Settings().wetAdiabats) {
        c.SetPen(MoistAdiabatColor(), 1, PenStyle::Solid);
        // Table values are tenths of a degree. Each row is drawn through the fixed moist
        // pressures, with the same one-past-the-top stop as the dry lines.
        for (const auto& row : kMoistAdiabatTable) {
            std::vector<Point> pts;
            for (std::size_t j = 0; j < kMoistPressures.size(); ++j) {
                AddPoint(d, pts, row[j] / 10.0, kMoistPressures[j]);
                if (kMoistPressures[j] < Upper()) break;
            }
            c.Polyline(pts);
        }
    }
}

void DiagramDrawGrid(TTempDiagram& d, Canvas& c, int w) {
    // Scales are recomputed first because the range or the loaded soundings may have changed since
    // the last draw. Adiabats go down first, so isotherms and isobars are painted over them.
    DiagramComputeScales(d);
    if (!Drawable(d)) return;
    DiagramDrawAdiabats(d, c);
    DiagramDrawIsotherms(d, c, w);
    DiagramDrawIsobars(d, c);
}

void DiagramDrawIsothermLabels(TTempDiagram& d, Canvas& c, Rgb labelColour) {
    SetFontColour(c, IsothermColor());
    // Labels sit along the isobar at mid-height. Only those whose x is more than 64 pixels from
    // both sides are drawn, so no label is cut at the frame.
    const double p = DiagramYToPressure(d, d.y0 + d.H / 2);
    for (int t = -90; t <= 70; t += 10) {
        std::int32_t x, y;
        DiagramValueToScreen(d, t, p, x, y);
        if (x > d.x0 + 64 && x < d.W - 64) Label(c, x, y, std::to_string(t), static_cast<int>(labelColour.ToBgr()));
    }
}

void DiagramDrawIsobarLabels(TTempDiagram& d, Canvas& c) {
    SetFontColour(c, IsobarColor());
    const int h = c.TextHeight("1");
    // The labels stand at a fixed offset from the left edge, the width of a sample text. Any label
    // within one text height of the top or bottom edge is skipped.
    const int x = d.x0 + c.TextWidth(" 30030 ");
    for (const double p : DiagramIsobarPressures(Upper())) {
        const std::int32_t y = DiagramPressureToY(d, p);
        if (y > d.y0 + h && y < d.y0 + d.H - h) DrawTextLabel(c, x, y, Int2Str(static_cast<int>(p), 4), 0, 1, -1);
    }
}

void DiagramDrawHeightScale(TTempDiagram& d, Canvas& c, int scaleX) {
    c.SetPen(HeightScaleColor(), 1, PenStyle::Solid);
    SetFontColour(c, HeightScaleColor());
    const int h = c.TextHeight("1");
    const double r = Lower() - Upper();
    // Label spacing depends on the shown pressure range. Over 700 hPa, every 50 units; over 350,
    // every 20; otherwise every 10. The default range of 980 hPa thus marks every 5000 ft.
    const int step = r > 700 ? 50 : r > 350 ? 20 : 10;
    // n counts in scale units. PressureAltitudeFt turns n*ftPerUnit feet into a pressure, and a
    // non-positive pressure draws no label.
    auto scale = [&](double ftPerUnit, int unitStep, int width, int x) {
        for (int n = 0; n < 10000; n += unitStep) {
            Hpa p(0);
            double ft = n * ftPerUnit;
            PressureAltitudeFt(p, ft, true);
            if (p.v > 0) {
                const std::int32_t y = DiagramPressureToY(d, p.v);
                if (y > d.y0 + h && y < d.y0 + d.H - h) DrawTextLabel(c, x, y, Int2Str(n, width), 0, 1, -1);
            }
            // The scale stops at the first height at or above the upper limit, so n never runs
            // past the top of the plot.
            if (p.v <= Upper()) break;
        }
    };
    // The left scale is in hundreds of feet. The right scale, near scaleX, is in kilometres, using
    // 3280.8 ft per km and one label per km.
    scale(100.0, step, 3, d.x0 + h / 2);
    scale(3.2808 * 1000, 1, 2, d.x0 + scaleX - (3 * h) / 2);
}

void DiagramDrawAxisLabels(TTempDiagram& d, Canvas& c, Rgb labelColour, int scaleX) {
    DiagramComputeScales(d);
    if (!Drawable(d)) return;
    DiagramDrawIsothermLabels(d, c, labelColour);
    DiagramDrawIsobarLabels(d, c);
    DiagramDrawHeightScale(d, c, scaleX);
}

void DiagramDrawIcaoAtmosphere(TTempDiagram& d, Canvas& c) {
    // ICAO standard atmosphere as pressure (hPa) and temperature (degC) pairs, with an isothermal
    // stratosphere from 200 hPa up. Drawn as one thick polyline in the height scale colour.
    static constexpr double kIcao[15][2] = {{1013, 15.0}, {1000, 14.3}, {950, 11.5}, {900, 8.6}, {850, 5.5},
                                            {800, 2.3},   {700, -4.6},  {600, -12.3}, {500, -21.2}, {400, -31.7},
                                            {300, -44.6}, {200, -56.5}, {150, -56.5}, {100, -56.5}, {10, -56.5}};
    DiagramComputeScales(d);
    if (!Drawable(d)) return;
    std::vector<Point> pts;
    for (const auto& l : kIcao) AddPoint(d, pts, l[1], l[0]);
    c.SetPen(HeightScaleColor(), 2, PenStyle::Solid);
    c.Polyline(pts);
}

// Two fixed straight lines, each from a temperature at 1000 hPa to one at 100 hPa: the first
// solid, the second dotted.
void DiagramDrawContrailLines(TTempDiagram& d, Canvas& c) {
    DiagramComputeScales(d);
    if (!Drawable(d)) return;
    std::int32_t x1, y1, x2, y2;
    c.SetPen(MixingRatioColor(), 1, PenStyle::Solid);
    DiagramValueToScreen(d, -29, 1000, x1, y1);
    DiagramValueToScreen(d, -52, 100, x2, y2);
    c.Line(x1, y1, x2, y2);
    c.SetPen(MixingRatioColor(), 1, PenStyle::Dot);
    DiagramValueToScreen(d, -39.25, 1000, x1, y1);
    DiagramValueToScreen(d, -60.25, 100, x2, y2);
    c.Line(x1, y1, x2, y2);
}

namespace {

// Pressures from the lower limit upwards, 100 hPa steps above 300 hPa, then 25,
// up to the first at or above the top.
std::vector<double> ClimbingPressures() {
    std::vector<double> out;
    double p = Lower();
    out.push_back(p);
    while (p > Upper()) {
        p -= p > 300 ? 100 : 25;
        if (p <= 0) break;
        out.push_back(p);
    }
    return out;
}

}  // namespace

// Draws one isopleth through a clicked pixel, chosen by mode: 0 a dot, 1 the dry adiabat, 2 the
// moist adiabat, 3 the saturation mixing ratio line, 4 the isotherm, 5 the isobar. Any other mode
// draws nothing.
void DiagramDrawIsoplethAtPoint(TTempDiagram& d, Canvas& c, std::int32_t x, std::int32_t y, int mode,
                                bool fromSounding, PsychroSample* sample) {
    DiagramComputeScales(d);
    if (!Drawable(d)) return;
    double t = 0, p = 0, td = -999.0;
    DiagramScreenToValue(d, x, y, t, p);
    if (!(p > 0) || !std::isfinite(t)) return;
    // With fromSounding, the clicked temperature is replaced by the current sounding's temperature
    // at that pressure, and the dew point is filled in. Otherwise the dew point stays -999 in the
    // sample.
    if (fromSounding && d.current > 0) {
        double st = 0, std_ = 0;
        if (TempAtPressure(DiagramSlot(d, d.current), st, std_, p)) {
            t = st;
            td = std_;
        }
    }
    // Labels are boxed in the diagram background colour so they stay readable over grid lines.
    const int box = static_cast<int>(DiagramColor(kDiagramBackground).ToBgr());
    const double range = Lower() - Upper();
    std::int32_t lx = 0, ly = 0;
    switch (mode) {
        case 0: {
            DrawDot(c, x, y, 3, MixingRatioColor());
            DrawDot(c, x, y, 1, DiagramColor(kDiagramBackground));
            // Only mode 0 records the point for the psychrometric readout, and only when the
            // caller gave a sample.
            if (sample) *sample = PsychroSample{true, t, p, td};
            break;
        }
        case 1: {
            // The potential temperature of the point. The line then runs from the lower limit up.
            // The label goes at the first pressure within a ninth of the range from the top and
            // shows theta in degC.
            const double theta = Power(1000 / p, 0.286) * (t + 273.15);
            std::vector<Point> pts;
            bool labelled = false;
            for (const double q : ClimbingPressures()) {
                const double tq = Power(q / 1000, 0.286) * theta - 273.15;
                AddPoint(d, pts, tq, q);
                if (!labelled && q < Upper() + range / 9) {
                    labelled = true;
                    DiagramValueToScreen(d, tq, q, lx, ly);
                }
            }
            c.SetPen(DryAdiabatColor(), 2, PenStyle::Solid);
            c.Polyline(pts);
            SetFontColour(c, DryAdiabatColor());
            if (labelled) Label(c, lx, ly, FormatFixed(theta - 273.15, 1) + kDegC, box);
            break;
        }
        case 2: {
            std::vector<Point> up, down;
            bool labelled = false;
            AddPoint(d, up, t, p);
            double q = p, tq = t;
            while (q > Upper()) {
                // The moist adiabat is stepped by MoistAdiabat in 50 hPa steps below 400 hPa and
                // 25 hPa steps above it, clamped to the upper limit. The upward leg stops if the
                // formula reports a missing value.
                const double next = std::max(q - (q > 400 ? 50 : 25), Upper());
                const double tn = MoistAdiabat(Hpa(q), Celsius(tq), Hpa(next));
                if (tn == kMissingFormula) break;
                q = next;
                tq = tn;
                AddPoint(d, up, tq, q);
                // The label spot is taken at the first point within a tenth of the range from the
                // top.
                if (!labelled && q < Upper() + range / 10) {
                    labelled = true;
                    DiagramValueToScreen(d, tq, q, lx, ly);
                }
            }
            // The downward leg runs from the clicked point to 1000 hPa.
            q = p;
            tq = t;
            AddPoint(d, down, tq, q);
            while (q < 1000) {
                const double next = std::min(q + (q > 400 ? 50 : 25), 1000.0);
                const double tn = MoistAdiabat(Hpa(q), Celsius(tq), Hpa(next));
                if (tn == kMissingFormula) break;
                q = next;
                tq = tn;
                AddPoint(d, down, tq, q);
            }
            c.SetPen(MoistAdiabatColor(), 2, PenStyle::Solid);
            c.Polyline(up);
            c.Polyline(down);
            SetFontColour(c, MoistAdiabatColor());
            // tq now holds the end of the downward leg, so the label shows the adiabat's
            // temperature at 1000 hPa, or wherever MoistAdiabat gave up, even though it sits near
            // the top.
            if (labelled) Label(c, lx, ly, FormatFixed(tq, 1) + kDegC, box);
            break;
        }
        case 3: {
            // The saturation mixing ratio at the point, in kg/kg. A non-positive or non-finite
            // result draws nothing.
            const double r = MagnusDewPoint(Celsius(t), Hpa(p)).ws;
            if (!(r > 0) || !std::isfinite(r)) return;
            std::vector<Point> pts;
            for (const double q : ClimbingPressures()) {
                // At each climbing pressure, the line passes through the dew point for that fixed
                // mixing ratio. Pressures where it is missing are left out.
                const double tq = MagnusDewPoint(Hpa(q), KgPerKg(r));
                if (tq != kMissing) AddPoint(d, pts, tq, q);
            }
            c.SetPen(MixingRatioColor(), 1, PenStyle::Solid);
            c.Polyline(pts);
            const double g = r * 1000;
            // Decimals grow as the value shrinks. 8 g/kg shows one decimal, 0.05 shows two, and
            // 0.01 shows three.
            const int decimals = g < 0.015 ? 3 : g < 0.15 ? 2 : 1;
            SetFontColour(c, MixingRatioColor());
            // The label goes on the second-to-last point, the one just below the top, when at
            // least two points exist.
            if (pts.size() >= 2) Label(c, pts[pts.size() - 2].x, pts[pts.size() - 2].y, FormatFixed(g, decimals) + "g/kg", box);
            break;
        }
        case 4: {
            std::int32_t x1, y1, x2, y2;
            DiagramValueToScreen(d, t, Lower(), x1, y1);
            DiagramValueToScreen(d, t, Upper(), x2, y2);
            c.SetPen(IsothermColor(), 1, PenStyle::Solid);
            c.Line(x1, y1, x2, y2);
            // The isotherm label sits a seventh of the shown range below the top.
            DiagramValueToScreen(d, t, Upper() + range / 7, lx, ly);
            SetFontColour(c, IsothermColor());
            Label(c, lx, ly, FormatFixed(t, 1) + kDegC, box);
            break;
        }
        case 5: {
            c.SetPen(IsobarColor(), 1, PenStyle::Solid);
            // The isobar is drawn as a horizontal line across the plot at the clicked row and
            // labelled with its pressure in whole hPa.
            c.Line(1, y, d.W, y);
            SetFontColour(c, IsobarColor());
            Label(c, x, y, FormatFixed(p, 0), box);
            break;
        }
        default:
            break;
    }
}

// ---- Slots ------------------------------------------------------------------------------------

bool DiagramLoadTemp(TTempDiagram& d, const std::string& header, const std::string& file) {
    // Three slots at most. A full diagram loads nothing.
    if (d.count >= 3) return false;
    TTemp& t = DiagramSlot(d, d.count + 1);
    TTempFile f;
    // The sounding is read straight into the next free slot. On failure that slot's levels are
    // freed, and count and current stay unchanged.
    if (!TempFileFind(f, file, header, t)) {
        FreeSoundingLevels(t);
        return false;
    }
    // The new sounding becomes the current one.
    ++d.count;
    d.current = d.count;
    // Only a diagram that is not small, 200 pixels or more wide, lists the loaded sounding.
    if (d.W >= 200) ListDiagramSounding(header, file);
    return true;
}

bool DiagramAddTemp(TTempDiagram& d, const std::string& header, const std::string& file) {
    // An empty file name is passed through unresolved.
    return DiagramLoadTemp(d, header, file.empty() ? file : ResolveTempFileName(file));
}

bool DiagramLoadNew(TTempDiagram& d, const std::string& header, const std::string& file) {
    DiagramClearSoundings(d);
    // Resets slot bookkeeping with a placeholder 100 by 100 size, then loads into slot 1. The
    // analysis report runs only on success, after the scales exist.
    DiagramInit(d, 0, 0, 100, 100);
    if (!DiagramLoadTemp(d, header, file)) return false;
    DiagramComputeScales(d);
    SoundingAnalysisReport(DiagramSlot(d, d.current), 0, 1, 0);
    return true;
}

void DiagramClearSoundings(TTempDiagram& d) {
    for (auto& t : d.soundings) FreeSoundingLevels(t);
    d.count = 0;
    d.current = 0;
}

void DiagramReset(TTempDiagram& d) {
    DiagramClearSoundings(d);
    // Selection entries are kept for small diagrams, matching the DiagramIsSmall width rule.
    if (!DiagramIsSmall(d)) DiagramSelectEntries().clear();
}

// Slots outside 1..3 are ignored. If nothing is loaded yet, count is raised to the slot so that
// DiagramHasCurrent sees it.
void DiagramSetCurrent(TTempDiagram& d, int slot) {
    if (slot < 1 || slot > 3) return;
    d.current = slot;
    if (d.count == 0) d.count = slot;
}

void DiagramSetOption(TTempDiagram& d, int addOption) { d.addOption = addOption; }

// The accessors below return their defaults (empty text, zero time, the given term file, or
// untouched outputs) when this is false.
bool DiagramHasCurrent(const TTempDiagram& d) { return d.current >= 1 && d.current <= 3 && d.count > 0; }

std::string DiagramCurrentFileName(const TTempDiagram& d, const std::string& termFile) {
    return DiagramHasCurrent(d) ? DiagramSlot(d, d.current).FileName.Path() : termFile;
}
std::string DiagramCurrentHeader(const TTempDiagram& d) {
    return DiagramHasCurrent(d) ? DiagramSlot(d, d.current).Header : std::string();
}
double DiagramCurrentDateTime(const TTempDiagram& d) {
    return DiagramHasCurrent(d) ? DiagramSlot(d, d.current).DateTime : 0.0;
}
void DiagramCurrentPosition(const TTempDiagram& d, double& lat, double& lon, double& elevation) {
    if (!DiagramHasCurrent(d)) return;
    const TTemp& t = DiagramSlot(d, d.current);
    lat = t.Lat;
    lon = t.Lon;
    elevation = t.Elevation;
}
std::string DiagramCurrentRemarks(const TTempDiagram& d) {
    return DiagramHasCurrent(d) ? DiagramSlot(d, d.current).Remark : std::string();
}
// This and the two setters below change only the current sounding, and do nothing without one.
void DiagramSetSunshineFactor(TTempDiagram& d, std::int32_t factor) {
    if (DiagramHasCurrent(d)) SetSoundingOption(DiagramSlot(d, d.current), factor);
}
void DiagramSetMixingHeight(TTempDiagram& d, double percent) {
    if (DiagramHasCurrent(d)) DiagramSlot(d, d.current).MixingHeightPercent = percent;
}
void DiagramSetForecastMax(TTempDiagram& d, std::optional<double> t) {
    if (DiagramHasCurrent(d)) DiagramSlot(d, d.current).ForecastMaxTemp = t;
}

// ---- Zoom -------------------------------------------------------------------------------------

void DiagramXorCursorStart(TTempDiagram& d, std::int32_t x, std::int32_t y) {
    // Starts the band with both corners on the press point, so no band exists until the pointer
    // moves down and right.
    d.bandStart = {x, y};
    d.bandCorner = {x, y};
}

void DiagramXorCursorMove(TTempDiagram& d, Canvas& overlay, std::int32_t x, std::int32_t y) {
    // Only a drag down and right counts. The overlay then gets two horizontal lines across the
    // plot at the band's top and bottom, since the zoom uses only the vertical extent.
    if (x <= d.bandStart.x || y <= d.bandStart.y) return;
    d.bandCorner = {x, y};
    overlay.SetPen(Rgb{0, 0, 255}, 1, PenStyle::Solid);
    overlay.Line(1, d.bandStart.y, d.W, d.bandStart.y);
    overlay.Line(1, d.bandCorner.y, d.W, d.bandCorner.y);
}

bool DiagramZoomToRect(TTempDiagram& d, Canvas&, std::int32_t x, std::int32_t y) {
    // The same down-and-right rule as the move handler. Otherwise the zoom is refused and the
    // range stays as it was.
    if (x <= d.bandStart.x || y <= d.bandStart.y) return false;
    DiagramComputeScales(d);
    // Scales are recomputed first so the pixel rows convert with the current range. The band's top
    // row becomes the new upper limit and its bottom row the new lower limit.
    const double upper = DiagramYToPressure(d, d.bandStart.y);
    const double lower = DiagramYToPressure(d, y);
    // A range that could not form a diagram is rejected before it reaches the shared state.
    if (!(upper >= 1) || !(lower > upper)) return false;
    DiagramState().upperPressure = upper;
    DiagramState().lowerPressure = lower;
    return true;
}

void DiagramZoomReset() {
    // The configured limits come back unchecked. DiagramComputeScales replaces them with the
    // defaults if they are unusable.
    DiagramState().upperPressure = Settings().upper_pressure;
    DiagramState().lowerPressure = Settings().lower_pressure;
}

}  // namespace nv
