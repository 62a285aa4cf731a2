#pragma once
// Reports of the sample home's catalogue stations for the 12 UTC term of
// 12 March 1993, written with the program's own record writer in place of the
// sample's file. The catalogue must be loaded.
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/dcbcontents.h"
#include "archive/fdcbutil.h"
#include "archive/obs.h"
#include "archive/stations.h"
#include "foundation/dtime.h"

namespace nv::test {

// As the decoder makes METAR reports: minutes after the term, station kind 4
// on the hour, 6 (SPECI) off it.
inline TObs DemoReport(const std::string& id, int minutes) {
    const TStationRecord st = FindStationByIdOrName(StationCatalogue(), id);
    EXPECT_TRUE(st.used) << id;
    TObs o;
    TObsClear(o);
    o.decodeTime = 0.0;
    o.dateTime = EncodeDate(1993, 3, 12) + 0.5 + minutes / 1440.0;
    o.station = st;
    o.kindDigit = minutes % 60 == 0 ? 4 : 6;
    o.unitLetter = 'K';
    o.cloud.metarKind = true;
    o.cloud.visibility = 16.0;
    o.windDirection = 27;
    o.windSpeed = 12;
    o.pressures[1] = 1012.5;
    return o;
}

inline TCloudLayer Layer(int eighths, int hundredsOfFeet) {
    TCloudLayer l;
    l.amount = static_cast<std::uint8_t>(eighths);
    l.height = static_cast<std::int16_t>(hundredsOfFeet);
    return l;
}

// The reports as the term file, stored cleaned so that reading it rewrites nothing.
inline bool WriteTerm(const QString& path, const std::vector<TObs>& reports) {
    QFile::remove(path);
    TOBSbuffer w;
    if (!DcbOpenWrite(w, path.toStdString(), false)) return false;
    for (const TObs& o : reports)
        if (!DcbEncodeObs(w, o)) return false;
    w.duplicatesRemoved = true;
    DcbWriteFlagsAndClose(w);
    return true;
}

}  // namespace nv::test
