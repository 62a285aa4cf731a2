#pragma once
// The favourites window: switches the main window to a favourite settings
// file, deletes one, or starts a second program instance with one.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "foundation/dfiles.h"

class QAction;
class QKeyEvent;
class QListWidget;
class QMenu;

namespace nv {

// The first entry, standing for the main settings file.
inline constexpr const char* kHomeFavourite = "NUBIVANE-HOME";

class TFavouriteForm : public QWidget {
public:
    explicit TFavouriteForm(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    // Captions in the current language; the list stays.
    void ApplyCaptions();
    // Loads the entry of the row (a double click); false when no entry is chosen or
    // its file could not be read (the settings in use then stay).
    bool ListBoxClick(int row);
    // Right button: enables the menu items for a selection and gives the menu.
    void ListBoxMouseDown();
    void DeleteMNClick();
    // Starts a second instance with the selected favourite at the current term.
    bool NewSessionMNClick();

    // The argument list of a new instance for an entry and a term ("yyyymmddhhnn").
    static std::vector<std::string> InstanceArguments(const std::string& entry, const std::string& term);

    QListWidget* ListBox;
    QMenu* PopupMenu;
    QAction* NewSessionMN;
    QAction* DeleteMN;

    // The main window's switch to a settings file (the favourite's, or the main
    // file for the first entry); installed by it. False when nothing was read.
    std::function<bool(const DateiName&)> configPanelClick;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // Esc closes the window.
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::vector<std::string> scanned_;
};

}  // namespace nv
