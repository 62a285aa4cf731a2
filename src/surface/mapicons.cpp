/*
 * Turns a latitude and longitude into a pixel of the current map through CurrentMap and draws a
 * numbered icon from the table there; the two public functions differ only in the icon number, 0
 * or 409.
 */
#include "surface/mapicons.h"

#include "surface/dmaps.h"

namespace nv {

namespace {

void IconAt(const TIconTable& t, Canvas& canvas, int n, double latitude, double longitude) {
    int x = 0, y = 0;
    CurrentMap().LatLon2XY(x, y, longitude, latitude);
    DrawIcon(t, canvas, n, 0, -1, "", y, x);
}

}  // namespace

void DrawIconScaledA(const TIconTable& t, Canvas& canvas, double latitude, double longitude) {
    IconAt(t, canvas, 0, latitude, longitude);
}

void DrawIconScaledB(const TIconTable& t, Canvas& canvas, double latitude, double longitude) {
    IconAt(t, canvas, 409, latitude, longitude);
}

}  // namespace nv
