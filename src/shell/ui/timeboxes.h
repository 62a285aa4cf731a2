#pragma once
// The SYNOP and TEMP time boxes over the map (the terms of the current files) and the
// time-step menu and hints.
#include <QObject>
#include <string>

#include "shell/termnavigator.h"

class QListWidget;
class QWidget;

namespace nv {

struct MenuControls;
struct PanelControls;

// The time boxes' controls, named as the rest of the program knows them.
struct TimeBoxControls {
    QWidget* SynopTimePanel = nullptr;
    QListWidget* SynopTimeBox = nullptr;
    QWidget* TempTimeBoxPanel = nullptr;
    QListWidget* TempTimeBox = nullptr;
};

class TimeBoxes : public QObject {
    Q_OBJECT
public:
    // What the boxes ask of the window: a term picked from a box (a box of one
    // entry is its term at once).
    class Host {
    public:
        virtual ~Host() = default;
        virtual void GetTERMIN(TermRequest sender) = 0;
    };

    // The boxes lie over the panels' map and show the term on its term panel; the
    // step hints go to the panels' buttons, the step to the menus' time-step menu.
    TimeBoxes(TimeBoxControls& controls, const PanelControls& panels, const MenuControls& menus, Host& host)
        : c_(controls), panels_(panels), menus_(menus), host_(host) {}

    void Build();
    // The terms of the term's DCB file (read when it is another file or due) in the
    // SYNOP box; index selects an entry (999 the last), -1 the term's.
    bool UpdateSynopTimeBox(int index);
    // The terms of the term's TEMP file in the TEMP box, the same way.
    bool UpdateTempTimeBox(int index);
    // The box of the data mode, shown when it lists more than one term and is hidden.
    bool ShowModeTimeBox();
    // These work on the SYNOP box unless given the TEMP box.
    bool SetTimeBoxIndex(QListWidget* box = nullptr);
    void ShowTimeBox(QListWidget* box = nullptr);
    int TimeBox2count(const QListWidget* box = nullptr) const;
    double TimeBox2DateTime(QListWidget* box = nullptr);
    void TimeScrollMNClick(double step);
    void SetTimeScrollMenu();
    void SetTimeScrollHint();

    // The file opened by hand has no date in its name: the SYNOP box lists its first
    // term only, and that term becomes the term.
    bool termUnknown = false;

private:
    TimeBoxControls& c_;
    const PanelControls& panels_;
    const MenuControls& menus_;
    Host& host_;
    std::string tempBoxFile_;  // the TEMP file the TEMP box lists
};

}  // namespace nv
