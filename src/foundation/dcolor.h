#pragma once
// Colours of maps, diagrams and listings: base colours, the colour scheme that
// follows the background, the colour scales of observation values, the diagram
// colours and the colour texts of the settings files.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace nv {

// The 17 named base colours.
struct BaseColorSet {
    Rgb black, navy, green, teal, maroon, purple, darkRed, silver, grey, blue, lime, aqua, red, rose,
        yellow, white, orange;
};

// Everything the scheme sets for the current background.
struct ColorSchemeState {
    Rgb background{0, 0, 0};
    Rgb foreground{255, 255, 255};
    Rgb accent{255, 0, 0};
    std::array<Rgb, 16> palette{};
    // Scale groups, slot 0 first.
    std::array<Rgb, 11> t{};
    std::array<Rgb, 7> p{};
    std::array<Rgb, 8> h{};
    std::array<Rgb, 5> q{};
    std::array<Rgb, 3> r{};
    std::array<Rgb, 4> u{}, v{}, w{};
    std::array<Rgb, 6> c{};
    std::array<Rgb, 12> beaufort{};
    std::array<Rgb, 5> rating{};  // stable .. extremely unstable
};

const BaseColorSet& BaseColors();
const ColorSchemeState& CurrentColors();
// Every colour of the base set, the current scheme and the diagram set, in that order.
std::vector<Rgb> NamedColors();

// The graded Beaufort scale is used when the program is the product build;
// otherwise base colours by brightness class. Takes effect at the next scheme.
void SetColorProductBuild(bool product);

void InitBaseColors();

// Colour text.
std::string ByteToHex(int b);
std::string ColorToHex(Rgb c);
int HexByteToInt(const std::string& s);
Rgb HexToColor(const std::string& s);
// Six hexadecimal digits, or three blank-separated decimal numbers 0..255; nothing when invalid.
std::optional<Rgb> StrToColorValue(const std::string& s);

int ColorBrightnessClass(Rgb c);
bool IsGreyColor(Rgb c);

void SetColorScheme(Rgb& old, Rgb bg);
void GetColorScheme(Rgb& c);
void ReapplyColorScheme(Rgb& c);
void ResetColorScheme(Rgb& old);

Rgb PaletteColor(int i, Rgb fallback);
Rgb RampColor(int step, Rgb bg);
Rgb RatingColor1();
Rgb RatingColor2();
Rgb RatingColor3();
Rgb RatingColor4();
Rgb RatingColor5();

// Diagram colours: background, colours 1 to 11 and a last colour, saved as one array.
inline constexpr int kDiagramColorCount = 13;
using DiagramColorSet = std::array<Rgb, kDiagramColorCount>;
inline constexpr int kDiagramBackground = 0;
inline constexpr int kMixingRatioColorIndex = 11;
inline constexpr int kLabelFontColorIndex = 12;
const DiagramColorSet& DiagramColors();
Rgb DiagramColor(int i);
void SetDiagramColor(int i, Rgb c);
Rgb MixingRatioColor();
// Writable member, the one home of the [TLOGP] colours (members 0 to 4).
Rgb& DiagramColorRef(int i);
// Members 0 to 4 back to the [TLOGP] defaults.
void ResetTlogpColors();

// What each member of the set is used for. Members 0-4 are the [TLOGP] keys
// "Diagram_Color", "Temp_Color", "Temp1_Color", "Temp2_Color", "Temp3_Color".
enum class DiagramRole {
    Background, Temp, Temp1, Temp2, Temp3, Isotherm, Isobar, DryAdiabat, MoistAdiabat, HeightScale,
    Freezing, MixingRatio, LabelFont, RingA, RingB
};
inline constexpr std::array<int, 15> kDiagramRoleMember{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, kMixingRatioColorIndex,
                                                         kLabelFontColorIndex, 9, 10};
Rgb DiagramRoleColor(DiagramRole r);
inline Rgb IsothermColor() { return DiagramRoleColor(DiagramRole::Isotherm); }
inline Rgb IsobarColor() { return DiagramRoleColor(DiagramRole::Isobar); }
inline Rgb DryAdiabatColor() { return DiagramRoleColor(DiagramRole::DryAdiabat); }
inline Rgb MoistAdiabatColor() { return DiagramRoleColor(DiagramRole::MoistAdiabat); }
inline Rgb HeightScaleColor() { return DiagramRoleColor(DiagramRole::HeightScale); }
inline Rgb LabelFontColor() { return DiagramRoleColor(DiagramRole::LabelFont); }
inline Rgb FreezingColor() { return DiagramRoleColor(DiagramRole::Freezing); }
inline Rgb RingColorA() { return DiagramRoleColor(DiagramRole::RingA); }
inline Rgb RingColorB() { return DiagramRoleColor(DiagramRole::RingB); }
void SetDiagramColors(DiagramColorSet& saved, Rgb bg);
void SaveDiagramColors(DiagramColorSet& saved);
void RestoreDiagramColors(const DiagramColorSet& saved);
void ClearDiagramColors(DiagramColorSet& saved);
void MonoDiagramColors();

void DrawColorLine(Canvas& canvas, Rgb colour, int x, int y);
bool ColorListHas(const std::vector<std::string>& list, Rgb c);
// Turns the picture into black and white: the most frequent sampled colour is the
// background and becomes white, every other pixel black. Gives the background found.
Rgb DominantCanvasColor(Canvas& canvas, int width, int height);
// A palette colour from a text that starts with its slot number ("12", "3 red");
// nothing when the text does not start with a slot number of up to 4 characters.
std::optional<Rgb> ColorFromSpec(const std::string& text);

// Colour scales.
Rgb WindSpeedColor(double knots);
Rgb ColorScale1To12(double v);
Rgb ColorScalePercent(int v);
Rgb ColorScale250To2750(int v, bool flag);
Rgb ColorScale5To30(double v);
Rgb ColorScaleMinus19To35(double v);
Rgb ColorScaleMinus10To10(double v);
Rgb ColorScale10To95(double v);
Rgb TemperatureColor(double v);
Rgb ColorScaleMinus5To25(double v);
Rgb ColorScale10To76(double v);
Rgb ColorScale0To19(double v);
Rgb PressureColor(double hpa);
Rgb ColorScaleInt(int v);
Rgb ColorScale2700To3200(double v);
Rgb ColorScale1300To1550(double v);
Rgb ColorScale50To90(double v);
Rgb ColorScale1To10(double v);
Rgb ColorScale35To70(double v);
// Slot 11 when a is above b, else slot 12.
Rgb ColorOfPair(double a, double b);
// Slot 11 above 1, slot 12 above 0, else slot 14.
Rgb ColorOfPair2(double v);
Rgb ColorScale1To50(double v);
Rgb ColorScaleCode(int v);

}  // namespace nv
