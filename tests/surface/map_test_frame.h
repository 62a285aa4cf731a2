#pragma once
// A map frame for tests: bounds set as given (no projection choice), then computed.
#include "surface/dmaps.h"

namespace nv::test {

inline MapFrame MakeFrame(int proj, double w, double e, double n, double s, int width = 600, int height = 400,
                          int hemi = 1, double centre = 0) {
    MapFrame f;
    f.SetMapSize(width, height);
    f.SetBoundsOnly(w, e, n, s);
    f.setReferenceEast(e);
    f.setHemisphere(hemi);
    f.setCentreMeridian(centre);
    f.SetProjection(proj);
    return f;
}

}  // namespace nv::test
