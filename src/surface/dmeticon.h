#pragma once
// Station symbols: wind barbs and arrows, value blocks, labels, dots and circles.
// Colour arguments are window-system colour values (blue in the high byte);
// a negative colour means "none" where the routine says so.
#include <string>

#include "platform/canvas.h"

namespace nv {

class MapFrame;

struct SymbolScale {
    double previous = 1.0, current = 1.0;
};
enum class SymbolScaleKind { Barb = 0, Arrow = 1, General = 2 };
void SetSymbolScale(SymbolScaleKind k, double value);
void RestoreSymbolScale(SymbolScaleKind k);
double GetSymbolScale(SymbolScaleKind k);
void ResetSymbolScales();

struct LabelStyle {
    int style = 0;  // 0 plain, 1 rectangle frame, 2 rounded frame, other ellipse
    int arrowSize = 0;
    Rgb arrowOutline{0, 0, 0};
    Rgb arrowFill{255, 0, 0};
    Rgb framedText{255, 255, 255};
    Rgb plainText{255, 255, 255};
    Rgb frameFill{0, 0, 0};
    Rgb framePen{255, 255, 255};
    Rgb saved[6];
};
LabelStyle& CurrentLabelStyle();
// Black on white for printing, and back.
void SaveLabelColours();
void RestoreLabelColours();

void SetWindLabelMode(int mode);
int WindLabelMode();
void SetFillArrows(bool on);

// Direction tables of the 33 multiples of 11.25 degrees, four decimals.
double SectorSine(int n);
double SectorCosine(int n);

void DrawWindBarb(Canvas& canvas, Rgb colour, int x, int y, double direction, int speed, double latitude);
void WindLabelOffset(double direction, int speed, double distance, double latitude, int mode, int& dx, int& dy);
void RotateByDirection(int& x, int& y, double px, double py, double direction);
void DrawFilledArrow(Canvas& canvas, int x, int y, double direction, Rgb outline, Rgb fill, int size);
double ArrowScaleForValue(double value);
// Outline in the value's colour of the 1-to-12 scale; value texts in the font colour.
void DrawWindArrow(Canvas& canvas, int x, int y, double value, double value2, double direction, double size,
                   Rgb fontColour);
void DrawStationValues(Canvas& canvas, int x, int y, const std::string& t1, const std::string& t2,
                       const std::string& t3, const std::string& t4, int c1, int c2, int c3, int c4,
                       int background);
void TextInFrame(Canvas& canvas, int x, int y, const std::string& text);
void TextOutCentred(Canvas& canvas, int x, int y, const std::string& text, int textColour, int background);
void TextAtLatLon(Canvas& canvas, const MapFrame& frame, const std::string& text, int textColour, double longitude,
                  double latitude, int background);
void DrawStationSymbol(Canvas& canvas, int x, int y, double latitude, const std::string& text, double direction,
                       int speed, int textColour, int barbColour, int background);
void DrawStationSymbolEx(Canvas& canvas, int x, int y, double latitude, const std::string& upper,
                         const std::string& lower, double direction, int speed, int upperColour, int lowerColour,
                         int barbColour, int background);
void StationSymbolAtLatLon(Canvas& canvas, const MapFrame& frame, double longitude, double latitude,
                           const std::string& text, double direction, int speed, int textColour, int barbColour,
                           int background);
void StationTextsAtLatLon(Canvas& canvas, const MapFrame& frame, double longitude, double latitude,
                          const std::string& upper, const std::string& lower, double direction, int speed,
                          int upperColour, int lowerColour, int barbColour, int background);
void DrawDot(Canvas& canvas, int x, int y, int r, Rgb colour);
void DrawCircle(Canvas& canvas, int x, int y, int r, int penWidth, Rgb colour);
void DrawFrameRect(Canvas& canvas, int x1, int y1, int x2, int y2);

}  // namespace nv
