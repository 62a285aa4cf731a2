#pragma once
// Synthetic hourly terms of 30000 reports with values of every group, spread
// uniformly over the world or around a dozen centres like the dense networks of
// real data: the map-drawing rows and the window's term step draw the same terms.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "archive/dcbcontents.h"
#include "archive/fdcbutil.h"
#include "archive/stations.h"

namespace bench {

constexpr int kTermReports = 30000;

class SyntheticTerms {
public:
    explicit SyntheticTerms(bool clustered) : clustered_(clustered), rng_(clustered ? 7 : 3) {
        for (int i = 0; i < 12; ++i) centres_.emplace_back(lat_(rng_) * 0.8, lon_(rng_));
    }

    // Writes the term `when` as a DCB file marked as cleaned (the term has no duplicates:
    // the one-time cleaning of a file's first load would otherwise fall into a timed
    // drawing). The positions go on from the term written before. With stations given,
    // the catalogue records of the reports are added to it.
    void Write(const std::string& path, double when, std::vector<nv::TStationRecord>* stations = nullptr) {
        nv::TOBSbuffer w;
        if (!nv::DcbOpenWrite(w, path, false)) std::abort();
        for (int i = 0; i < kTermReports; ++i) {
            double la = lat_(rng_), lo = lon_(rng_);
            if (clustered_) {
                const auto& c = centres_[static_cast<std::size_t>(i % 12)];
                la = std::clamp(c.first + spread_(rng_), -80.0, 80.0);
                lo = std::clamp(c.second + spread_(rng_) * 1.5, -179.0, 179.0);
            }
            nv::TObs o;
            nv::TObsClear(o);
            o.dateTime = when;
            o.station.number = (10000 + i) * 10;
            o.station.latitude = la;
            o.station.longitude = lo;
            o.station.elevation = 100;
            o.kindDigit = static_cast<std::uint8_t>(i % 7 == 0 ? 3 : 1);
            o.automatic = i % 3 == 0;
            o.windDirection = static_cast<std::int16_t>(1 + i % 36);
            o.windSpeed = static_cast<std::int16_t>(i % 250);
            o.temperatures[0] = static_cast<std::int16_t>(i % 400 - 150);
            o.pressures = {990.0, 980.0 + (i % 500) / 10.0, 9999.0};
            o.cloud.weatherWord = static_cast<std::int16_t>(i % 100);
            o.cloud.words[0] = static_cast<std::int16_t>((i * 7) % 100);
            o.cloud.totalCover = static_cast<std::int16_t>(i % 9);
            o.cloud.code = static_cast<std::int16_t>(100 + i % 9);
            o.cloud.cloudTypes = {static_cast<std::int16_t>(i % 10), static_cast<std::int16_t>(i % 9),
                                  static_cast<std::int16_t>(i % 8)};
            // visibility and a cloud layer (aviation), precipitation, ground state and
            // forecast percentages (of the model forecasts among the reports); every tenth
            // report a ship with waves and swell
            o.cloud.visibility = 0.2 + (i % 150) / 10.0;
            o.cloud.layers[0] = nv::TCloudLayer{static_cast<std::uint8_t>(1 + i % 8), static_cast<std::uint8_t>(i % 10),
                                                static_cast<std::int16_t>(1 + i % 120)};
            o.group12Words.fill(static_cast<std::int16_t>(i % 300));
            o.group12Bytes[0] = 6;
            o.group13Bytes[1] = static_cast<std::int8_t>(i % 10);
            o.specialBytes.fill(static_cast<std::uint8_t>(i % 101));
            if (i % 10 == 7) {
                o.kindDigit = 9;
                o.recordMarker = 'M';
                o.leadTime = 12;
            }
            if (i % 10 == 5) {
                o.kindDigit = 2;
                o.ship = true;
                o.station.name = "S" + std::to_string(i);
                o.marineValues = {static_cast<std::int16_t>(1 + i % 60), static_cast<std::int16_t>(3 + i % 12),
                                  static_cast<std::int16_t>(1 + i % 36), static_cast<std::int16_t>(1 + i % 45),
                                  static_cast<std::int16_t>(5 + i % 10), 9999, 9999, 9999, 9999, 9999};
            }
            nv::DcbEncodeObs(w, o);
            if (stations) {
                nv::TStationRecord s;
                s.used = 1;
                s.number = o.station.number;
                s.latitude = la;
                s.longitude = lo;
                s.name = "STATION " + std::to_string(i);
                stations->push_back(s);
            }
        }
        w.duplicatesRemoved = true;
        nv::DcbWriteFlagsAndClose(w);
    }

private:
    bool clustered_;
    std::mt19937 rng_;
    std::uniform_real_distribution<double> lat_{-75, 78}, lon_{-179, 179};
    std::normal_distribution<double> spread_{0, 4};
    std::vector<std::pair<double, double>> centres_;
};

}  // namespace bench
