#pragma once
// Map-definition files ("map.cfg"): one map per line, its name the first word.
#include <string>

namespace nv {

// The new definitions (an update package's, the language's copy), then the
// lines of the installed file whose map the new ones do not define: a map the
// user added stays. Names are compared without regard to case. kept, when
// given, counts the lines taken over. A map that programMaps defines (the
// copies of the other languages) is the program's, not the user's: its line
// is not taken over either.
std::string JoinMapDefinitions(const std::string& installed, const std::string& package, int* kept = nullptr,
                               const std::string& programMaps = {});

}  // namespace nv
