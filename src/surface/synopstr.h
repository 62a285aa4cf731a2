#pragma once
// Single observation values as the short texts of maps, listings and panels,
// in the display units of UnitSettings(), with their missing texts and, for
// most, the colour of their value class. Values arrive as the DCB record
// stores them: tenths of degrees, tenths of m/s, tenths of mm, 9999 missing.
#include <cstdint>
#include <string>

#include "archive/fdcbutil.h"
#include "platform/canvas.h"

namespace nv {

class TDisplayForm;

// Colours of the aviation colour states and classes, fixed for every scheme.
struct AviationColours {
    Rgb blu{0, 0, 255}, wht{255, 255, 255}, grn{0, 176, 0}, ylo{255, 255, 0}, amb{255, 160, 0}, red{255, 0, 0};
    Rgb charlie{0, 0, 255}, oscar{0, 176, 0}, delta{255, 255, 0}, mike{255, 160, 0}, xray{255, 0, 0};
    Rgb noSunrise{0, 0, 128};
};
const AviationColours& AviationColourSet();

// The value colour that texts start with (the scheme's foreground).
Rgb DefaultValueColour();

std::string HeightUnitText();
// "m NN" in German, "m MSL" in English: the unit of a station elevation in metres.
std::string MetresAboveSeaText();
int ValueClass7(std::uint16_t amount);
std::string SnowDepthText(std::int16_t code, std::uint8_t mode);
std::string GroundStateText(std::uint8_t code);
std::string GroundStateShortText(std::uint8_t code);
std::string TempToStrUnit(int tenths);
std::string TempToStrColor(int tenths, Rgb& colour);
std::string TempToStr(int tenths);
std::string TempToStrWidth(int tenths, int width, const std::string& filler);
std::string WindSpeedToStrColor(int mps10, Rgb& colour);
// The gust of a gust code (4031-4035) with its period text ("/6hr", "/3hr", "/1hr",
// "/10min"); with fallback the other gust fields stand in, in the default colour.
// gust := tenths of m/s, 9999 (and an empty text) when missing or not strong.
std::string DcbTimeWindowText(const TOBSbuffer& h, int code, bool fallback, int unitMode, int& gust, Rgb& colour);
std::string SnowDepthToStr(int code);
// An altimeter setting (QNH) in whole hPa, rounded down once from the setting as it was
// reported: the one rounding of every path that shows it. A setting in inches of mercury
// (hundredths) is recovered from the tenths of hPa the record keeps (30.09 inHg = 1018.96 hPa,
// kept as 1019.0, is 1018); a value that is no such setting is taken as it stands.
int QnhWholeHpa(double hpa, bool inches);
// The record's altimeter setting, in inches where the station reports them (DcbAltimeterInInches).
int QnhWholeHpa(const TOBSbuffer& h, double hpa);
std::string FloatToStrWidth(bool marker, int width, int decimals, double hpa);
std::string PrecipToStr(int tenthsMm);
std::string DayLengthToStr(double hours, Rgb& colour);
std::string SunTimeToStr(double dayLength, double eventTime, Rgb& colour);

struct ObsDirection {
    double corrected = 0.0;
    std::string correctedText;
    std::string tendencyText;
    int direction = 0;
    Rgb colour1, colour2, colour3;
};
// Pressure tendency corrected for the ship's own movement.
ObsDirection ObsDirectionValue(const TOBSbuffer& h);

std::string SignedIntToStrColor(int value, Rgb& colour);
std::string UpperValueToStrColor(int code, double value, Rgb& colour);
std::string ByteToStrOrSlash(std::uint8_t b);

// term: the extreme codes name their period by the term's hour.
std::string MapParamCaption(int code, double term);
// The caption over a hit list: the map's, with the unit its listed values are in.
std::string HitListCaption(int code, double term);
std::string UpperAirParamCaption(int code);
void MapLegendText(int code, TDisplayForm& window);

}  // namespace nv
