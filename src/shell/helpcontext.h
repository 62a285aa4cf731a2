#pragma once
// Which documentation page belongs to the map on screen, and every page and
// anchor the program links to.
#include <string>
#include <vector>

#include "foundation/datamode.h"

namespace nv {

// Anchor of a map-parameter code; empty for a code without one.
std::string HelpAnchorOfCode(int code);
// The help page after a map change: climate mode (5) has its own page, other
// modes take the anchor of their code; a code without an anchor keeps the
// current page.
std::string GetHelpContext(DataMode dataMode, int code, const std::string& currentPage);

// Every documentation page and anchor the program opens, in one list.
const std::vector<std::string>& HelpAnchors();

}  // namespace nv
