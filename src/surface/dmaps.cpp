/*
 * Holds the one map frame of the run and converts between degrees and pixels for four projections.
 * Bounds, projection, pixel size and hemisphere are stored as given. SetProjection derives the
 * cached spans, the scale R_, the pole radii and the factor k_ from them. LatLon2XY and XY2LatLon
 * read only those cached values, so a change of bounds, size or hemisphere needs a following
 * SetProjection before converting. ResizeKeepingScale and RestoreMapBounds make that call
 * themselves. Zoom by rectangle stores the start and corner pixels, plus a copy of the bounds and
 * projection that RestoreMapBounds brings back.
 */
#include "surface/dmaps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/numeric.h"

namespace nv {

namespace {

// Indexed by the Projection values 0 to 3; ProjectionName checks the range first.
constexpr const char* kProjectionNames[] = {"Platt", "Mercator", "Stereo", "Polar"};

// A rounded pixel coordinate plus the offset, clamped to +-16384 with its sign.
// Non-finite values never reach an integer conversion.
int ToPixel(double v, int offset) {
    if (!std::isfinite(v)) return kUnshown;
    // Clamping before nearbyint keeps the 64-bit cast in range: 3e12 becomes 1e9 and then the
    // pixel limit.
    v = std::clamp(v, -1.0e9, 1.0e9);
    // The offset is added in 64 bits, so a large value plus the offset cannot overflow int before
    // the limit test.
    const std::int64_t r = static_cast<std::int64_t>(std::nearbyint(v)) + offset;
    if (r > kUnshown) return kUnshown;
    if (r < -kUnshown) return -kUnshown;
    return static_cast<int>(r);
}

}  // namespace

// Computes ln((1+s)/(1-s))/2 with s the sine of the latitude: 0 at the equator, growing without
// bound toward the poles; LatLon2XY never passes |latitude| of 90 or more, and Rescaled keeps
// bounds within 89.
double MercatorY(double latitude) {
    const double s = SinD(latitude);
    return 0.5 * std::log((1 + s) / (1 - s));
}

// Inverse of MercatorY, in degrees: m = 0 gives 0.
double MercatorLat(double m) { return (2 * std::atan(std::exp(m)) - kHalfPi) / kDegToRad; }

MapFrame::MapFrame() = default;

// Function-local static, built on first call; every caller shares this one frame.
MapFrame& CurrentMap() {
    static MapFrame frame;
    return frame;
}

// Refreshes only the Mercator cache; spans, R_, k_ and the radii stay stale until SetProjection.
void MapFrame::SetBoundsOnly(double west, double east, double north, double south) {
    west_ = west;
    east_ = east;
    north_ = north;
    south_ = south;
    StretchBounds();
}

void MapFrame::StretchBounds() {
    mercatorSouth_ = MercatorY(south_);
    mercatorNorth_ = MercatorY(north_);
}

void MapFrame::SetProjection(int p) {
    projection_ = p;
    // An east bound west of the west bound runs east over the date line: west 160,
    // east -150 is the section from 160 E to 150 W (east 210), not 310 degrees backwards.
    if (east_ < west_ && west_ != 999 && east_ != 999) {
        // refEast_ beyond 180 is what switches NormalizeLon on for this map.
        east_ += 360;
        refEast_ = east_;
    }
    lonSpan_ = east_ - west_;
    // A zero span would divide by zero in R_ and in every column formula, so the default bounds
    // are taken instead.
    if (lonSpan_ == 0) {
        west_ = defaults_.west;
        east_ = defaults_.east;
        north_ = defaults_.north;
        south_ = defaults_.south;
        refEast_ = east_;
        lonSpan_ = east_ - west_;
        StretchBounds();
    }
    // Negative for a usual map (north 80, south -80 gives -160), so the Platt row formula grows
    // downward from the north bound.
    latSpan_ = south_ - north_;
    // The radius giving the span its pixel scale: a span of 360 gives about 159.15.
    R_ = 360000.0 / (6.28318 * lonSpan_);
    x0_ = width_ / 2;
    // A south map puts its origin row at the bottom; the two radii are R_·tan((s·90 −
    // latitude)/2), so north 90 and south 0 on a north map give 0 and R_.
    if (hemisphere_ == -1) {
        y0_ = height_;
        rhoTop_ = R_ * TanD((-90 - south_) / 2);
        rhoBottom_ = R_ * TanD((-90 - north_) / 2);
    } else {
        // Any value other than -1 becomes 1, so later code sees only ±1.
        hemisphere_ = 1;
        y0_ = 0;
        rhoTop_ = R_ * TanD((90 - north_) / 2);
        rhoBottom_ = R_ * TanD((90 - south_) / 2);
    }
    if (p == kStereo) {
        // The band between the bound radii is stretched to 1.2 map heights; Rescaled (2.4) and
        // StereoFarBound (1.2) rely on the same factor.
        k_ = std::fabs(height_ / (rhoBottom_ - rhoTop_)) * 1.2;
    } else if (p == kPolar) {
        // The polar map puts the pole at the centre row, and the far bound's circle just fits the
        // height.
        rhoTop_ = 0;
        k_ = std::fabs(height_ / (2 * rhoBottom_));
        y0_ = height_ / 2;
    }
}

namespace {

// Distance of a latitude from the pole of a polar map, in the units of the projection.
double PoleDistance(double latitude, int s) { return s * TanD((s * 90 - latitude) / 2); }
// Inverse of PoleDistance: LatitudeAt(PoleDistance(l, s), s) returns l for either hemisphere.
double LatitudeAt(double distance, int s) { return s * (90 - 2 * std::atan(distance) / kDegToRad); }

// Widens or narrows bounds by fx and fy around their middle, in the projection's own vertical
// coordinate, so the pixel scale stays the same at the new size.
MapBounds Rescaled(MapBounds b, int projection, int s, double fx, double fy) {
    const double middle = (b.west + b.east) / 2;
    // The span is capped at one turn: west -180, east 180 with fx 1.5 gives 540, kept at 360.
    const double span = std::min(360.0, (b.east - b.west) * fx);
    b.west = middle - span / 2;
    b.east = middle + span / 2;
    switch (projection) {
        case kMercator: {
            // Scaled in stretched Mercator units, then clamped to ±89 so MercatorY stays finite.
            const double mn = MercatorY(b.north), ms = MercatorY(b.south);
            const double mm = (mn + ms) / 2, half = (mn - ms) / 2 * fy;
            b.north = std::min(89.0, MercatorLat(mm + half));
            b.south = std::max(-89.0, MercatorLat(mm - half));
            break;
        }
        case kStereo: {
            // the middle row stays; the scale is the height over the distances of the bounds
            double& nearPole = s == 1 ? b.north : b.south;
            double& farBound = s == 1 ? b.south : b.north;
            const double un = PoleDistance(nearPole, s), uf = PoleDistance(farBound, s);
            // Because the band spans 1.2 heights, the map's middle row sits at 1/2.4 of the band
            // from the near bound.
            const double middleRow = un + (uf - un) / 2.4;
            // The near bound moves away from that fixed middle row by fy, and the far bound
            // follows at the scaled band width.
            const double newNear = middleRow - (middleRow - un) * fy;
            nearPole = LatitudeAt(newNear, s);
            farBound = LatitudeAt(newNear + (uf - un) * fy, s);
            break;
        }
        case kPolar: {
            double& farBound = s == 1 ? b.south : b.north;
            // The pole stays at the centre; only the far bound's distance scales by fy.
            farBound = LatitudeAt(PoleDistance(farBound, s) * fy, s);
            break;
        }
        default: {
            // Platt is linear in latitude; the result is clamped to ±90.
            const double mm = (b.north + b.south) / 2, half = (b.north - b.south) / 2 * fy;
            b.north = std::min(90.0, mm + half);
            b.south = std::max(-90.0, mm - half);
            break;
        }
    }
    return b;
}

}  // namespace

void MapFrame::ResizeKeepingScale(int width, int height) {
    // 999 marks a bound not set yet; any unset value, zero size or reversed bounds skips the
    // rescale.
    const bool known = width_ > 0 && height_ > 0 && width > 0 && height > 0 && west_ != 999 && east_ != 999 &&
                       north_ != 999 && south_ != 999 && east_ > west_;
    if (known && (width != width_ || height != height_)) {
        const double fx = static_cast<double>(width) / width_, fy = static_cast<double>(height) / height_;
        const int s = hemisphere_ == -1 ? -1 : 1;
        const MapBounds b = Rescaled({west_, east_, north_, south_}, projection_, s, fx, fy);
        SetBoundsOnly(b.west, b.east, b.north, b.south);
        // Keeps the date-line reference in step when the rescaled bounds still reach past 180.
        if (refEast_ > 180 || east_ > 180) refEast_ = east_;
        // The undo bounds are rescaled with their own projection, so RestoreMapBounds gives the
        // same scale at the new size.
        if (saved_.west != 999 && saved_.east > saved_.west) saved_ = Rescaled(saved_, savedProjection_, s, fx, fy);
    }
    // The size is always taken, and the derived values are recomputed even when the bounds were
    // left alone.
    SetMapSize(width, height);
    SetProjection(projection_);
}

namespace {
const char* const kBoundKeys[4] = {"north", "south", "east", "west"};
}

void MapFrame::SetUnreadableBound(const std::string& key, const std::string& text) {
    // An unknown key matches nothing and is ignored.
    for (int i = 0; i < 4; ++i)
        if (key == kBoundKeys[i]) unreadable_[i] = text;
}

std::string MapFrame::UnreadableBound(const std::string& key) const {
    for (int i = 0; i < 4; ++i)
        if (key == kBoundKeys[i]) return unreadable_[i];
    return {};
}

void MapFrame::SetMapBounds(double west, double east, double north, double south) {
    for (std::string& u : unreadable_) u.clear();
    SetBoundsOnly(west, east, north, south);
    // The raw east bound is kept as the reference, before SetProjection may add 360.
    refEast_ = east;
    // Tests run in order: a bound exactly at a pole gives polar, one beyond a pole gives
    // stereographic, ±89 over more than 350 degrees gives Platt; otherwise the projection and the
    // derived values are left as they were.
    if (north == 90 || south == -90)
        SetProjection(kPolar);
    else if (north > 90 || south < -90)
        SetProjection(kStereo);
    else if (east - west > 350 && north == 89 && south == -89)
        SetProjection(kPlatt);
}

void MapFrame::NormalizeLon(double& longitude) const {
    if (refEast_ <= 180 || !std::isfinite(longitude)) return;
    // A map over the date line takes every longitude within half a turn of its
    // middle, so that one reaching beyond 0 degrees or beyond 360 is found too.
    const double middle = (west_ + east_) / 2;
    // A middle outside (-360, 540), or a NaN middle, falls back to a single wrap step.
    if (!(middle > -360 && middle < 540)) {
        if (longitude < 0)
            longitude += 360;
        else if (longitude > 180)
            longitude -= 360;
        return;
    }
    // Wraps into [middle − 180, middle + 180): west 160, east 210 gives middle 185, so -170
    // becomes 190 and 10 stays 10.
    longitude -= 360 * std::floor((longitude - (middle - 180)) / 360);
}

double MapFrame::StereoFarBound(double nearBound, double latitude, double fraction) const {
    const double s = hemisphere_ == -1 ? -1 : 1;
    // The near bound's distance from the pole; the map height spans 1.2 times the band to the far
    // bound, so the latitude's distance is scaled by 1.2/fraction to reach the far bound.
    const double tNear = TanD((s * 90 - nearBound) / 2);
    const double tFar = tNear + 1.2 / fraction * (TanD((s * 90 - latitude) / 2) - tNear);
    return s * 90 - 2 * std::atan(tFar) / kDegToRad;
}

void MapFrame::LatLon2XY(int& x, int& y, double longitude, double latitude) const {
    // Outputs start as kUnshown, so every early return leaves an unshown point.
    x = y = kUnshown;
    if (!std::isfinite(longitude) || !std::isfinite(latitude)) return;
    NormalizeLon(longitude);
    double fx = 0, fy = 0;
    switch (projection_) {
        case kMercator: {
            // the pole lies at infinity; with pi = 3.14159 the formula would give a finite, wrong row
            if (std::fabs(latitude) >= 90) return;
            const double ms = mercatorSouth_, mn = mercatorNorth_;
            // Row 0 is the north bound and row height_ the south bound, linear in stretched units.
            fy = (1 - (MercatorY(latitude) - ms) / (mn - ms)) * height_;
            fx = (longitude - west_) * width_ / (east_ - west_);
            break;
        }
        case kStereo:
        case kPolar: {
            const int s = hemisphere_;
            const double rho = R_ * TanD((s * 90 - latitude) / 2);
            // A radius beyond R_ lies past the equator from the pole and is not drawn.
            if (!std::isfinite(rho) || rho > R_) return;
            const double d = longitude - centre_;
            const double rx = std::nearbyint(std::clamp(SinD(d) * k_ * rho, -1.0e9, 1.0e9));
            // s mirrors the column on a south map.
            fx = rx * s + x0_;
            // rhoTop_ is subtracted so the near bound falls on row y0_.
            fy = std::nearbyint(std::clamp((CosD(d) * rho - rhoTop_) * k_, -1.0e9, 1.0e9)) + y0_;
            break;
        }
        default:
            fx = (longitude - west_) * width_ / lonSpan_;
            fy = (latitude - north_) * height_ / latSpan_;
            break;
    }
    if (!std::isfinite(fx) || !std::isfinite(fy)) return;
    // The map offset is added here, not in the projection formulas.
    x = ToPixel(fx, offsetX_);
    y = ToPixel(fy, offsetY_);
}

void MapFrame::XY2LatLon(double& longitude, double& latitude, int x, int y) const {
    switch (projection_) {
        case kMercator: {
            const double ms = mercatorSouth_, mn = mercatorNorth_;
            // Inverse of the LatLon2XY row formula for Mercator.
            const double m = ms + (1 - static_cast<double>(y) / height_) * (mn - ms);
            latitude = MercatorLat(m);
            longitude = (east_ - west_) * x / width_ + west_;
            break;
        }
        case kStereo:
        case kPolar: {
            const int s = hemisphere_;
            const double dx = static_cast<double>(s) * (x - x0_);
            const double dy = static_cast<double>(y - y0_);
            double angle;
            if (dx == 0)
                angle = dy >= 0 ? 0.0 : 180.0;
            else
                angle = ArcTan2(dx, dy + k_ * rhoTop_) / kDegToRad;
            longitude = angle + centre_;
            if (s == -1) longitude -= 180;
            // Brought into [-180, 180) before NormalizeLon may move it past 180 for a date-line
            // map.
            if (longitude >= 180)
                longitude -= 360;
            else if (longitude < -180)
                longitude += 360;
            double rho;
            // Close to the centre meridian the sine is tiny, so the radius comes from the row
            // instead of dividing by it.
            if (std::fabs(SinD(angle)) <= 0.01)
                rho = (dy / k_ + rhoTop_) / CosD(angle);
            else
                rho = dx / (SinD(angle) * k_);
            // Inverts rho = R_·tan((s·90 − latitude)/2).
            latitude = s * (90 - 2 * std::atan(rho / R_) / kDegToRad);
            break;
        }
        default:
            longitude = (east_ - west_) * x / width_ + west_;
            latitude = y * latSpan_ / height_ + north_;
            break;
    }
    NormalizeLon(longitude);
}

bool MapFrame::PointInMap(int x, int y, int margin) const {
    // Strict comparisons: points on the margin line count as outside.
    return offsetX_ + margin < x && x < offsetX_ + width_ - margin && offsetY_ + margin < y &&
           y < offsetY_ + height_ - margin;
}

bool MapFrame::LatLonInMap(double longitude, double latitude) const {
    NormalizeLon(longitude);
    // Strict comparisons: a point on a bound counts as outside.
    return west_ < longitude && longitude < east_ && south_ < latitude && latitude < north_;
}

int MapFrame::RotationOffset(double latitude, double longitude) const {
    if (projection_ != kStereo && projection_ != kPolar) return 0;
    const double s = latitude < 0 ? -1.0 : 1.0;
    // Only stereographic and polar maps turn meridians: a northern longitude of 30 with centre 0
    // gives -30; a southern latitude flips the sign.
    return -RoundHalfEven(s * (longitude - centre_), 0);
}

const char* MapFrame::ProjectionName() const {
    if (projection_ < 0 || projection_ > 3) return "";
    return kProjectionNames[projection_];
}

std::string MapFrame::LatLonTimeText(int x, int y, const QDateTime& utc, const std::string& lmtLabel) const {
    double lon = 0, lat = 0;
    XY2LatLon(lon, lat, x, y);
    // shown the usual way even on a map over the date line (190 is 170 W)
    if (lon >= 180) lon -= 360;
    if (lon < -180) lon += 360;
    const std::string text = PositionToStr(lat, lon);
    // 15 degrees of longitude per hour: longitude 30 gives 7,200,000 ms ahead of UTC.
    const std::int64_t ms = RoundHalfEven64(lon / 15.0 * 3600000.0, 0);
    // toUTC first, so the time zone attached to utc does not change the result.
    const QDateTime local = utc.toUTC().addMSecs(ms);
    return text + "  " + lmtLabel + " " + local.toString("hh:mm").toStdString();
}

void MapFrame::DrawMapBorder(Canvas& canvas, int x1, int y1, int x2, int y2) const {
    // The brush is cleared so the ellipse is not filled; styles 2 and 3 draw a round border, the
    // others a rectangle.
    canvas.SetBrush(canvas.Brush().color, BrushStyle::Clear);
    if (borderStyle_ == 2 || borderStyle_ == 3) {
        canvas.Ellipse(x1, y1, x2, y2);
        return;
    }
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y1);
    canvas.LineTo(x2, y2);
    canvas.LineTo(x1, y2);
    canvas.LineTo(x1, y1);
}

void MapFrame::StartMapSelection(int x, int y, bool keep) {
    selStart_ = selCorner_ = {x, y};
    selShown_ = false;
    // With keep set, the bounds saved by an earlier start stay, so undo goes back past several
    // zooms.
    if (!keep) {
        saved_ = MapBounds{west_, east_, north_, south_};
        savedProjection_ = projection_;
    }
}

void MapFrame::DrawSelectionRect(Canvas* overlay, int x, int y) {
    selCorner_ = {x, y};
    // The corner is stored even when no overlay is given.
    selShown_ = true;
    if (overlay == nullptr) return;
    overlay->SetPen(PenSpec{Rgb::FromBgr(0xFF0000), 1, PenStyle::Solid, RasterOp::Copy});
    DrawMapBorder(*overlay, selStart_.x, selStart_.y, selCorner_.x, selCorner_.y);
}

void MapFrame::DrawMapSelection(double& west, double& east, double& north, double& south) const {
    int x1 = selStart_.x, y1 = selStart_.y, x2 = selCorner_.x, y2 = selCorner_.y;
    double lon = 0, lat = 0;
    switch (projection_) {
        case kStereo: {
            // North and south come from the middle column of the top and bottom rows; west and
            // east come from the two corners.
            const int xm = (x1 + x2) / 2;
            XY2LatLon(lon, north, xm, y1);
            XY2LatLon(lon, south, xm, y2);
            XY2LatLon(west, lat, x1, y1);
            XY2LatLon(east, lat, x2, y2);
            break;
        }
        case kPolar: {
            XY2LatLon(lon, lat, (x1 + x2) / 2, y1);
            // Only the top row's latitude is used; the result always covers every longitude down
            // to the pole of the hemisphere.
            if (hemisphere_ == -1) {
                south = -90;
                north = lat;
            } else {
                south = lat;
                north = 90;
            }
            west = -180;
            east = 180;
            break;
        }
        default:
            // A rectangle not dragged right and down becomes 50 by 50 pixels from the start.
            if (!(x2 > x1 && y2 > y1)) {
                x2 = x1 + 50;
                y2 = y1 + 50;
            }
            XY2LatLon(west, north, x1, y1);
            XY2LatLon(east, south, x2, y2);
            NormalizeLon(west);
            NormalizeLon(east);
            break;
    }
}

void MapFrame::RestoreMapBounds() {
    SetBoundsOnly(saved_.west, saved_.east, saved_.north, saved_.south);
    // SetProjection recomputes the derived values for the restored bounds.
    SetProjection(savedProjection_);
}

}  // namespace nv
