#pragma once
// The term as the main window shows it and asks for it: every way of choosing a term
// (the Now and step buttons, the term panel, the file and server items, the time
// boxes, the timer) turned into the term's files, the boxes and the map. The term
// navigator decides one request at a time and the steps; this view carries them out.
#include <QObject>
#include <string>

#include "foundation/datamode.h"
#include "shell/serversync.h"
#include "shell/termnavigator.h"
#include "shell/ui/timeboxes.h"

class QListWidget;
class QMainWindow;
class QTimer;

namespace nv {

class MainMenus;
struct PanelControls;

class TermView : public QObject, public TimeBoxes::Host {
    Q_OBJECT
public:
    // What the term requests ask of the window.
    class Host {
    public:
        virtual ~Host() = default;
        virtual void RefreshMap() = 0;
        virtual void SetDataMode(DataMode mode) = 0;
        virtual void SetHeader() = 0;
        // The climate map's month instead of the term.
        virtual void ChangeMonth(int step) = 0;
        // The first show draws the archive's map before the servers are asked.
        virtual bool IsFirstShow() const = 0;
        // The timer of the term and the automatic update.
        virtual QTimer& TermTimer() = 0;
        // A line in the status line that stays until the user acts.
        virtual void PinStatus(const std::string& text) = 0;
    };

    TermView(QMainWindow& window, const PanelControls& panels, const TimeBoxControls& boxControls,
             TimeBoxes& boxes, MainMenus& menus, Host& host)
        : window_(window), panels_(panels), boxControls_(boxControls), boxes_(boxes), menus_(menus), host_(host) {}

    // One term request at a time; a user's request that comes meanwhile runs afterwards.
    void GetTERMIN(TermRequest sender) override;
    // The term follows the clock while the Now button is down; the automatic update.
    void TimerTimer();
    // The clock panel shows the time of now; it runs on while a term request works
    // (a fetch by hand waiting on a server), when the term's timer is stopped.
    void ShowClock();
    // Whether the Now button is down, from the term and the clock.
    void CheckNowBtn();
    // A term request is running.
    bool Busy() const { return navigator_.Busy(); }
    // The term's file chosen by hand; false on cancel or a file of the server directory.
    // The open-file dialog for a file of the data mode `mode`; the window's mode is the
    // caller's to set, once a file was chosen.
    bool OpenDataFile(DataMode mode, const std::string& serverDir, std::string& currentFile,
                      const std::string& pattern);

    double LastUpdateTime = 0;  // of the last term request or automatic update (days)

private:
    // The steps of the requests.
    void NowOrReload(TermRequest sender);
    // False when the step turned into the Now request, which has ended it.
    bool StepRequest(int dir);
    void OpenTermFile();
    void OpenSynopFile();
    void SingleDate();
    void Server24h();
    void ServerRequest(TermRequest sender);
    // The TEMP modes' requests; false when the request is not theirs.
    bool TempTermRequest(TermRequest sender);
    // Server period items in the TEMP modes: the TEMP files of the period.
    void FetchTempPeriod(double from, double to, int hourStep);
    // Loads the term's files (with what the servers bring) and draws the map.
    void LoadTerm();
    // Auto step through the time box or to the next existing file: the index to
    // select after a reload (0 first, 999 last), -1 when no reload is needed.
    int AutoStep(int dir, QListWidget* box, const std::string& pattern, std::string& currentFile);
    // Fetches the SYNOP files of a period from the DCB server; true when one came.
    bool FetchSynop(double from, double to, int hourStep);
    // What a server fetch asked for by hand did, or why it failed, in the status line.
    struct FetchOutcome {
        std::string problem;
        serversync::FetchCount count;
        // Of the fetch that has just ended (before another one starts).
        static FetchOutcome OfLastFetch();
    };
    void TellFetch(const FetchOutcome& outcome);

    QMainWindow& window_;
    const PanelControls& panels_;
    const TimeBoxControls& boxControls_;
    TimeBoxes& boxes_;
    MainMenus& menus_;
    Host& host_;
    TermNavigator navigator_;
    std::string lastOpenedSynop_;
    std::string lastOpenedTemp_;
};

}  // namespace nv
