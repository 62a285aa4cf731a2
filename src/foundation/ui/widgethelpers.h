#pragma once
// Small helpers every window file needs: texts cross the window edge as
// cp1252 bytes, captions come from the language table, and tests find
// widgets by their object names.
#include <QString>
#include <string>

#include "foundation/dlingua.h"
#include "platform/cp1252.h"

namespace nv::ui {

inline QString Q(const std::string& s) { return platform::FromCp1252(s); }
inline std::string S(const QString& s) { return platform::ToCp1252(s); }
// Text number n of the program's language, ready for a widget.
inline QString LangText(int n) { return platform::FromCp1252(GetLangText(n)); }

template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace nv::ui
