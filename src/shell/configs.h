#pragma once
// The four stored configurations A to D and the favourites: which settings
// file is in use and what the save commands write. The window's own steps
// (first show, term, scroll positions) stay in the window; the step it asks
// for before saving comes in as a callback.
#include <functional>

#include "foundation/dfiles.h"

namespace nv {

// "A" + item index of the configuration panel; blank outside 0..3.
char ConfigLetter(int itemIndex);
// Home directory + program name + "_" + letter + ".ini", in lower case.
DateiName ConfigurationFile(char letter);
// True when a file home directory + program name + "_*.ini" exists (any case).
bool AnyConfigurationFile();

// Whether the settings in use are the start-up ones: those of the main file or of
// a configuration A-D (not of a favourite, a file of "-C" or one opened by hand).
bool StartupSettingsInUse();

// Makes a configuration (from the panel) or the favourite (from the
// favourites window) the settings file, clears the chosen picture map and
// loads the settings. False when nothing was read (a file that cannot be read
// is said): the settings and the file they came from stay as they were.
bool SelectConfiguration(int itemIndex, bool fromPanel, const DateiName& favourite);

using InitialConditions = std::function<void()>;

// Saves into the main file, then into the configuration of the panel when any
// configuration file exists (it stays the settings file); without one the
// settings go into all four configurations. With the settings of another file
// in use (StartupSettingsInUse false) the user is asked first: Yes goes on, No
// saves into that file, Cancel saves nothing. False when a file failed or
// nothing was saved.
bool SaveINI(int itemIndex, const InitialConditions& setInitialConditions);
// With asked (the menu item) the user confirms first (language texts 158 and
// 159); then A, B, C and D are written and the settings file in use is
// written once more. False for a cancel or a failed file.
bool SaveasABCD(bool asked, const InitialConditions& setInitialConditions);
// The favourite (or another settings file) becomes the settings file (no
// configuration letter) and is saved.
bool SaveFavourite(const DateiName& favourite, const InitialConditions& setInitialConditions);

}  // namespace nv
