#include "shell/ui/programsetup.h"

#include <functional>

#include "astro/ui/dsunmoon.h"
#include "foundation/gifservices.h"
#include "foundation/shellservices.h"
#include "gif/ui/convertform.h"
#include "shell/mapprint.h"
#include "shell/mapview.h"
#include "settings/metini.h"
#include "shell/serversync.h"
#include "shell/sethelpers.h"
#include "shell/ui/configdlg.h"
#include "shell/ui/docform.h"
#include "shell/ui/metview.h"
#include "shell/ui/printoption.h"
#include "shell/ui/upperairsetup.h"
#include "surface/synopsta.h"
#include "surface/ui/latlondlg.h"
#include "upperair/tsoundtext.h"

namespace nv {

namespace {

struct UpwardHook {
    const char* name;
    std::function<bool()> isSet;
};

// A new entry in one of the tables must be listed below: the sizes say when one was added.
static_assert(sizeof(TAstroHooks) == 1 * sizeof(std::function<void()>));
static_assert(sizeof(GifCodecHooks) == 3 * sizeof(std::function<void()>));
static_assert(sizeof(ShellHooks) == 6 * sizeof(std::function<void()>));
static_assert(sizeof(SettingsHooks) == 1 * sizeof(std::function<void()>));

// Every upward hook of the program: one line per entry.
const std::vector<UpwardHook>& UpwardHooks() {
    static const std::vector<UpwardHook> hooks = {
        {"TAstroHooks.dlgLatLon", [] { return bool(AstroHooks().dlgLatLon); }},
        {"GifCodecHooks.decode", [] { return bool(GifCodec().decode); }},
        {"GifCodecHooks.encode", [] { return bool(GifCodec().encode); }},
        {"GifCodecHooks.conversionWindow", [] { return bool(GifCodec().conversionWindow); }},
        {"ShellHooks.progress", [] { return bool(Hooks().progress); }},
        {"ShellHooks.shiftScrollbars", [] { return bool(Hooks().shiftScrollbars); }},
        {"ShellHooks.beginStationSearch", [] { return bool(Hooks().beginStationSearch); }},
        {"ShellHooks.fetchServerFiles", [] { return bool(Hooks().fetchServerFiles); }},
        {"ShellHooks.docFormActive", [] { return bool(Hooks().docFormActive); }},
        {"ShellHooks.showHelpPage", [] { return bool(Hooks().showHelpPage); }},
        {"SettingsHooks.firstStartDialog", [] { return bool(SettingsHookTable().firstStartDialog); }},
        {"BatchPrinter", [] { return bool(BatchPrinter()); }},
        {"SeriesOptions.dcbPattern", [] { return bool(SeriesSettings().dcbPattern); }},
        {"SeriesOptions.mainWindowSize", [] { return bool(SeriesSettings().mainWindowSize); }},
    };
    return hooks;
}

}  // namespace

void InstallUpwardHooks() {
    InstallLatLonDialog();
    gif::RegisterGifCodec();
    ShellHooks& h = Hooks();
    // The main window's services; without a main window (batch runs, the stand-alone
    // sun-and-moon program) there is no gauge to show and no map to move.
    h.progress = [](int position, int maximum) {
        if (TMetViewForm* f = TMetViewForm::Current()) f->Progress(position, maximum);
    };
    h.shiftScrollbars = [](double lat, double lon) {
        if (TMetViewForm* f = TMetViewForm::Current()) f->ShiftScrollbars(lat, lon);
    };
    h.beginStationSearch = [](bool retry, const std::string& text, int action) {
        if (TMetViewForm* f = TMetViewForm::Current()) f->BeginStationSearch(retry, text, action);
    };
    h.fetchServerFiles = serversync::FetchServerFiles;
    BatchPrinter() = [](MapView& view) { return !PrintMap(view, SettingsPrintChoice(), true).empty(); };
    // Station series read the archive the main window works on and size their pictures by it.
    SeriesSettings().dcbPattern = [] {
        TMetViewForm* f = TMetViewForm::Current();
        return f ? f->View().WorkingSynopPattern() : std::string();
    };
    SeriesSettings().mainWindowSize = [](int& w, int& h) {
        TMetViewForm* f = TMetViewForm::Current();
        if (!f) return false;
        w = f->width();
        h = f->height();
        return true;
    };
    h.docFormActive = DocFormExists;
    h.showHelpPage = ShowDocPage;
    SettingsHookTable().firstStartDialog = FirstStartDialog;
    InstallUpperAirWindowRoutines();
}

std::vector<std::string> UnsetUpwardHooks() {
    std::vector<std::string> unset;
    for (const UpwardHook& h : UpwardHooks())
        if (!h.isSet()) unset.emplace_back(h.name);
    for (std::string& name : MissingUpperAirWindowRoutines()) unset.push_back(std::move(name));
    return unset;
}

}  // namespace nv
