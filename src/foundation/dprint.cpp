/*
 * Keeps print settings records and turns them into INI key=value lines and back. Kind picks which
 * keys WritePrintSettings emits, and ReadPrintSetting applies one parsed key at a time. The
 * graphic and text records are function-local statics, created on first use with kinds 2 and 1.
 * The section wrappers write the header line and route reads and writes to those two records.
 */
#include "foundation/dprint.h"

#include <algorithm>
#include <cctype>

#include "foundation/numeric.h"

namespace nv {

void InitPrintSettings(TPrintSettings& s, int kind) {
    // Every field returns to its default before the kind is set, so no value from an earlier use
    // of the record survives.
    s = TPrintSettings{};
    s.Kind = kind;
}

void WritePrintSettings(std::ostream& f, const TPrintSettings& s) {
    const int k = s.Kind;
    if (k == 1 || k == 2) f << "dialog=" << (s.Dialog ? "on" : "off") << "\n";
    f << "orientation=" << (s.Orientation == 2 ? "landscape" : "portrait") << "\n";
    if (k == 0 || k == 1) {
        f << "Font_Name=" << s.FontName << "\n";
        f << "Font_Size=" << s.FontSize << "\n";
        f << "Font_Style=" << FontStyleToStr(s.FontStyle) << "\n";
    }
    if (k == 0 || k == 2) {
        f << "Pen_Width=" << s.PenWidth << "\n";
        // Mono -1 (unset) writes no color line at all.
        if (s.Mono == 0) f << "color=poly\n";
        if (s.Mono == 1) f << "color=mono\n";
    }
    if (k == 2) {
        if (s.VerticalCenter != -1) f << "vertial_center=" << s.VerticalCenter << "\n";
        if (s.HorizontalCenter != -1) f << "horizontal_center=" << s.HorizontalCenter << "\n";
        // The fraction is stored as a percentage, so 0.75 is written as 75, and ReadPrintSetting
        // divides by 100 again.
        f << "relative_size=" << RoundHalfEven(s.RelativeSize * 100.0, -100) << "\n";
    }
    if (k == 0) {
        f << "timezone=" << s.Timezone << "\n";
        f << "printdestination=" << s.PrintDestination << "\n";
    }
}

namespace {
int IntOrZero(const std::string& v) {
    int n = 0;
    return ParseInt(v, n) ? n : 0;
}
}  // namespace

void ReadPrintSetting(TPrintSettings& s, const std::string& key, const std::string& value) {
    const char first = value.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
    if (key == "dialog") {
        std::string v = value;
        std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
        s.Dialog = v == "on";
    } else if (key == "orientation") {
        // Only the first letter counts, in any case, so "Landscape" and "l" both give 2. Any other
        // letter leaves the value unchanged.
        if (first == 'L') s.Orientation = 2;
        if (first == 'P') s.Orientation = 1;
    } else if (key == "font_name") {
        s.FontName = value;
    } else if (key == "font_size") {
        // A value that is not a number becomes 0, and larger values are clamped to the range of
        // short.
        s.FontSize = static_cast<short>(std::clamp(IntOrZero(value), -32768, 32767));
    } else if (key == "font_style") {
        s.FontStyle = StrToFontStyle(value);
    } else if (key == "pen_width") {
        s.PenWidth = IntOrZero(value);
    } else if (key == "color") {
        std::string v = value;
        std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
        // Anything except "mono" or "1" means colour, so an unknown value does not leave the
        // setting unset.
        s.Mono = (v == "mono" || v == "1") ? 1 : 0;
    } else if (key == "vertial_center") {
        s.VerticalCenter = IntOrZero(value);
    } else if (key == "horizontal_center") {
        s.HorizontalCenter = IntOrZero(value);
    } else if (key == "relative_size") {
        double d = 0;
        // An unreadable percentage gives 0, not the unset -1.
        s.RelativeSize = ParseDouble(value, d) ? d / 100.0 : 0.0;
    } else if (key == "timezone") {
        s.Timezone = IntOrZero(value);
    } else if (key == "printdestination") {
        s.PrintDestination = IntOrZero(value);
    }
}

TPrintSettings& GrafPrintSettings() {
    // The lambda runs once, on the first call, and every later call returns the same record.
    static TPrintSettings s = [] {
        TPrintSettings t;
        InitPrintSettings(t, 2);
        return t;
    }();
    return s;
}

TPrintSettings& TextPrintSettings() {
    static TPrintSettings s = [] {
        TPrintSettings t;
        InitPrintSettings(t, 1);
        return t;
    }();
    return s;
}

void WriteGrafPrintSection(std::ostream& f) {
    f << "[GRAFPRINT]\n";
    WritePrintSettings(f, GrafPrintSettings());
}

void SetGrafPrintSetting(const std::string& key, const std::string& value) {
    ReadPrintSetting(GrafPrintSettings(), key, value);
}

void WriteTextPrintSection(std::ostream& f) {
    f << "[TEXTPRINT]\n";
    WritePrintSettings(f, TextPrintSettings());
}

void SetTextPrintSetting(const std::string& key, const std::string& value) {
    ReadPrintSetting(TextPrintSettings(), key, value);
}

bool TriStateToBool(int v, bool def) {
    if (v == 1) return false;
    if (v == 2) return true;
    return def;
}

std::string PrinterListText(const std::string& current, const std::vector<std::string>& installed) {
    std::string out;
    if (!current.empty()) out += current + "\n";
    for (const std::string& p : installed) {
        // The current entry is "device on port"; an installed one may be the bare device name.
        if (p == current || (!current.empty() && current.rfind(p + " on ", 0) == 0)) continue;
        out += p + "\n";
    }
    return out;
}

}  // namespace nv
