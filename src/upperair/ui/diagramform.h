#pragma once
// The window of the thermodynamic diagram: the picture the diagram routines
// draw, three slot labels, tool bar, menus of evaluations and settings, the
// input panels, print options, and the profile window docked at its right.
// The constructor, panels and menus are in diagramformbuild.cpp.
#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/dprint.h"
#include "upperair/diagrameval.h"
#include "upperair/diagrampage.h"

class QLabel;
class QMenu;
class QAction;
class QToolButton;
class QSpinBox;
class QRubberBand;
class QGroupBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPainter;

namespace nv {

class TProfilForm;
class Canvas;

class TDiagramForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TDiagramForm(QWidget* parent = nullptr);
    ~TDiagramForm() override;

    // mode "tlogp" or "tlogpd" (the batch modes) or empty.
    void FormShow(const std::string& mode = {});
    // Shows the window: sized to the screen before it appears the first time;
    // a window already open stays where it is and is redrawn.
    void Open();
    // The map's sounding of header, read from file (the term's TEMP file), into the
    // diagram, as the diagram's add option says: exchanged for those held, or added
    // to them. With three held the user is asked whether to start afresh; "No"
    // leaves diagram and window as they are. False when nothing was added.
    bool AddSounding(const std::string& header, const std::string& file);
    // The TEMP file the window's file items start from: the main window's term file,
    // or the one opened here.
    void SetTempFile(const std::string& file) { tempFile_ = file; }
    const std::string& TempFile() const { return tempFile_; }
    void DrawDiagram();
    void UpdateLabels();
    // Draws the page on any canvas; kind 2 bitmap, 3 printer; page mode 1 or 2.
    void PrinterDraw(Canvas& canvas, int height, int kind, int pageMode, int width);
    void PrinterDraw(QPainter& painter, int height, int kind, int pageMode, int width);
    // Hard copy to fileName ("*" = next numbered name in the batch); false when nothing was written.
    bool PrinterPreview(const std::string& fileName, int pageMode, std::string* error = nullptr);
    void SetPsychroData(double t, double p, double td, double ts);
    // The humidity quantities of the panel's sample into the output window (title text 154).
    std::vector<std::string> Feuchtegroessen();
    // The hint of text number `text` over the picture, until HinweisHide.
    void HinweisShow(int text);
    void HinweisHide();
    void ShowFogPanel();
    void ShowLiftPanel();
    void ShowConvectionPanel();
    void HodoGraph();
    // Loads the current sounding and its predecessors of the same station (up to three) and repaints.
    void VorTemps();
    // Stores the window's settings in the settings file; false when nothing was saved.
    bool SaveConfig();
    // Menus built anew in the program's language, with the states they show; the tool
    // hints, the panels' captions and a hint on the picture follow.
    void ApplyLanguage();

    // Runs one evaluation code (menu item or batch).
    void Evaluate(int code);
    void RunEvaluations(bool writeText);

    int RelSize() const { return relSize_; }
    void SetRelSize(int v);
    void StepRelSize(int delta);
    // Window size from "diagram_relsize": that share of the screen's height and
    // a picture as wide as tall where the screen allows; the window with its
    // frame and status bar lies on the screen.
    void FitToScreen();
    int Kind() const { return kind_; }
    void SetKind(int kind);
    TTempSelection& Selection() { return selection_; }
    const QImage& Picture() const { return image_; }
    // The diagram's picture on the screen (global coordinates).
    QRect PictureScreenRect() const;
    TProfilForm& Profile();
    bool Unattended() const { return unattended_; }
    void SetUnattended(bool on) { unattended_ = on; }
    // The isopleth of mode 0..5 through the kept click point.
    void DrawIsopleth(int mode);
    // Rubber band from a to b (image coordinates); a band dragged up or left does nothing.
    void ZoomBand(QPoint a, QPoint b);
    void DeleteSlot(int slot);
    // Stores the remarks of the current sounding in its TEMP file.
    bool SaveRemarks(const std::vector<std::string>& lines);

    // Print options ("Hardcopy"/"Neu zeichnen", colour, destination 0 BMP, 1 GIF, 2 printer, 3 preview).
    struct PrintOptions {
        bool redraw = false;
        bool mono = false;
        int destination = 3;
        int penWidth = 1;
    } printOptions;
    static TPrintSettings& TempPrintSettings();
    // Folder of the pictures the print options write ("OUT\\" under the home directory; the program sets it).
    static std::string& PictureDirectory();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    // The tool bar and its panels, scrolled where the screen is too low for them all.
    QWidget* toolColumn_ = nullptr;
    void BuildMenus();
    void BuildPanels();
    void ApplyToolTips();
    void ApplyPanelTexts();
    void CursorStatusAt(QPoint p, bool held);
    void PrintOptionBoxOk();
    void SyncSettingItems();
    void SetTopPressure(double hPa);
    void SetHeightsFeet(bool feet);
    void QueueRedraw();
    // Moves (and if need be shrinks) the window so that its frame lies on the screen.
    void KeepOnScreen();
    TDiagramPage PageState() const;

    QLabel* Image;
    QLabel *Label1, *Label2, *Label3;
    QWidget* SpeedButtonPanel;
    QToolButton *ZoomInBtn, *ZoomOutBtn, *RefreshBtn, *SaveCFGBtn, *addTempBtn, *xchgTempBtn, *ProfileBtn, *PrintBtn,
        *HelpBtn, *RemarkBtn;
    QSpinBox* RelSizeBtn;
    QLabel *CursorStatus, *InfoPanel, *Hinweis;
    QGroupBox *ConvectionPanel, *FogPanel, *LiftPanel, *RemarkPanel, *PsychroPanel, *PrintOptionBox;
    QMenu *PopupMenu1, *PopupMenu2;
    QPlainTextEdit* RemarkEdit;
    QRubberBand* band_ = nullptr;
    QImage image_;
    TProfilForm* profile_ = nullptr;
    TTempSelection selection_;
    int relSize_ = 80;
    int diagramFontSize_ = 8;
    QSize drawnSize_;
    bool redrawQueued_ = false;
    bool sized_ = false;
    bool frameKnown_ = false;  // the window frame has been measured once since the first show
    int kind_ = 1;
    int menuLanguage_ = 0;  // the language the menus were built in
    int hint_ = 0;          // text number of the hint over the picture
    bool zoomArmed_ = false, bandActive_ = false, held_ = false, markLfc_ = false;
    bool contrail_ = false, icao_ = false;
    bool unattended_ = false;
    QPoint click_, bandStart_;
    int popupSlot_ = 0;
    int pendingCode_ = 0;
    // The convection panel's dew point field at this value shows "/" (missing).
    static constexpr double kMissingPanelDewpoint = -100.0;
    // The convection panel's sounding and the values its fields started with.
    struct ConvectionInputs {
        int slot = 0;
        double mixing = 0, sun = 0, dewpoint = 0;
        bool stratus = false;
    } convection_;
    std::string batchMode_;
    std::string tempFile_;
    double psychroT_ = 0, psychroP_ = 1000;
    double fogVisibility_ = 1000, fogTop_ = 9999, liftAmplitude_ = 0, liftLevel_ = 9999;
};

// The one diagram window, made on first use.
TDiagramForm& DiagramForm();
// The diagram window when it has been made, else null.
TDiagramForm* DiagramFormIfMade();

}  // namespace nv
