#pragma once
// The "[CSV]" section of the main INI file: the climate-table export settings
// and a few program-wide display units. The section is read, never written.
#include <array>
#include <string>

#include "archive/stations.h"
#include "archive/wettertext.h"
#include "foundation/dfiles.h"

namespace nv {

struct TXMLwriter {
    std::array<bool, 15> dataColumns{};
    TSelection selection;
    DateiName selectionFile;
    bool filesByStation = false;
    TWetterTextList weatherTexts;
};

// The one export settings record, initialised on first use.
TXMLwriter& XmlWriter();
// Date-time format number of the export (0 at start).
extern int CsvDateTimeFormat;

void ClimSettingsInit(TXMLwriter& w);
// One key (lower case) of the section; unknown keys are ignored.
void ClimSettingParse(TXMLwriter& w, const std::string& key, const std::string& value);

}  // namespace nv
