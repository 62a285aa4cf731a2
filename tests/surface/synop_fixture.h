#pragma once
// A small term for plotter tests: a catalogue, a map and a term file written
// with the program's own record writer, and the term as the tests pass it. Global
// state is restored on exit.
#include <string>
#include <vector>

#include "archive/dcbcontents.h"
#include "archive/fdcbutil.h"
#include "archive/stations.h"
#include "foundation/dcolor.h"
#include "foundation/dtime.h"
#include "foundation/meteor.h"
#include "foundation/shellsettings.h"
#include "foundation/termfiles.h"
#include "surface/dmaps.h"
#include "surface/synopmap.h"
#include "map_test_frame.h"
#include "support/test_support.h"

namespace nv::test {

// 1 January 2026 12:00 UTC.
inline double FixtureTerm() { return EncodeDate(2026, 1, 1) + 0.5; }

inline TObs FixtureObs(int wmo, double lat, double lon, const std::string& name = "X") {
    TObs o;
    TObsClear(o);
    o.dateTime = FixtureTerm();
    o.station.number = wmo * 10;
    o.station.name = name;
    o.station.latitude = lat;
    o.station.longitude = lon;
    o.station.elevation = 100;
    o.kindDigit = 1;
    return o;
}

inline TStationRecord CatalogueStation(int wmo, double lat, double lon, const std::string& name,
                                       const std::string& flags = "-----L-") {
    TStationRecord r;
    r.used = 1;
    r.number = wmo * 10;
    r.latitude = lat;
    r.longitude = lon;
    r.name = name;
    r.flags = flags;
    r.elevation = 100;
    return r;
}

class SynopFixture {
public:
  SynopFixture()
      : savedSettings_(Settings()),
        savedSwitches_(WindowSwitches()),
        savedUnits_(UnitSettings()),
        savedMap_(CurrentMap()),
        savedCatalogue_(StationCatalogue().records) {
      Settings().timestep = 1.0 / 24.0;
      Settings().datamode = DataMode::None;
      term_.term = FixtureTerm();
      term_.allTimes = false;
      CurrentMap() = MakeFrame(kPlatt, 0, 20, 60, 40, 600, 400);
      StationCatalogue().records.clear();
      StationCatalogue().locators.clear();
      InitBaseColors();
      Rgb old;
      SetColorScheme(old, Rgb{255, 255, 255});
  }
    ~SynopFixture() {
        Settings() = savedSettings_;
        WindowSwitches() = savedSwitches_;
        UnitSettings() = savedUnits_;
        CurrentMap() = savedMap_;
        StationCatalogue().records = savedCatalogue_;
        StationCatalogue().locators.clear();
    }
    // Catalogue records must come in station-number order.
    void AddStation(const TStationRecord& r) { StationCatalogue().records.push_back(r); }

    // The term the tests draw: the fixture's term and the file written last.
    TermFiles& Term() { return term_; }

    // Writes the term file and makes it the term's.
    std::string WriteTerm(const std::vector<TObs>& obs, const std::string& name = "term.dcb") {
        const std::string path = dir_.path().toStdString() + "/" + name;
        TOBSbuffer w;
        if (!DcbOpenWrite(w, path, false)) return {};
        for (const TObs& o : obs) DcbEncodeObs(w, o);
        // Stored as cleaned, so that the loader reads the records in this order.
        w.duplicatesRemoved = true;
        DcbWriteFlagsAndClose(w);
        term_.synop = path;
        return path;
    }

private:
    nv::test::TempDir dir_;
    ShellSettings savedSettings_;
    MainWindowSwitches savedSwitches_;
    TUnitSettings savedUnits_;
    TermFiles term_;
    MapFrame savedMap_;
    std::vector<TStationRecord> savedCatalogue_;
};

}  // namespace nv::test
