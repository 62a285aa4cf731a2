#pragma once
// Spherical navigation on the program's sphere (60 nautical miles per degree of
// a great circle): distance and course, destination points, and lines and
// circles of such points drawn on the map.
#include <QImage>

#include "platform/canvas.h"

namespace nv {

class MapFrame;
struct TBitmaps;
struct TMapColours;

// The picture map a line may stop at: land colour or white.
struct LandCheck {
    const TBitmaps& list;
    const TMapColours& colours;
    const QImage& bitmap;
};

inline constexpr double kNmPerRadian = 3437.747;

enum NavMethod : int { kGreatCircle = 1, kRhumbLine = 2, kDashedGreatCircle = 3, kGreatCircle4 = 4 };

// Courses in degrees clockwise from north; north is 360, not 0.
void GreatCircle(double& distance, double& course, double latitude1, double longitude1, double latitude2,
                 double longitude2);
void RhumbLine(double& distance, double& course, double latitude1, double longitude1, double latitude2,
               double longitude2);
void DistanceCourse(int method, double& distance, double& course, double latitude1, double longitude1,
                    double latitude2, double longitude2);
void PointAtCourseDistance(double& latitude, double& longitude, double latitude0, double longitude0,
                           double distance, double course);
void DestinationPoint(int method, double& latitude, double& longitude, double latitude0, double longitude0,
                      double distance, double course);

// Line between two positions as a chain of intermediate points. Distance and
// course come back to the caller; a negative colour walks the line without
// drawing. Method 3 draws dashed. With a land check the walk stops at the first point on
// land of the picture map; the result then is true.
bool DrawGeoLine(const MapFrame& frame, int method, double& distance, double& course, int colourBgr, Canvas& canvas,
                 int segment, double latitude1, double longitude1, double latitude2, double longitude2,
                 const LandCheck* land = nullptr);

// Circle of a distance (nautical miles) around a position, drawn not-xor so that a second
// call with the same arguments erases it.
void DrawRangeCircle(const MapFrame& frame, Canvas& canvas, Rgb colour, double longitude, double latitude,
                     double distance);

}  // namespace nv
