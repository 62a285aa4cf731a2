/*
 * Rates single hours of a thermal forecast and draws the convection chart from the run that the
 * forecast leaves in the shared TConvectionRun. ThermalEntry turns a surface temperature into
 * thermal depth, updraft and symbol through the dry adiabat's crossing with the sounding. The
 * three scale functions place hours, temperatures and cloud bases in the fixed plot rectangle.
 * DrawConvectionChart paints the frame, axes, hourly cells, cumulus pictures, temperature curve
 * and notes, and ConvectionChart opens the output window for it.
 */
#include "upperair/tconvchart.h"

#include <algorithm>
#include <array>

#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtimezone.h"
#include "foundation/gifservices.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "platform/canvas.h"
#include "surface/dmeticon.h"
#include "upperair/tconvect.h"

namespace nv {

namespace {

constexpr int kLeft = 60, kTop = 60, kRight = 490, kBottom = 240;
constexpr Rgb kBlackRgb{0, 0, 0}, kNavy{0, 0, 127};

int Nint(double v) { return RoundHalfEven(v, 0); }

FontSpec ChartFont(const std::string& name, int size, Rgb colour) {
    FontSpec f;
    if (!name.empty()) f.name = name;
    f.size = size;
    f.bold = true;
    f.color = colour;
    return f;
}

Rgb UpdraftColour(double u) {
    if (u <= 0.5) return Rgb{191, 191, 191};
    if (u < 1.5) return Rgb{0, 255, 255};
    if (u < 2.5) return Rgb{255, 0, 0};
    return Rgb{191, 0, 0};
}

// Centred across x, top at y.
void TextCentredAt(Canvas& c, int x, int y, const std::string& text) {
    DrawTextLabel(c, x, y + c.TextHeight(text) / 2, text, 1, 1, -1);
}

}  // namespace

// One run shared by the forecast and the chart; each ConvectionForecast run overwrites it.
TConvectionRun& ConvectionRun() {
    static TConvectionRun run;
    return run;
}

void ThermalEntry(const TTemp& t, int trigger, double temp, double& depth, double& updraft, std::string& symbol) {
    depth = updraft = 0;
    symbol = "    ";
    double pc = 0, tc = 0;
    int n = 0;
    // n is 0 when the adiabat never crosses the sounding and negative at a gap; both leave the
    // zeroed entry and blank symbol set above.
    DryAdiabatCrossing(t, temp + 273.15, pc, tc, n);
    if (n <= 0) return;
    double z = 0;
    // Without a sounding height at that pressure, the pressure altitude is used, converted from
    // feet to metres.
    if (!HeightAtPressure(t, z, pc)) {
        double ft = 0;
        Hpa hp(pc);
        PressureAltitudeFt(hp, ft, false);
        z = ft / 3.2808;
    }
    // An elevation of 9999 leaves the depth above sea level rather than above ground.
    depth = (t.Elevation == 9999.0 ? z : z - t.Elevation) / 1000;
    const double r = MagnusDewPoint(Celsius(tc), Hpa(pc)).ws;
    updraft = depth;
    // Trigger 1 scales by the first parcel block's updraft factor; trigger 2 scales by the second
    // block's only while the crossing's saturation ratio lies below the mixed-layer ratio.
    if (trigger == 1) updraft = depth * t.CloudTexts[0].UpdraftFactor;
    else if (trigger == 2 && r < t.MixedLayerMixingRatio) updraft = depth * t.CloudTexts[1].UpdraftFactor;
    // Thermals shallower than 0.6 km keep their depth and updraft but show a blank symbol.
    if (depth < 0.6) return;
    const char* mark = updraft < 0.5 ? "-" : updraft < 1.5 ? "o" : updraft < 2.5 ? "+" : "++";
    // no cloud yet, or the mixed-layer air stays below saturation: a blue thermal
    const bool blue = trigger == 0 || (trigger == 2 && r > t.MixedLayerMixingRatio);
    symbol = std::string(blue ? " b" : "  ") + mark;
    // Pads to four characters: " b" plus "-" becomes "  b-", while " b++" is already four.
    if (symbol.size() < 4) symbol = " " + symbol;
}

int ChartTimeToX(const TConvectionRun& run, double hour) {
    if (run.Entries.empty()) return kLeft;
    const double h1 = run.Entries.front().Hour, hE = run.Entries.back().Hour;
    // One hour of margin at each end: with hours 8 to 16 the span is 10 hours of 43 px, so hour 8
    // maps to x 103 and hour 16 to x 447; a single entry lands at the centre, x 275.
    return kLeft + Nint((hour - h1 + 1) * (kRight - kLeft) / (hE - h1 + 2));
}

int ChartTempToY(const TConvectionRun& run, double temp) {
    if (run.Entries.empty()) return kBottom;
    const double t1 = run.Entries.front().Temp, tE = run.Entries.back().Temp;
    // Same scheme upwards between the first and last entry's temperatures: from 10 to 20 degC each
    // degree is 15 px, and 10 degC sits at y 225.
    return kBottom - Nint((temp - t1 + 1) * (kBottom - kTop) / (tE - t1 + 2));
}

int ChartCloudBaseToY(const TConvectionRun& run, double base) {
    const double b1 = run.Entries.empty() ? 0.0 : run.Entries.front().CloudBase;
    // A fixed 30 hundreds of metres over 180 px, 6 px each: with a first base of 0, a base of 25
    // maps to 240 - 156 = 84.
    return kBottom - Nint((base - b1 + 1) * (kBottom - kTop) / 30.0);
}

std::string CumulusPictureName(int picture) {
    static const std::array<const char*, 6> kNames{"cuhum1", "cuhum2", "cumed1", "cumed2", "cucon", "cb"};
    return picture >= 1 && picture <= 6 ? kNames[static_cast<std::size_t>(picture - 1)] : "";
}

void DrawConvectionChart(Canvas& c, const TTemp& t, const TConvectionRun& run, const std::string& fontName) {
    if (run.Entries.empty()) return;
    c.SetPen(kBlackRgb, 1);
    c.SetFont(ChartFont(fontName, 8, kBlackRgb));
    c.SetTextTransparent(true);
    const int th = c.TextHeight("1"), th15 = (3 * th) / 2;
    DrawFrameRect(c, kLeft, kTop, kRight, kBottom);

    c.SetFont(ChartFont(fontName, 12, kBlackRgb));
    c.TextOut(kLeft, kTop - 2 - c.TextHeight("1"), " " + t.Header.substr(0, 75));
    c.SetFont(ChartFont(fontName, 8, kBlackRgb));

    const std::string tAxis = "T/\xB0" "C";
    c.TextOut(kLeft - c.TextWidth(tAxis) - 2, kTop, tAxis);
    const TThermalEntry& first = run.Entries.front();
    const TThermalEntry& last = run.Entries.back();
    // Only even degrees are labelled, and none that would crowd the top edge.
    for (int i = Nint(first.Temp); i <= Nint(last.Temp) + 1; ++i) {
        if (i % 2 != 0) continue;
        const int y = ChartTempToY(run, i);
        if (y > kTop + th15) c.TextOut(kLeft - th15, y - th / 2, Real2Str(i, 2, 0));
    }
    c.TextOut(kRight + 2, kTop, "h/100m");
    for (int v = 0; v <= 25; v += 5) {
        const int y = ChartCloudBaseToY(run, v);
        if (y > kTop + th15) c.TextOut(kRight + 4, y - th / 2, Real2Str(v, 2, 0));
    }
    c.TextOut(kRight, kBottom + th / 2, "[UTC]");

    for (const TThermalEntry& e : run.Entries) {
        const int x = ChartTimeToX(run, e.Hour);
        int h = Nint(e.Hour);
        if (h > 23) h -= 24;
        std::string hour = Real2Str(h, 2, 0);
        std::replace(hour.begin(), hour.end(), ' ', '0');
        TextCentredAt(c, x, kBottom + th / 2, hour);

        c.SetFont(ChartFont(fontName, 10, kBlackRgb));
        c.TextOut(kLeft + th / 2, kBottom - th15, "w/ms");
        const int w10 = c.TextWidth("w/ms");
        c.SetFont(ChartFont(fontName, 8, kBlackRgb));
        c.TextOut(kLeft + th / 2 + w10, kBottom - 2 * th, "-1");

        c.SetFont(ChartFont(fontName, 8, UpdraftColour(e.Updraft)));
        if (e.Updraft > 0.1) TextCentredAt(c, x, kBottom - th15, Real2Str(e.Updraft, 3, 1));
        c.SetFont(ChartFont(fontName, 8, kBlackRgb));
        TextCentredAt(c, x, kBottom - (5 * th) / 2, e.Symbol);

        const std::string name = CumulusPictureName(e.Picture);
        // Pictures appear only for cloud bases of 600 m or more; a missing or unreadable file
        // skips the picture without stopping the chart.
        if (e.CloudBase >= 6 && !name.empty()) {
            QImage pic;
            bool found = false;
            try {
                found = LoadGifOrBmp(HomeDir + "bmp\\" + name, pic);
            } catch (const GifError&) {
                found = false;
            }
            if (found && !pic.isNull()) {
                const int y = ChartCloudBaseToY(run, e.CloudBase);
                // Drawn at half width and three quarters height, centred on the hour, with its
                // bottom edge at the cloud base.
                c.StretchDraw(x - pic.width() / 4, y - 3 * pic.height() / 4, x + pic.width() / 4, y, pic);
            }
        }
    }

    c.SetPen(kNavy, 2);
    int x = 0, y = 0;
    for (std::size_t i = 0; i < run.Entries.size(); ++i) {
        x = ChartTimeToX(run, run.Entries[i].Hour);
        y = ChartTempToY(run, run.Entries[i].Temp);
        if (i == 0) c.MoveTo(x, y);
        else c.LineTo(x, y);
    }
    c.SetFont(ChartFont(fontName, 8, kNavy));
    // The forecast maximum is written above the curve's last point.
    DrawTextLabel(c, x, y - th, Real2Str(t.ForecastMaxTemp.value_or(kMissing), 3, 1) + "\xB0" "C", 1, 1, -1);

    c.SetFont(ChartFont(fontName, 8, kBlackRgb));
    std::vector<std::string> notes;
    if (!t.ConvectionRemark.empty())
        notes.push_back(GetLangText(1662) + " " + t.ConvectionRemark + UTCLabel(" ", " ") + GetLangText(1663) + " " +
                        Real2Str(t.CloudTexts[0].ConvectionTemp.value_or(kMissing), 3, 1) + " \xB0" "C");
    if (run.LayerWind > 20)
        notes.push_back(GetLangText(1664) + " " + (run.LayerWind == 9999 ? std::string("/") : Real2Str(run.LayerWind, 2, 0)) +
                        " kt");
    if (!t.CloudText.empty()) notes.push_back(GetLangText(1665) + " " + t.CloudText);
    if (!run.ClassName.empty()) notes.push_back(GetLangText(1666) + " " + run.ClassName);
    int ny = kTop - th / 2;
    for (const std::string& note : notes) {
        ny += th;
        c.TextOut(kLeft + th / 2, ny, note);
    }
}

void ConvectionChart() {
    const TConvectionRun& run = ConvectionRun();
    // Outside a forecast run Sounding is null, so the call draws nothing.
    if (run.Sounding == nullptr || run.Entries.empty()) return;
    TDisplayForm& w = DisplayForm();
    w.init(0, 0, 0xFFFFFF, "", "", GetLangText(1661), 300, 550, 0, 0);
    DrawConvectionChart(w.PageCanvas(), *run.Sounding, run, DiagramFontName());
    if (w.View() != nullptr) w.View()->Show(w, w.Geometry());
}

}  // namespace nv
