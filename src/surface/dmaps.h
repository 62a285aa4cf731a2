#pragma once
// The one map frame: projection, bounds, size and offset of the current map,
// and the conversions between degrees and pixels that all map drawing uses.
#include <QDateTime>
#include <string>

#include "platform/canvas.h"

namespace nv {

inline constexpr int kUnshown = 16384;  // pixel coordinate of a point that cannot be shown

enum Projection : int { kPlatt = 0, kMercator = 1, kStereo = 2, kPolar = 3 };

struct MapBounds {
    double west = -180, east = 180, north = 80, south = -80;
    bool operator==(const MapBounds&) const = default;
};

// Mercator stretch of a latitude and its inverse (radians of the program's pi).
double MercatorY(double latitude);
double MercatorLat(double m);

class MapFrame {
public:
    MapFrame();

    // Selected projection and recomputation of the derived values.
    void SetProjection(int p);
    // The projection number alone, for a reader that sets the bounds after it; the
    // derived values wait for SetProjection.
    void SelectProjection(int p) { projection_ = p; }
    // Stores the bounds and picks the projection they imply (see .cpp).
    void SetMapBounds(double west, double east, double north, double south);
    void SetMapSize(int width, int height) { width_ = width; height_ = height; }
    // A new pixel size at the same scale: the bounds (and those kept for undo) grow or
    // shrink around the middle of the map; a stereographic section keeps its middle,
    // a polar map its pole. Sizes or bounds not set yet only take the size.
    void ResizeKeepingScale(int width, int height);
    void SetMapOffset(int x, int y) { offsetX_ = x; offsetY_ = y; }
    // Bounds taken when the longitude span degenerates (the polygon configuration's).
    void SetDefaultBounds(const MapBounds& b) { defaults_ = b; }
    const MapBounds& DefaultBounds() const { return defaults_; }

    void LatLon2XY(int& x, int& y, double longitude, double latitude) const;
    void XY2LatLon(double& longitude, double& latitude, int x, int y) const;
    bool PointInMap(int x, int y, int margin) const;
    bool LatLonInMap(double longitude, double latitude) const;
    // With a reference east beyond 180 (a map over the date line) a longitude is
    // taken within half a turn of the map's middle; otherwise it stays as it is.
    void NormalizeLon(double& longitude) const;
    // Stereographic section: the bound on the equator's side that puts a latitude of
    // the centre meridian at the fraction of the map height (0.5 the middle, 1 the
    // bottom edge) from the bound nearer the pole.
    double StereoFarBound(double nearBound, double latitude, double fraction) const;
    int RotationOffset(double latitude, double longitude) const;
    const char* ProjectionName() const;
    // Status text of a pixel: position in the configured style, the local-mean-time
    // label (a language text the caller passes) and the local mean time "hh:nn".
    std::string LatLonTimeText(int x, int y, const QDateTime& utc, const std::string& lmtLabel) const;
    void DrawMapBorder(Canvas& canvas, int x1, int y1, int x2, int y2) const;
    void ToggleMapFlag() { mapSwitch_ = mapSwitch_ == 0 ? 1 : 0; }

    // Zoom by rectangle. The rectangle is never painted into the map itself:
    // DrawSelectionRect paints it on an overlay canvas the window lays over the map.
    void StartMapSelection(int x, int y, bool keep);
    void DrawSelectionRect(Canvas* overlay, int x, int y);
    void DrawMapSelection(double& west, double& east, double& north, double& south) const;
    void RestoreMapBounds();
    Point SelectionStart() const { return selStart_; }
    Point SelectionCorner() const { return selCorner_; }
    void SetSelectionCorner(int x, int y) { selCorner_ = {x, y}; }

    int projection() const { return projection_; }
    double west() const { return west_; }
    double east() const { return east_; }
    double north() const { return north_; }
    double south() const { return south_; }
    double referenceEast() const { return refEast_; }
    void setReferenceEast(double e) { refEast_ = e; }
    double centreMeridian() const { return centre_; }
    void setCentreMeridian(double c) { centre_ = c; }
    int width() const { return width_; }
    int height() const { return height_; }
    int offsetX() const { return offsetX_; }
    int offsetY() const { return offsetY_; }
    int hemisphere() const { return hemisphere_; }
    void setHemisphere(int s) { hemisphere_ = s; }
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int s) { borderStyle_ = s; }
    int mapSwitch() const { return mapSwitch_; }
    bool polygonSetChanged() const { return polygonSetChanged_; }
    void setPolygonSetChanged(bool c) { polygonSetChanged_ = c; }
    // Raw bound setter (no projection choice), used when bounds come back from undo or a file.
    void SetBoundsOnly(double west, double east, double north, double south);
    // A bound the settings gave that is no number ("north=abc"; key "north", "south",
    // "east" or "west"): the bound keeps the value it had, and the text is kept to be
    // named; an empty text drops it. Bounds set anew (SetMapBounds) drop them all.
    void SetUnreadableBound(const std::string& key, const std::string& text);
    // The text of an unreadable bound; empty when the bound was read.
    std::string UnreadableBound(const std::string& key) const;

    double lonSpan() const { return lonSpan_; }
    double latSpan() const { return latSpan_; }
    double R() const { return R_; }
    double k() const { return k_; }
    double rhoTop() const { return rhoTop_; }
    int x0() const { return x0_; }
    int y0() const { return y0_; }

private:
    void StretchBounds();

    int projection_ = kPlatt;
    double west_ = 999, east_ = 999, north_ = 999, south_ = 999;
    // Mercator stretch of south_ and north_, kept with them: every projected point needs both.
    double mercatorSouth_ = MercatorY(999), mercatorNorth_ = MercatorY(999);
    double refEast_ = 999;
    double centre_ = 0;
    int width_ = 1024, height_ = 768;
    int offsetX_ = 0, offsetY_ = 0;
    int hemisphere_ = 1;
    int borderStyle_ = 1;
    int mapSwitch_ = 0;
    bool polygonSetChanged_ = false;
    MapBounds defaults_;
    std::string unreadable_[4];  // north, south, east, west as the settings wrote them

    double lonSpan_ = 0, latSpan_ = 0, R_ = 0, rhoTop_ = 0, rhoBottom_ = 0, k_ = 0;
    int x0_ = 0, y0_ = 0;

    Point selStart_, selCorner_;
    bool selShown_ = false;
    MapBounds saved_{999, 999, 999, 999};
    int savedProjection_ = kPlatt;
};

// The map frame of the run.
MapFrame& CurrentMap();

}  // namespace nv
