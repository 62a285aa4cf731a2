#pragma once
// F1 is the Help button of the window that has the focus: the main window, a
// dialog, an output window. A window without a Help button shown ignores it.

namespace nv {

// Installs the key for the whole application (once; later calls do nothing).
void InstallHelpKey();

}  // namespace nv
