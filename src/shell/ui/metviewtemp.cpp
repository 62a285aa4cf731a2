// The main window's upper-air side: the TEMP time box, the term requests of
// the TEMP modes, the level, upper-wind and height-unit buttons and the
// sounding items of the map's pop-up menu.
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "astro/ui/dsunmoon.h"
#include "foundation/dlingua.h"
#include "foundation/dtimezone.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "shell/termmodel.h"
#include "platform/cp1252.h"
#include "shell/mapinteract.h"
#include "shell/mapview.h"
#include "platform/prompter.h"
#include "settings/metini.h"
#include "shell/paramtable.h"
#include "shell/serversync.h"
#include "shell/sethelpers.h"
#include "shell/ui/metview.h"
#include "foundation/ui/widgethelpers.h"
#include "surface/plotcells.h"
#include "shell/ui/tlogpprint.h"
#include "upperair/diagrambatch.h"
#include "upperair/tdiagram.h"
#include "upperair/tempselect.h"
#include "upperair/tempmap.h"
#include "upperair/temptimeseries.h"
#include "upperair/ui/diagramform.h"
#include "upperair/ui/tempseriesview.h"

namespace nv {

namespace {

using ui::Q;

}  // namespace

namespace {

// Where the diagram window and the sounding series look for TEMP files.
void SetTempSources() {
    TempFileSources& s = TempSources();
    s.archivePattern = Program().TLP_file;
    s.serverDir = Program().TLP_server;
    s.forecastPattern = Program().upperAirForecast.pattern;
    s.forecastServerDir = ForecastSourceDir(Program().upperAirForecast);
    s.observed = CurrentMapView().dataMode != DataMode::TempForecast;
}

// The program's TEMP locations, print settings and picture folder for the diagram window.
void SetDiagramWindowSources() {
    SetTempSources();
    TDiagramForm::TempPrintSettings() = Program().tempPrint;
    TDiagramForm::PictureDirectory() = Program().hardcopyDir;
}

void ShowDiagramWindow() {
    SetDiagramWindowSources();
    DiagramForm().SetTempFile(CurrentTerm().CurrentTempFile);
    DiagramForm().Open();
}

// The map's selected sounding into the diagram window, three at most.
bool AddToDiagramWindow(const std::string& header) {
    SetDiagramWindowSources();
    return DiagramForm().AddSounding(header, CurrentTerm().CurrentTempFile);
}

}  // namespace

void TMetViewForm::DiagramMNClick() { ShowDiagramWindow(); }

void TMetViewForm::TempTimeSeriesMenuClick(int item) {
    HelpBrowser() = item == 0 ? "tlstation.htm#tabelle" : "tlstation.htm#serie";
    SetTempSources();
    ShowTempTimeSeries(item, TempMapSelectedName(TheTempMap()), CurrentTerm().TermDateTime,
                       CurrentTerm().CurrentTempFile);
}

void TMetViewForm::BuildUpperAirControls() {
    // The file items of the other data kinds follow the SYNOP item.
    struct FileItem {
        const char* name;
        int text;
        Sender sender;
    };
    QAction* after = nullptr;
    const QList<QAction*> actions = FileMenu->actions();
    for (int i = 0; i < actions.size(); ++i)
        if (actions[i]->objectName() == "OpenSynopMN" && i + 1 < actions.size()) after = actions[i + 1];
    for (const FileItem& it : {FileItem{"OpenFCSMN", 1904, Sender::OpenFCSMN},
                               FileItem{"OpenTempsMN", 1905, Sender::OpenTempsMN},
                               FileItem{"OpenFCTMN", 1906, Sender::OpenFCTMN}}) {
        auto* a = new QAction(Q(GetLangText(it.text)), FileMenu);
        a->setObjectName(it.name);
        FileMenu->insertAction(after, a);
        const Sender sender = it.sender;
        connect(a, &QAction::triggered, this, [this, sender] { termView_.GetTERMIN(sender); });
    }

    // The sounding items of the map's pop-up menu.
    if (QAction* append = TempTimeSeriesMenu->findChild<QAction*>("DiagramAppendMN")) {
        disconnect(append, &QAction::triggered, nullptr, nullptr);
        connect(append, &QAction::triggered, this, [this] { DiagramappendMNClick(true); });
    }
    QAction* exchange = TempTimeSeriesMenu->addAction(Q(GetLangText(1903)));
    exchange->setObjectName("DiagramExchangeMN");
    connect(exchange, &QAction::triggered, this, [this] { DiagramappendMNClick(false); });
    QAction* eval = TempTimeSeriesMenu->addAction(Q(GetLangText(363)));
    eval->setObjectName("TempEvalMN");
    connect(eval, &QAction::triggered, this, &TMetViewForm::TempEvalMNClick);
}

void TMetViewForm::GeoPotBtnClick(const char* button) {
    const ParamItem* item = FindParamItem(button, ParamFamily::LevelButton);
    if (!item) return;
    View().level = item->value;
    // The buttons' down states follow the level with the next InitButtons.
    TempMNClick("");
}

void TMetViewForm::FF300btnClick(const char* button) {
    const ParamItem* item = FindParamItem(button, ParamFamily::UpperWindButton);
    const auto* b = findChild<QToolButton*>(button);
    // A second click on the button that is down releases it: no wind.
    const int level = item && b && b->isChecked() ? item->value : 0;
    View().upperWindLevel = level;
    UpperAirWindLevel = level;
    if (!panels_.SettingUp()) RefreshMap();
}

void TMetViewForm::MeterBtnClick(const char* button) {
    const ParamItem* item = FindParamItem(button, ParamFamily::HeightUnitButton);
    if (!item) return;
    const bool feet = item->value == 1;
    Settings().heights = feet ? "feet" : "meters";
    if (!panels_.SettingUp()) RefreshMap();
}

void TMetViewForm::UpperAirLabelClick(int surfaceCode) {
    MapView& view = View();
    MapChoice m;
    m.dataMode = view.dataMode;
    m.upperAirLabel = view.upperAirLabel;
    const std::vector<const ParamItem*> items = ItemsForCode(ParamFamily::SurfaceItem, surfaceCode);
    ChooseSurfaceItem(m, items.empty() ? "" : items.front()->objectName);
    view.upperAirLabel = m.upperAirLabel;
    view.upperAirCode = m.upperAirCode;
    RefreshMap();
}

void TMetViewForm::TempEvalMNClick() {
    EvaluateSelectedTemp(TheTempMap(), CurrentTerm().CurrentTempFile);
}

void TMetViewForm::DiagramappendMNClick(bool append) {
    DiagramSetOption(GlobalDiagram(), append ? 1 : 0);
    AddSelectedTempToDiagram();
}

void TMetViewForm::SunMoonForSelectedTemp() {
    TTemp t;
    if (ReadSelectedTemp(TheTempMap(), CurrentTerm().CurrentTempFile, t))
        ShowSunMoonDialog(t.Name, t.DateTime, t.Lat, t.Lon);
}

bool TMetViewForm::AddSelectedTempToDiagram() {
    const std::string header = TempMapSelectedName(TheTempMap());
    return !header.empty() && AddToDiagramWindow(header);
}

}  // namespace nv
