#pragma once
// The program's settings file with every section: the settings library reads and
// writes its own, the map library's [MAP] section and map list come in here, and
// the diagram takes up the values read. Here, because the diagram window saves too.

#include "settings/metini.h"

namespace nv {

// Reads the file of Program().ini (the first start's dialog when it is missing or
// empty); what became of it (a file that cannot be read is not read).
SettingsRead LoadSettings();
// False when the file could not be written (the user has been told; the old file is kept).
bool SaveSettings();
// The settings as they are now count as saved (the main window's first show, a save).
void MarkSettingsSaved();
// The settings differ from those of the last save or of the first show.
bool SettingsUnsaved();

// The main window's switch "the map frame is sized to the window" (MapView::sizeKnown),
// lent once the map view exists: [MAP] then holds the bounds at the set size. Null: no view yet.
const bool*& MapViewSizeKnown();

}  // namespace nv
