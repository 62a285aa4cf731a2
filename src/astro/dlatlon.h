#pragma once
// The rules of the position dialog apart from its window: one coordinate as degrees,
// minutes, tenths, decimal fraction and hemisphere, with the carry rules of the spin
// edits; and the stored positions of "positions.txt".
#include <string>
#include <vector>

namespace nv {

// Notations of the dialog (the global PositionFormat): 0 "DD.ddd", 1 "DD.MM", 2 "DD.MM.m".
struct TCoordEdit {
    int degrees = 0, minutes = 0, tenths = 0;
    std::string decimal = "000";  // digits of the fraction of a degree
    std::string hemisphere = "N";
};

// Fills the edits from a value (latitude when isLatitude, else longitude).
void LatLon2Edit(double value, bool isLatitude, int notation, TCoordEdit& e);
// Applies the carry rules to the edits and returns the value they give.
double Edit2LatLon(TCoordEdit& e, bool isLatitude, int notation);

struct TStoredPosition {
    double latitude = 0.0, longitude = 0.0;
    std::string name;
};
// "%9.3f %9.3f  name".
std::string PositionLine(double latitude, double longitude, const std::string& name);
// First word latitude, second longitude, the rest without leading blanks the name; false
// when the two numbers do not parse.
bool ParsePositionLine(const std::string& line, TStoredPosition& p);
// Lines of the file (cp1252), empty when it is missing.
std::vector<std::string> LoadPositionLines(const std::string& path);
// Replaces the file atomically; false when it cannot be written.
bool SavePositionLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace nv
