/*
 * Keeps the settings of the CSV export writer: one TXMLwriter built on first use with its
 * defaults, and the parsing of single key/value settings into it. Some keys also set the shared
 * unit and station-name settings; unknown keys are ignored.
 */
#include "archive/csvsettings.h"

#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/shellsettings.h"
#include "platform/paths.h"

namespace nv {

int CsvDateTimeFormat = 0;

namespace {

// The leading integer of a value: "12x" is 12, "x" is 0.
int LeadingInt(const std::string& s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        // A value above the int range gives 0, so "3000000000" reads as 0; a lone sign such as "-"
        // also gives 0.
        if (v > 2147483647LL) return 0;
    }
    return static_cast<int>(negative ? -v : v);
}

}  // namespace

TXMLwriter& XmlWriter() {
    // Built once by the lambda on the first call; every later call returns the same object.
    static TXMLwriter w = [] {
        TXMLwriter x;
        ClimSettingsInit(x);
        return x;
    }();
    return w;
}

void ClimSettingsInit(TXMLwriter& w) {
    w.dataColumns.fill(true);
    w.filesByStation = false;
    w.selectionFile = DateiName{platform::HomeDirectory() + "WMO\\", "*", ".SEL"};
    CreateSelectionList(w.selection);
    ClearSelectionList(w.selection);
    WeatherTextListCreate(w.weatherTexts);
}

void ClimSettingParse(TXMLwriter& w, const std::string& key, const std::string& rawValue) {
    std::string value = rawValue;
    // Values are lowercased so "ON" matches "on"; wind_unit takes its first character upper-cased
    // again.
    LowerCaseDE(value);
    if (key == "data") {
        // A column is on only where the value has '1' at its position; for "101", columns 0 and 2
        // are on and all others, including those past the value's end, are off.
        for (std::size_t i = 0; i < w.dataColumns.size(); ++i) w.dataColumns[i] = i < value.size() && value[i] == '1';
    } else if (key == "sel_file") {
        SplitAndResolveFileName(value, w.selectionFile, 1);
        LoadSelectionFile(w.selection, w.selectionFile.Path());
    } else if (key == "files_by_station") {
        w.filesByStation = value == "on";
    } else if (key == "datetime_format") {
        CsvDateTimeFormat = LeadingInt(value);
    } else if (key == "wind_unit") {
        if (!value.empty()) UnitSettings().windUnit = UpCaseDE(value[0]);
    } else if (key == "temp_unit") {
        UnitSettings().temperatureMode = LeadingInt(value);
    } else if (key == "precip_unit") {
        UnitSettings().precipitationMode = LeadingInt(value);
    } else if (key == "vis_unit") {
        UnitSettings().visibilityMode = LeadingInt(value);
    } else if (key == "coordinate_format") {
        UnitSettings().coordinateFormat = LeadingInt(value);
    } else if (key == "name_index") {
        // The setting is stored and then passed on to the station-name routines.
        Settings().Name_Index = LeadingInt(value);
        SetStationNameIndex(Settings().Name_Index);
    } else if (key == "name_length") {
        Settings().Length_of_Names = LeadingInt(value);
        SetStationNameWidth(Settings().Length_of_Names);
    } else if (key == "name_affix") {
        Settings().name_affix = value == "on";
        SetStationNameAffix(Settings().name_affix);
    }
}

}  // namespace nv
