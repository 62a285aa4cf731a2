#pragma once
// The window's menu bar: file, settings, parameter, map, time-step and help menus,
// their captions in the current language, and the items that come and go with the term.
#include <QObject>
#include <string>
#include <vector>

#include "foundation/datamode.h"
#include "foundation/dfiles.h"
#include "shell/termnavigator.h"
#include "shell/ui/maparea.h"

class QAction;
class QMainWindow;
class QMenu;

namespace nv {

class TFavouriteForm;
class TimeBoxes;

// The menus' controls, named as the rest of the program knows them.
struct MenuControls {
    QMenu* FileMenu = nullptr;
    QMenu* SettingsMenu = nullptr;
    QMenu* ParamMenu = nullptr;
    QMenu* MapMenu = nullptr;
    QMenu* MapPopMenu = nullptr;
    QMenu* TimeScrollMenu = nullptr;
    QAction* ShowHiddenMN = nullptr;
    QAction* GTSmn = nullptr;
};

// The file menu's items of a term request, in menu order.
struct TermMenuItem {
    const char* name;
    const char* text;
    TermRequest request;
};
const std::vector<TermMenuItem>& TermMenuItems();

// The map menus' items of a map command.
struct MapMenuItem {
    bool popup;  // of the map's pop-up menu, else of the map menu
    const char* name;
    const char* text;
    MapArea::Sender sender;
    enum class Command { Choose, ZoomIn, ZoomOut, StepIn } command;
};
const std::vector<MapMenuItem>& MapMenuItems();

class MainMenus : public QObject {
    Q_OBJECT
public:
    // What the menus' own items ask of the window.
    class Host {
    public:
        virtual ~Host() = default;
        virtual void InitButtons() = 0;
        virtual void RefreshMap() = 0;
        virtual void SetHeader() = 0;
        // The term panel (and the climate map's month buttons) in the current language.
        virtual void RelabelTerm() = 0;
        // What the window's open tool panels and tool windows show of the language.
        virtual void RelabelToolPanels() = 0;
        virtual void SetDataMode(DataMode mode) = 0;
        virtual void SaveINIBtnClick() = 0;
        // A settings file chosen in the favourites window; false when nothing was read.
        virtual bool FavouriteClick(const DateiName& file) = 0;
        // The term loaded anew from the archive paths of the settings.
        virtual void ReloadTerm() = 0;
    };

    // The step hints of the time boxes are captions too.
    MainMenus(QMainWindow& window, MenuControls& controls, TimeBoxes& timeBoxes, Host& host)
        : window_(window), c_(controls), timeBoxes_(timeBoxes), host_(host) {}

    // The menu bar with every item; the window connects the items that act on its term,
    // its map and its other parts.
    void Build();
    // The item of an object name, nullptr when there is none.
    QAction* Item(const char* name) const;
    // Captions of menus and buttons in the current language.
    void ApplyLanguage();
    // Shows, hides, enables the forecast menu items by the term's hour (see ForecastMenuFor).
    void EnableForecastMenu();
    // Offered while the last drawing left reports out as hidden.
    void UpdateShowHiddenMN();
    // Help button and menu; the contents item starts at the welcome page.
    void HilfeMNClick(bool contents);
    // The main window's own help topic (the map's): other windows set the shared
    // record for themselves, and the main window's help does not take theirs.
    std::string& HelpTopic() { return helpTopic_; }
    void AboutMNClick();
    // "Alle Termine anzeigen": every record of the file belongs to the term.
    void ShowFileMNClick();
    // The settings dialog on the page of the control that asked (by object name).
    void ConfigMNClick(const std::string& control);
    // The favourites window, created on first use.
    void ShowFavourites();

private:
    QMainWindow& window_;
    MenuControls& c_;
    TimeBoxes& timeBoxes_;
    Host& host_;
    TFavouriteForm* favourites_ = nullptr;
    std::string helpTopic_;
};

}  // namespace nv
