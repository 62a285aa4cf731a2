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

// A message or caption as the screen shows it. It is cp1252 text, but a file
// name with letters cp1252 cannot hold stays UTF-8 in it (TextOfFileName): a
// name (between blanks and path separators) that is valid UTF-8 and holds such
// a letter is shown as UTF-8, and so are the names next to it that are valid
// UTF-8 too ("Wärme Łódź"). Words of cp1252 text are no valid UTF-8 (a letter
// like "ä" is followed by a letter, not by a byte that continues a sequence).
QString ShownText(std::string_view text);

}  // namespace nv::platform
