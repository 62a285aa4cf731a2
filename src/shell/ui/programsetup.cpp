#include "shell/ui/programsetup.h"

#include <functional>

#include "foundation/filedialogs.h"
#include "foundation/gifservices.h"
#include "foundation/shellservices.h"
#include "gif/gifcodec.h"
#include "platform/jpeg.h"
#include "settings/metini.h"
#include "shell/mapprint.h"
#include "shell/mapview.h"
#include "shell/serversync.h"
#include "shell/ui/configdlg.h"
#include "shell/ui/docform.h"
#include "shell/ui/metview.h"
#include "shell/ui/printoption.h"
#include "shell/ui/tlogpprint.h"
#include "surface/maplabels.h"
#include "transfer/ftpjob.h"

namespace nv {

namespace {

// The shell's services for the layers below. Without a main window (batch runs,
// the stand-alone sun-and-moon program) there is no gauge to show and no map to move.
class ProgramServices final : public ShellServices {
public:
    void Progress(int position, int maximum) override {
        if (TMetViewForm* f = TMetViewForm::Current()) f->Progress(position, maximum);
    }
    void ShiftScrollbars(double lat, double lon) override {
        if (TMetViewForm* f = TMetViewForm::Current()) f->ShiftScrollbars(lat, lon);
    }
    void BeginStationSearch(bool retry, const std::string& text, int action) override {
        if (TMetViewForm* f = TMetViewForm::Current()) f->BeginStationSearch(retry, text, action);
    }
    // Station series size their pictures by the main window.
    bool MainWindowSize(int& w, int& h) override {
        TMetViewForm* f = TMetViewForm::Current();
        if (!f) return false;
        w = f->width();
        h = f->height();
        return true;
    }
    bool FetchServerFiles(std::string& currentFile, const std::string& pattern, const std::string& serverDir,
                          int flag, int hourStep, double from, double to) override {
        return serversync::FetchServerFiles(currentFile, pattern, serverDir, flag, hourStep, from, to);
    }
    bool DocFormActive() override { return DocFormExists(); }
    void ShowHelpPage(const std::string& page, bool modal) override { ShowDocPage(page, modal); }
    bool FirstStartDialog() override { return nv::FirstStartDialog(); }
    bool PrintDiagramPage(const std::function<void(Canvas&, int, int)>& draw) override {
        return PrintDiagramBatchPage(draw);
    }
    bool PrintDiagramText(const std::vector<std::string>& lines) override { return PrintDiagramBatchText(lines); }
    bool PrintMapBatch() override { return !PrintMap(CurrentMapView(), SettingsPrintChoice(), true).empty(); }
    std::string PictureFolder() override { return Program().hardcopyDir; }
};

struct Seam {
    const char* name;
    std::function<bool()> isSet;
};

// Every way up of the program, and the codec registration the GIF services wait for.
const std::vector<Seam>& StartUpSeams() {
    static const std::vector<Seam> seams = {
        {"ShellServices", ShellServicesSet},
        {"picture format gif", [] { return platform::PictureFormatRegistered("gif"); }},
    };
    return seams;
}

// The windows of the libraries below that serve their own core in an interactive
// run (Install<Library>Windows).
const std::vector<Seam>& WindowSeams() {
    static const std::vector<Seam> seams = {
        {"GifConversionWindow", GifConversionWindowSet},
        {"FilePicker", FilePickerSet},
        {"MapLabelEditor", MapLabelEditorSet},
        {"FtpJobView", transfer::FtpJobViewSet},
    };
    return seams;
}

}  // namespace

void InstallUpwardHooks() {
    static ProgramServices services;
    SetShellServices(services);
    gif::RegisterGifCodec();
}

std::vector<std::string> UnsetUpwardHooks(bool withWindows) {
    std::vector<std::string> unset;
    for (const Seam& s : StartUpSeams())
        if (!s.isSet()) unset.emplace_back(s.name);
    if (withWindows)
        for (const Seam& s : WindowSeams())
            if (!s.isSet()) unset.emplace_back(s.name);
    return unset;
}

}  // namespace nv
