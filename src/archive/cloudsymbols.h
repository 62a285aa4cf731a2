#pragma once
// The weather and cloud symbols of a station, drawn from the icon table.
#include <array>

#include "archive/cloudtexts.h"
#include "archive/icons.h"

namespace nv {

// Cloud cover and the low, middle and high cloud types around (x, y); a marked
// report is drawn in grey.
void DrawWeatherSymbolOf(const TCloudFacts& f, Canvas& canvas, int x, int coverOffset, int y, bool marked);
// The present weather at the station (unless the caller drew it already), the
// four further weather words at its corners.
void DrawCloudSymbol(const std::array<int, 5>& words, Canvas& canvas, int x, int y, bool all,
                     bool withPresent = true);
// The further weather words in a row from (x, y).
void DrawCoverSymbol(const std::array<int, 5>& words, Canvas& canvas, int x, int y);

template <class Cloud>
void DrawWeatherSymbol(const Cloud& c, Canvas& canvas, int x, int coverOffset, int y, bool marked = false) {
    DrawWeatherSymbolOf(CloudFacts(c), canvas, x, coverOffset, y, marked);
}

}  // namespace nv
