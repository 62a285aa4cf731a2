#pragma once
// Cloud amounts, ceilings, cloud genera and layers, visibility, the aviation
// colour state, the GAFOR classes and the state of the ground of an
// observation's cloud part, as short texts and colour classes. The routines
// take the observation's TCloud through a template that copies the fields read
// here into TCloudFacts; the work itself is done on TCloudFacts.
#include <array>
#include <string>
#include <type_traits>
#include <vector>

#include "archive/mwetter.h"
#include "platform/canvas.h"

namespace nv {

// Colours come from the current colour scheme: palette slots and the scale colours C1..C5.
inline constexpr int kSlotMissing = 7;
inline constexpr int kSlotGrn = 10;
inline constexpr int kSlotBlu = 11;
inline constexpr int kSlotRed = 12;
inline constexpr int kSlotAmb = 13;
inline constexpr int kSlotYlo = 14;
inline constexpr int kSlotWht = 15;

// Ceiling values that are not heights (hundreds of feet). The map draws a text
// up to kCeilingNoSig and the cover icon above it; none of them is ever shown as
// a number.
inline constexpr int kCeilingMissing = 9999;
inline constexpr int kCeilingNoSig = 22222;   // "NSC"
inline constexpr int kCeilingClear = 33333;   // "SKC"
inline constexpr int kCeilingNone = 44444;    // no layer reaches the ceiling cover
bool IsCeilingMarker(int ceiling);

// The settings "ceiling_cover=" and "gafor_class=" and the visibility unit are
// read at each call.

struct TCloudFacts {
    std::array<int, 5> weather{9999, 9999, 9999, 9999, 9999};  // present, two further, two recent
    std::array<int, 2> state{255, 255};                          // E and E'
    std::string weatherText;
    double visibility = 9999.0;
    int code = 255;
    int totalCover = 255;
    int lowCover = 255;
    std::array<int, 3> types{255, 255, 255};  // low, middle, high
    int baseValue = 9999;
    int layerCount = 0;
    // the layers of a METAR: each amount is the sky covered at and below the layer
    bool cumulative = false;
    struct Layer {
        int amount = 255;
        int type = 255;
        int height = 9999;
    };
    std::array<Layer, 4> layers{};
    struct Entry {
        int amount = 255;
        int genus = 255;
        int height = 255;
        int form = 255;
    };
    std::array<Entry, 4> entries{};
};

template <class Cloud>
TCloudFacts CloudFacts(const Cloud& c) {
    TCloudFacts f;
    f.weather = {c.weatherWord, c.words[0], c.words[1], c.words[2], c.word};
    f.state = {c.stateBytes[0], c.stateBytes[1]};
    f.weatherText = c.weatherText;
    f.visibility = c.visibility;
    f.code = c.code;
    f.totalCover = c.totalCover;
    f.lowCover = c.lowCover;
    f.types = {c.cloudTypes[0], c.cloudTypes[1], c.cloudTypes[2]};
    f.baseValue = c.baseValue;
    f.layerCount = c.layerCount > 4 ? 4 : c.layerCount;
    f.cumulative = c.metarKind;
    for (std::size_t i = 0; i < 4; ++i) {
        f.layers[i] = {c.layers[i].amount, c.layers[i].type, c.layers[i].height};
        f.entries[i] = {c.group15[i].a, c.group15[i].tens, c.group15[i].c, c.group15[i].units};
    }
    return f;
}

// Code-level texts.
std::string MetarCloudText(int coverCode, int mode);
std::string CloudGenusText(int code);
std::string CloudTypeDigit(int code);
Rgb GaforClassColour(char letter);
std::string StateCodeText(char visibilityClass, char ceilingClass, Rgb& colour);
char GaforVisibilityClass(double visibilityKm);
char GaforCeilingClass(int ceiling, int baseValue);

// Work on the copied facts.
std::string CloudTypeTextOf(const TCloudFacts& f, char level, int width);
std::string CloudTypesTextOf(const TCloudFacts& f);
std::string CloudLayerEntryTextOf(const TCloudFacts& f, int entry, int style);
std::string CloudLayerShortTextOf(const TCloudFacts& f, int layer);
std::string CloudGroupTextOf(const TCloudFacts& f);
std::string CloudLayerPairTextOf(const TCloudFacts& f, int layer);
struct TColouredText {
    std::string text;
    Rgb colour;
};
std::vector<TColouredText> CloudLayerValuesOf(const TCloudFacts& f);
int CloudCodeOf(const TCloudFacts& f, int heightLimit);
bool CloudSelectCodeOf(TCloudFacts& f);
int ObsWeatherCodeSelectOf(const TCloudFacts& f);
int CloudLayerTextOf(const TCloudFacts& f, int elevation, int offset, std::string& text, Rgb& colour);
Rgb MetarColourStateOf(const TCloudFacts& f, bool fixedVisibility, bool noCloud, std::string& text,
                              bool shortText);
std::string ObsTextLineOf(const TCloudFacts& f, int mode, bool withUnit);
char CloudHeightScaledOf(const TCloudFacts& f, int ceiling);
Rgb CloudCoverScaledOf(const TCloudFacts& f);
char ObsValueCheckOf(const TCloudFacts& f, Rgb& colour);
std::string ObsCodeTextOf(const TCloudFacts& f, int selector);
int CoverIconIndexOf(const TCloudFacts& f, int selector, int temperature, bool variant);
std::string ObsBaseTextOf(const TCloudFacts& f, int width);
std::string CloudBaseTextOf(const TCloudFacts& f);
std::string WeatherCodeTextOf(const TCloudFacts& f, int mode);
// The same of the weather codes and the cover code alone (all it reads of the facts).
std::string WeatherCodeTextFor(const std::array<int, 5>& weather, int code, int mode);
// The present weather alone, for the places that name it so: the code of a significant
// weather as two digits; empty for a report without one (its cloud cover is no
// weather); "/" when neither weather nor cloud cover is known.
std::string PresentWeatherCodeTextOf(const TCloudFacts& f);

// The routines over a cloud record.
template <class Cloud>
std::string MetarCloudText(const Cloud&, int coverCode, int mode) {
    return MetarCloudText(coverCode, mode);
}
template <class Cloud>
std::string CloudTypeText(const Cloud& c, char level, int width) {
    return CloudTypeTextOf(CloudFacts(c), level, width);
}
template <class Cloud>
std::string CloudTypesText(const Cloud& c) {
    return CloudTypesTextOf(CloudFacts(c));
}
template <class Cloud>
std::string CloudLayerEntryText(const Cloud& c, int entry, int style) {
    return CloudLayerEntryTextOf(CloudFacts(c), entry, style);
}
template <class Cloud>
std::string CloudGroupText(const Cloud& c) {
    return CloudGroupTextOf(CloudFacts(c));
}
template <class Cloud>
std::string CloudLayerShortText(const Cloud& c, int layer) {
    return CloudLayerShortTextOf(CloudFacts(c), layer);
}
template <class Cloud>
std::string CloudLayerPairText(const Cloud& c, int layer) {
    return CloudLayerPairTextOf(CloudFacts(c), layer);
}
template <class Cloud>
std::vector<TColouredText> CloudLayerValues(const Cloud& c) {
    return CloudLayerValuesOf(CloudFacts(c));
}
template <class Cloud>
int CloudCode(const Cloud& c, int heightLimit) {
    return CloudCodeOf(CloudFacts(c), heightLimit);
}
template <class Cloud>
int CloudTypeCode(const Cloud&, int code) {
    return code == 255 || code == 9999 ? 255 : code + 100;
}
// Fills missing low, middle and high cloud-type codes from the layers; true when a CB layer exists.
template <class Cloud>
bool CloudSelectCode(Cloud& c) {
    TCloudFacts f = CloudFacts(c);
    const bool cb = CloudSelectCodeOf(f);
    for (std::size_t i = 0; i < 3; ++i)
        c.cloudTypes[i] = static_cast<std::remove_reference_t<decltype(c.cloudTypes[i])>>(f.types[i]);
    return cb;
}
template <class Cloud>
int ObsWeatherCodeSelect(const Cloud& c) {
    return ObsWeatherCodeSelectOf(CloudFacts(c));
}
template <class Cloud>
int CloudLayerText(const Cloud& c, int elevation, int offset, std::string& text, Rgb& colour) {
    return CloudLayerTextOf(CloudFacts(c), elevation, offset, text, colour);
}
template <class Cloud>
int CloudLayerTextShort(const Cloud& c, std::string& text, Rgb& colour) {
    return CloudLayerTextOf(CloudFacts(c), 0, 0, text, colour);
}
template <class Cloud>
Rgb MetarColourState(const Cloud& c, bool fixedVisibility, bool noCloud, std::string& text, bool shortText) {
    return MetarColourStateOf(CloudFacts(c), fixedVisibility, noCloud, text, shortText);
}
template <class Cloud>
std::string ObsTextLine(const Cloud& c, int mode, bool withUnit) {
    return ObsTextLineOf(CloudFacts(c), mode, withUnit);
}
template <class Cloud>
std::string ObsTextLineShort(const Cloud& c, bool withUnit) {
    return ObsTextLineOf(CloudFacts(c), 0, withUnit);
}
template <class Cloud>
std::string ObsTextLineLong(const Cloud& c, bool withUnit) {
    return ObsTextLineOf(CloudFacts(c), 1, withUnit);
}
template <class Cloud>
char CloudHeightScaled(const Cloud& c, int ceiling) {
    return CloudHeightScaledOf(CloudFacts(c), ceiling);
}
template <class Cloud>
Rgb CloudCoverScaled(const Cloud& c) {
    return CloudCoverScaledOf(CloudFacts(c));
}
template <class Cloud>
Rgb CloudCoverScaled2(const Cloud& c, int ceiling) {
    return GaforClassColour(CloudHeightScaledOf(CloudFacts(c), ceiling));
}
template <class Cloud>
char ObsValueCheck(const Cloud& c, Rgb& colour) {
    return ObsValueCheckOf(CloudFacts(c), colour);
}
template <class Cloud>
std::string ObsCodeText(const Cloud& c, int selector) {
    return ObsCodeTextOf(CloudFacts(c), selector);
}
template <class Cloud>
int CoverIconIndex(const Cloud& c, int selector, int temperature, bool variant) {
    return CoverIconIndexOf(CloudFacts(c), selector, temperature, variant);
}
template <class Cloud>
std::string ObsByte17Text(const Cloud& c) {
    return c.totalCover == 255 ? std::string("/") : std::to_string(c.totalCover);
}
template <class Cloud>
std::string ObsByte18Text(const Cloud& c) {
    return c.lowCover == 255 ? std::string("/") : std::to_string(c.lowCover);
}
template <class Cloud>
std::string ObsBaseText(const Cloud& c, int width) {
    return ObsBaseTextOf(CloudFacts(c), width);
}
template <class Cloud>
std::string CloudBaseText(const Cloud& c) {
    return CloudBaseTextOf(CloudFacts(c));
}
template <class Cloud>
bool HasCloudLayerValues(const Cloud& c) {
    return c.words[0] < 9999 || c.words[1] < 9999 || c.words[2] < 9999 || c.word < 9999;
}
template <class Cloud>
std::string WeatherCodeText(const Cloud& c, int mode) {
    return WeatherCodeTextFor({c.weatherWord, c.words[0], c.words[1], c.words[2], c.word}, c.code, mode);
}
template <class Cloud>
std::string WeatherCodeText(const Cloud& c) {
    return WeatherCodeTextFor({c.weatherWord, c.words[0], c.words[1], c.words[2], c.word}, c.code, 2);
}
template <class Cloud>
std::string PresentWeatherCodeText(const Cloud& c) {
    return PresentWeatherCodeTextOf(CloudFacts(c));
}
template <class Cloud>
std::string WeatherCodeTextMinus(const Cloud& c) {
    return WeatherCodeTextFor({c.weatherWord, c.words[0], c.words[1], c.words[2], c.word}, c.code, -1);
}
template <class Cloud>
std::string WeatherCodeTextZero(const Cloud& c) {
    return WeatherCodeTextFor({c.weatherWord, c.words[0], c.words[1], c.words[2], c.word}, c.code, 0);
}

}  // namespace nv
