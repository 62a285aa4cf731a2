/*
 * Builds the main window's menu bar and the map popup menu, and keeps their captions and states in
 * step with language, forecast data and settings. Fixed item tables give each entry an object name
 * and a first text. Later code finds actions by these names through Item and findChild, and the
 * settings items use them to choose a dialog page. ApplyLanguage re-captions the menus and then
 * each language-dependent tool and output window that exists. ConfigMNClick runs the settings
 * dialog with the archive paths noted before it, then saves, re-captions, and reloads the term or
 * redraws the map as the changes need. Build must run first, since the other methods read the
 * menus it stores in c_.
 */
#include "shell/ui/mainmenus.h"
#include "foundation/ui/displaywindow.h"

#include "foundation/ui/widgethelpers.h"
#include "shell/ui/timeboxes.h"
#include "shell/configs.h"
#include "shell/ui/aboutbox.h"
#include "shell/ui/configdlg.h"
#include "shell/ui/mfavour.h"
#include "surface/ui/searchdlg.h"

#include <QApplication>
#include <array>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>

#include "foundation/filedialogs.h"
#include "foundation/shellsettings.h"
#include "shell/buttonrules.h"
#include "shell/ui/docform.h"
#include "astro/ui/dsunmoon.h"
#include "astro/ui/mfetch.h"
#include "astro/ui/mwindprof.h"
#include "upperair/ui/diagramform.h"
#include "surface/voyage.h"
#include "shell/mapview.h"
#include "shell/paramtable.h"
#include "shell/ui/captions.h"
#include "shell/ui/parammenu.h"
#include "shell/ui/printoption.h"
#include "shell/sethelpers.h"
#include "surface/climate.h"
#include "surface/extremes.h"
#include "surface/polygons.h"
#include "shell/termmodel.h"

namespace nv {

namespace {
using ui::Q;
}  // namespace

// Built on the first call and kept; Build adds each entry's name and UTF-8 text to the file menu
// in table order.
const std::vector<TermMenuItem>& TermMenuItems() {
    static const std::vector<TermMenuItem> items = {
        {"OpenFileMN", "Datei öffnen ...", TermRequest::OpenFileMN},
        {"OpenSynopMN", "SYNOP-Datei öffnen ...", TermRequest::OpenSynopMN},
        {"SingleDateMN", "Termin ...", TermRequest::SingleDateMN},
        {"ServerThisDateMN", "Server: dieser Termin", TermRequest::ServerThisDateMN},
        {"ServerSingleDateMN", "Server: Termin ...", TermRequest::ServerSingleDateMN},
        {"ServerTimeSpanMN", "Server: Zeitraum ...", TermRequest::ServerTimeSpanMN},
        {"Server24hMN", "Server: 24 Stunden", TermRequest::Server24hMN}};
    return items;
}

const std::vector<MapMenuItem>& MapMenuItems() {
    using S = MapArea::Sender;
    using C = MapMenuItem::Command;
    // The popup flag picks the menu: true goes to the map popup and false to the menu bar, so the
    // zoom and choose entries appear in both under different object names.
    static const std::vector<MapMenuItem> items = {
        {false, "KarteMN", "Karte wählen ...", S::KarteMN, C::Choose},
        {false, "ZoomInMN", "Vergrößern", S::KarteMN, C::ZoomIn},
        {false, "ZoomOutMN", "Ganze Karte", S::KarteMN, C::ZoomOut},
        {false, "StepInMN", "Schrittweise vergrößern", S::StepInMN, C::StepIn},
        {true, "ZoomInPopMN", "Vergrößern", S::ZoomInPopMN, C::ZoomIn},
        {true, "ZoomOutPopMN", "Ganze Karte", S::KarteMN, C::ZoomOut},
        {true, "NachbarMN", "Nachbarkarte", S::NachbarMN, C::Choose},
        {true, "KartePopMN", "Karte wählen ...", S::KartePopMN, C::Choose},
    };
    return items;
}

void MainMenus::Build() {
    QMenuBar* bar = window_.menuBar();
    c_.FileMenu = bar->addMenu("&Datei");
    c_.FileMenu->setObjectName("FileMenu");
    // This one action is also added to the settings menu, so both menus show it and Ctrl+S
    // triggers it once.
    QAction* save = c_.FileMenu->addAction("Einstellungen speichern");
    save->setObjectName("SaveINIMN");
    save->setShortcut(QKeySequence("Ctrl+S"));
    for (const TermMenuItem& it : TermMenuItems())
        c_.FileMenu->addAction(QString::fromUtf8(it.text))->setObjectName(it.name);
    c_.FileMenu->addSeparator();
    QAction* showFile = c_.FileMenu->addAction(Q(GetLangText(480)));
    showFile->setObjectName("ShowFileMN");
    showFile->setCheckable(true);
    // Only some actions are connected in Build; the others carry just an object name, by which
    // Item finds them.
    connect(showFile, &QAction::triggered, this, [this] { ShowFileMNClick(); });
    c_.FileMenu->addAction(Q(GetLangText(481)))->setObjectName("SeeReiseStatMN");
    QAction* n4 = c_.FileMenu->addSeparator();
    n4->setObjectName("N4");
    c_.FileMenu->addAction("Drucken / Hardcopy...")->setObjectName("PrintMN");
    QAction* asMap = c_.FileMenu->addAction("Als Bildkarte speichern...");
    asMap->setObjectName("SaveMapMN");
    // The picture map is saved from the map view that is current when the item is chosen.
    connect(asMap, &QAction::triggered, this,
            [] { SaveAsPictureMap(CurrentMapView(), platform::CurrentPrompter()); });
    c_.FileMenu->addAction(Q(GetLangText(362)))->setObjectName("DiagramMN");
    QAction* exitItem = c_.FileMenu->addAction("Beenden");
    exitItem->setObjectName("ExitMN");
    // Exit closes the main window through QWidget::close.
    connect(exitItem, &QAction::triggered, &window_, &QWidget::close);

    c_.SettingsMenu = bar->addMenu("&Einstellungen");
    c_.SettingsMenu->setObjectName("SettingsMenu");
    // The object names double as the first captions until ApplyLanguage sets the language texts.
    // Each item passes its name to ConfigMNClick, which maps it to a dialog page.
    const char* const pageItems[] = {"PresentCfgMN", "SearchSettingsMN", "PathCFGMN", "PolygonCfgMN", "BitmapCFGMN"};
    for (int page = 0; page < 5; ++page) {
        QAction* a = c_.SettingsMenu->addAction(pageItems[page]);
        a->setObjectName(pageItems[page]);
        connect(a, &QAction::triggered, this, [this, a] { ConfigMNClick(a->objectName().toStdString()); });
    }
    c_.SettingsMenu->addSeparator();
    c_.SettingsMenu->addAction(save);
    c_.SettingsMenu->addAction("SaveasABCD")->setObjectName("SaveasABCD");
    c_.SettingsMenu->addAction("SaveFavoriteMN")->setObjectName("SaveFavoriteMN");
    QAction* favWindow = c_.SettingsMenu->addAction("MyFavoriteWindowMN");
    favWindow->setObjectName("MyFavoriteWindowMN");
    connect(favWindow, &QAction::triggered, this, [this] { ShowFavourites(); });

    // The parameter items are the window's: it fills the menu.
    c_.ParamMenu = bar->addMenu("&Parameter");
    c_.ParamMenu->setObjectName("ParamMenu");

    c_.MapMenu = bar->addMenu("&Karte");
    c_.MapMenu->setObjectName("MapMenu");
    // The popup menu is owned by the main window but not attached to the bar.
    c_.MapPopMenu = new QMenu(&window_);
    c_.MapPopMenu->setObjectName("MapPopMenu");
    for (const MapMenuItem& it : MapMenuItems())
        (it.popup ? c_.MapPopMenu : c_.MapMenu)
            ->addAction(QString::fromUtf8(it.text))
            ->setObjectName(it.name);
    c_.MapMenu->addSeparator();
    c_.ShowHiddenMN = c_.MapMenu->addAction(Q(GetLangText(367)));
    c_.ShowHiddenMN->setObjectName("ShowHiddenMN");
    c_.ShowHiddenMN->setCheckable(true);
    // Hidden until UpdateShowHiddenMN finds at least one hidden entry on the map.
    c_.ShowHiddenMN->setVisible(false);
    // The check state goes straight into the current map view, then the map is drawn again.
    connect(c_.ShowHiddenMN, &QAction::triggered, this, [this](bool on) {
        CurrentMapView().showHidden = on;
        host_.RefreshMap();
    });
    c_.GTSmn = c_.MapMenu->addAction("GTS-Statistik");
    c_.GTSmn->setObjectName("GTSmn");
    c_.MapMenu->addAction(Q(GetLangText(368)))->setObjectName("HiListMN");

    c_.TimeScrollMenu = bar->addMenu("&Zeitschritt");
    c_.TimeScrollMenu->setObjectName("TimeScrollMenu");
    for (const TimeStepItem& it : TimeStepMenu()) {
        QAction* a = c_.TimeScrollMenu->addAction(it.name);
        a->setObjectName(it.name);
        a->setCheckable(true);
        // The step is copied into the handler, so each item keeps its own value.
        const double step = it.step;
        connect(a, &QAction::triggered, this, [this, step] { timeBoxes_.TimeScrollMNClick(step); });
    }

    QMenu* help = bar->addMenu(Q(GetLangText(412)));
    help->setObjectName("HelpMenu");
    QAction* mapHelp = help->addAction(Q(GetLangText(356)));
    mapHelp->setObjectName("HilfeMN");
    connect(mapHelp, &QAction::triggered, this, [this] { HilfeMNClick(false); });
    QAction* contents = help->addAction(Q(GetLangText(357)));
    contents->setObjectName("HilfeInhaltMN");
    connect(contents, &QAction::triggered, this, [this] { HilfeMNClick(true); });
    QAction* about = help->addAction(Q(GetLangText(361)));
    about->setObjectName("AboutMN");
    connect(about, &QAction::triggered, this, [this] { AboutMNClick(); });
}

QAction* MainMenus::Item(const char* name) const {
    // Searches by object name anywhere under the main window, so entries of both the bar and the
    // popup menu are found; an unknown name gives null.
    return window_.findChild<QAction*>(name);
}

void MainMenus::AboutMNClick() {
    ShowAboutBox();
}

void MainMenus::HilfeMNClick(bool contents) {
    // The contents leave the topic of the window alone for the next help.
    std::string page = contents ? std::string("index.htm") : helpTopic_.empty() ? HelpBrowser() : helpTopic_;
    ShowHelpPage(page, "", false);
}

void MainMenus::ApplyLanguage() {
    // The viewer may not exist yet; its caption and language are set only when it does.
    if (TDocForm* doc = DocForm()) {
        doc->SetCaption("Nubivane-" + Q(GetLangText(160)));
        doc->ApplyLanguage();
    }
    ApplyCaptions(&window_, c_.ParamMenu);
    ApplyCaption(c_.ParamMenu);
    RetitleParamMenus(c_.ParamMenu);
    // The settings menu shares its captions with the dialog's title and pages.
    if (const std::string t = GetLangText(718); !t.empty()) c_.SettingsMenu->setTitle(Q(t));
    const char* const pageItems[] = {"PresentCfgMN", "SearchSettingsMN", "PathCFGMN", "PolygonCfgMN", "BitmapCFGMN"};
    // The page items take texts 719 to 723 in the order of pageItems; an empty text keeps the
    // caption.
    for (int i = 0; i < 5; ++i)
        if (const std::string t = GetLangText(719 + i); !t.empty())
            if (auto* a = window_.findChild<QAction*>(pageItems[i])) a->setText(Q(t));
    // What the window built from texts before: the step hints, the caption of the map shown
    // and the term's day name (the climate month buttons with the redraw of their map).
    timeBoxes_.SetTimeScrollHint();
    // A map caption is rebuilt only when one is already set, so a map without a caption stays
    // without one.
    if (MapView& view = CurrentMapView(); !view.caption.empty()) {
        view.caption = view.Caption();
        host_.SetHeader();
    }
    host_.RelabelTerm();
    // The tool windows that exist, open or not, take the language too. They are found
    // first: the diagram window's new menus replace top-level widgets of the list.
    std::vector<TDiagramForm*> diagrams;
    std::vector<TFetchForm*> fetches;
    std::vector<TWindProfilForm*> profiles;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* diagram = qobject_cast<TDiagramForm*>(top)) diagrams.push_back(diagram);
        if (auto* fetch = qobject_cast<TFetchForm*>(top)) fetches.push_back(fetch);
        if (auto* profile = qobject_cast<TWindProfilForm*>(top)) profiles.push_back(profile);
    }
    for (TDiagramForm* d : diagrams) d->ApplyLanguage();
    for (TFetchForm* f : fetches) f->ApplyLanguage();
    for (TWindProfilForm* p : profiles) p->ApplyLanguage();
    // The station search, the favourites and the about box keep what they show.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* search = dynamic_cast<TSearchDlg*>(top)) search->ApplyCaptions();
        if (auto* favourites = dynamic_cast<TFavouriteForm*>(top)) favourites->ApplyCaptions();
        if (auto* about = dynamic_cast<TAboutBox*>(top)) about->ApplyCaptions();
    }
    host_.RelabelToolPanels();
    // The output windows open (meteograms, listings, hit lists) are made again.
    RelabelOpenDisplayWindows();
}

void MainMenus::EnableForecastMenu() {
    MapView& view = CurrentMapView();
    // The menu state depends on the data mode, the term's date and the current UTC time.
    const ForecastMenuState f = ForecastMenuFor(view.dataMode, CurrentTerm().TermDateTime, NowUTC());
    for (const auto& [name, state] : f.items) {
        // A name is tried as an action first, then as a submenu whose menu action carries the
        // visibility and enabling; names matching neither are skipped.
        QAction* a = window_.findChild<QAction*>(QString::fromStdString(name));
        if (!a)
            if (QMenu* m = window_.findChild<QMenu*>(QString::fromStdString(name))) a = m->menuAction();
        if (!a) continue;
        a->setVisible(state.visible);
        a->setEnabled(state.enabled);
    }
    // When the state reports riskShown, a surface code from 8001 to 8017 is set to 7005; codes
    // outside that range stay.
    if (f.riskShown && view.surfaceCode >= 8001 && view.surfaceCode <= 8017) view.surfaceCode = 7005;
}

void MainMenus::UpdateShowHiddenMN() {
    const bool offered = CurrentMapView().hiddenCount >= 1;
    c_.ShowHiddenMN->setVisible(offered);
    // An item no longer offered is also unchecked and its setting cleared, so the map does not
    // keep showing hidden entries with no visible switch.
    if (!offered && c_.ShowHiddenMN->isChecked()) {
        c_.ShowHiddenMN->setChecked(false);
        CurrentMapView().showHidden = false;
    }
}

void MainMenus::ShowFileMNClick() {
    // The term's flag is the state that counts; the check mark is then set from it so the two
    // agree.
    CurrentTerm().ShowFileMN = !CurrentTerm().ShowFileMN;
    if (QAction* a = window_.findChild<QAction*>("ShowFileMN")) a->setChecked(CurrentTerm().ShowFileMN);
    // Buttons and map are redone from the new flag.
    host_.InitButtons();
    host_.RefreshMap();
}

void MainMenus::ConfigMNClick(const std::string& control) {
    TConfigDlg* d = ConfigDlg();
    if (!d) return;
    QWidget* page = nullptr;  // any other control keeps the page last shown
    // The settings button and the first menu item both open the display page.
    if (control == "SettingsBtn" || control == "PresentCfgMN") page = d->Darstellung;
    else if (control == "SearchSettingsMN") page = d->Stationen;
    else if (control == "PathCFGMN") page = d->Dateipfade;
    else if (control == "PolygonCfgMN") page = d->PolygonePage;
    else if (control == "BitmapCFGMN") page = d->BitMapPage;
    // An archive path the dialog changes is followed at once, not at the next step.
    const auto archivePaths = [] {
        return std::array{Settings().DCB_file, Program().TLP_file, Program().surfaceForecast.pattern,
                          Program().upperAirForecast.pattern};
    };
    const auto pathsBefore = archivePaths();
    if (!d->Execute(page)) {
        ApplyLanguage();  // Cancel may have taken a language change back
        return;
    }
    QWidget* shown = d->PageControl->currentWidget();
    // Only the polygon and bitmap pages reset the zoom and redraw the background, judged by the
    // page showing when OK was pressed.
    const bool mapPage = shown == d->PolygonePage || shown == d->BitMapPage;
    MapView& view = CurrentMapView();
    if (mapPage) {
        view.zoomLevel = 0;
        view.DrawBackground();
    }
    // With autosave on, the settings are saved before the language and buttons are redone.
    if (Program().autosave) host_.SaveINIBtnClick();
    // The map texts stay as loaded and edited: asking for a label file on every OK loses them.
    ApplyLanguage();
    host_.InitButtons();
    host_.SetDataMode(view.dataMode);
    if (archivePaths() != pathsBefore) {
        // the paths of the settings replace those of a file opened by hand
        CurrentTerm().synopPattern.clear();
        view.tempPattern.clear();
        host_.ReloadTerm();
    } else if (mapPage) {
        // Without a reload, only changes on a map page need a redraw.
        host_.RefreshMap();
    }
}

void MainMenus::ShowFavourites() {
    if (!favourites_) {
        // Created once on first use, parented to the main window, and reused on later calls.
        favourites_ = new TFavouriteForm(&window_);
        // A click on a favourite goes to the host's FavouriteClick with the chosen file, and its
        // result is returned.
        favourites_->configPanelClick = [this](const DateiName& file) { return host_.FavouriteClick(file); };
    }
    favourites_->FormShow();
    favourites_->show();
}

}  // namespace nv
