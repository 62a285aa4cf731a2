#pragma once
// The main window: the map of the current term with its buttons, time boxes,
// menus and timers. It shows what the map view draws and turns every way of
// choosing a term into GetTERMIN.
#include <QMainWindow>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;

namespace nv {

class MapView;

class TMetViewForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMetViewForm(QWidget* parent = nullptr);
    ~TMetViewForm() override;

    // Who asked for a term.
    enum class Sender { None, NowBtn, decTimeBtn, incTimeBtn, SynopTimeBox, TERMINPanel, Timer };

    void FormShow();
    void GetTERMIN(Sender sender);
    void RefreshMap();
    void SetHeader();
    void CheckNowBtn();
    void SetDataMode(int mode);
    void SetTimeScrollMenu();
    void SetTimeScrollHint();
    void TimerTimer();
    bool UpdateSynopTimeBox(int index);
    void SelectMapParameter(int code);
    MapView& View();

    // Controls, named as the rest of the program knows them.
    QScrollArea* ScrollBox;
    QLabel* Image;
    QLineEdit* InvisibleEdit;
    QToolButton* NowBtn;
    QToolButton* decTimeBtn;
    QToolButton* incTimeBtn;
    QPushButton* TERMINPanel;
    QPushButton* TimeStepPanel;
    QToolButton* SynopBtn;
    QToolButton* TempBtn;
    QToolButton* KlimaBtn;
    QWidget* SpeedButtonPanel;
    QWidget* SynopTimePanel;
    QListWidget* SynopTimeBox;
    QLabel* TimePanel;
    QLabel* OBSCountPanel;
    QLabel* SpeciPanel;
    QLabel* CursorPanel;
    QProgressBar* Gauge;
    QProgressBar* updategauge;
    QMenu* TimeScrollMenu;
    QMenu* ParamMenu;
    QMenu* FileMenu;
    QTimer* Timer;
    QTimer* LogoTimer;

    bool FirstShow = true;
    bool Busy() const { return busy_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void BuildControls();
    void BuildMenus();
    void ShowImage();
    void LoadTerm();
    bool busy_ = false;
    bool pendingRefresh_ = false;
};

}  // namespace nv
