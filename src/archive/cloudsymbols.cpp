/*
 * Draws a station's cloud and weather symbols through the shared icon table, where Icon places one
 * icon index at a position with an optional caption. DrawWeatherSymbolOf stacks the cover icon and
 * the low, middle and high type icons, switching the table to grey for a marked report and back to
 * its previous override afterwards. DrawCloudSymbol puts weather codes at a centre and its
 * diagonal corners, and DrawCoverSymbol puts them in a row.
 */
#include "archive/cloudsymbols.h"

#include "archive/mwetter.h"
#include "foundation/shellsettings.h"

namespace nv {

namespace {

constexpr int kGrey = 0x808080;

void Icon(Canvas& canvas, int n, int x, int y, const std::string& caption = {}) {
    DrawIcon(IconTable(), canvas, n, 0, -1, caption, y, x);
}

bool TypeDrawn(int code) { return code >= 1 && code <= 254; }

}  // namespace

void DrawWeatherSymbolOf(const TCloudFacts& f, Canvas& canvas, int x, int coverOffset, int y, bool marked) {
    TIconTable& t = IconTable();
    if (marked) IconTableSelect(t, kGrey);
    const bool large = canvas.Font().size >= 14;
    const bool anyType = f.types[0] < 255 || f.types[1] < 255 || f.types[2] < 255;
    if (f.totalCover == 0) {
        Icon(canvas, coverOffset, x, y);
    } else if (anyType) {
        if (coverOffset != 0 && f.totalCover < 255) Icon(canvas, coverOffset + f.totalCover, x, y - 1);
        // Low, middle and high types use icons 340, 350 and 360 plus the code; the middle and high
        // icons sit 12 and 21 pixels up, doubled at a font size of 14 or more.
        if (TypeDrawn(f.types[0])) Icon(canvas, 340 + f.types[0], x, coverOffset != 0 ? y + (large ? 14 : 7) : y);
        if (TypeDrawn(f.types[1])) Icon(canvas, 350 + f.types[1], x, y - (large ? 24 : 12));
        if (TypeDrawn(f.types[2])) Icon(canvas, 360 + f.types[2], x, y - (large ? 42 : 21));
    } else if (WindowSwitches().missingCloudType) {
        Icon(canvas, 410, x, y);
    }
    if (marked) IconTableSelect(t, t.previousOverride);
}

void DrawCloudSymbol(const std::array<int, 5>& words, Canvas& canvas, int x, int y, bool all, bool withPresent) {
    const int present = words[0];
    if (withPresent && present >= 0 && present < kWeatherCodeCount) Icon(canvas, present, x, y, WeatherCodeMetarText(present));
    // Offsets grow with the table scale, which counts as at least 1: at scale 2 the corners lie 26
    // pixels away.
    const int d = 13 * std::max(1, IconTable().scale);
    const int dx[5] = {0, d, d, -d, -d};
    const int dy[5] = {0, -d, d, -d, d};
    for (std::size_t k = 1; k < 5; ++k) {
        const int w = words[k];
        if (w < 0 || w >= kWeatherCodeCount) continue;
        // Unless all is set, a corner code shows only if it is 19 or 219, or exceeds a present
        // weather of 30 or more.
        if (!(all || w == 19 || w == 219 || (w > present && present >= 30))) continue;
        Icon(canvas, w, x + dx[k], y + dy[k], WeatherCodeMetarText(w));
    }
}

void DrawCoverSymbol(const std::array<int, 5>& words, Canvas& canvas, int x, int y) {
    const int step = 16 * std::max(1, IconTable().scale);
    int at = x;
    for (std::size_t k = 1; k < 5; ++k) {
        const int w = words[k];
        if (w < 0 || w >= kWeatherCodeCount) continue;
        Icon(canvas, w, at, y, WeatherCodeMetarText(w));
        at += step;
    }
}

}  // namespace nv
