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
#include "shell/termmodel.h"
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
    connect(TempTimeBox, &QListWidget::itemClicked, this, [this] { GetTERMIN(Sender::TempTimeBox); });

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
        connect(a, &QAction::triggered, this, [this, sender] { GetTERMIN(sender); });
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

bool TMetViewForm::UpdateTempTimeBox(int index) {
    View().LoadTempFile();
    const std::string file = CurrentTerm().CurrentTempFile;
    // The diagram window's file items follow the term.
    if (TDiagramForm* diagram = DiagramFormIfMade()) diagram->SetTempFile(file);
    // The station list belongs to the file the box lists.
    if (file != tempBoxFile_) {
        TempMapClear(TheTempMap());
        tempBoxFile_ = file;
    }
    TempTimeBox->clear();
    {
        TTempFile f;
        std::vector<std::string> headers;
        TempHeaderList(f, file, headers);
        for (const std::string& entry : ReduceDateTimeList(headers, "")) TempTimeBox->addItem(Q(entry));
    }
    const int n = TempTimeBox->count();
    if (index >= 0 && n > 0) {
        TempTimeBox->setCurrentRow(index == 999 ? n - 1 : std::min(index, n - 1));
        return true;
    }
    return SetTimeBoxIndex(TempTimeBox);
}

bool TMetViewForm::ShowModeTimeBox() {
    const DataMode mode = View().dataMode;
    if (IsUpperAir(mode) && TempTimeBox->count() > 1 && !TempTimeBoxPanel->isVisible()) {
        ShowTimeBox(TempTimeBox);
        return true;
    }
    if (IsSurface(mode) && SynopTimeBox->count() > 1 && !SynopTimePanel->isVisible()) {
        ShowTimeBox(SynopTimeBox);
        return true;
    }
    return false;
}

bool TMetViewForm::TempTermRequest(Sender sender) {
    TermModel& tm = CurrentTerm();
    MapView& view = View();
    const bool tempMode = IsUpperAir(view.dataMode);
    const TDateTime now = NowUTC();
    switch (sender) {
        case Sender::TempTimeBox:
            tm.TermDateTime = TimeBox2DateTime(TempTimeBox);
            LoadTerm();
            return true;
        case Sender::decTimeBtn:
        case Sender::incTimeBtn: {
            if (!tempMode || Settings().timestep >= 0.0001) return false;
            NowBtn->setChecked(false);
            const int dir = sender == Sender::decTimeBtn ? -1 : 1;
            std::string file = tm.CurrentTempFile;
            // A found file gives the term; its box is then listed anew.
            const int index = AutoStep(dir, TempTimeBox, view.WorkingTempPattern(), file);
            if (index >= 0) UpdateTempTimeBox(index);
            double t = 0;
            if (TempTimeBox->currentItem() && TimeBoxEntryDate(platform::ToCp1252(TempTimeBox->currentItem()->text()), t))
                tm.TermDateTime = t;
            view.LoadTermFile();
            UpdateSynopTimeBox(-1);
            RefreshMap();
            return true;
        }
        case Sender::TERMINPanel:
        case Sender::OpenFileMN: {
            if (!tempMode) return false;
            ManualFileFlag = true;
            if (TempTimeBox->count() > 1 && !TempTimeBoxPanel->isVisible()) {
                ShowTimeBox(TempTimeBox);
                return true;
            }
            if (tm.TermDateTime < now) tm.CurrentTempFile = TermFilePath(view.WorkingTempPattern(), tm.TermDateTime);
            std::string file = tm.CurrentTempFile;
            if (!OpenDataFile(Program().TLP_server, file, view.WorkingTempPattern())) return true;
            UpdateTempTimeBox(-1);
            // A box of several terms is offered; one term (or an unlisted file) is drawn at once.
            if (TempTimeBox->count() > 1)
                ShowTimeBox(TempTimeBox);
            else
                LoadTerm();
            return true;
        }
        case Sender::OpenTempsMN:
        case Sender::OpenFCTMN: {
            const bool forecast = sender == Sender::OpenFCTMN;
            SetDataMode(forecast ? DataMode::TempForecast : DataMode::Temp);
            const TForecastSource& fct = Program().upperAirForecast;
            std::string file = !forecast && !lastOpenedTemp_.empty() ? lastOpenedTemp_ : tm.CurrentTempFile;
            if (!OpenDataFile(forecast ? ForecastSourceDir(fct) : Program().TLP_server, file,
                              forecast ? fct.pattern : view.WorkingTempPattern()))
                return true;
            if (!forecast) lastOpenedTemp_ = file;
            view.RedrawAndStoreMap(true, false);
            LoadTerm();
            return true;
        }
        case Sender::OpenFCSMN: {
            SetDataMode(DataMode::SynopForecast);
            const TForecastSource& fcs = Program().surfaceForecast;
            std::string file = tm.CurrentSynopFile;
            if (!OpenDataFile(ForecastSourceDir(fcs), file, Settings().fcs_file)) return true;
            view.LoadTermFileAs(file);
            view.RedrawAndStoreMap(true, false);
            UpdateSynopTimeBox(-1);
            RefreshMap();
            return true;
        }
        case Sender::Server24hMN:
            if (!tempMode) return false;
            FetchTempPeriod(tm.TermDateTime - 1, tm.TermDateTime, 1);
            RefreshMap();
            return true;
        default: return false;
    }
}

void TMetViewForm::FetchTempPeriod(double from, double to, int hourStep) {
    std::string file = CurrentTerm().CurrentTempFile;
    if (serversync::FetchServerFiles(file, View().WorkingTempPattern(), Program().TLP_server, 0, hourStep,
                                     from, to))
        UpdateTempTimeBox(-1);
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
    WindowSwitches().heightFeet = feet;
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
