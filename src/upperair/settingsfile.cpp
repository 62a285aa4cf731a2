#include "upperair/settingsfile.h"

#include <ostream>
#include <string>

#include "foundation/display.h"
#include "settings/metini.h"
#include "surface/dmaps.h"
#include "surface/mapdefs.h"
#include "surface/polygons.h"
#include "upperair/ttemps.h"

namespace nv {

namespace {

void WriteMapSection(std::ostream& f) {
    // The bounds as they are at the set map size: a larger window only shows more around them.
    MapFrame atSetSize = CurrentMap();
    if (MapViewSizeKnown() && *MapViewSizeKnown() && !MapSelected(MapList())) {
        int w = 0, h = 0;
        GetMapWindowSize(CurrentPolygons(), w, h);
        if (w >= 50 && h >= 50) atSetSize.ResizeKeepingScale(w, h);
    }
    WriteMapIniSection(MapSettings{CurrentPolygons(), atSetSize, MapList(), MapWindow(), TDisplayForm::ScreenSize()}, f);
}

const IniMapSection kMapSection{
    [](const std::string& key, const std::string& value) { ReadMapConfig(key, value); },
    [] {
        FinishMapConfig(CurrentMap());
        SetMapColourMode(CurrentPolygons(), 1);
        LoadMapList(MapList());
    },
    WriteMapSection,
};

}  // namespace

const bool*& MapViewSizeKnown() {
    static const bool* known = nullptr;
    return known;
}

void LoadSettings() {
    ReadSettingsFile(kMapSection);
    // The diagram window and the diagram batch start on the configured kind and limits.
    ResetDiagramState();
}

bool SaveSettings() {
    return WriteSettingsFile(kMapSection);
}

}  // namespace nv
