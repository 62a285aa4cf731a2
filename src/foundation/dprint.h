#pragma once
// Print settings: one record per INI section ("[GRAFPRINT]" pictures,
// "[TEXTPRINT]" texts, "[MAPPRINT]"/"[TEMPPRINT]" maps and soundings).
#include <ostream>
#include <string>
#include <vector>

#include "foundation/dstring.h"

namespace nv {

struct TPrintSettings {
    std::string FontName = "Courier New";
    nv::FontStyle FontStyle;
    short FontSize = 10;
    int Orientation = 1;  // 1 portrait, 2 landscape
    int Kind = 2;         // 2 graphics, 1 text, 0 map and sounding
    int PenWidth = -1;
    int HorizontalCenter = -1;  // -1 unset, 0 off, 1 on
    int VerticalCenter = -1;
    int Mono = -1;  // -1 unset, 0 colour, 1 black and white
    int Timezone = 0;
    int PrintDestination = 2;
    double RelativeSize = -1.0;  // fraction of the page width; -1 unset
    bool Dialog = true;
};

void InitPrintSettings(TPrintSettings& s, int kind);
// The keys of the record's kind, one per line (the section line is the caller's).
void WritePrintSettings(std::ostream& f, const TPrintSettings& s);
// Applies one key (lower case) with its value.
void ReadPrintSetting(TPrintSettings& s, const std::string& key, const std::string& value);

// The global records of pictures and texts of the output window.
TPrintSettings& GrafPrintSettings();
TPrintSettings& TextPrintSettings();
void WriteGrafPrintSection(std::ostream& f);
void SetGrafPrintSetting(const std::string& key, const std::string& value);
void WriteTextPrintSection(std::ostream& f);
void SetTextPrintSetting(const std::string& key, const std::string& value);

// 1 gives false, 2 gives true, anything else the default.
bool TriStateToBool(int v, bool def);

// "printers.lst": the current printer first, then every other one once.
std::string PrinterListText(const std::string& current, const std::vector<std::string>& installed);

}  // namespace nv
