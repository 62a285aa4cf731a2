#pragma once
// Case-changed copies of a text, for the comparisons that ignore case.
#include <string>

#include "foundation/dstring.h"

namespace nv::shelltext {

inline std::string Lower(std::string s) {
    return LowerCaseDE(s);
}
inline std::string Upper(std::string s) {
    return UpperCaseDE(s);
}

}  // namespace nv::shelltext
