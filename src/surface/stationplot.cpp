/*
 * Draws one report as an enlarged station model, and pages of up to twelve such models for a
 * station series. DrawStationPlotDetail copies the record, swaps the colour scheme's background
 * for the panel's, and places the box, wind barb, icons and texts on a grid of s pixels around a
 * centre point; at the end it restores the old background. DrawStationPanels seeks the series to a
 * clamped start, reads entries and lays them out four columns by three rows. The window overload
 * sizes the output window for that grid, draws the page, shows it and gets the next start index
 * back from the window.
 */
#include "surface/stationplot.h"

#include <algorithm>
#include <cstdlib>

#include "archive/cloudtexts.h"
#include "archive/dcbcontents.h"
#include "archive/icons.h"
#include "archive/mwetter.h"
#include "foundation/dcolor.h"
#include "foundation/display.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "surface/dmeticon.h"
#include "surface/synopstr.h"

namespace nv {

namespace {

void Icon(Canvas& cv, int n, int x, int y, const std::string& caption = {}) {
    // Indices outside 0..410 are ignored, so a computed index such as 300 plus cover never reaches
    // DrawIcon out of range; DrawIcon takes the position as y, then x.
    if (n >= 0 && n < 411) DrawIcon(IconTable(), cv, n, 0, -1, caption, y, x);
}

}  // namespace

void DrawStationPlotDetail(Canvas& cv, int left, int top, int width, int height, int s, Rgb background,
                           const TOBSbuffer& source) {
    TOBSbuffer h;
    DcbSetRecord(h, source.record, 1);
    const TCloud& c = h.cloud;
    const TUnitSettings& units = UnitSettings();

    // 1. the box
    Rgb oldBackground, unused;
    // The current background is saved and the panel's is set in its place; the call at the end of
    // the function puts the saved one back, so both must stay paired.
    GetColorScheme(oldBackground);
    SetColorScheme(unused, background);
    cv.SetPen(Rgb{0, 0, 0}, 1);
    cv.SetBrush(background);
    cv.Rectangle(left, top, left + width, top + height);

    FontSpec font = cv.Font();
    font.size = s;
    const Rgb ink = CurrentColors().foreground;
    // Each call sets the font with its colour and a transparent background, so the canvas font
    // afterwards is the one of the last text drawn.
    auto text = [&](int x, int y, const std::string& t, Rgb colour) {
        if (t.empty()) return;
        FontSpec f = font;
        f.color = colour;
        cv.SetFont(f);
        cv.SetTextTransparent(true);
        cv.TextOut(x, y, t);
    };
    // With s = 10 and left = 0, texts start at x0 = 5 and the station centre lies at cx = 65, cy =
    // top + 55; when layer values exist, the upper rows are moved up by 2 s.
    const int x0 = left + s / 2, y0 = top + s / 2;
    const bool layers = HasCloudLayerValues(c);
    const int up = layers ? 2 * s : 0;  // the upper rows make room for the layer values
    const int cx = x0 + 6 * s, cy = y0 + 5 * s;

    // 2. wind barb
    const int dir = DcbGetWindDirection(h), speed = DcbGetWindSpeed(h);
    // A barb is drawn only when direction and speed are both known and the speed is above zero;
    // the speed goes through Mps10ToKt before the colour and barb use it.
    if (dir < kMissing && speed < kMissing && speed > 0) {
        const int kt = Mps10ToKt(speed);
        DrawWindBarb(cv, WindSpeedColor(kt), cx, cy, dir, kt, DcbGetLatitude(h));
    }

    // 3. listed (mountain) station
    if (DcbStationListed(h)) Icon(cv, 409, left + width - s, top + s);

    // 4. gust of aviation reports
    if (h.stationKind >= 4 && h.stationKind <= 7) {
        int gust = DcbGetGroup8Word3(h);
        // The gust comes from group 8 and falls back to wind group 5; it is drawn only when
        // DcbWindIsStrong accepts it.
        if (gust >= kMissing) gust = DcbGetWindGroup5(h);
        if (gust < kMissing && DcbWindIsStrong(h, gust)) {
            Rgb colour;
            text(x0 + 9 * s, y0 + 3 * s, "G" + WindSpeedToStrColor(gust, colour) + WindUnitText(units, units.windUnit),
                 colour);
        }
    }

    // 5. weather and cloud symbols
    const int t = DcbGetGroup9Word0(h), td = DcbGetGroup9Word2(h);
    if (IsSignificantWeather(c)) Icon(cv, c.weatherWord, cx, cy, WeatherCodeMetarText(c.weatherWord));
    // Total cover 0..9 maps to icons 300..309; it moves further left when layer values are shown.
    if (c.totalCover >= 0 && c.totalCover <= 9) Icon(cv, 300 + c.totalCover, layers ? x0 + 4 : x0 + 2 * s, cy);
    // A missing temperature is passed as 0 to the icon choice.
    const int temperature = t < kMissing ? t : 0;
    Icon(cv, CoverIconIndex(c, 1, temperature, false), x0 + 10 * s, y0 + 8 * s);
    Icon(cv, CoverIconIndex(c, 2, temperature, false), x0 + 12 * s, y0 + 8 * s);
    const auto type = [&](int k) { return c.cloudTypes[static_cast<std::size_t>(k)]; };
    // Cloud types 1..9 map to icons 341..349, 351..359 and 361..369; a type of 0 or out of range
    // draws nothing.
    if (type(0) >= 1 && type(0) <= 9) Icon(cv, 340 + type(0), cx, y0 + 8 * s);
    if (type(1) >= 1 && type(1) <= 9) Icon(cv, 350 + type(1), cx, y0 + 2 * s - up);
    if (type(2) >= 1 && type(2) <= 9) Icon(cv, 360 + type(2), cx, top + s - up);

    // 6. temperature and dew point
    if (t < kMissing) text(x0, y0 - up, Trim(TempToStrWidth(t, 1, "")) + "\xB0", ink);
    if (td < kMissing) text(x0, y0 + 8 * s - s / 2, Trim(TempToStrWidth(td, 1, "")) + "\xB0", ink);

    // 7. pressure
    const double qff = DcbGetGroup10Value(h);
    text(x0 + 9 * s, y0 - up, FloatToStrWidth(false, 3, 1, qff), ink);

    // 8. tendency: value, sign in the colour of its direction, characteristic
    const int tendency = DcbGetGroup10Word6(h);
    // For a tendency of -7 the value "  7" is drawn in ink, followed by " \" in palette colour 12;
    // a rise uses colour 11 with " /" and zero uses colour 15 with " -".
    if (tendency < kMissing) {
        std::string sign = " -";
        Rgb colour = PaletteColor(15, ink);
        if (tendency < 0) {
            sign = " \\";
            colour = PaletteColor(12, ink);
        } else if (tendency > 0) {
            sign = " /";
            colour = PaletteColor(11, ink);
        }
        const std::string value = PadLeftChar(std::to_string(std::abs(tendency)), ' ', 3);
        text(x0 + 9 * s, cy, value, ink);
        // The base font is set before TextWidth, so the sign is placed from the value's width in
        // that font.
        cv.SetFont(font);
        text(x0 + 9 * s + cv.TextWidth(value), cy, sign, colour);
        const int a = DcbGetGroup10Byte8(h);
        // Characteristic codes 0..8 map to icons 371..379.
        if (a >= 0 && a <= 8) Icon(cv, 371 + a, x0 + 12 * s, cy);
    }

    // 9. weather abbreviation and the bottom texts
    text(x0 + 9 * s, y0 + 2 * s - up, ObsTextLineLong(c, false), ink);
    text(x0 + 3 * s, y0 + 9 * s, ObsTextLineShort(c, true), ink);
    text(x0 + 7 * s, y0 + 9 * s, CloudBaseText(c), ink);

    // 10. extremes, sea state, time and report kind
    const int tx = DcbGetGroup9Word10(h), tn = DcbGetGroup9Word12(h);
    const std::string unit = TempUnitShortText(units);
    if (tx < kMissing) text(x0, y0 + 10 * s, "Tx " + Trim(TempToStrWidth(tx, 1, "")), PaletteColor(12, ink));
    if (tn < kMissing) text(x0 + 7 * s, y0 + 10 * s, "Tn " + Trim(TempToStrWidth(tn, 1, "")), PaletteColor(11, ink));
    if (tx < kMissing) text(x0, y0 + 11 * s, "Tmax " + Trim(TempToStrWidth(tx, 1, "")) + unit, ink);
    if (tn < kMissing) text(x0 + 7 * s, y0 + 11 * s, "Tmin " + Trim(TempToStrWidth(tn, 1, "")) + unit, ink);
    const int wave = DcbGetWaveHeight(h);
    if (wave < kMissing) text(x0, y0 + 12 * s, "Hw " + Trim(Real2Str(wave / 10.0, 1, 1)) + "m", ink);
    const std::string hhnn = DateTimeToYYYYMMDDhhnn(h.dateTime).substr(8, 4);
    // Characters 8 to 11 of the time text are the hour and minute, so "1230" is shown as "12:30
    // z".
    text(x0 + 7 * s, y0 + 12 * s, hhnn.substr(0, 2) + ":" + hhnn.substr(2) + " z", ink);
    text(x0, y0 + 13 * s, "----", ink);
    if (h.stationKind >= 4 && h.stationKind <= 7)
        text(x0 + 7 * s, y0 + 13 * s, h.stationKind <= 5 ? "METAR" : "SPECI", ink);

    SetColorScheme(unused, oldBackground);
}

void ObsPanelSize(int fontSize, int& width, int& height) {
    // With a font size of 10 a panel is 135 by 155 pixels.
    width = 13 * fontSize + fontSize / 2;
    height = 15 * fontSize + fontSize / 2;
}

int DrawStationPanels(TSeriesList& list, Canvas& cv, int s, int& start) {
    // A start past the end is moved back so the last page shows up to twelve entries, and it never
    // goes below 1; with 30 entries and start 40 the page runs from 19 to 30.
    if (list.count() < start) start = list.count() - 11;
    if (start < 1) start = 1;
    const int last = std::min(list.count(), start + 11);
    int pw = 0, ph = 0;
    ObsPanelSize(s, pw, ph);
    const Rgb white{255, 255, 255};
    TOBSbuffer h;
    std::string openFile;
    int k = 0;
    if (!SeriesListSeek(list, start)) return 0;
    for (int index = start; index <= last && list.Current(); ++index, SeriesListNext(list)) {
        // Entries that cannot be read are skipped and not counted, so layout positions follow k,
        // the panels actually drawn, rather than the series index.
        if (!SeriesReadEntry(*list.Current(), h, openFile)) continue;
        ++k;
        // k = 1 gives column 4, row 2 (bottom right), k = 4 gives column 1, row 2, and k = 12
        // gives column 1, row 0; the page fills from the bottom right leftwards and then upwards.
        int col = (13 - k) % 4;
        if (col == 0) col = 4;
        const int row = (12 - k) / 4;
        // The station identifier is written once, at the top left, from the first report drawn.
        if (k == 1) {
            FontSpec f = cv.Font();
            f.size = s;
            f.color = PaletteColor(kSlotWht, Rgb{0, 0, 0});
            cv.SetFont(f);
            cv.SetTextTransparent(true);
            cv.TextOut(1, 1, DcbStationIdText(h));
        }
        // Panels overlap by one pixel at their shared edges, and the rows start 2 s down to leave
        // room for the identifier line.
        DrawStationPlotDetail(cv, (col - 1) * (pw - 1), 2 * s + (ph - 1) * row, pw, ph, s, white, h);
    }
    // The reader is closed at the end when it is still open after the last read.
    if (h.open) DcbClose(h);
    return k;
}

void DrawStationPanels(TSeriesList& list, const std::string& caption, TDisplayForm& window, int& start) {
    if (list.count() == 0) return;
    const int s = std::max(4, Settings().Font_Size);
    int pw = 0, ph = 0;
    ObsPanelSize(s, pw, ph);
    // Room for four panels across and three down, plus the identifier line and a margin; with s =
    // 10 this gives 550 by 497 pixels.
    const int width = 4 * pw + 10, height = 3 * ph + 2 * s + 12;
    window.init(-1, -1, 0xFFFFFF, "", "", caption, height, width, 0, 0);
    DrawStationPanels(list, window.PageCanvas(), s, start);
    // With paging buttons the window waits for one of them; closing it otherwise ends the paging.
    DisplayGeometry g = window.Geometry();
    g.modal = window.ScrollPanel();
    if (window.View()) {
        window.SetLastPagingButton(pbStop);
        window.View()->Show(window, g);
    }
    window.ReturnStartIndex(start, 11, 1);
}

}  // namespace nv
