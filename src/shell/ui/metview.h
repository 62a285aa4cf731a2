#pragma once
// The main window: the map of the current term with its buttons, time boxes,
// menus and timers. It shows what the map view draws and turns every way of
// choosing a term into GetTERMIN.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/dtime.h"
#include "foundation/datamode.h"
#include "shell/termnavigator.h"
#include "shell/ui/buttonpanels.h"
#include "shell/ui/mainmenus.h"
#include "shell/ui/maparea.h"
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

class TMetViewForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMetViewForm(QWidget* parent = nullptr);
    ~TMetViewForm() override;

    // Who asked for a term.
    using Sender = TermRequest;
    // Map commands that care who asked.
    using MapSender = MapArea::Sender;

    void FormShow();
    // Captions of menus and buttons in the current language.
    void ApplyLanguage() { menus_.ApplyLanguage(); }
    void GetTERMIN(Sender sender);
    void RefreshMap();
    void SetHeader();
    void CheckNowBtn();
    // Which controls are visible, enabled and down, from the button rules.
    void InitButtons() { panels_.InitButtons(); }
    void SetDataMode(DataMode mode);
    // An upper-air item of the parameter menu: its code, then the upper-air map.
    void TempMNClick(const std::string& control);
    void SetTimeScrollMenu() { timeBoxes_.SetTimeScrollMenu(); }
    void SetTimeScrollHint() { timeBoxes_.SetTimeScrollHint(); }
    void TimerTimer();
    // The time-box routines work on the SYNOP box unless given the TEMP box.
    bool UpdateSynopTimeBox(int index) { return timeBoxes_.UpdateSynopTimeBox(index); }
    bool SetTimeBoxIndex(QListWidget* box = nullptr) { return timeBoxes_.SetTimeBoxIndex(box); }
    void ShowTimeBox(QListWidget* box = nullptr) { timeBoxes_.ShowTimeBox(box); }
    int TimeBox2count(const QListWidget* box = nullptr) const { return timeBoxes_.TimeBox2count(box); }
    double TimeBox2DateTime(QListWidget* box = nullptr) { return timeBoxes_.TimeBox2DateTime(box); }
    void TimeScrollMNClick(double step) { timeBoxes_.TimeScrollMNClick(step); }
    // The term's file chosen by hand; false on cancel or a file of the server directory.
    bool OpenDataFile(const std::string& serverDir, std::string& currentFile, const std::string& pattern);
    // Auto step through the time box or to the next existing file: the index to
    // select after a reload (0 first, 999 last), -1 when no reload is needed.
    int AutoStep(int dir);
    int AutoStep(int dir, QListWidget* box, const std::string& pattern, std::string& currentFile);
    void UpdateON();
    void UpdateOFF();
    void SetInitialConditions();

    // Map choice and zoom.
    void ReadKarteMNClick(MapSender sender) { mapArea_.ReadKarteMNClick(sender); }
    void ZoomOutMNClick(MapSender sender) { mapArea_.ZoomOutMNClick(sender); }
    void ZoomInMNClick(MapSender sender) { mapArea_.ZoomInMNClick(sender); }
    void StepInMNClick(MapSender sender) { mapArea_.StepInMNClick(sender); }
    void AutoZoomBtnClick() { mapArea_.AutoZoomBtnClick(); }
    void MapMouseDown(int x, int y, Qt::MouseButton button) { mapArea_.MapMouseDown(x, y, button); }
    void MapMouseMove(int x, int y) { mapArea_.MapMouseMove(x, y); }
    void MapMouseUp(int x, int y) { mapArea_.MapMouseUp(x, y); }
    void SelectMapParameter(int code);
    // Help button and menu; the contents item starts at the welcome page.
    void HilfeMNClick(bool contents) { menus_.HilfeMNClick(contents); }
    // Climate map of a code (data mode 5), the month steps and the station's normals.
    void KlimaMNClick(int code);
    void ChangeMonth(int step);
    void ShowClimateData();
    // The favourites window, created on first use.
    void ShowFavourites() { menus_.ShowFavourites(); }
    void SetUnitButtons() { panels_.SetUnitButtons(); }
    // Saves into the main file and the configuration of the panel (or all four).
    void SaveINIBtnClick();
    // The periods the parameter items read.
    PeriodChoice Periods() const;
    MapView& View();

    // Highs and lows: HiBtn or HiListMN (highs), LoBtn (lows), nullptr keeps the flags.
    void HiLoBtnClick(const char* control);
    // fromButton: the current hit-list entry's station picture; always ends the ranking.
    void HitListBtnClick(bool fromButton);
    void GTSmnClick();
    void EnableForecastMenu() { menus_.EnableForecastMenu(); }
    void UpdateShowHiddenMN() { menus_.UpdateShowHiddenMN(); }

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
    QMenu* SettingsMenu;
    QTimer* Timer;
    QTimer* LogoTimer;
    // Redraws the polygon map for the window's new size once the resizing rests.
    QTimer* FollowTimer = nullptr;
    void FollowWindow();
    // The window's size and place of the map settings, within the screen.
    void RestoreWindowGeometry();
    QToolButton* ZoomInBtn;
    QToolButton* ZoomOutBtn;
    QToolButton* AutoZoomBtn;
    QToolButton* DiskSpaceBtn;
    QToolButton* HelpBtn;
    QToolButton* HiBtn;
    QToolButton* LoBtn;
    QToolButton* HitListBtn;
    QAction* GTSmn;
    QAction* ShowHiddenMN;
    QToolButton* SettingsBtn;
    // Configurations A-D, and the panels of unit, reference and period buttons
    // above the map, shown while their parameter is.
    RadioGroup* ConfigPanel;
    QWidget* TopPanel;
    QWidget *WindRefPanel, *SSDRefPanel, *BOTPanel, *SigWxPanel, *QFFPanel, *RRRpanel, *WindUnitPanel,
        *TempUnitPanel, *PrecipUnitPanel, *VisUnitPanel, *TmaxPanel;
    QMenu* MapMenu;
    QMenu* MapPopMenu;
    QWidget* SelectionOverlay;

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
    // The settings dialog on the page of the control that asked (by object name).
    void ConfigMNClick(const std::string& control) { menus_.ConfigMNClick(control); }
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
    bool UpdateTempTimeBox(int index);
    bool ShowModeTimeBox();
    // The TEMP branches of GetTERMIN; false when the request is not theirs.
    bool TempTermRequest(Sender sender);
    // Server period items in the TEMP modes: the TEMP files of the period.
    void FetchTempPeriod(double from, double to, int hourStep);
    void GeoPotBtnClick(const char* button);
    void FF300btnClick(const char* button);
    void MeterBtnClick(const char* button);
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
    QWidget* TempTimeBoxPanel = nullptr;
    QListWidget* TempTimeBox = nullptr;
    QWidget *GLevelPanel = nullptr, *UpperWindPanel = nullptr, *HeightUnitPanel = nullptr;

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


    double LastUpdateTime = 0;
    int ClickX = 0, ClickY = 0;
    bool ZoomArmed = false;

    bool FirstShow = true;
    bool Busy() const { return navigator_.Busy(); }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The parts the window is composed of, built in this order.
    friend class ButtonPanels;
    friend class TimeBoxes;
    friend class MainMenus;
    friend class MapArea;
    ButtonPanels panels_{*this};
    TimeBoxes timeBoxes_{*this};
    MainMenus menus_{*this};
    MapArea mapArea_{*this};
    void BuildDisplayPanel();
    void ApplyDisplayRules(const ButtonRules& rules);
    void ShowImage();
    void LoadTerm();
    TermNavigator navigator_;
    QElapsedTimer gaugeMoved_;  // since the gauge's last move
    static constexpr qint64 kGaugeMoveMs = 100;
    bool emptyNoticeShown_ = false;  // the status line tells why the map shows no value
    bool selecting_ = false;
    bool panning_ = false;
    bool navDrawing_ = false;
    int detailEntry_ = 0;  // the report the detail picture shows
    std::vector<std::uint8_t> clickedRecord_;  // the record of SelectedEntry at the click
    void StartRubberBand(int x, int y) { mapArea_.StartRubberBand(x, y); }
    void FinishSelection(int x, int y);
    void PlacePictures(const QRect& panel);
    void WriteStationCopies(double west, double east, double north, double south);
    std::unique_ptr<TDisplayForm> seriesWindow_;  // the private window of the last report series
    std::unique_ptr<TDisplayWindow> seriesView_;  // its window, destroyed first
    int panStartH_ = 0, panStartV_ = 0, panX_ = 0, panY_ = 0;
    std::string savedCaption_;
    bool termUnknown_ = false;
    bool hiLoRefresh_ = false;  // the refresh of a highs/lows request keeps its ranking
    std::string lastOpenedSynop_;
    std::string lastOpenedTemp_;
    std::string tempBoxFile_;  // the TEMP file the TEMP box lists
};

}  // namespace nv
