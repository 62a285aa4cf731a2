/*
 * Formats and calculates values for the map tools. FormatNavLabel turns a distance line into
 * distance, travel time and arrival texts. SurfaceWindFromGeostrophic and PointWindText turn the
 * geostrophic wind at a point into a land or sea wind and its text. DiskSpaceText reports the free
 * space of the archive drives, and IsoDcbPath and WriteIsoDcbFile name and write the ISO test file
 * from the station catalogue. The functions share no state.
 */
#include "shell/maptools.h"

#include <cmath>
#include <cstdio>


#include "archive/dcbcontents.h"
#include "archive/stations.h"
#include "foundation/dfiles.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "platform/nativefile.h"
#include "platform/cp1252.h"
#include "platform/filecache.h"
#include "platform/paths.h"
#include "surface/geowind.h"

namespace nv {

NavLabelText FormatNavLabel(double distanceNm, double speedKt, int visibilityMode, TDateTime term) {
    NavLabelText r;
    double d = distanceNm;
    // Mode 0 converts nautical miles to km (times 1.852), mode 1 to statute miles (1.852 / 1.609);
    // any other mode keeps nautical miles.
    if (visibilityMode == 0) d = distanceNm * 1.852;
    else if (visibilityMode == 1) d = distanceNm * 1.852 / 1.609;
    TUnitSettings units;
    units.visibilityMode = visibilityMode;
    char buf[64];
    // Distances under 100 show one decimal and larger ones none: 120 nm in mode 0 is 222.24 and
    // prints as "222".
    std::snprintf(buf, sizeof buf, d < 100 ? "%.1f" : "%.0f", d);
    r.distance = std::string(buf) + " " + VisUnitText(units);
    if (speedKt <= 0) {
        // No speed: the travel time is undefined.
        r.travel = r.arrival = "--:--";
        return r;
    }
    // Minutes are rounded once and used for both texts: 120 nm at 15 kt is 480 minutes, "8:00h".
    const long long minutes = RoundHalfEven64(distanceNm / speedKt * 60.0, 0);
    std::snprintf(buf, sizeof buf, "%lld:%02lldh", minutes / 60, minutes % 60);
    r.travel = buf;
    const TDateTime arrival = term + static_cast<double>(minutes) / 1440.0;
    int y = 0, mo = 0, da = 0, h = 0, mi = 0, s = 0, ms = 0;
    // Half a second is added so that floating-point error cannot decode an exact minute as the
    // second before it, showing 11:59 for 12:00.
    DecodeDateTime(arrival + 0.5 / 86400.0, y, mo, da, h, mi, s, ms);
    std::snprintf(buf, sizeof buf, "%02d:%02dz", h, mi);
    r.arrival = buf;
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", da, mo, y);
    r.date = buf;
    return r;
}

void SurfaceWindFromGeostrophic(int kind, double latitude, double& direction, double& speed) {
    // Friction turns the wind towards low pressure: backing (anticlockwise) in the northern
    // hemisphere, veering (clockwise) in the southern one, where the low lies to the right.
    const double towardsLow = latitude < 0 ? 1 : -1;
    if (kind == kSeaWind) {
        direction += towardsLow * 10;
        speed *= SeaWindFactor(speed);
    } else if (kind == kLandWind) {
        direction += towardsLow * 35;
        speed *= 0.4;
    }
    // One wrap is enough for directions already in 0 to 360, since the shift is at most 35
    // degrees: 5 turned back 10 over sea gives 355.
    if (direction < 0) direction += 360;
    if (direction >= 360) direction -= 360;
}

std::string PointWindText(double direction, double speed) {
    char buf[32];
    // Both values are rounded half to even and padded: 235.4 and 12.6 give "235/13kt".
    std::snprintf(buf, sizeof buf, "%03d/%02dkt", RoundHalfEven(direction, 0), RoundHalfEven(speed, 0));
    return buf;
}

namespace {

std::string DriveLine(const std::string& label, const std::string& dir) {
    std::string line = label + " " + dir + ": ";
    // the nearest existing level tells the drive
    std::int64_t free = 0, total = 0;
    // An empty directory, or one whose disk space cannot be read, gives "?".
    if (dir.empty() || !platform::NativeDiskSpace(NativePath(dir), free, total)) return line + "?";
    // Sizes are whole megabytes, rounded down.
    auto mb = [](std::int64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; };
    return line + mb(free) + " / " + mb(total);
}

}  // namespace

std::string DiskSpaceText(const std::string& synopDir, const std::string& tempDir, const std::string& before,
                          const std::string& after) {
    return before + "\n\n" + DriveLine("SYNOP", synopDir) + "\n" + DriveLine("TEMP", tempDir) + "\n\n" + after;
}

std::string IsoDcbPath(const std::string& dcbFile) {
    const std::string ext = ExtractExt(dcbFile);
    return ExtractDirPart(dcbFile) + "ISO" + ext;
}

int WriteIsoDcbFile(const std::string& target, std::string& error) {
    // The error is cleared first, so it is empty on success. Both failure paths fill it and return
    // -1.
    error.clear();
    const std::string native = platform::ResolvePath(target);
    std::string why;
    if (!platform::MakeParentFolder(native, &why)) {
        error = "cannot write " + native + " (" + why + ")";
        return -1;
    }
    const int written = DcbWriteIsoFile(native, StationCatalogue().records, &why);
    if (written < 0) error = "cannot write " + native + " (" + why + ")";
    return written;
}

}  // namespace nv
