#include "shell/ui/mainmenus.h"

#include "shell/ui/metview.h"
#include "foundation/ui/widgethelpers.h"
#include "shell/configs.h"
#include "shell/ui/aboutbox.h"
#include "shell/ui/configdlg.h"
#include "shell/ui/mfavour.h"

#include <QMenuBar>
#include <QTimer>

#include "foundation/filedialogs.h"
#include "shell/buttonrules.h"
#include "shell/ui/docform.h"
#include "astro/ui/dsunmoon.h"
#include "surface/voyage.h"
#include "shell/mapview.h"
#include "shell/paramtable.h"
#include "shell/ui/captions.h"
#include "shell/ui/parammenu.h"
#include "shell/ui/printoption.h"
#include "shell/sethelpers.h"
#include "surface/extremes.h"
#include "surface/polygons.h"
#include "shell/termmodel.h"

namespace nv {

namespace {
using Sender = TermRequest;
using MapSender = TMetViewForm::MapSender;
using ui::Q;
}  // namespace

void MainMenus::Build() {
    w_.FileMenu = w_.menuBar()->addMenu("&Datei");
    w_.FileMenu->setObjectName("FileMenu");
    QAction* save = w_.FileMenu->addAction("Einstellungen speichern");
    save->setObjectName("SaveINIMN");
    save->setShortcut(QKeySequence("Ctrl+S"));
    connect(save, &QAction::triggered, &w_, &TMetViewForm::SaveINIBtnClick);
    struct FileItem {
        const char* name;
        const char* text;
        Sender sender;
    };
    for (const FileItem& it : {FileItem{"OpenFileMN", "Datei öffnen ...", Sender::OpenFileMN},
                               FileItem{"OpenSynopMN", "SYNOP-Datei öffnen ...", Sender::OpenSynopMN},
                               FileItem{"SingleDateMN", "Termin ...", Sender::SingleDateMN},
                               FileItem{"ServerThisDateMN", "Server: dieser Termin", Sender::ServerThisDateMN},
                               FileItem{"ServerSingleDateMN", "Server: Termin ...", Sender::ServerSingleDateMN},
                               FileItem{"ServerTimeSpanMN", "Server: Zeitraum ...", Sender::ServerTimeSpanMN},
                               FileItem{"Server24hMN", "Server: 24 Stunden", Sender::Server24hMN}}) {
        QAction* a = w_.FileMenu->addAction(QString::fromUtf8(it.text));
        a->setObjectName(it.name);
        const Sender sender = it.sender;
        connect(a, &QAction::triggered, &w_, [this, sender] { w_.GetTERMIN(sender); });
    }
    w_.FileMenu->addSeparator();
    QAction* showFile = w_.FileMenu->addAction(Q(GetLangText(480)));
    showFile->setObjectName("ShowFileMN");
    showFile->setCheckable(true);
    connect(showFile, &QAction::triggered, &w_, [this] { ShowFileMNClick(); });
    QAction* voyage = w_.FileMenu->addAction(Q(GetLangText(481)));
    voyage->setObjectName("SeeReiseStatMN");
    connect(voyage, &QAction::triggered, &w_, [this] { SeeReiseStatMNClick(); });
    QAction* n4 = w_.FileMenu->addSeparator();
    n4->setObjectName("N4");
    QAction* print = w_.FileMenu->addAction("Drucken / Hardcopy...");
    print->setObjectName("PrintMN");
    connect(print, &QAction::triggered, &w_, [this] {
        w_.Timer->stop();
        RunMapPrint(&w_, w_.View());
        if (!ExtremeListNotEmpty(ExtremeList())) w_.View().highs = w_.View().lows = false;  // a hardcopy ends the ranking
        w_.InitButtons();
        w_.ShowImage();
        w_.SetHeader();
        w_.Timer->start();
    });
    QAction* asMap = w_.FileMenu->addAction("Als Bildkarte speichern...");
    asMap->setObjectName("SaveMapMN");
    connect(asMap, &QAction::triggered, &w_, [this] { SaveAsPictureMap(w_.View(), platform::CurrentPrompter()); });
    QAction* diagram = w_.FileMenu->addAction(Q(GetLangText(362)));
    diagram->setObjectName("DiagramMN");
    connect(diagram, &QAction::triggered, &w_, &TMetViewForm::DiagramMNClick);
    QAction* exitItem = w_.FileMenu->addAction("Beenden");
    exitItem->setObjectName("ExitMN");
    connect(exitItem, &QAction::triggered, &w_, &QWidget::close);

    w_.SettingsMenu = w_.menuBar()->addMenu("&Einstellungen");
    w_.SettingsMenu->setObjectName("SettingsMenu");
    const char* const pageItems[] = {"PresentCfgMN", "SearchSettingsMN", "PathCFGMN", "PolygonCfgMN", "BitmapCFGMN"};
    for (int page = 0; page < 5; ++page) {
        QAction* a = w_.SettingsMenu->addAction(pageItems[page]);
        a->setObjectName(pageItems[page]);
        connect(a, &QAction::triggered, &w_, [this, a] { ConfigMNClick(a->objectName().toStdString()); });
    }
    w_.SettingsMenu->addSeparator();
    w_.SettingsMenu->addAction(save);
    QAction* abcd = w_.SettingsMenu->addAction("SaveasABCD");
    abcd->setObjectName("SaveasABCD");
    connect(abcd, &QAction::triggered, &w_, [this] { SaveasABCD(true, [this] { w_.SetInitialConditions(); }); });
    QAction* fav = w_.SettingsMenu->addAction("SaveFavoriteMN");
    fav->setObjectName("SaveFavoriteMN");
    connect(fav, &QAction::triggered, &w_, [this] {
        DateiName rec = PathRecord(Program().favourites);
        rec.name.assign(1, '*');
        if (FileSaveDialog("INI|*.ini", rec) == 0) SaveFavourite(rec, [this] { w_.SetInitialConditions(); });
    });
    QAction* favWindow = w_.SettingsMenu->addAction("MyFavoriteWindowMN");
    favWindow->setObjectName("MyFavoriteWindowMN");
    connect(favWindow, &QAction::triggered, &w_, [this] { ShowFavourites(); });

    w_.ParamMenu = w_.menuBar()->addMenu("&Parameter");
    w_.ParamMenu->setObjectName("ParamMenu");
    BuildParamMenus(
        w_.ParamMenu, [this] { return w_.Periods(); }, [this](int code) { w_.SelectMapParameter(code); },
        [this](const std::string& control) { w_.TempMNClick(control); });
    if (QMenu* climate = w_.ParamMenu->findChild<QMenu*>("ParamClimateMenu")) {
        climate->addSeparator();
        QAction* values = climate->addAction(Q(GetLangText(365)));
        values->setObjectName("KlimawerteMN");
        connect(values, &QAction::triggered, &w_, &TMetViewForm::ShowClimateData);
    }

    w_.MapMenu = w_.menuBar()->addMenu("&Karte");
    w_.MapMenu->setObjectName("MapMenu");
    w_.MapPopMenu = new QMenu(&w_);
    w_.MapPopMenu->setObjectName("MapPopMenu");
    struct MapItem {
        QMenu* menu;
        const char* name;
        const char* text;
        std::function<void()> run;
    };
    const MapItem mapItems[] = {
        {w_.MapMenu, "KarteMN", "Karte wählen ...", [this] { w_.ReadKarteMNClick(MapSender::KarteMN); }},
        {w_.MapMenu, "ZoomInMN", "Vergrößern", [this] { w_.ZoomInMNClick(MapSender::KarteMN); }},
        {w_.MapMenu, "ZoomOutMN", "Ganze Karte", [this] { w_.ZoomOutMNClick(MapSender::KarteMN); }},
        {w_.MapMenu, "StepInMN", "Schrittweise vergrößern", [this] { w_.StepInMNClick(MapSender::StepInMN); }},
        {w_.MapPopMenu, "ZoomInPopMN", "Vergrößern", [this] { w_.ZoomInMNClick(MapSender::ZoomInPopMN); }},
        {w_.MapPopMenu, "ZoomOutPopMN", "Ganze Karte", [this] { w_.ZoomOutMNClick(MapSender::KarteMN); }},
        {w_.MapPopMenu, "NachbarMN", "Nachbarkarte", [this] { w_.ReadKarteMNClick(MapSender::NachbarMN); }},
        {w_.MapPopMenu, "KartePopMN", "Karte wählen ...", [this] { w_.ReadKarteMNClick(MapSender::KartePopMN); }},
    };
    for (const MapItem& it : mapItems) {
        QAction* a = it.menu->addAction(QString::fromUtf8(it.text));
        a->setObjectName(it.name);
        connect(a, &QAction::triggered, &w_, it.run);
    }
    w_.MapMenu->addSeparator();
    w_.ShowHiddenMN = w_.MapMenu->addAction(Q(GetLangText(367)));
    w_.ShowHiddenMN->setObjectName("ShowHiddenMN");
    w_.ShowHiddenMN->setCheckable(true);
    w_.ShowHiddenMN->setVisible(false);
    connect(w_.ShowHiddenMN, &QAction::triggered, &w_, [this](bool on) {
        w_.View().showHidden = on;
        w_.RefreshMap();
    });
    w_.GTSmn = w_.MapMenu->addAction("GTS-Statistik");
    w_.GTSmn->setObjectName("GTSmn");
    connect(w_.GTSmn, &QAction::triggered, &w_, &TMetViewForm::GTSmnClick);
    QAction* highs = w_.MapMenu->addAction(Q(GetLangText(368)));
    highs->setObjectName("HiListMN");
    connect(highs, &QAction::triggered, &w_, [this] { w_.HiLoBtnClick("HiListMN"); });

    w_.TimeScrollMenu = w_.menuBar()->addMenu("&Zeitschritt");
    w_.TimeScrollMenu->setObjectName("TimeScrollMenu");
    for (const TimeStepItem& it : TimeStepMenu()) {
        QAction* a = w_.TimeScrollMenu->addAction(it.name);
        a->setObjectName(it.name);
        a->setCheckable(true);
        const double step = it.step;
        connect(a, &QAction::triggered, &w_, [this, step] { w_.TimeScrollMNClick(step); });
    }

    QMenu* help = w_.menuBar()->addMenu(Q(GetLangText(412)));
    help->setObjectName("HelpMenu");
    QAction* mapHelp = help->addAction(Q(GetLangText(356)));
    mapHelp->setObjectName("HilfeMN");
    connect(mapHelp, &QAction::triggered, &w_, [this] { HilfeMNClick(false); });
    QAction* contents = help->addAction(Q(GetLangText(357)));
    contents->setObjectName("HilfeInhaltMN");
    connect(contents, &QAction::triggered, &w_, [this] { HilfeMNClick(true); });
    QAction* about = help->addAction(Q(GetLangText(361)));
    about->setObjectName("AboutMN");
    connect(about, &QAction::triggered, &w_, [this] { AboutMNClick(); });
}

void MainMenus::AboutMNClick() {
    ShowAboutBox();
}

void MainMenus::HilfeMNClick(bool contents) {
    // The contents leave the topic of the window alone for the next help.
    std::string page = contents ? std::string("index.htm") : HelpBrowser();
    ShowHelpPage(page, "", false);
}

void MainMenus::ApplyLanguage() {
    if (TDocForm* doc = DocForm()) {
        doc->SetCaption("Nubivane-" + Q(GetLangText(160)));
        doc->ApplyLanguage();
    }
    ApplyCaptions(&w_, w_.ParamMenu);
    ApplyCaption(w_.ParamMenu);
    RetitleParamMenus(w_.ParamMenu);
    // The settings menu shares its captions with the dialog's title and pages.
    if (const std::string t = GetLangText(718); !t.empty()) w_.SettingsMenu->setTitle(Q(t));
    const char* const pageItems[] = {"PresentCfgMN", "SearchSettingsMN", "PathCFGMN", "PolygonCfgMN", "BitmapCFGMN"};
    for (int i = 0; i < 5; ++i)
        if (const std::string t = GetLangText(719 + i); !t.empty())
            if (auto* a = w_.findChild<QAction*>(pageItems[i])) a->setText(Q(t));
    // What the window built from texts before: the step hints and the caption of the map shown.
    w_.SetTimeScrollHint();
    if (!w_.View().caption.empty()) {
        w_.View().caption = w_.View().Caption();
        w_.SetHeader();
    }
}

void MainMenus::EnableForecastMenu() {
    const ForecastMenuState f = ForecastMenuFor(w_.View().dataMode, CurrentTerm().TermDateTime, NowUTC());
    for (const auto& [name, state] : f.items) {
        QAction* a = w_.findChild<QAction*>(QString::fromStdString(name));
        if (!a)
            if (QMenu* m = w_.findChild<QMenu*>(QString::fromStdString(name))) a = m->menuAction();
        if (!a) continue;
        a->setVisible(state.visible);
        a->setEnabled(state.enabled);
    }
    if (f.riskShown && w_.View().surfaceCode >= 8001 && w_.View().surfaceCode <= 8017) w_.View().surfaceCode = 7005;
}

void MainMenus::UpdateShowHiddenMN() {
    const bool offered = w_.View().hiddenCount >= 1;
    w_.ShowHiddenMN->setVisible(offered);
    if (!offered && w_.ShowHiddenMN->isChecked()) {
        w_.ShowHiddenMN->setChecked(false);
        w_.View().showHidden = false;
    }
}

void MainMenus::ShowFileMNClick() {
    CurrentTerm().ShowFileMN = !CurrentTerm().ShowFileMN;
    if (QAction* a = w_.findChild<QAction*>("ShowFileMN")) a->setChecked(CurrentTerm().ShowFileMN);
    w_.InitButtons();
    w_.RefreshMap();
}

void MainMenus::SeeReiseStatMNClick() {
    w_.Timer->stop();
    ShipVoyageReport(CurrentTerm().CurrentSynopFile);
    w_.Timer->start();
}

void MainMenus::ConfigMNClick(const std::string& control) {
    TConfigDlg* d = ConfigDlg();
    if (!d) return;
    QWidget* page = nullptr;  // any other control keeps the page last shown
    if (control == "SettingsBtn" || control == "PresentCfgMN") page = d->Darstellung;
    else if (control == "SearchSettingsMN") page = d->Stationen;
    else if (control == "PathCFGMN") page = d->Dateipfade;
    else if (control == "PolygonCfgMN") page = d->PolygonePage;
    else if (control == "BitmapCFGMN") page = d->BitMapPage;
    if (!d->Execute(page)) {
        ApplyLanguage();  // Cancel may have taken a language change back
        return;
    }
    QWidget* shown = d->PageControl->currentWidget();
    const bool mapPage = shown == d->PolygonePage || shown == d->BitMapPage;
    if (mapPage) {
        w_.View().zoomLevel = 0;
        w_.View().DrawBackground();
    }
    if (Program().autosave) w_.SaveINIBtnClick();
    // The map texts stay as loaded and edited: asking for a label file on every OK loses them.
    ApplyLanguage();
    w_.InitButtons();
    w_.SetDataMode(w_.View().dataMode);
    if (mapPage) w_.RefreshMap();
}

void MainMenus::ShowFavourites() {
    if (!favourites_) {
        favourites_ = new TFavouriteForm(&w_);
        favourites_->configPanelClick = [this] { w_.panels_.ConfigPanelClick(false); };
    }
    favourites_->FormShow();
    favourites_->show();
}

}  // namespace nv
