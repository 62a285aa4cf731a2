#pragma once
// The favourites window: switches the main window to a favourite settings
// file, deletes one, or starts a second program instance with one.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QAction;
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
    // Loads the entry of the row (a double click); false when no entry is chosen.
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

    // The main window's configuration switch with no control; installed by it.
    std::function<void()> configPanelClick;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::vector<std::string> scanned_;
};

}  // namespace nv
