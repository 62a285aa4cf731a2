#pragma once
// The main window: the map of the current term with its buttons, time boxes,
// menus and timers. It shows what the map view draws; its term view turns every
// way of choosing a term into the term's files and map. The window is made of
// parts (the panels, the time boxes, the menus, the map's zoom, the term view),
// each with the controls it builds and a narrow Host of what it asks of the window.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/datamode.h"
#include "foundation/dtime.h"
#include "shell/termnavigator.h"
#include "shell/ui/buttonpanels.h"
#include "shell/ui/mainmenus.h"
#include "shell/ui/maparea.h"
#include "shell/ui/termview.h"
#include "shell/ui/timeboxes.h"

class QAction;
class QImage;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTimer;
class QToolButton;

namespace nv {

class Canvas;
class MapView;
class RadioGroup;
class TDisplayForm;
class TDisplayWindow;
class TFavouriteForm;
class TSearchDlg;
struct ButtonInputs;
struct ButtonRules;
struct PeriodChoice;

class TMetViewForm : public QMainWindow,
                     public PanelControls,
                     public TimeBoxControls,
                     public MenuControls,
                     public MapClick,
                     private ButtonPanels::Host,
                     private MainMenus::Host,
                     private MapArea::Host,
                     private TermView::Host {
    Q_OBJECT
public:
    explicit TMetViewForm(QWidget* parent = nullptr);
    ~TMetViewForm() override;

    // Who asked for a term.
    using Sender = TermRequest;
    // Map commands that care who asked.
    using MapSender = MapArea::Sender;

    // The window's parts.
    ButtonPanels& Panels() { return panels_; }
    TimeBoxes& Boxes() { return timeBoxes_; }
    MainMenus& Menus() { return menus_; }
    MapArea& Map() { return mapArea_; }
    TermView& Terms() { return termView_; }

    void FormShow();
    void RefreshMap() override;
    void SetHeader() override;
    // Which controls are visible, enabled and down, from the button rules.
    void InitButtons() override;
    void SetDataMode(DataMode mode) override;
    // An upper-air item of the parameter menu: its code, then the upper-air map.
    void TempMNClick(const std::string& control);
    void UpdateON();
    void UpdateOFF();
    void SetInitialConditions();

    void SelectMapParameter(int code) override;
    // Climate map of a code (data mode 5), the month steps and the station's normals.
    void KlimaMNClick(int code);
    void ChangeMonth(int step) override;
    void ShowClimateData();
    // Saves into the main file and the configuration of the panel (or all four).
    void SaveINIBtnClick() override;
    // Switches to the configuration of the panel (its file A-D), or to the settings
    // file the favourites window chose; then the whole first show. A file that
    // could not be read changes nothing (false): the panel goes back to its letter.
    bool ConfigPanelClick(bool fromPanel);
    bool FavouriteClick(const DateiName& file) override;
    void ReloadTerm() override;
    MapView& View();

    // Highs and lows: HiBtn or HiListMN (highs), LoBtn (lows), nullptr keeps the flags.
    void HiLoBtnClick(const char* control);
    // fromButton: the current hit-list entry's station picture; always ends the ranking.
    void HitListBtnClick(bool fromButton);
    void GTSmnClick();
    // The hit list of the ranking in the output window.
    void ShowHitList();

    QTimer* Timer;
    // The clock panel's own tick: it goes on while Timer is stopped for a term request.
    QTimer* ClockTimer = nullptr;
    QTimer* LogoTimer;
    // Redraws the polygon map for the window's new size once the resizing rests.
    QTimer* FollowTimer = nullptr;
    void FollowWindow();
    // The window's size and place of the map settings, within the screen.
    void RestoreWindowGeometry();

    // Mouse on the map, its menus and the station search (mapmouse.cpp).
    void BuildMapInteraction();
    void MouseDown(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y, Qt::MouseButton button);
    void StationInfo(int x, int y);
    void DelayTimerTimer();
    // The main window of the run; null when there is none.
    static TMetViewForm* Current();
    // Shows (position >= 1) or hides the progress gauge.
    void Progress(int position, int maximum);
    bool ShowStationImage(int h);
    // caption empty: the station's name.
    bool ShowStationImage(int h, const std::string& caption);
    void ShowCursorImage(int x, int y, const std::string& text);
    // After a redraw the station marker shows the value of the code drawn now, while
    // the map still holds the clicked report; otherwise it goes.
    void RelabelCursorImage();
    // The pointer is on no station or left the map: the hover panel and its pictures go
    // (the station marker of a click stays).
    void HideHover();
    void CursorImageMouseDown(Qt::MouseButton button);
    void OriginalmeldungMNClick();
    // item: a report-series item; false when nothing was shown.
    bool ShowSynopTimeSeries(int item);
    void TempTimeSeriesMenuClick(int item);
    void BeginStationSearch(bool retry, const std::string& text, int action);
    void SearchBtnClick();
    void ShowSASU(int x, int y);
    void ShiftScrollbars(double latitude, double longitude);
    void ProjektionClick(int projection);
    void DrawNewMap();
    void RefreshBtnClick();
    void UpdateCursorPanel(const std::string& text, bool bold);
    void UpdateBevels();
    void CursorPanelMouseMove();
    void TimeStepPanelMouseMove();
    void CursorPanelMouseDown(Qt::MouseButton button);
    void DegMNClick(int item);
    void HinweisShow(const std::string& text);
    void HinweisHide();
    void SetDefaultFont(Canvas& canvas);
    void InvisibleEditKeyPress(char key);
    QLabel* CursorStatus = nullptr;
    QLabel* CursorImage = nullptr;
    QLabel* PreviewImage = nullptr;  // the sounding preview above the status panel
    QLabel* DetailImage = nullptr;   // the station detail picture above the status panel
    QTimer* DelayTimer = nullptr;
    QToolButton* SearchBtn = nullptr;
    QToolButton* RefreshBtn = nullptr;
    QMenu* TimeSeriesMenu = nullptr;
    QMenu* TempTimeSeriesMenu = nullptr;
    QMenu* CosmeticMenu = nullptr;
    QMenu* CursorPanelMenu = nullptr;
    TSearchDlg* SearchDialog = nullptr;
    int DegreeDisplay = 0;
    std::string CursorText;  // the station text of the status panel
    std::string CursorImageText;  // the label of the station marker
    std::string LastPreviewName;
    int SelectedEntry = 0;
    // Modes the map tools switch on: the distance line, the wind at a point and the
    // selection rectangle of the copy items (kind 1 reports, 2 soundings, 3 stations).
    bool NavMode = false;
    bool WindMode = false;
    bool SelectionWanted = false;
    int CopyKind = 0;
    // Map tools (maptools.cpp): distance line, wind at a point, calculators, sun and moon.
    void BuildMapTools();
    void DistanzenMNClick();
    void ResetNavLabel(int x, int y);
    void LineToWP(int x, int y);
    void InitNavLabel();
    void CloseNavBoxBtnClick();
    // Ends the distance line, the wind at a point, the copy rectangle and the zoom (Esc, a change of data mode).
    void EndToolModes();
    void WindMNClick(const char* item);  // WindMN, VgeoMN, TrueWindSeaMN
    void PlotVG(int x, int y);
    void WavesMNClick();
    void WindProfMNClick();
    void GradientWindMNClick();
    void WindScaleMNClick();
    void SonneundMondMNClick(const char* item);  // SunMoon2MN, SunMoonMN, SunMoonTMN
    QMenu* ToolsMenu = nullptr;
    QWidget* NavPanel = nullptr;
    QSpinBox* SpeedSpin = nullptr;
    QLabel* NavLabel = nullptr;
    QLabel* NavDateLabel = nullptr;
    QWidget* NavOverlay = nullptr;
    int PointWindKind = 0;  // of the wind mode: 0 geostrophic, 1 land, 2 sea
    std::string LastPointWindText;
    // More tools (maptoolsactions.cpp): copies, map texts, selection, layers, disk
    // space, full screen, meridian, arrows, logo, time zone, abort, print header,
    // the hidden functions and the map-file tools.
    void BuildToolButtons();
    void OBScopyMNClick(const char* item);  // OBScopyMN, TempCopyMN, StationCopyMN
    void CopySingleOBSMNClick();
    void DeleteCopiesMNClick();
    void InsertTextMNClick(const char* item);  // InsertTextMN, EditTextMN
    void DeleteTextMNClick(const char* item);  // DeleteOneTextMN, DeleteAllTextMN
    void LoadTextMNClick();
    void SaveTextMNClick();
    void SelBtnClick(const char* button);  // SelBtn, AllSelBtn
    void RIVBtnClick();
    void DiskSpaceBtnClick();
    void VollbildMNClick();
    void MeridianMNClick();
    void D000Click(int degrees);
    void SetLogoWindow(QWidget* logo);
    void LogoTimerTimer();
    void TimePanelClick();
    void BreakBtnClick();
    void HiddenFunctionsBtnClick();
    void PrintHdrBtnClick();
    void SystemPanelClick() {}
    void SplitWorldMNClick();
    void TransformWorldMNClick();
    void CreateIsoDCBMNClick();
    // The pop-up's date-line item: the clicked longitude becomes the map's middle.
    void ChangeDateMNClick();
    // The station items act on the clicked report (RememberClickedObs at the click),
    // not on whatever the pointer passed on its way to the menu.
    bool LoadClickedObs();
    void RememberClickedObs();
    // The distance panel beside the button panel, inside the window at any width.
    void PlaceNavPanel();
    QToolButton *SelBtn = nullptr, *AllSelBtn = nullptr, *RIVBtn = nullptr, *BDYBtn = nullptr, *BDY2Btn = nullptr,
                *BDY3Btn = nullptr, *HiddenFunctionsBtn = nullptr, *PrintHdrBtn = nullptr, *BreakBtn = nullptr;
    QMenu* HiddenFunctionsMenu = nullptr;
    QPointer<QWidget> LogoWindow;
    // The start could not be completed (no background map): closing asks nothing.
    bool startFailed_ = false;

    // The upper-air side (metviewtemp.cpp): the TEMP time box, the term
    // requests of the TEMP modes, the level and upper-wind buttons and the
    // sounding items of the map.
    void BuildUpperAirControls();
    void GeoPotBtnClick(const char* button) override;
    void FF300btnClick(const char* button) override;
    void MeterBtnClick(const char* button) override;
    // A surface item in a TEMP mode: the station label it stands for (any other
    // item keeps the last label) becomes the upper-air code.
    void UpperAirLabelClick(int surfaceCode);
    void TempEvalMNClick();
    // append: DiagramAppendMN; else its sister DiagramExchangeMN.
    void DiagramappendMNClick(bool append);
    // The map's selected sounding into the diagram window, three at most.
    bool AddSelectedTempToDiagram();
    // The sun-and-moon window of the map's selected sounding.
    void SunMoonForSelectedTemp();
    void DiagramMNClick();

    // Display switches: which stations, markers or wind barbs, spacing, sizes, frames.
    QWidget *DisplayPanel = nullptr, *PlusMinusPanel = nullptr, *PositionOffsetSpin = nullptr,
            *FontSizeSpinButton = nullptr;
    QToolButton *wxobsbtn = nullptr, *wxautbtn = nullptr, *WxFrameBtn = nullptr, *FarbCodeMSLbtn = nullptr,
                *NilBtn = nullptr, *PositionOffsetBtn = nullptr, *MarkerBtn = nullptr, *WindBtn = nullptr,
                *ww96Btn = nullptr, *FCSdifBtn = nullptr, *PlusBtn = nullptr, *MinusBtn = nullptr,
                *ResetOverlapBtn = nullptr, *AllBtn = nullptr, *FewBtn = nullptr;
    QToolButton *PositionOffsetUpBtn = nullptr, *PositionOffsetDownBtn = nullptr, *FontSizeUpBtn = nullptr,
                *FontSizeDownBtn = nullptr;
    void wxobsbtnClick();
    void ToggleBtnClick(const char* button);  // WxFrameBtn, FarbCodeMSLbtn, NilBtn, PositionOffsetBtn
    void MarkerOrWindBtnClick(const char* button);
    void ChangeOverLap(const char* button);
    void AllBtnClick(const char* control);  // AllBtn, FewBtn or OBSCountPanel
    void ww96BtnClick();
    void FCSdifBtnClick(bool control);
    void PositionOffsetSpinClick(int step);
    void FontSizeSpinButtonClick(bool up);
    // Flags nothing draws yet; the buttons keep them.
    bool ColourCode = false, NilReports = false;
    int Ww96Remembered = 0;  // the surface code before ww96Btn went down

    bool FirstShow = true;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The parts the window is composed of, built in this order (the term view is the
    // time boxes' host; the menus name the boxes).
    ButtonPanels panels_{*this, *this, *this};
    TermView termView_{*this, *this, *this, timeBoxes_, menus_, *this};
    TimeBoxes timeBoxes_{*this, *this, *this, termView_};
    MainMenus menus_{*this, *this, timeBoxes_, *this};
    MapArea mapArea_{*this, *this, *this, *this};
    // The parts' controls connected to the window's actions and to each other.
    void ConnectParts();
    // The settings of the panel's configuration or of a chosen file, read and shown.
    bool SwitchSettings(bool fromPanel, const DateiName& favourite);
    bool IsFirstShow() const override { return FirstShow; }
    void RelabelTerm() override;
    void RelabelToolPanels() override;
    QTimer& TermTimer() override { return *Timer; }
    void PinStatus(const std::string& text) override;
    void BuildDisplayPanel();
    void ApplyDisplayRules(const ButtonRules& rules);
    void ShowImage();
    QElapsedTimer gaugeMoved_;  // since the gauge's last move
    static constexpr qint64 kGaugeMoveMs = 100;
    bool emptyNoticeShown_ = false;  // the status line tells why the map shows no value
    std::string pinnedStatus_;       // stays in the status line until the user acts
    std::unique_ptr<QObject> userActs_;  // watches for that while a line is pinned
    bool panning_ = false;
    bool navDrawing_ = false;
    int detailEntry_ = 0;  // the report the detail picture shows
    std::vector<std::uint8_t> clickedRecord_;  // the record of SelectedEntry at the click
    std::vector<std::uint8_t> windProfileRecord_;  // the station the wind profile window names
    void FinishSelection(int x, int y);
    void PlacePictures(const QRect& panel);
    void WriteStationCopies(double west, double east, double north, double south);
    std::unique_ptr<TDisplayForm> seriesWindow_;  // the private window of the last report series
    std::unique_ptr<TDisplayWindow> seriesView_;  // its window, destroyed first
    int panStartH_ = 0, panStartV_ = 0, panX_ = 0, panY_ = 0;
    QString savedCaption_;  // the caption under the note; SetHeader keeps it current
    std::string hint_;          // the note in the caption while a tool waits for a click
    bool hiLoRefresh_ = false;  // the refresh of a highs/lows request keeps its ranking
};

}  // namespace nv
