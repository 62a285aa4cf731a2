#pragma once
// Arithmetic of the main window's map tools: the distance line's label and the
// surface winds derived from the geostrophic wind at a point.
#include <string>

#include "foundation/dtime.h"
#include "foundation/meteor.h"

namespace nv {

struct NavLabelText {
    std::string distance;  // value and unit
    std::string travel;    // "h:nnh", "--:--" without a speed
    std::string arrival;   // "hh:nnz", "--:--" without a speed
    std::string date;      // arrival date, empty without a speed
    std::string Line() const { return distance + "  " + travel + "  " + arrival; }
};

// distanceNm on the 60-nm sphere; visibilityMode 0 km, 1 sm, 2 nm; term in days (UTC).
NavLabelText FormatNavLabel(double distanceNm, double speedKt, int visibilityMode, TDateTime term);

enum PointWindKind : int { kGeostrophicWind = 0, kLandWind = 1, kSeaWind = 2 };

// Turns the geostrophic wind at a latitude into the wind the kind asks for, in place:
// over sea 10 degrees towards low pressure and times the sea factor of its Beaufort
// number, over land 35 degrees and times 0.4 (back in the north, veered in the south).
void SurfaceWindFromGeostrophic(int kind, double latitude, double& direction, double& speed);
// "ddd/ffkt"
std::string PointWindText(double direction, double speed);

// The disk-space message: the free and total space of the drives of the SYNOP and
// TEMP archives between the two texts; "?" for a drive that cannot be read.
std::string DiskSpaceText(const std::string& synopDir, const std::string& tempDir, const std::string& before,
                          const std::string& after);

// The "ISO" test file beside a DCB file: dir + "ISO" + the DCB file's extension.
std::string IsoDcbPath(const std::string& dcbFile);
// Writes one record per catalogue station with today's UTC date into a temporary
// file beside the target and renames it over the target; the number of records,
// -1 when nothing was written (the old file then stays).
int WriteIsoDcbFile(const std::string& target, std::string& error);

}  // namespace nv
