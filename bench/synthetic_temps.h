#pragma once
// A TEMP file of synthetic soundings for the benchmarks, written once per run
// into a temporary directory that lives as long as the program.
#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "archive/fm35d0.h"

namespace bench {

struct SyntheticTemps {
    int soundings = 500;
    int levels = 120;
    double levelStep = 8.0;  // hPa
    int winds = 80;
    double windStep = 12.0;  // hPa
    bool scattered = false;  // positions spread over the globe rather than in rows
};

inline std::string WriteSyntheticTempFile(const SyntheticTemps& shape) {
    static std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    const std::string path = dir->path().toStdString() + "/2026010112.tlp";
    std::ofstream out(path, std::ios::binary);
    for (int s = 0; s < shape.soundings; ++s) {
        nv::TTempData t;
        t.ident = std::to_string(10000 + s);
        t.numericId = true;
        t.name = "STATION";
        t.headerTime = t.positionTime = 46023.5;
        t.lat = shape.scattered ? -70.0 + (s * 7 % 140) : -60.0 + (s % 120);
        t.lon = shape.scattered ? -179.0 + (s * 13 % 358) : -180.0 + (s % 360);
        t.elevation = s % 900;
        for (int i = 0; i < shape.levels; ++i) {
            const double p = 1000.0 - i * shape.levelStep;
            const double z = 44330.0 * (1 - std::pow(p / 1013.25, 0.19));
            t.temps.nodes.push_back({p, z, 20.0 - z * 0.0065, 15.0 - z * 0.007});
        }
        for (int i = 0; i < shape.winds; ++i)
            t.winds.nodes.push_back({1000.0 - i * shape.windStep, nv::kTempLevelMissing, 200.0 + i, 10.0 + i});
        nv::TempFileWrite(out, t);
    }
    return path;
}

}  // namespace bench
