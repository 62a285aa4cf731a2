#include "upperair/settingsfile.h"

#include <optional>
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

SettingsRead LoadSettings() {
    const SettingsRead read = ReadSettingsFile(kMapSection);
    // The diagram window and the diagram batch start on the configured kind and limits.
    ResetDiagramState();
    return read;
}

namespace {
// The settings as the last save wrote them, or as the window first showed them.
std::optional<std::string>& SavedSettingsText() {
    static std::optional<std::string> text;
    return text;
}
}  // namespace

bool SaveSettings() {
    const bool ok = WriteSettingsFile(kMapSection);
    if (ok) MarkSettingsSaved();
    return ok;
}

void MarkSettingsSaved() { SavedSettingsText() = SettingsText(kMapSection); }

bool SettingsUnsaved() { return SavedSettingsText() && *SavedSettingsText() != SettingsText(kMapSection); }

}  // namespace nv
