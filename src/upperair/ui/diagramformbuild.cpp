// The diagram window's construction: the picture and tool column, the side
// panels and the menus with their actions.
#include "upperair/ui/diagramform.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRubberBand>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/dcolor.h"
#include "foundation/dfiles.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/ui/numberspinbox.h"
#include "foundation/filedialogs.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/prompter.h"
#include "platform/ui/screenfit.h"
#include "upperair/tconvect.h"
#include "upperair/tdiagram.h"
#include "upperair/tempselect.h"
#include "upperair/ui/profilform.h"
#include "upperair/ui/tempselectform.h"

namespace nv {

using ui::LangText;
using ui::Q;

namespace {
// The colour dialogs answer 0xRRGGBB.
Rgb RgbOf(std::uint32_t rgb) {
    // Each channel is one byte taken by shift and narrowing cast. For 0x1A2B3C the fields are
    // 0x1A, 0x2B and 0x3C; any bits above the low 24 are dropped by the cast of the red shift.
    return Rgb{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
}

// One evaluation menu entry: the action's object name and the evaluation code that Evaluate
// receives when the item is triggered.
struct MenuItem {
    const char* name;
    int code;  // evaluation code; its caption is the evaluation's title text
};

// BuildMenus adds one evaluation menu item per entry, in this order. The code both selects the
// evaluation and, through EvaluationCaptionText, gives the item its caption, so the codes here
// must be ones Evaluate accepts.
constexpr MenuItem kEvaluationItems[] = {
    {"TDifferenzMN", 7},   {"TGoldMN", 131},        {"ThermikMN", 132},       {"TFRZLevelMN", 133},
    {"TAdvektionMN", 134}, {"TInversionMN", 135},   {"LiftMN", 136},          {"TSnowLevelMN", 138},
    {"WindShearMN", 141},  {"WindflaechenMN", 142}, {"AllLevelsMN", 146},     {"AllLevelsplusMN", 147},
    {"CumulusMN", 151},    {"FreeConvectionMN", 152}, {"GewitterMN", 153},    {"MaxBoeMN", 154},
    {"WCloudObsMN", 155},  {"WIcingMN", 156},       {"WFogFormMN", 157},      {"WFogDissMN", 158},
    {"LFCmanuellMN", 166}, {"WStratusMN", 15},
};
}  // namespace

// Widgets are made in an order the later calls depend on. The buttons and labels exist before
// ApplyToolTips, and the tool layout exists before BuildPanels appends its panels to it. The
// panels exist before BuildMenus, whose handlers open PrintOptionBox.
TDiagramForm::TDiagramForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName("DiagramForm");
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    // The picture gets mouse tracking and this window as event filter, so eventFilter also sees
    // moves made without a pressed button. The Ignored size policy keeps the shown pixmap from
    // dictating the layout's size.
    Image = new QLabel(central);
    Image->setObjectName("Image");
    Image->setMouseTracking(true);
    Image->installEventFilter(this);
    Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image->setMinimumSize(50, 50);
    Image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    left->addWidget(Image, 1);
    row->addLayout(left, 1);
    // The slot labels are children of the picture, so they lie over it; they are filtered through
    // eventFilter like the picture.
    auto label = [&](const char* name) {
        auto* l = new QLabel(Image);
        l->setObjectName(name);
        l->installEventFilter(this);
        return l;
    };
    Label1 = label("Label1");
    Label2 = label("Label2");
    Label3 = label("Label3");
    // The hint stays hidden until HinweisShow; ApplyLanguage shows it again only when it is
    // already visible.
    Hinweis = new QLabel(Image);
    Hinweis->setObjectName("Hinweis");
    Hinweis->hide();

    SpeedButtonPanel = new QWidget(central);
    SpeedButtonPanel->setObjectName("SpeedButtonPanel");
    auto* tools = new QVBoxLayout(SpeedButtonPanel);
    // Each button goes into the column in the order of these calls, so the call order is the order
    // on screen.
    auto tool = [&](const char* name, const char* text) {
        auto* b = new QToolButton(SpeedButtonPanel);
        b->setObjectName(name);
        b->setText(text);
        tools->addWidget(b);
        return b;
    };
    ZoomInBtn = tool("ZoomInBtn", "+");
    ZoomOutBtn = tool("ZoomOutBtn", "-");
    RefreshBtn = tool("RefreshBtn", "R");
    SaveCFGBtn = tool("SaveCFGBtn", "S");
    addTempBtn = tool("addTempBtn", "A");
    xchgTempBtn = tool("xchgTempBtn", "X");
    ProfileBtn = tool("ProfileBtn", "P");
    // ProfileBtn is checkable, so its clicked signal carries the new checked state that the
    // handler below reads.
    ProfileBtn->setCheckable(true);
    PrintBtn = tool("PrintBtn", "D");
    HelpBtn = tool("HelpBtn", "?");
    RemarkBtn = tool("RemarkBtn", "B");
    // Add and exchange act as a pair: exchange starts checked, and each handler checks its own
    // button, unchecks the other and sets the diagram option to 1 (add) or 0 (exchange).
    addTempBtn->setCheckable(true);
    xchgTempBtn->setCheckable(true);
    xchgTempBtn->setChecked(true);
    // The relative size runs from 50 to 100 in steps of 10 (percent of the screen height, as
    // FitToScreen reads it).
    RelSizeBtn = new QSpinBox(SpeedButtonPanel);
    RelSizeBtn->setObjectName("RelSizeBtn");
    RelSizeBtn->setRange(50, 100);
    RelSizeBtn->setSingleStep(10);
    tools->addWidget(RelSizeBtn);
    // Tool tips are set only on widgets made before this point; ApplyLanguage calls ApplyToolTips
    // again after a language switch.
    ApplyToolTips();
    // The panels come after RelSizeBtn and before the stretch, so an open panel appears under the
    // buttons and the stretch takes the remaining height.
    BuildPanels();
    tools->addStretch(1);
    // Open panels stack under the buttons: the window keeps its height, the column scrolls.
    toolColumn_ = new platform::ShrinkingScrollArea(SpeedButtonPanel, central);
    row->addWidget(toolColumn_);
    setCentralWidget(central);

    // A fixed-width font keeps the characters of the cursor readout in steady columns as the
    // values change.
    CursorStatus = new QLabel(this);
    CursorStatus->setObjectName("CursorStatus");
    CursorStatus->setFont(QFont("Courier New", 9));
    InfoPanel = new QLabel(this);
    InfoPanel->setObjectName("InfoPanel");
    statusBar()->setObjectName("StatusBar");
    statusBar()->addWidget(CursorStatus, 1);
    statusBar()->addWidget(InfoPanel, 1);
    band_ = new QRubberBand(QRubberBand::Rectangle, Image);  // an overlay, nothing drawn into the picture

    // menuLanguage_ records the language the menus were built in; ApplyLanguage updates it after
    // it rebuilds them.
    BuildMenus();
    menuLanguage_ = Language().number;

    // Zoom in only arms the zoom and shows hint 124; the picture is not redrawn here.
    connect(ZoomInBtn, &QToolButton::clicked, this, [this] {
        zoomArmed_ = true;
        HinweisShow(124);
    });
    // Zoom out resets the zoom and redraws at once.
    connect(ZoomOutBtn, &QToolButton::clicked, this, [this] {
        DiagramZoomReset();
        DrawDiagram();
    });
    connect(RefreshBtn, &QToolButton::clicked, this, [this] { DrawDiagram(); });
    connect(SaveCFGBtn, &QToolButton::clicked, this, [this] { SaveConfig(); });
    // The equality test returns early when the value already equals relSize_, so setting the box
    // to the held value triggers no SetRelSize or refit.
    connect(RelSizeBtn, &QSpinBox::valueChanged, this, [this](int v) {
        if (v == relSize_) return;
        SetRelSize(v);
        FitToScreen();
    });
    connect(addTempBtn, &QToolButton::clicked, this, [this] {
        addTempBtn->setChecked(true);
        xchgTempBtn->setChecked(false);
        DiagramSetOption(GlobalDiagram(), 1);
    });
    connect(xchgTempBtn, &QToolButton::clicked, this, [this] {
        xchgTempBtn->setChecked(true);
        addTempBtn->setChecked(false);
        DiagramSetOption(GlobalDiagram(), 0);
    });
    // on is the button's new checked state: checked shows the profile window, unchecked closes it.
    connect(ProfileBtn, &QToolButton::clicked, this, [this](bool on) {
        if (on)
            Profile().FormShow();
        else
            Profile().close();
    });
    // This only shows the option panel; nothing is printed until its OK runs PrintOptionBoxOk.
    connect(PrintBtn, &QToolButton::clicked, this, [this] { PrintOptionBox->show(); });
    // The editor is loaded from the current slot's sounding; with no sounding there it is emptied,
    // and the panel shows either way.
    connect(RemarkBtn, &QToolButton::clicked, this, [this] {
        TTemp* t = DiagramSoundingAt(DiagramCurrentSlot());
        RemarkEdit->setPlainText(t ? Q(t->Remark) : QString());
        RemarkPanel->show();
    });
    // Opens the same help page as the HelpMN menu item.
    connect(HelpBtn, &QToolButton::clicked, this, [] {
        std::string a;
        ShowHelpPage(a, "tldiagram.htm", false);
    });
}

// Runs from the constructor and from ApplyLanguage; every widget in the table must already exist,
// because each is dereferenced.
void TDiagramForm::ApplyToolTips() {
    // The letters are short; what they do is in the language table.
    const std::pair<QWidget*, int> tips[] = {{ZoomInBtn, 124},   {RefreshBtn, 6215}, {SaveCFGBtn, 6208},
                                             {addTempBtn, 364},  {xchgTempBtn, 1903}, {ProfileBtn, 2059},
                                             {PrintBtn, 6260},   {HelpBtn, 6216},    {RemarkBtn, 6257},
                                             {RelSizeBtn, 759},  {Label1, 6219},     {Label2, 6219},
                                             {Label3, 6219}};
    for (const auto& [widget, text] : tips) widget->setToolTip(LangText(text));
}

// The rebuilt menus start from BuildMenus's defaults, which is why states kept in members are
// written back afterwards.
void TDiagramForm::ApplyLanguage() {
    // Menus, their action groups and the two pop-ups go; BuildMenus makes them in
    // the language now loaded, and the items take the states the window keeps.
    menuBar()->clear();
    // QMenuBar::clear removes the actions but not the menus that addMenu parented to the bar;
    // deleting those direct children also deletes their actions and the action groups parented to
    // the view menu.
    for (QMenu* m : menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) delete m;
    // The pop-ups are parented to the window, not to the menu bar, so they need deleting here;
    // otherwise the old ones would remain beside the new ones BuildMenus makes.
    delete PopupMenu1;
    delete PopupMenu2;
    BuildMenus();
    menuLanguage_ = Language().number;
    SyncSettingItems();
    // BuildMenus creates ContrailMN and ICAOMN unchecked; these two lines restore them from
    // contrail_ and icao_.
    if (auto* a = findChild<QAction*>("ContrailMN")) a->setChecked(contrail_);
    if (auto* a = findChild<QAction*>("ICAOMN")) a->setChecked(icao_);
    ApplyToolTips();
    ApplyPanelTexts();
    // A visible hint is shown again with the same text number, so its text follows the new
    // language.
    if (!Hinweis->isHidden()) HinweisShow(hint_);
    // A hidden window is not redrawn here.
    if (isVisible()) DrawDiagram();
}

// Captions are found by object name anywhere under SpeedButtonPanel. A name with no widget yields
// null, which every qobject_cast below rejects, so that entry changes nothing.
void TDiagramForm::ApplyPanelTexts() {
    // The panels' parts by the names they are built with.
    struct Caption {
        const char* name;
        int text;
        // Text appended unchanged after the language text: PsychroConst1 becomes text 155 followed
        // by " (T > 0°C)".
        const char* tail;
    };
    const Caption captions[] = {
        {"ConvectionPanel", 6255, ""}, {"MixingLabel", 6268, ""}, {"SunLabel", 6269, ""},
        {"StratusBox", 6256, ""}, {"DewLabel", 6270, ""},
        {"FogPanel", 133, ""}, {"VisibilityLabel", 6271, ""}, {"FogTopLabel", 6272, ""},
        {"LiftPanel", EvaluationCaptionText(136), ""}, {"AmplitudeLabel", 6273, ""}, {"LiftLevelLabel", 6274, ""},
        {"RemarkPanel", 6257, ""}, {"RemarkSaveBtn", 6258, ""},
        {"DewBtn", 137, ""}, {"RefeuBtn", 138, ""}, {"Wetbulbbtn", 146, ""},
        {"PsychroConst1", 155, " (T > 0\u00b0C)"}, {"PsychroConst2", 155, " (T < 0\u00b0C)"},
        {"PsychroConst3", 156, ""}, {"PsychroOK", 6259, ""},
        {"PrintOptionBox", 6260, ""}, {"PenWidthLabel", 6275, ""},
    };
    for (const Caption& c : captions) {
        QWidget* w = SpeedButtonPanel->findChild<QWidget*>(c.name);
        const QString text = LangText(c.text) + QString::fromUtf8(c.tail);
        // Group boxes get a title; push, radio and check buttons (all QAbstractButton) get text;
        // labels get text.
        if (auto* box = qobject_cast<QGroupBox*>(w))
            box->setTitle(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(text);
        else if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(text);
    }
    // A shown humidity panel is titled with its sample, which has no words; a hidden
    // one gets the sample's title again before it shows.
    if (PsychroPanel->isHidden()) PsychroPanel->setTitle(LangText(6259));
    // The lists' items: made on the first call, captioned anew on the later ones.
    auto items = [this](const char* name, std::initializer_list<int> texts) {
        // The combo box is used without a null check, so the named list must already exist;
        // BuildPanels makes all three before its ApplyPanelTexts call.
        auto* list = SpeedButtonPanel->findChild<QComboBox*>(name);
        int i = 0;
        for (int n : texts) {
            // On the first call the lists are empty and every caption is added; later calls
            // rewrite existing items in place, keeping the current index. PrintDestBox's indices 0
            // to 3 are the destinations that PrintOptions.destination holds.
            if (i < list->count())
                list->setItemText(i, LangText(n));
            else
                list->addItem(LangText(n));
            ++i;
        }
    };
    items("PrintModeBox", {6261, 6215});
    items("PrintColorBox", {6262, 6263});
    items("PrintDestBox", {6264, 6265, 6266, 130});
}

// Every panel starts hidden and is appended to the tool column's layout, which must already exist.
// Captions are filled only by the ApplyPanelTexts call at the end.
void TDiagramForm::BuildPanels() {
    // Built without captions: ApplyPanelTexts gives them, at the end and after a language switch.
    auto panel = [&](const char* name) {
        auto* g = new QGroupBox(SpeedButtonPanel);
        g->setObjectName(name);
        g->hide();
        SpeedButtonPanel->layout()->addWidget(g);
        return g;
    };
    // The value is set after the range, so an initial value outside the range is clamped to it;
    // decimals default to none.
    auto spin = [](QWidget* parent, const char* name, double lo, double hi, double v) {
        auto* s = new NumberSpinBox(parent);
        s->setObjectName(name);
        s->setRange(lo, hi);
        s->setDecimals(0);
        s->setValue(v);
        return s;
    };
    auto label = [](QWidget* parent, const char* name) { return ui::Named(new QLabel(parent), name); };
    // Convection: mixing height %, insolation %, stratiform clouds, surface dew point.
    ConvectionPanel = panel("ConvectionPanel");
    {
        auto* l = new QVBoxLayout(ConvectionPanel);
        // Starting values only: the convection OK handler compares the fields with convection_,
        // not with these.
        auto* mix = spin(ConvectionPanel, "MixingEdit", 0, 100, 10);
        auto* sun = spin(ConvectionPanel, "SunEdit", 0, 100, 100);
        auto* strat = new QCheckBox(ConvectionPanel);
        strat->setObjectName("StratusBox");
        // The lowest value stands for a missing dew point and shows as "/".
        auto* dew = spin(ConvectionPanel, "DewEdit", kMissingPanelDewpoint, 40, 0);
        // Unlike the other fields, the dew point keeps one decimal.
        dew->setDecimals(1);
        dew->setSpecialValueText("/");
        auto* ok = new QPushButton("OK", ConvectionPanel);
        ok->setObjectName("ConvectionOK");
        l->addWidget(label(ConvectionPanel, "MixingLabel"));
        l->addWidget(mix);
        l->addWidget(label(ConvectionPanel, "SunLabel"));
        l->addWidget(sun);
        l->addWidget(strat);
        l->addWidget(label(ConvectionPanel, "DewLabel"));
        for (QWidget* w : std::initializer_list<QWidget*>{dew, ok}) l->addWidget(w);
        connect(ok, &QPushButton::clicked, this, [this, mix, sun, strat, dew] {
            // Only what was edited goes into the sounding: OK alone changes nothing.
            if (TTemp* t = DiagramSoundingAt(convection_.slot)) {
                if (mix->value() != convection_.mixing) t->MixingHeightPercent = mix->value();
                // Insolation goes through SetSoundingOption as a whole number: 75.0 becomes 75.
                if (sun->value() != convection_.sun) SetSoundingOption(*t, static_cast<int>(sun->value()));
                if (strat->isChecked() != convection_.stratus) t->UseStratiformClouds = strat->isChecked();
                // A dew point left at the missing value is never written, so choosing "/" keeps
                // the sounding's own value.
                if (dew->value() != convection_.dewpoint && dew->value() != kMissingPanelDewpoint)
                    t->SurfaceDewpoint = dew->value();
            }
            ConvectionPanel->hide();
            // The pending code is read and cleared before anything runs, so a second OK cannot
            // repeat the evaluation; code 0 means the panel was opened without one.
            const int code = pendingCode_;
            pendingCode_ = 0;
            if (code == 0) return;
            // the item chosen, as every other item runs: not the panel items chosen before it
            selection_.Clear();
            selection_.Add(code);
            RunEvaluations(true);
        });
    }
    FogPanel = panel("FogPanel");
    {
        auto* l = new QVBoxLayout(FogPanel);
        auto* vis = spin(FogPanel, "VisibilityEdit", 0, 10000, fogVisibility_);
        auto* top = spin(FogPanel, "FogTopEdit", 100, 1100, 1000);
        auto* ok = new QPushButton("OK", FogPanel);
        ok->setObjectName("FogOK");
        l->addWidget(label(FogPanel, "VisibilityLabel"));
        l->addWidget(vis);
        l->addWidget(label(FogPanel, "FogTopLabel"));
        l->addWidget(top);
        l->addWidget(ok);
        // The fog values are kept in members before the panel hides, then one title, one line with
        // the values and a fixed text are stored in the output window. The window is shown only in
        // interactive use.
        connect(ok, &QPushButton::clicked, this, [this, vis, top] {
            fogVisibility_ = vis->value();
            fogTop_ = top->value();
            FogPanel->hide();
            TDisplayForm& out = DisplayForm();
            out.Reset();
            WriteTitleLine(GetLangText(133));
            // a visibility of 9999 m is one
            out.StoreText(FixedText(fogVisibility_, 0, 0) + " m  " + Real2Str(fogTop_, 0, 0) + " hPa", 0);
            out.StoreText(GetLangText(kUnsupportedEvaluationText), 0);
            if (IsInteractive()) out.ShowText(-1, -1, 0xFFFFFF, GetLangText(133));
        });
    }
    LiftPanel = panel("LiftPanel");
    {
        auto* l = new QVBoxLayout(LiftPanel);
        auto* amp = spin(LiftPanel, "AmplitudeEdit", 0, 500, 0);
        auto* lvl = spin(LiftPanel, "LiftLevelEdit", 100, 1100, 700);
        auto* ok = new QPushButton("OK", LiftPanel);
        ok->setObjectName("LiftOK");
        l->addWidget(label(LiftPanel, "AmplitudeLabel"));
        l->addWidget(amp);
        l->addWidget(label(LiftPanel, "LiftLevelLabel"));
        l->addWidget(lvl);
        l->addWidget(ok);
        // Both values are kept even when no lift follows, and the hint is hidden either way.
        connect(ok, &QPushButton::clicked, this, [this, amp, lvl] {
            liftAmplitude_ = amp->value();
            liftLevel_ = lvl->value();
            LiftPanel->hide();
            HinweisHide();
            // With a zero amplitude the diagram is left as it is and not redrawn.
            if (liftAmplitude_ <= 0) return;  // no lift
            DiagramLiftSounding(GlobalDiagram(), liftAmplitude_, liftLevel_);
            DrawDiagram();
        });
    }
    RemarkPanel = panel("RemarkPanel");
    {
        auto* l = new QVBoxLayout(RemarkPanel);
        RemarkEdit = new QPlainTextEdit(RemarkPanel);
        RemarkEdit->setObjectName("RemarkEdit");
        auto* save = new QPushButton(RemarkPanel);
        save->setObjectName("RemarkSaveBtn");
        l->addWidget(RemarkEdit);
        l->addWidget(save);
        connect(save, &QPushButton::clicked, this, [this] {
            std::vector<std::string> lines;
            // Each editor line is stored converted to code page 1252. An empty editor still gives
            // one empty line, and a trailing newline adds an empty last line.
            for (const QString& s : RemarkEdit->toPlainText().split('\n')) lines.push_back(platform::ToCp1252(s));
            SaveRemarks(lines);
        });
    }
    // Radio buttons are exclusive within their parent box, so the temperature kind and the
    // constant are two separate choices, starting at DewBtn and PsychroConst1.
    PsychroPanel = panel("PsychroPanel");
    {
        auto* l = new QVBoxLayout(PsychroPanel);
        auto* box = new QGroupBox(PsychroPanel);
        box->setObjectName("TemperaturBox");
        auto* bl = new QVBoxLayout(box);
        for (const char* name : {"DewBtn", "RefeuBtn", "Wetbulbbtn"}) {
            auto* r = new QRadioButton(box);
            r->setObjectName(name);
            bl->addWidget(r);
        }
        box->findChild<QRadioButton*>("DewBtn")->setChecked(true);
        auto* input = new NumberSpinBox(box);
        input->setObjectName("PsychroEdit");
        input->setRange(-99, 100);
        input->setDecimals(1);
        bl->addWidget(input);
        l->addWidget(box);
        auto* group = new QGroupBox(PsychroPanel);
        group->setObjectName("PsychroGroup");
        auto* gl = new QVBoxLayout(group);
        for (int i = 0; i < 3; ++i) {
            auto* r = new QRadioButton(group);
            r->setObjectName(QString("PsychroConst%1").arg(i + 1));
            gl->addWidget(r);
        }
        group->findChild<QRadioButton*>("PsychroConst1")->setChecked(true);
        l->addWidget(group);
        auto* ok = new QPushButton(PsychroPanel);
        ok->setObjectName("PsychroOK");
        l->addWidget(ok);
        // The lines Feuchtegroessen returns are not used here.
        connect(ok, &QPushButton::clicked, this, [this] { Feuchtegroessen(); });
    }
    PrintOptionBox = panel("PrintOptionBox");
    {
        auto* l = new QVBoxLayout(PrintOptionBox);
        auto* mode = new QComboBox(PrintOptionBox);
        mode->setObjectName("PrintModeBox");
        auto* colour = new QComboBox(PrintOptionBox);
        colour->setObjectName("PrintColorBox");
        colour->setEnabled(false);
        auto* dest = new QComboBox(PrintOptionBox);
        dest->setObjectName("PrintDestBox");
        auto* pen = new QSpinBox(PrintOptionBox);
        pen->setObjectName("PenWidthEdit");
        pen->setRange(1, 10);
        auto* ok = new QPushButton("OK", PrintOptionBox);
        ok->setObjectName("PrintOK");
        for (QWidget* w : std::initializer_list<QWidget*>{mode, colour, dest}) l->addWidget(w);
        l->addWidget(label(PrintOptionBox, "PenWidthLabel"));
        for (QWidget* w : std::initializer_list<QWidget*>{pen, ok}) l->addWidget(w);
        // The colour choice is enabled only for mode index 1 (redraw), because a hard copy takes
        // no colour.
        connect(mode, &QComboBox::currentIndexChanged, this, [colour](int i) { colour->setEnabled(i == 1); });
        connect(ok, &QPushButton::clicked, this, [this, mode, colour, dest, pen] {
            printOptions.redraw = mode->currentIndex() == 1;
            // Monochrome holds only for a redraw with colour index 1; for a hard copy it is false
            // whatever the colour box shows.
            printOptions.mono = printOptions.redraw && colour->currentIndex() == 1;
            printOptions.destination = dest->currentIndex();
            printOptions.penWidth = pen->value();
            PrintOptionBoxOk();
        });
    }
    // The combo boxes get their items here. The destination index must be set after this call,
    // because setCurrentIndex on a still-empty list has no effect.
    ApplyPanelTexts();
    PrintOptionBox->findChild<QComboBox*>("PrintDestBox")->setCurrentIndex(printOptions.destination);
}

// Runs from the constructor and from ApplyLanguage, each time making new menus in the loaded
// language. Actions carry object names so that findChild can reach them later, as ApplyLanguage
// does for ContrailMN and ICAOMN.
void TDiagramForm::BuildMenus() {
    auto add = [this](QMenu* m, const char* name, const QString& text, auto fn) {
        QAction* a = m->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    QMenu* file = menuBar()->addMenu(LangText(6200));
    // The dialog starts from tempFile_; a cancel leaves it unchanged. A chosen file becomes the
    // window's TEMP file, its headers are listed in the modal selection dialog, and the diagram is
    // redrawn whatever the dialog returns.
    add(file, "OpenTlpMN", LangText(125), [this] {
        DateiName rec = DateiNameOfPath(tempFile_);
        if (!FileSelectDialog(GetLangText(125), rec)) return;
        tempFile_ = rec.Path();
        TempSelectForm().SetTempFile(tempFile_);
        TempSelectForm().CreateHeaderList();
        TempSelectForm().exec();
        DrawDiagram();
    });
    // Unlike OpenTlpMN, the header list is not rebuilt before the dialog runs.
    add(file, "TempListeMN", LangText(618), [this] {
        TempSelectForm().SetTempFile(tempFile_);
        TempSelectForm().exec();
        DrawDiagram();
    });
    // With no sounding in the current slot the item does nothing.
    add(file, "ListMN", LangText(6203), [] {
        TTemp* t = DiagramSoundingAt(DiagramCurrentSlot());
        if (!t) return;
        TTempFile f;
        TempFileReadSounding(f, t->Header, t->FileName.Path(), UnfinishedProblem(*t));
    });
    add(file, "SaveMN", LangText(6204), [] {
        DateiName rec;
        // Any nonzero answer from the save dialog stops the save before any sounding is copied.
        if (FileSaveDialog(GetLangText(611), rec) != 0) return;
        std::vector<std::string> unfinished;  // left out, and said so at the end
        for (int slot = 1; slot <= DiagramSoundingCount(); ++slot)
            if (TTemp* t = DiagramSoundingAt(slot)) {
                TTempFile f;
                std::string why;
                // The list size before the copy tells the two failures apart. If it grew, say from
                // 2 to 3, the sounding was only left out and the loop goes on; if it stayed, the
                // error is reported and the loop ends.
                const std::size_t before = unfinished.size();
                if (!TempFileCopySounding(f, t->FileName.Path(), t->Header, rec.Path(), {}, &why, &unfinished) &&
                    unfinished.size() == before) {
                    // the soundings after it would only fail the same way
                    platform::CurrentPrompter().Message(GetLangText(1972) + " " + NativePath(rec.Path()) + " (" +
                                                            why + ")",
                                                        platform::MessageKind::Error);
                    return;
                }
            }
        if (!unfinished.empty())
            platform::CurrentPrompter().Message(TempCopyLeftOutText(unfinished), platform::MessageKind::Warning);
    });
    add(file, "VorTempsMN", LangText(6205), [this] { VorTemps(); });
    add(file, "AuswertungMN", LangText(6206), [this] { Evaluate(100); });
    add(file, "PrintMN", LangText(6207), [this] { PrintOptionBox->show(); });
    add(file, "ConfigMN", LangText(6208), [this] { SaveConfig(); });
    add(file, "HodoMN", LangText(6209), [this] { HodoGraph(); });
    QMenu* eval = menuBar()->addMenu(LangText(6201));
    for (const MenuItem& item : kEvaluationItems) {
        // The code is copied into each handler, so each item keeps its own code.
        const int code = item.code;
        add(eval, item.name, LangText(EvaluationCaptionText(code)), [this, code] { Evaluate(code); });
    }
    QMenu* view = menuBar()->addMenu(LangText(6202));
    auto check = [&](const char* name, const QString& text, bool on, auto fn) {
        QAction* a = add(view, name, text, fn);
        a->setCheckable(true);
        a->setChecked(on);
        return a;
    };
    check("ContrailMN", LangText(6210), false, [this](bool on) {
        contrail_ = on;
        DrawDiagram();
    });
    check("ICAOMN", LangText(6211), false, [this](bool on) {
        icao_ = on;
        DrawDiagram();
    });
    // Skew-T and Stüve are exclusive in a QActionGroup and set kind 1 or 2.
    QAction* skew = check("SkewTMN", LangText(6212), true, [this] { SetKind(1); });
    QAction* stueve = check("StueveMN", LangText(6213), false, [this] { SetKind(2); });
    auto* kinds = new QActionGroup(view);
    kinds->addAction(skew);
    kinds->addAction(stueve);
    view->addSeparator();
    check("DryAdiabatesMN", LangText(2050), Settings().dryAdiabats, [this](bool on) {
        Settings().dryAdiabats = on;
        SyncSettingItems();
        DrawDiagram();
    });
    check("WetAdiabatesMN", LangText(2051), Settings().wetAdiabats, [this](bool on) {
        Settings().wetAdiabats = on;
        SyncSettingItems();
        DrawDiagram();
    });
    // Toggles the pair as one: with both on, both go off; in every other case, for example dry on
    // and wet off, both go on.
    add(view, "AllAdiabatesMN", LangText(2052), [this] {
        const bool both = Settings().dryAdiabats && Settings().wetAdiabats;
        Settings().dryAdiabats = Settings().wetAdiabats = !both;
        SyncSettingItems();
        DrawDiagram();
    });
    view->addSeparator();
    // The upper diagram edge is 100 or 10 hPa, chosen exclusively.
    QAction* top100 = check("Top100MN", LangText(2053), true, [this] { SetTopPressure(100); });
    QAction* top10 = check("Top10MN", LangText(2054), false, [this] { SetTopPressure(10); });
    auto* tops = new QActionGroup(view);
    tops->addAction(top100);
    tops->addAction(top10);
    // Checked means windNumeric is false; unchecking sets it true.
    check("WindFiederMN", LangText(2055), !Settings().windNumeric, [this](bool on) {
        Settings().windNumeric = !on;
        DrawDiagram();
    });
    // Heights in feet or metres, chosen exclusively; metres starts checked.
    QAction* feet = check("feetMN", LangText(2056), false, [this] { SetHeightsFeet(true); });
    QAction* meter = check("MeterMN", LangText(2057), true, [this] { SetHeightsFeet(false); });
    auto* heights = new QActionGroup(view);
    heights->addAction(feet);
    heights->addAction(meter);
    view->addSeparator();
    add(view, "FontMN", LangText(2058), [this] {
        platform::FontChoice f;
        f.family = Settings().tlogpFontName;
        f.size = Settings().tlogpFontSize;
        // Bold is detected as the substring "bold" and written back as "[bold]" or "[]", so any
        // other style entries are dropped.
        f.bold = Settings().tlogpFontStyle.find("bold") != std::string::npos;
        if (!platform::CurrentPrompter().ChooseFont(f)) return;
        Settings().tlogpFontName = f.family;
        Settings().tlogpFontSize = f.size;
        Settings().tlogpFontStyle = f.bold ? "[bold]" : "[]";
        DrawDiagram();
    });
    add(view, "ProfileMN", LangText(2059), [this] { Profile().FormShow(); });
    add(view, "ColorMN", LangText(6214), [this] {
        std::uint32_t rgb = 0;
        // A cancelled colour dialog returns without changing colours or redrawing.
        if (!platform::CurrentPrompter().ChooseColour(rgb)) return;
        DiagramColorSet saved;
        SetDiagramColors(saved, RgbOf(rgb));
        DrawDiagram();
    });
    add(view, "RefreshMN", LangText(6215), [this] { DrawDiagram(); });
    QMenu* help = menuBar()->addMenu("&?");
    add(help, "HelpMN", LangText(6216), [] {
        std::string a;
        ShowHelpPage(a, "tldiagram.htm", false);
    });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    // Six items, modes 0 to 5, captioned by texts 6220 to 6225; DrawIsopleth works from the kept
    // click point.
    for (int mode = 0; mode < 6; ++mode) {
        QAction* a = PopupMenu1->addAction(LangText(6220 + mode));
        a->setObjectName(QString("Isopleth%1MN").arg(mode));
        connect(a, &QAction::triggered, this, [this, mode] { DrawIsopleth(mode); });
    }
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    QAction* del = PopupMenu2->addAction(LangText(6217));
    del->setObjectName("DeleteMN");
    // popupSlot_ is read when the item is triggered, not when the menu is built.
    connect(del, &QAction::triggered, this, [this] { DeleteSlot(popupSlot_); });
    QAction* col = PopupMenu2->addAction(LangText(6218));
    col->setObjectName("TempColorMN");
    connect(col, &QAction::triggered, this, [this] {
        std::uint32_t rgb = 0;
        // The check runs before the dialog, so a slot outside 1 to the sounding count never opens
        // it.
        if (popupSlot_ < 1 || popupSlot_ > DiagramSoundingCount()) return;
        if (!platform::CurrentPrompter().ChooseColour(rgb)) return;
        // The current slot is drawn in the first sounding colour, the others in their own.
        DiagramColorRef(popupSlot_ == DiagramCurrentSlot() ? 1 : 1 + popupSlot_) = RgbOf(rgb);
        DrawDiagram();
    });
}

}  // namespace nv
