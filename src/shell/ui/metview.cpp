#include "shell/ui/metview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/dtimezone.h"
#include "foundation/shellservices.h"
#include "platform/cp1252.h"
#include "platform/prompter.h"
#include "shell/mapview.h"
#include "shell/metini.h"
#include "shell/sethelpers.h"
#include "shell/startup.h"
#include "shell/termmodel.h"
#include "surface/dmaps.h"
#include "surface/plotcells.h"
#include "surface/polygons.h"
#include "surface/synopmap.h"
#include "surface/synopstr.h"

namespace nv {

namespace {

QString Q(const std::string& cp1252) { return platform::FromCp1252(cp1252); }

QToolButton* Tool(QWidget* parent, const char* name, const QString& text, bool checkable = false) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setCheckable(checkable);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Surface codes offered until the full parameter menu is wired in.
const int kParamCodes[] = {1001, 1002, 1003, 3001, 3002, 4001, 4002, 4011, 4012, 4021};

}  // namespace

TMetViewForm::TMetViewForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName("MetViewForm");
    BuildControls();
    BuildMenus();
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &TMetViewForm::TimerTimer);
    LogoTimer = new QTimer(this);
    LogoTimer->setObjectName("LogoTimer");
    LogoTimer->setSingleShot(true);
    LogoTimer->setInterval(5000);

    // Long loops report here; user input waits until the drawing ends.
    Hooks().progress = [this](int position, int maximum) {
        if (position < 1 || maximum < 1) {
            Gauge->hide();
            return;
        }
        Gauge->setMaximum(maximum);
        Gauge->setValue(std::min(position, maximum));
        if (!Gauge->isVisible()) Gauge->show();
        if (position % 200 == 0) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    Hooks().processPendingMessages = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };

    // Creation: the term starts at the current UTC hour.
    CurrentTerm().TermDateTime = std::floor(NowUTC() * 24 + 1e-9) / 24;
    View().surfaceCode = Program().startkeySurface;
    View().upperAirCode = Program().startkeyUpperAir;
    View().climateCode = Program().startkeyClimate;
    resize(1100, 820);
}

TMetViewForm::~TMetViewForm() {
    Hooks().progress = nullptr;
    Hooks().processPendingMessages = nullptr;
}

MapView& TMetViewForm::View() { return CurrentMapView(); }

void TMetViewForm::BuildControls() {
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    SpeedButtonPanel = new QWidget(central);
    SpeedButtonPanel->setObjectName("SpeedButtonPanel");
    SpeedButtonPanel->setFixedWidth(76);
    auto* col = new QVBoxLayout(SpeedButtonPanel);
    col->setContentsMargins(2, 2, 2, 2);
    NowBtn = Tool(SpeedButtonPanel, "NowBtn", "Now", true);
    decTimeBtn = Tool(SpeedButtonPanel, "decTimeBtn", "<");
    incTimeBtn = Tool(SpeedButtonPanel, "incTimeBtn", ">");
    TimeStepPanel = new QPushButton(SpeedButtonPanel);
    TimeStepPanel->setObjectName("TimeStepPanel");
    TimeStepPanel->setFocusPolicy(Qt::NoFocus);
    SynopBtn = Tool(SpeedButtonPanel, "SynopBtn", "SYNOP", true);
    TempBtn = Tool(SpeedButtonPanel, "TempBtn", "TEMP", true);
    KlimaBtn = Tool(SpeedButtonPanel, "KlimaBtn", "Klima", true);
    auto* steps = new QHBoxLayout;
    steps->addWidget(decTimeBtn);
    steps->addWidget(incTimeBtn);
    col->addWidget(NowBtn);
    col->addLayout(steps);
    col->addWidget(TimeStepPanel);
    col->addSpacing(8);
    col->addWidget(SynopBtn);
    col->addWidget(TempBtn);
    col->addWidget(KlimaBtn);
    col->addStretch(1);
    row->addWidget(SpeedButtonPanel);

    ScrollBox = new QScrollArea(central);
    ScrollBox->setObjectName("ScrollBox");
    Image = new QLabel;
    Image->setObjectName("Image");
    Image->setMouseTracking(true);
    Image->installEventFilter(this);
    ScrollBox->setWidget(Image);
    row->addWidget(ScrollBox, 1);
    setCentralWidget(central);

    // The invisible edit holds the keyboard focus for the map's keys.
    InvisibleEdit = new QLineEdit(central);
    InvisibleEdit->setObjectName("InvisibleEdit");
    InvisibleEdit->setGeometry(-100, -100, 10, 10);
    InvisibleEdit->installEventFilter(this);

    SynopTimePanel = new QWidget(ScrollBox);
    SynopTimePanel->setObjectName("SynopTimePanel");
    auto* tl = new QVBoxLayout(SynopTimePanel);
    tl->setContentsMargins(0, 3, 0, 3);
    SynopTimeBox = new QListWidget(SynopTimePanel);
    SynopTimeBox->setObjectName("SynopTimeBox");
    SynopTimeBox->setFont(QFont("DejaVu Sans Mono", 9));
    tl->addWidget(SynopTimeBox);
    SynopTimePanel->hide();

    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    TERMINPanel = new QPushButton(bar);
    TERMINPanel->setObjectName("TERMINPanel");
    TERMINPanel->setFocusPolicy(Qt::NoFocus);
    TimePanel = new QLabel(bar);
    TimePanel->setObjectName("TimePanel");
    OBSCountPanel = new QLabel(bar);
    OBSCountPanel->setObjectName("OBSCountPanel");
    SpeciPanel = new QLabel(bar);
    SpeciPanel->setObjectName("SpeciPanel");
    CursorPanel = new QLabel(bar);
    CursorPanel->setObjectName("CursorPanel");
    Gauge = new QProgressBar(bar);
    Gauge->setObjectName("Gauge");
    Gauge->setMaximumWidth(150);
    Gauge->hide();
    updategauge = new QProgressBar(bar);
    updategauge->setObjectName("updategauge");
    updategauge->setMaximumWidth(60);
    updategauge->setTextVisible(false);
    updategauge->hide();
    bar->addWidget(TERMINPanel);
    bar->addWidget(OBSCountPanel);
    bar->addWidget(SpeciPanel);
    bar->addWidget(CursorPanel, 1);
    bar->addPermanentWidget(Gauge);
    bar->addPermanentWidget(updategauge);
    bar->addPermanentWidget(TimePanel);

    connect(NowBtn, &QToolButton::clicked, this, [this] { GetTERMIN(Sender::NowBtn); });
    connect(decTimeBtn, &QToolButton::clicked, this, [this] { GetTERMIN(Sender::decTimeBtn); });
    connect(incTimeBtn, &QToolButton::clicked, this, [this] { GetTERMIN(Sender::incTimeBtn); });
    connect(TERMINPanel, &QPushButton::clicked, this, [this] {
        // A time box with several terms is shown first; a click in it chooses.
        if (SynopTimeBox->count() > 1 && !SynopTimePanel->isVisible()) {
            SynopTimePanel->setGeometry(4, std::max(0, ScrollBox->viewport()->height() - 8 * 18 - 10), 190,
                                        std::min(SynopTimeBox->count(), 8) * 18 + 8);
            SynopTimePanel->show();
            SynopTimePanel->raise();
        } else {
            SynopTimePanel->hide();
        }
    });
    connect(SynopTimeBox, &QListWidget::itemClicked, this, [this] { GetTERMIN(Sender::SynopTimeBox); });
    connect(TimeStepPanel, &QPushButton::clicked, this,
            [this] { TimeScrollMenu->popup(TimeStepPanel->mapToGlobal(QPoint(0, TimeStepPanel->height()))); });
    connect(SynopBtn, &QToolButton::clicked, this, [this] {
        SetDataMode(1);
        RefreshMap();
    });
    for (QToolButton* b : {TempBtn, KlimaBtn})
        connect(b, &QToolButton::clicked, this, [this, b] {
            b->setChecked(false);
            platform::CurrentPrompter().Message("not available yet: " + platform::ToCp1252(b->text()),
                                                platform::MessageKind::Information);
        });
}

void TMetViewForm::BuildMenus() {
    FileMenu = menuBar()->addMenu("&Datei");
    FileMenu->setObjectName("FileMenu");
    QAction* save = FileMenu->addAction(Q(GetLangText(560)).isEmpty() ? "Einstellungen speichern" : "Einstellungen speichern");
    save->setObjectName("SaveINIMN");
    save->setShortcut(QKeySequence("Ctrl+S"));
    connect(save, &QAction::triggered, this, [] { SaveSettings(); });
    QAction* exitItem = FileMenu->addAction("Beenden");
    exitItem->setObjectName("ExitMN");
    connect(exitItem, &QAction::triggered, this, &QWidget::close);

    ParamMenu = menuBar()->addMenu("&Parameter");
    ParamMenu->setObjectName("ParamMenu");
    for (int code : kParamCodes) {
        QAction* a = ParamMenu->addAction(Q(MapParamCaption(code)));
        a->setObjectName(QString("Param%1MN").arg(code));
        a->setData(code);
        connect(a, &QAction::triggered, this, [this, code] { SelectMapParameter(code); });
    }

    TimeScrollMenu = menuBar()->addMenu("&Zeitschritt");
    TimeScrollMenu->setObjectName("TimeScrollMenu");
    for (const TimeStepItem& it : TimeStepMenu()) {
        QAction* a = TimeScrollMenu->addAction(it.name);
        a->setObjectName(it.name);
        a->setCheckable(true);
        const double step = it.step;
        connect(a, &QAction::triggered, this, [this, step] {
            Settings().timestep = step;
            SetTimeScrollMenu();
            SetTimeScrollHint();
            UpdateSynopTimeBox(-1);
        });
    }
}

void TMetViewForm::SelectMapParameter(int code) {
    View().surfaceCode = code;
    if (View().dataMode != 1 && View().dataMode != 2) SetDataMode(1);
    RefreshMap();
}

void TMetViewForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (FirstShow) QTimer::singleShot(0, this, &TMetViewForm::FormShow);
}

void TMetViewForm::FormShow() {
    if (!FirstShow) return;
    MapView& view = View();
    // Free space of the archive's disk.
    double freeMB = 0;
    if (DiskFreePercent(ExtractDirPart(Settings().DCB_file), freeMB) < 1)
        statusBar()->showMessage(Q(GetLangText(563)), 10000);
    LoadTimeZoneIni();

    std::string message;
    if (!PrepareMap(message)) {
        TPolygones& poly = CurrentPolygons();
        if (!SelectBlnDir(poly, CurrentMap(), platform::CurrentPrompter(), "bln") || !PrepareMap(message)) {
            platform::CurrentPrompter().Message(message, platform::MessageKind::Error);
            close();
            return;
        }
    }
    view.dataMode = Settings().datamode >= 1 && Settings().datamode <= 2 ? Settings().datamode : 1;
    SetTimeScrollMenu();
    SetTimeScrollHint();

    // The switches of the command line, in their order.
    const FirstShowSwitches sw = ParseFirstShowSwitches(NowUTC());
    if (sw.surfaceCode) view.surfaceCode = *sw.surfaceCode;
    if (sw.precipPeriod) WindowSwitches().precipPeriod = *sw.precipPeriod;
    if (sw.overlap) Settings().overlapping = *sw.overlap;
    if (sw.fontSize) Settings().Font_Size = *sw.fontSize;
    if (sw.windArrows) Settings().show_items_with_wind_arrows = *sw.windArrows;
    if (sw.language) LoadLanguage(Language(), ProgramName, *sw.language);
    if (!sw.iniFile.empty()) Program().ini = PathRecord(sw.iniFile);

    SetDataMode(view.dataMode);
    view.RedrawAndStoreMap(true, false);
    if (sw.termGiven && sw.term >= 1.0) {
        CurrentTerm().TermDateTime = sw.term;
        GetTERMIN(Sender::None);
    } else {
        GetTERMIN(Sender::NowBtn);
    }
    FirstShow = false;
    InvisibleEdit->setFocus();
}

void TMetViewForm::SetDataMode(int mode) {
    MapView& view = View();
    view.dataMode = DataModeForTerm(mode, CurrentTerm().TermDateTime, NowUTC());
    Settings().datamode = view.dataMode;
    SynopBtn->setChecked(view.dataMode == 1 || view.dataMode == 2);
    TempBtn->setChecked(view.dataMode == 3 || view.dataMode == 4);
    KlimaBtn->setChecked(view.dataMode == 5);
    SetTimeScrollMenu();
}

void TMetViewForm::LoadTerm() {
    View().LoadTermFile();
    View().dataMode = DataModeForTerm(View().dataMode, CurrentTerm().TermDateTime, NowUTC());
    UpdateSynopTimeBox(-1);
    RefreshMap();
}

void TMetViewForm::GetTERMIN(Sender sender) {
    // One term at a time: a request that comes while a term loads is not acted on mid-draw.
    if (busy_) return;
    busy_ = true;
    Timer->stop();
    updategauge->hide();
    TermModel& tm = CurrentTerm();
    const double step = Settings().timestep;
    const TDateTime now = NowUTC();
    switch (sender) {
        case Sender::NowBtn:
            tm.TermDateTime = NowSlot(now, step);
            [[fallthrough]];
        case Sender::None:
            SynopTimePanel->hide();
            SetDataMode(View().dataMode == 2 ? 1 : View().dataMode);
            LoadTerm();
            break;
        case Sender::Timer: LoadTerm(); break;
        case Sender::decTimeBtn:
        case Sender::incTimeBtn: {
            const double dir = sender == Sender::decTimeBtn ? -1 : 1;
            NowBtn->setChecked(false);
            if (step < 0.0001) {
                // Auto step: through the terms of the time box.
                const int row = SynopTimeBox->currentRow() + static_cast<int>(dir);
                if (row >= 0 && row < SynopTimeBox->count()) {
                    SynopTimeBox->setCurrentRow(row);
                    double t = 0;
                    if (TimeStampToDateTime(platform::ToCp1252(SynopTimeBox->currentItem()->text()), t))
                        tm.TermDateTime = t;
                    RefreshMap();
                    break;
                }
                tm.TermDateTime = StepDateTime(tm.TermDateTime, dir, 1.0 / 24);
                LoadTerm();
                break;
            }
            const TDateTime old = tm.TermDateTime;
            tm.TermDateTime = StepDateTime(tm.TermDateTime, dir, step);
            if (old > now && tm.TermDateTime < now) {
                busy_ = false;
                GetTERMIN(Sender::NowBtn);
                return;
            }
            LoadTerm();
            break;
        }
        case Sender::SynopTimeBox: {
            double t = 0;
            if (SynopTimeBox->currentItem() &&
                TimeStampToDateTime(platform::ToCp1252(SynopTimeBox->currentItem()->text()), t))
                tm.TermDateTime = t;
            SynopTimePanel->hide();
            RefreshMap();
            break;
        }
        case Sender::TERMINPanel: LoadTerm(); break;
    }
    Gauge->hide();
    Timer->start();
    busy_ = false;
}

bool TMetViewForm::UpdateSynopTimeBox(int index) {
    TOBSPlotter& p = OBSPlotter();
    const bool reload = p.CurrentFile != CurrentTerm().CurrentSynopFile || p.LastCode == 0;
    SynopTimeList(p, reload);
    if (reload) p.LastCode = 1;
    SynopTimeBox->clear();
    for (const std::string& entry : p.TermList) SynopTimeBox->addItem(Q(entry));
    bool selected = false;
    if (index >= 0 && SynopTimeBox->count() > 0) {
        SynopTimeBox->setCurrentRow(index == 999 ? SynopTimeBox->count() - 1 : std::min(index, SynopTimeBox->count() - 1));
        selected = true;
    } else {
        for (int i = 0; i < SynopTimeBox->count(); ++i) {
            double t = 0;
            if (TimeStampToDateTime(platform::ToCp1252(SynopTimeBox->item(i)->text()), t) &&
                std::fabs(t - CurrentTerm().TermDateTime) < 0.0001) {
                SynopTimeBox->setCurrentRow(i);
                selected = true;
            }
        }
    }
    return selected;
}

void TMetViewForm::RefreshMap() {
    // The output window may keep itself open; then nothing is redrawn.
    InvisibleEdit->setFocus();
    TERMINPanel->setText(Q(TimeLabelText(CurrentTerm().TermDateTime)));
    OBSCountPanel->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TestAndClearAbort();  // an Esc of an earlier drawing does not stop this one
    View().RefreshMap();
    QApplication::restoreOverrideCursor();
    SetHeader();
    OBSCountPanel->setText(Q(View().countCaption));
    const Rgb c = View().countColour;
    OBSCountPanel->setStyleSheet(QString("color: rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b));
    SpeciPanel->setText(Q(View().speciCaption));
    SpeciPanel->setVisible(!View().speciCaption.empty());
    CheckNowBtn();
    ShowImage();
}

void TMetViewForm::ShowImage() {
    Image->setPixmap(QPixmap::fromImage(View().image));
    Image->resize(View().image.size());
}

void TMetViewForm::SetHeader() { setWindowTitle(Q(View().caption)); }

void TMetViewForm::CheckNowBtn() {
    NowBtn->setChecked(NowButtonDown(CurrentTerm().TermDateTime, NowUTC(), Settings().timestep));
}

void TMetViewForm::SetTimeScrollMenu() {
    const std::string name = TimeStepMenuItemFor(Settings().timestep);
    for (QAction* a : TimeScrollMenu->actions()) a->setChecked(a->objectName().toStdString() == name);
}

void TMetViewForm::SetTimeScrollHint() {
    const TimeScrollHint h = MakeTimeScrollHint(Settings().timestep);
    TimeStepPanel->setText(Q(h.panel));
    decTimeBtn->setToolTip(Q(h.decHint));
    incTimeBtn->setToolTip(Q(h.incHint));
}

void TMetViewForm::TimerTimer() {
    TermModel& tm = CurrentTerm();
    const TDateTime now = NowUTC();
    const TDateTime followed = FollowClock(tm.TermDateTime, now, Settings().timestep, NowBtn->isChecked());
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDateTime(now, y, mo, d, h, mi, s, ms);
    TimePanel->setText(QString("%1:%2").arg(h, 2, 10, QChar('0')).arg(mi, 2, 10, QChar('0')));
    // A term moved on by the clock is loaded, so that what is shown names what is drawn.
    if (followed != tm.TermDateTime) {
        tm.TermDateTime = followed;
        GetTERMIN(Sender::Timer);
    }
}

bool TMetViewForm::eventFilter(QObject* obj, QEvent* e) {
    if (obj == InvisibleEdit && e->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    if (obj == Image && e->type() == QEvent::MouseMove) {
        const QPoint pos = static_cast<QMouseEvent*>(e)->pos();
        double lon = 0, lat = 0;
        CurrentMap().XY2LatLon(lon, lat, pos.x(), pos.y());
        CursorPanel->setText(Q(PositionToStr(lat, lon)));
    }
    return QMainWindow::eventFilter(obj, e);
}

void TMetViewForm::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Escape: SetAbortFlag(); break;
        case Qt::Key_Left:
        case Qt::Key_Up: GetTERMIN(Sender::decTimeBtn); break;
        case Qt::Key_Right:
        case Qt::Key_Down: GetTERMIN(Sender::incTimeBtn); break;
        default: QMainWindow::keyPressEvent(e); return;
    }
    e->accept();
}

void TMetViewForm::closeEvent(QCloseEvent* e) {
    if (IsInteractive()) {
        if (platform::CurrentPrompter().Ask(GetLangText(545), platform::Answer::Yes) != platform::Answer::Yes) {
            e->ignore();
            return;
        }
        SetAbortFlag();
        if (Program().exitsave &&
            platform::CurrentPrompter().Ask(GetLangText(546), platform::Answer::No) == platform::Answer::Yes)
            SaveSettings();
    }
    Timer->stop();
    e->accept();
}

}  // namespace nv
