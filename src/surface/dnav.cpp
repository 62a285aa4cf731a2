/*
 * Computes distance and course between two positions by great circle or rhumb line, finds the
 * point reached from a start along a course and distance, and draws such lines and distance
 * circles on a map frame. DistanceCourse and DestinationPoint pick the spherical routine by method
 * number. DrawGeoLine first asks DistanceCourse for the total distance and initial course, then
 * calls DestinationPoint for equal fractions of that distance, projects each point and breaks the
 * polyline where a point is unshown or jumps across a flat map. DrawRangeCircle feeds
 * PointAtCourseDistance one course per degree. Distances are nautical miles, angles degrees.
 */
#include "surface/dnav.h"

#include <algorithm>
#include <cmath>

#include "foundation/dmath.h"
#include "foundation/numeric.h"
#include "surface/dmaps.h"
#include "surface/mapdefs.h"

namespace nv {

namespace {

// Stretched latitude ln tan(45 + φ/2), the rhumb line's y difference; latitude 0 gives ln 1 = 0.
// At ±90 the tangent is unbounded, which is why DrawGeoLine moves poles just inside.
double Stretched(double latitude) { return std::log(TanD(45 + latitude / 2)); }

// Brings a longitude difference into -180..180 so the rhumb line takes the shorter way round; 350
// becomes -10, and the loops also handle differences beyond 360.
double Wrap180(double lon) {
    while (lon > 180) lon -= 360;
    while (lon < -180) lon += 360;
    return lon;
}

}  // namespace

// Central angle from the spherical law of cosines, times 60 for nautical miles. ArcCosD gives a
// course of 0..180; a westward longitude difference (sin dl < 0) mirrors it to 180..360.
void GreatCircle(double& distance, double& course, double latitude1, double longitude1, double latitude2,
                 double longitude2) {
    const double dl = longitude2 - longitude1;
    distance = 60 * ArcCosD(SinD(latitude1) * SinD(latitude2) + CosD(latitude1) * CosD(latitude2) * CosD(dl));
    course = 0;
    // With no distance the denominator would be zero, so the course formula is skipped.
    if (distance > 1e-9) {
        const double denom = CosD(latitude1) * SinD(distance / 60);
        course = ArcCosD((SinD(latitude2) - SinD(latitude1) * CosD(distance / 60)) / denom);
        if (SinD(dl) < 0) course = 360 - course;
    }
    // No distance, or a course within 0.01 of 0 or 360, becomes 180 when the target is not north
    // of the start, else 360; identical points therefore give 180.
    if (distance <= 1e-9 || std::fabs(course) < 0.01 || std::fabs(course - 360) < 0.01)
        course = latitude2 <= latitude1 ? 180 : 360;
}

void RhumbLine(double& distance, double& course, double latitude1, double longitude1, double latitude2,
               double longitude2) {
    const double dphi = latitude2 - latitude1;
    const double dlon = Wrap180(longitude2 - longitude1);
    // Under a thousandth of a degree of latitude change: distance is the departure, e.g. 10
    // degrees of longitude at 60 N gives 10 * 0.5 * 60 = 300 nm on course 90; identical points
    // give 360.
    if (std::fabs(dphi) < 0.001) {
        // along a parallel
        distance = std::fabs(dlon) * CosD(latitude1) * 60;
        course = dlon >= 0 ? 90 : 270;
        if (std::fabs(dlon) < 1e-9) course = dphi >= 0 ? 360 : 180;
        return;
    }
    // Same meridian: 60 nm per degree of latitude, course 360 or 180.
    if (std::fabs(dlon) < 1e-6) {
        distance = std::fabs(dphi) * 60;
        course = dphi > 0 ? 360 : 180;
        return;
    }
    // Along a loxodrome northing grows linearly with distance, so distance is the latitude change
    // over cos(course); the course angle comes from atan2 of the longitude change in radians and
    // the stretched latitude change.
    const double dpsi = Stretched(latitude2) - Stretched(latitude1);
    const double c = std::atan2(dlon * kDegToRad, dpsi);  // radians, -pi..pi
    double cosc = std::cos(c);
    if (std::fabs(cosc) < 1e-9) cosc = 1e-9;
    distance = std::fabs(dphi / cosc) * 60;
    course = c / kDegToRad;
    // atan2 yields -180..180; non-positive values move into 0..360, so due north comes out as 360.
    if (course <= 0) course += 360;
}

void DistanceCourse(int method, double& distance, double& course, double latitude1, double longitude1,
                    double latitude2, double longitude2) {
    // Methods 1 and 4 are both great circles; any other number, 3 included, yields zero distance
    // and course.
    if (method == kGreatCircle || method == kGreatCircle4)
        GreatCircle(distance, course, latitude1, longitude1, latitude2, longitude2);
    else if (method == kRhumbLine)
        RhumbLine(distance, course, latitude1, longitude1, latitude2, longitude2);
    else
        distance = course = 0;
}

void PointAtCourseDistance(double& latitude, double& longitude, double latitude0, double longitude0,
                           double distance, double course) {
    // Angular distance on a sphere of kNmPerRadian nm; the course is brought into 0..360 and the
    // sine of the new latitude clamped to -1..1 so asin never sees rounding overshoot.
    const double delta = distance / kNmPerRadian;
    while (course < 0) course += 360;
    while (course > 360) course -= 360;
    const double sd = std::sin(delta), cd = std::cos(delta);
    const double s2 = std::clamp(SinD(latitude0) * cd + CosD(latitude0) * sd * CosD(course), -1.0, 1.0);
    const double phi2 = std::asin(s2) / kDegToRad;
    // The turn of longitude from both of its components: a course due north or south stays
    // on its meridian (or crosses the pole onto the opposite one), no course needs a nudge.
    // Along the meridian there is no east component at all (SinD's pi of 3.14159 would
    // leave a hair of one).
    const double east = std::fmod(course, 180.0) == 0 ? 0.0 : SinD(course) * sd * CosD(latitude0);
    const double north = cd - SinD(latitude0) * s2;
    // Both components are zero when starting at a pole (cos latitude0 = 0 and north = cd - cd),
    // where atan2(0, 0) is avoided and the longitude stays put.
    const double dl = east == 0 && north == 0 ? 0.0 : std::atan2(east, north) / kDegToRad;
    latitude = phi2;
    // The longitude is not wrapped here and may lie beyond ±180.
    longitude = longitude0 + dl;
}

void DestinationPoint(int method, double& latitude, double& longitude, double latitude0, double longitude0,
                      double distance, double course) {
    if (method == kGreatCircle || method == kGreatCircle4) {
        PointAtCourseDistance(latitude, longitude, latitude0, longitude0, distance, course);
        return;
    }
    // Any method other than great circle or rhumb line, 3 included, returns 0, 0.
    if (method != kRhumbLine) {
        latitude = longitude = 0;
        return;
    }
    // Latitude changes by cos(course) times distance over 60; for east or west courses longitude
    // is departure over cos latitude0, e.g. 600 nm on 90 at 60 N is 600 / 0.5 / 60 = 20 degrees
    // east, otherwise tan(course) times the change of meridional parts in nm, over 60.
    latitude = latitude0 + CosD(course) * distance / 60;
    const double c = std::fmod(course, 180.0);
    if (std::fabs(c - 90) < 1e-6) {
        longitude = longitude0 + SinD(course) * distance / CosD(latitude0) / 60;
    } else {
        auto parts = [](double phi) { return kNmPerRadian * std::log(TanD(45 + phi / 2)); };
        longitude = longitude0 + TanD(course) * (parts(latitude) - parts(latitude0)) / 60;
    }
    // One wrap brings the longitude back into -180..180.
    if (longitude > 180)
        longitude -= 360;
    else if (longitude < -180)
        longitude += 360;
}

bool DrawGeoLine(const MapFrame& frame, int method, double& distance, double& course, int colourBgr, Canvas& canvas,
                 int segment, double latitude1, double longitude1, double latitude2, double longitude2,
                 const LandCheck* land) {
    // A pole becomes 89.999999999 with the sign of the frame's hemisphere, keeping the stretched
    // latitude finite.
    auto nudge = [&](double lat) {
        if (std::fabs(lat - 90) < 1e-9 || std::fabs(lat + 90) < 1e-9)
            return 89.999999999 * (frame.hemisphere() == -1 ? -1 : 1);
        return lat;
    };
    latitude1 = nudge(latitude1);
    latitude2 = nudge(latitude2);
    // The dashed method is computed as a great circle; only the pen differs.
    const int calcMethod = method == kDashedGreatCircle ? kGreatCircle : method;
    DistanceCourse(calcMethod, distance, course, latitude1, longitude1, latitude2, longitude2);
    // A negative colour sets no pen and draws nothing, yet distance, course and the land stop are
    // still computed.
    const bool draw = colourBgr >= 0;
    if (draw)
        canvas.SetPen(Rgb::FromBgr(static_cast<std::uint32_t>(colourBgr)), 1,
                      method == kDashedGreatCircle ? PenStyle::Dash : PenStyle::Solid);
    // Steps: about one per segment-th of a degree of arc, shorter near the poles.
    const double maxLat = std::max(std::fabs(latitude1), std::fabs(latitude2));
    // Step of 600/segment nm scaled by cos of the higher latitude (capped at 89, factor at least
    // 0.1), never under 1 nm; segment 10 at 60 degrees gives 30 nm, so 3000 nm takes 101 steps,
    // clamped to 1..2000.
    const double stepNm = std::max(1.0, 60.0 / std::max(1, segment) * std::max(0.1, CosD(std::min(maxLat, 89.0))) * 10);
    const int steps = std::clamp(static_cast<int>(distance / stepNm) + 1, 1, 2000);
    std::vector<Point> run;
    bool stopped = false;
    const bool flat = frame.projection() == kPlatt || frame.projection() == kMercator;
    auto flush = [&]() {
        if (draw && run.size() > 1) canvas.Polyline(run);
        run.clear();
    };
    // Each intermediate point is reached from the start with the initial course and a fraction of
    // the distance; the last pass uses the exact end point so the line closes on it.
    for (int i = 0; i <= steps; ++i) {
        double lat, lon;
        if (i == steps) {
            lat = latitude2;
            lon = longitude2;
        } else if (calcMethod == kRhumbLine) {
            // interpolate along the loxodrome by latitude (or longitude on a parallel)
            const double f = static_cast<double>(i) / steps;
            DestinationPoint(kRhumbLine, lat, lon, latitude1, longitude1, distance * f, course);
        } else {
            DestinationPoint(kGreatCircle, lat, lon, latitude1, longitude1, distance * i / steps, course);
        }
        int x, y;
        frame.LatLon2XY(x, y, lon, lat);
        // A point the frame reports as unshown ends the current run instead of being joined.
        if (std::abs(x) >= kUnshown || std::abs(y) >= kUnshown) {
            flush();
            continue;
        }
        // On Platt or Mercator maps a jump of over half the frame width means the line left one
        // edge and entered the other, so the run is cut there.
        if (!run.empty() && flat && std::abs(x - run.back().x) > frame.width() / 2) flush();
        run.push_back(Point{x, y});
        // The start point is not tested, so a line leaving the coast is not stopped at once; the
        // point found on land is still drawn.
        if (land && i > 0 && PixelNearColour(land->list, land->colours, land->bitmap, x, y, 1)) {
            stopped = true;
            break;
        }
    }
    flush();
    if (draw) canvas.SetPen(canvas.Pen().color, 1, PenStyle::Solid);
    return stopped;
}

void DrawRangeCircle(const MapFrame& frame, Canvas& canvas, Rgb colour, double longitude, double latitude,
                     double distance) {
    // 361 courses, 0 to 360, close the circle on its start point; consecutive equal pixels are
    // skipped and copy mode is restored afterwards.
    canvas.SetPen(PenSpec{colour, 1, PenStyle::Solid, RasterOp::NotXor});
    // One polyline, so that no pixel is drawn twice within one call (not-xor would erase it).
    std::vector<Point> pts;
    for (int course = 0; course <= 360; ++course) {
        double lat = 0.0, lon = 0.0;
        PointAtCourseDistance(lat, lon, latitude, longitude, distance, course);
        int x = 0, y = 0;
        frame.LatLon2XY(x, y, lon, lat);
        if (pts.empty() || !(pts.back() == Point{x, y})) pts.push_back(Point{x, y});
    }
    if (pts.size() > 1) canvas.Polyline(pts);
    canvas.SetPenMode(RasterOp::Copy);
}

}  // namespace nv
