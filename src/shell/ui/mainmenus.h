#pragma once
// The window's menu bar: file, settings, parameter, map, time-step and help menus,
// their captions in the current language, and the items that come and go with the term.
#include <QObject>
#include <string>

namespace nv {

class TMetViewForm;
class TFavouriteForm;

class MainMenus : public QObject {
    Q_OBJECT
public:
    explicit MainMenus(TMetViewForm& window) : w_(window) {}

    void Build();
    // Captions of menus and buttons in the current language.
    void ApplyLanguage();
    // Shows, hides, enables the forecast menu items by the term's hour (see ForecastMenuFor).
    void EnableForecastMenu();
    // Offered while the last drawing left reports out as hidden.
    void UpdateShowHiddenMN();
    // Help button and menu; the contents item starts at the welcome page.
    void HilfeMNClick(bool contents);
    void AboutMNClick();
    // "Alle Termine anzeigen": every record of the file belongs to the term.
    void ShowFileMNClick();
    void SeeReiseStatMNClick();
    // The settings dialog on the page of the control that asked (by object name).
    void ConfigMNClick(const std::string& control);
    // The favourites window, created on first use.
    void ShowFavourites();

private:
    TMetViewForm& w_;
    TFavouriteForm* favourites_ = nullptr;
};

}  // namespace nv
