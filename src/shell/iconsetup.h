#pragma once
// The icon sets of the settings, loaded when the main window first shows and
// at the start of a map batch.
#include <functional>
#include <string>

namespace nv {

// Loads "ICB_file=" into the icon table, with the scale of "Icon_size=", and
// builds the picture indexes of "IBM_file=". When no set could be loaded, an
// interactive run lets the user choose an ".icb" or ".ica" file (an ".ica" is
// converted first) until one loads or the choice is cancelled; a batch run
// logs a line and draws captions. True when a set is loaded. choose asks for
// the file (empty = cancelled); unset, a plain file question asks.
bool LoadIconSets(bool interactive, const std::function<std::string()>& choose = {});

}  // namespace nv
