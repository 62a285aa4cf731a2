#pragma once
// The program's set-up: what the layers below reach above them (ShellServices)
// and the codec the GIF services wait for are set here, once, at start-up, and
// checked before anything else runs.
#include <string>
#include <vector>

namespace nv {

// Sets the shell's services and registers the GIF codec.
void InstallUpwardHooks();
// The entries of the start-up that are not set, by name; empty when the program
// may start. withWindows: also the window seams of the libraries below, which an
// interactive run sets after InstallUpwardHooks (Install<Library>Windows).
std::vector<std::string> UnsetUpwardHooks(bool withWindows = false);

}  // namespace nv
