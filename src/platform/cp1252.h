#pragma once
// Windows-1252 bytes <-> Unicode at the window edge. The core keeps texts as
// cp1252 byte strings so that fixed columns stay right.
#include <QString>
#include <string>
#include <string_view>

namespace nv::platform {

QString FromCp1252(std::string_view bytes);
// Characters that cp1252 cannot hold become "?".
std::string ToCp1252(const QString& text);

}  // namespace nv::platform
