#pragma once
// Spherical navigation on the program's sphere (60 nautical miles per degree of
// a great circle): distance and course, destination points, and lines and
// circles of such points drawn on the map.
#include "platform/canvas.h"

namespace nv {

class MapFrame;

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
// drawing. Method 3 draws dashed. (No land check: picture maps are not drawn here.)
void DrawGeoLine(const MapFrame& frame, int method, double& distance, double& course, int colourBgr, Canvas& canvas,
                 int segment, double latitude1, double longitude1, double latitude2, double longitude2);

}  // namespace nv
