#include "upperair/tempmap.h"
#include "shell/ui/metview.h"
#include "foundation/ui/widgethelpers.h"
#include "shell/configs.h"
#include "shell/serversync.h"
#include "shell/ui/aboutbox.h"
#include "shell/ui/configdlg.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QFileInfo>
#include <QResizeEvent>

#include "foundation/datedfiles.h"
#include "foundation/filedialogs.h"
#include "foundation/numeric.h"
#include "foundation/ui/dialogs.h"
#include "foundation/ui/displaywindow.h"
#include "shell/iconsetup.h"
#include "shell/helpcontext.h"
#include "shell/ui/docform.h"
#include "shell/hitlist.h"
#include "astro/ui/dsunmoon.h"
#include "shell/mapview.h"
#include "shell/paramtable.h"
#include "shell/ui/printoption.h"
#include "upperair/settingsfile.h"
#include "shell/sethelpers.h"
#include "shell/startup.h"
#include "surface/extremes.h"
#include "surface/gtsstats.h"
#include "surface/mapdefs.h"
#include "surface/plotcells.h"
#include "surface/stationtools.h"
#include "surface/synopsta.h"
#include "surface/synopstr.h"
#include "shell/termmodel.h"
#include "foundation/shellsettings.h"

namespace nv {

namespace {
using ui::Q;

// The main window of the run, for the lower layers' progress, scrolling and search.
TMetViewForm* currentForm = nullptr;

// This program's temporary files in the folder it shares with the decoder.
const char* const kOwnIncomingTemporaries = "incoming\\~nubivane*.tmp";

}  // namespace

TMetViewForm::TMetViewForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName("MetViewForm");
    panels_.Build();
    timeBoxes_.Build();
    menus_.Build();
    BuildMapInteraction();
    BuildMapTools();
    BuildUpperAirControls();
    ApplyLanguage();
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &TMetViewForm::TimerTimer);
    LogoTimer = new QTimer(this);
    LogoTimer->setObjectName("LogoTimer");
    LogoTimer->setSingleShot(true);
    LogoTimer->setInterval(5000);
    FollowTimer = new QTimer(this);
    FollowTimer->setObjectName("FollowTimer");
    FollowTimer->setSingleShot(true);
    FollowTimer->setInterval(150);
    connect(FollowTimer, &QTimer::timeout, this, &TMetViewForm::FollowWindow);

    // Long loops report here; user input waits until the drawing ends.
    currentForm = this;
    SetPendingMessagesProcessed(true);

    // Creation: the term starts at the current UTC hour.
    CurrentTerm().TermDateTime = std::floor(NowUTC() * 24 + 1e-9) / 24;
    View().surfaceCode = Program().startkeySurface;
    View().upperAirCode = Program().startkeyUpperAir;
    View().climateCode = Program().startkeyClimate;
    resize(1100, 820);
}

TMetViewForm::~TMetViewForm() {
    RemoveAboutBox();
    if (currentForm == this) currentForm = nullptr;
    SetPendingMessagesProcessed(false);
}

MapView& TMetViewForm::View() { return CurrentMapView(); }

TMetViewForm* TMetViewForm::Current() { return currentForm; }

void TMetViewForm::Progress(int position, int maximum) {
    if (position < 1 || maximum < 1) {
        Gauge->hide();
        return;
    }
    // Loops report hundreds of times a second, and every move of the bar paints it at
    // once: it moves when it shows up and then a few times a second.
    const bool shown = Gauge->isVisible();
    if (!shown || !gaugeMoved_.isValid() || gaugeMoved_.hasExpired(kGaugeMoveMs)) {
        if (!shown) Gauge->reset();  // a new run starts from its own first position
        Gauge->setMaximum(maximum);
        Gauge->setValue(std::min(position, maximum));
        if (!shown) Gauge->show();
        gaugeMoved_.start();
    }
    if (position % 200 == 0) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMetViewForm::SelectMapParameter(int code) {
    if (code > 9999) {
        KlimaMNClick(code);
        return;
    }
    if (IsUpperAir(View().dataMode)) {
        UpperAirLabelClick(code);
        return;
    }
    View().surfaceCode = code;
    if (!IsSurface(View().dataMode)) SetDataMode(DataMode::Synop);
    RefreshMap();
}

void TMetViewForm::TempMNClick(const std::string& control) {
    MapView& view = View();
    MapChoice m;
    m.dataMode = view.dataMode;
    m.upperAirCode = view.upperAirCode;
    m.level = view.level;
    ChooseUpperAirItem(m, control.c_str());
    view.upperAirCode = m.upperAirCode;
    view.level = m.level;
    if (!IsUpperAir(view.dataMode)) {
        SetDataMode(DataMode::Temp);
        view.RedrawAndStoreMap(true, false);
    }
    RefreshMap();
}

void TMetViewForm::KlimaMNClick(int code) {
    KlimaBtn->setChecked(false);
    if (!ClimateFileExists()) return;
    View().climateCode = code;
    if (View().dataMode != DataMode::Climate) {
        SetClimateMonth(ClimateData(), CurrentTerm().TermDateTime);
        SetDataMode(DataMode::Climate);
        View().RedrawAndStoreMap(true, false);
    }
    ChangeMonth(0);
}

void TMetViewForm::ChangeMonth(int step) {
    TClimateData& c = ClimateData();
    c.Month = static_cast<std::uint16_t>(StepMonth(c.Month, step));
    decTimeBtn->setText(Q(MonthName(StepMonth(c.Month, -1), 0, 3)));
    incTimeBtn->setText(Q(MonthName(StepMonth(c.Month, 1), 0, 3)));
    RefreshMap();
}

void TMetViewForm::ShowClimateData() {
    TClimateData& c = ClimateData();
    // The current record is the station of the last search or of the last map click;
    // the search index stays where the search left it, for the next search.
    if (c.Record.Ident.empty()) return;
    TDisplayForm& f = DisplayForm();
    f.Reset();
    ClimateTable(c);
    f.init(-1, -1, 0xFFFFFF, std::string(), std::string(), GetLangText(595), 640, 900, 640, 900);
    DrawClimateDiagram(c, f);
    if (f.View()) f.View()->Show(f, f.Geometry());
}

void TMetViewForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (FirstShow) QTimer::singleShot(0, this, &TMetViewForm::FormShow);
}

void TMetViewForm::FormShow() {
    if (!FirstShow) return;
    if (TDocForm* doc = DocForm()) {
        doc->SetCaption("Nubivane-" + Q(GetLangText(160)));
        doc->SetStylesheet("nubivane.css");
    }
    MapView& view = View();
    // Free space of the archive's disks.
    double freeMB = 0;
    const std::string synopDir =
        ExtractDirPart(CurrentTerm().CurrentSynopFile.empty() ? Settings().DCB_file : CurrentTerm().CurrentSynopFile);
    const std::string tempDir = ExtractDirPart(Program().TLP_file);
    auto low = [&freeMB](const std::string& dir) {
        const double percent = DiskFreePercent(dir, freeMB);
        return percent >= 0 && percent < 1;
    };
    DiskSpaceBtn->setVisible(low(synopDir) || low(tempDir));
    // "incoming\" is shared with the decoder and downloads: only this
    // program's own temporary files go, once at start.
    DeleteFilesByMask(kOwnIncomingTemporaries);
    LoadTimeZoneIni();
    if (ConfigPanel->ItemIndex() < 0) {
        char& letter = Program().config;
        if (letter < 'A' || letter > 'D') letter = 'A';
        ConfigPanel->SetItemIndex(letter - 'A');  // no click: nothing is loaded
    }

    // The window's size and place of the settings; the map is drawn for its free space.
    RestoreWindowGeometry();
    if (layout()) layout()->activate();  // the free space of the new size now, not after the next events
    view.sizeKnown = false;
    view.followSize = MapSelected(MapList()) ? QSize() : ScrollBox->maximumViewportSize();
    std::string message;
    if (MapSelected(MapList()) && view.ReadBitMap()) {
        // A picture map is the background.
    } else if (!PrepareMap(message)) {
        TPolygones& poly = CurrentPolygons();
        if (!SelectBlnDir(poly, CurrentMap(), platform::CurrentPrompter(), "bln") || !PrepareMap(message)) {
            platform::CurrentPrompter().Message(message, platform::MessageKind::Error);
            startFailed_ = true;
            close();
            return;
        }
    }
    SetUnitButtons();
    const int storedMode = static_cast<int>(Settings().datamode);
    view.dataMode = storedMode >= 1 && storedMode <= 5 ? Settings().datamode : DataMode::Synop;
    SetTimeScrollMenu();
    SetTimeScrollHint();
    // Without a set the settings window's icon chooser asks, as often as a chosen file fails.
    LoadIconSets(true, [] {
        TConfigDlg* d = ConfigDlg();
        if (!d) return std::string();
        d->ICNLabel->setText(Q(Program().ICB_file));
        return d->ICNBtnClick() ? NativePath(platform::ToCp1252(d->ICNLabel->text())) : std::string();
    });

    // The switches of the command line, in their order.
    const FirstShowSwitches sw = ParseFirstShowSwitches(NowUTC());
    if (sw.surfaceCode) view.surfaceCode = *sw.surfaceCode;
    if (sw.upperAirCode) {
        view.upperAirCode = *sw.upperAirCode;
        view.dataMode = DataMode::Temp;
    }
    if (sw.precipPeriod) {
        WindowSwitches().precipPeriod = *sw.precipPeriod;
        WindowSwitches().precipClass = 1;
        WindowSwitches().allPrecipPeriods = false;
    }
    std::string switchNotice;  // shown after the first drawing, which clears the status line
    if (sw.badPrecipPeriod) switchNotice = "-K " + SwitchValue("K") + " : " + GetLangText(7413);
    if (sw.overlap) Settings().overlapping = *sw.overlap;
    if (sw.fontSize) Settings().Font_Size = *sw.fontSize;
    if (sw.windArrows) Settings().show_items_with_wind_arrows = *sw.windArrows;
    if (sw.language) {
        LoadLanguage(Language(), ProgramName, *sw.language);
        ApplyLanguage();
    }
    if (!sw.iniFile.empty()) Program().ini = PathRecord(sw.iniFile);

    SetDataMode(view.dataMode);
    view.RedrawAndStoreMap(true, false);
    AutoZoomBtn->setChecked(true);
    if (sw.termGiven && sw.term >= 1.0) {
        CurrentTerm().TermDateTime = sw.term;
        GetTERMIN(Sender::None);
    } else {
        GetTERMIN(Sender::NowBtn);
    }
    // "-H HI" / "-H LO" rank the loaded term, so they follow its load.
    if (sw.surfaceCode && sw.hiLo != FirstShowSwitches::HiLo::None && IsSurface(view.dataMode))
        HiLoBtnClick(sw.hiLo == FirstShowSwitches::HiLo::Hi ? "HiBtn" : "LoBtn");
    ScrollBox->horizontalScrollBar()->setValue(MapWindow().hScroll);
    ScrollBox->verticalScrollBar()->setValue(MapWindow().vScroll);
    if (!switchNotice.empty()) statusBar()->showMessage(Q(switchNotice));
    FirstShow = false;
    FollowTimer->start();  // the window's free space once its layout is done
    InvisibleEdit->setFocus();
    if (sw.showHelp) HilfeMNClick(false);
}

void TMetViewForm::SetDataMode(DataMode mode) {
    MapView& view = View();
    const bool climate = ClimateFileExists();
    KlimaBtn->setEnabled(climate);
    if (mode == DataMode::Climate && !climate) mode = DataMode::None;
    const DataMode previous = view.dataMode;
    view.dataMode = DataModeForTerm(mode, CurrentTerm().TermDateTime, NowUTC());
    // The hover text and pictures belong to the stations of the mode left.
    if (view.dataMode != previous && CursorStatus) {
        DelayTimer->stop();
        CursorText.clear();
        for (QWidget* w : {static_cast<QWidget*>(CursorStatus), static_cast<QWidget*>(CursorImage),
                           static_cast<QWidget*>(PreviewImage), static_cast<QWidget*>(DetailImage)})
            w->hide();
    }
    Settings().datamode = view.dataMode;
    SynopBtn->setChecked(IsSurface(view.dataMode));
    TempBtn->setChecked(IsUpperAir(view.dataMode));
    KlimaBtn->setChecked(view.dataMode == DataMode::Climate);
    SetTimeScrollMenu();
    if (IsSurface(view.dataMode)) EnableForecastMenu();
}

void TMetViewForm::LoadTerm() {
    MapView& view = View();
    const TDateTime now = NowUTC();
    const TDateTime term = CurrentTerm().TermDateTime;
    view.dataMode = DataModeForTerm(view.dataMode, term, now);
    SetClimateMonth(ClimateData(), term);
    // The file for term + 15 minutes is drawn, then the current file is filled for the term itself.
    const std::string pattern = view.WorkingSynopPattern();
    const double lead = 15.0 / 1440;
    std::string folder;  // the term's dated folder, looked up once for both files
    std::string first = TermFilePath(
        ResolveDataPattern(view.dataMode, pattern, Settings().fcs_file, std::string(), term + lead, now, &folder),
        term + lead);
    auto show = [&] {
        view.LoadTermFileAs(first);
        UpdateSynopTimeBox(-1);
        UpdateTempTimeBox(-1);
        ShowModeTimeBox();
        RefreshMap();
        view.LoadTermFileAs(TermFilePath(
            ResolveDataPattern(view.dataMode, pattern, Settings().fcs_file, std::string(), term, now, &folder), term));
    };
    // At start-up the archive's map comes first and the servers are asked with
    // it on the screen (a silent server must not keep the window empty); it is
    // drawn again when a file came. Otherwise the current files come from the
    // servers first, so that what is drawn is complete.
    const bool archiveFirst = FirstShow;
    if (archiveFirst) show();
    // What the servers may bring, as it was (size and time; a copy keeps the server's time).
    auto stamp = [](const std::string& file) {
        const QFileInfo f(QString::fromStdString(NativePath(file)));
        return f.exists() ? std::make_pair(f.size(), f.lastModified()) : std::make_pair(qint64{-1}, QDateTime());
    };
    std::vector<std::pair<std::string, decltype(stamp(first))>> files;
    auto sync = [&](std::string file, const std::string& filePattern, const std::string& server) {
        if (server.empty()) return file;
        files.emplace_back(file, stamp(file));
        serversync::SyncDataDirectory(file, filePattern, server, 0);
        return file;
    };
    bool moved = false;
    {
        serversync::FetchScope fetch;  // one Esc, or a term asked for meanwhile, ends every pass
        if (IsObserved(view.dataMode) && term <= now) {
            const std::string synop = sync(first, pattern, Settings().DCB_server);
            // A file the server brought into a folder that did not exist before is drawn.
            if (synop != first && !FileExists(first) && FileExists(synop)) {
                first = synop;
                moved = true;
            }
            sync(TermFilePath(Program().TLP_file, term), Program().TLP_file, Program().TLP_server);
        } else if (IsForecast(view.dataMode)) {
            // Forecast terms come from the forecast sources instead.
            const TForecastSource& fcs = Program().surfaceForecast;
            const TForecastSource& fct = Program().upperAirForecast;
            if (!fcs.server.empty()) sync(TermFilePath(fcs.pattern, term + lead), fcs.pattern, ForecastSourceDir(fcs));
            if (!fct.server.empty()) sync(TermFilePath(fct.pattern, term), fct.pattern, ForecastSourceDir(fct));
        }
    }
    const bool came =
        moved || std::any_of(files.begin(), files.end(), [&](const auto& f) { return stamp(f.first) != f.second; });
    if (!archiveFirst || came) show();
}

bool TMetViewForm::OpenDataFile(const std::string& serverDir, std::string& currentFile, const std::string& pattern) {
    static const int captions[] = {587, 588, 589, 590};
    const DataMode mode = View().dataMode;
    const int m = static_cast<int>(mode);  // the captions in mode order
    if (m >= 1 && m <= 4) setWindowTitle(Q(GetLangText(captions[m - 1])));
    DateiName rec = PathRecord(currentFile);
    if (ExtractDirPart(currentFile).empty() || ExtractDirPart(currentFile) == "\\")
        rec = PathRecord(TermFilePath(pattern, CurrentTerm().TermDateTime));
    const bool chosen = FileSelectDialog(GetLangText(captions[std::clamp(m, 1, 4) - 1]), rec);
    SetHeader();
    if (!chosen) return false;
    std::string dirPattern = GuessDatePattern(rec.dir);
    std::string server = serverDir;
    for (std::string* t : {&dirPattern, &server})
        for (char& c : *t)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!server.empty() && dirPattern == server) {
        platform::CurrentPrompter().Message(GetLangText(591), platform::MessageKind::Warning);
        currentFile = pattern;
        return false;
    }
    currentFile = rec.Path();
    // Later terms are looked for next to the chosen file.
    DateiName datePattern = rec;
    MakeDatePatterns(datePattern);
    if (mode == DataMode::Synop && datePattern.Path() != rec.Path()) CurrentTerm().synopPattern = datePattern.Path();
    if (IsUpperAir(mode)) View().tempPattern = datePattern.Path();
    const std::string digits = NormalizeDateStr(rec.name);
    CurrentTerm().TermDateTime = digits.size() >= 8 ? YYYYMMDDhhnnToDateTime((digits + "0000").substr(0, 12)) : 0.0;
    TERMINPanel->setText(Q(TimeLabelText(CurrentTerm().TermDateTime, ClimateData().Month)));
    if (View().dataMode != DataMode::Climate) {
        decTimeBtn->setText("<");
        incTimeBtn->setText(">");
    }
    NowBtn->setChecked(false);
    return true;
}

int TMetViewForm::AutoStep(int dir) {
    return AutoStep(dir, SynopTimeBox, View().WorkingSynopPattern(), CurrentTerm().CurrentSynopFile);
}

int TMetViewForm::AutoStep(int dir, QListWidget* box, const std::string& pattern, std::string& currentFile) {
    const int index = (box->currentRow() < 0 ? -1 : box->currentRow()) + dir;
    if (box->currentRow() >= 0 && index >= 0 && index < box->count()) {
        box->setCurrentRow(index);
        return -1;
    }
    if (!StepToArchiveFile(dir, pattern, CurrentTerm().TermDateTime, currentFile, NowUTC())) return -1;
    return dir > 0 ? 0 : 999;
}

void TMetViewForm::GetTERMIN(Sender sender) {
    // One term at a time. A user request that comes meanwhile is remembered
    // (the latest one) and runs when this one is done.
    if (!navigator_.Begin(sender)) return;
    ManualFileFlag = false;
    Timer->stop();
    updategauge->hide();
    updategauge->setValue(0);
    TermModel& tm = CurrentTerm();
    MapView& view = View();
    const double step = Settings().timestep;
    const TDateTime now = NowUTC();
    const bool synopMode = IsSurface(view.dataMode);
    auto fetch = [&](double from, double to, int hourStep) {
        return serversync::FetchServerFiles(tm.CurrentSynopFile, view.WorkingSynopPattern(),
                                            Settings().DCB_server, 0, hourStep, from, to);
    };
    try {
        if (!TempTermRequest(sender)) switch (sender) {
            case Sender::TempTimeBox:
            case Sender::OpenTempsMN:
            case Sender::OpenFCTMN:
            case Sender::OpenFCSMN: break;  // TempTermRequest
            case Sender::NowBtn:
                tm.TermDateTime = NowSlot(now, step);
                CurrentTerm().synopPattern.clear();
                view.tempPattern.clear();
                [[fallthrough]];
            case Sender::None:
                SynopTimePanel->hide();
                SynopTimeBox->clear();
                SetDataMode(ObservedOf(view.dataMode));
                view.RedrawAndStoreMap(true, false);
                OBSPlotter().CurrentFile.clear();
                LoadTerm();
                break;
            case Sender::Timer: LoadTerm(); break;
            case Sender::decTimeBtn:
            case Sender::incTimeBtn: {
                const int dir = sender == Sender::decTimeBtn ? -1 : 1;
                if (view.dataMode == DataMode::Climate) {
                    ChangeMonth(dir);
                    break;
                }
                NowBtn->setChecked(false);
                if (step < 0.0001) {
                    const int index = AutoStep(dir);
                    if (index >= 0) {
                        view.LoadTermFileAs(tm.CurrentSynopFile);
                        UpdateSynopTimeBox(index);
                    }
                    double t = 0;
                    if (SynopTimeBox->currentItem() &&
                        TimeBoxEntryDate(platform::ToCp1252(SynopTimeBox->currentItem()->text()), t))
                        tm.TermDateTime = t;
                    RefreshMap();
                    break;
                }
                const TermStep next = StepTerm(tm.TermDateTime, dir, step, now);
                tm.TermDateTime = next.term;
                if (next.toNow) {
                    navigator_.SetBusy(false);
                    GetTERMIN(Sender::NowBtn);
                    return;
                }
                LoadTerm();
                break;
            }
            case Sender::SynopTimeBox:
                tm.TermDateTime = TimeBox2DateTime();
                RefreshMap();
                break;
            case Sender::TERMINPanel:
            case Sender::OpenFileMN: {
                ManualFileFlag = true;
                if (SynopTimeBox->count() > 1 && !SynopTimePanel->isVisible()) {
                    ShowTimeBox();
                    break;
                }
                OBSPlotter().CurrentFile.clear();
                if (tm.TermDateTime < now && !termUnknown_)
                    tm.CurrentSynopFile = TermFilePath(view.WorkingSynopPattern(), tm.TermDateTime);
                std::string file = tm.CurrentSynopFile;
                const TDateTime before = tm.TermDateTime;
                if (OpenDataFile(Settings().DCB_server, file, view.WorkingSynopPattern())) {
                    termUnknown_ = tm.TermDateTime == 0;
                    view.LoadTermFileAs(file);
                    UpdateSynopTimeBox(-1);
                    if (SynopTimeBox->count() > 1) ShowTimeBox();
                    if (SynopTimeBox->count() == 0) {
                        // A file without a report: the term stays, the map of the file says why it is empty.
                        if (tm.TermDateTime == 0) tm.TermDateTime = before;
                        RefreshMap();
                    }
                }
                if (SynopTimeBox->count() == 1) LoadTerm();
                break;
            }
            case Sender::OpenSynopMN: {
                SetDataMode(DataMode::Synop);
                std::string file = lastOpenedSynop_.empty() ? tm.CurrentSynopFile : lastOpenedSynop_;
                const TDateTime before = tm.TermDateTime;
                if (OpenDataFile(Settings().DCB_server, file, view.WorkingSynopPattern())) {
                    lastOpenedSynop_ = file;
                    // A name without a date: the term of the file's first report.
                    termUnknown_ = tm.TermDateTime == 0;
                    view.LoadTermFileAs(file);
                    view.RedrawAndStoreMap(true, false);
                    UpdateSynopTimeBox(-1);
                    if (tm.TermDateTime == 0) tm.TermDateTime = before;  // none either: the term stays
                    RefreshMap();
                }
                break;
            }
            case Sender::SingleDateMN: {
                TDateTime start = tm.TermDateTime, end = tm.TermDateTime;
                int hours = 0;
                if (!IsInteractive()) break;  // a batch run opens no dialog
                if (DlgTimeInterval(start, end, hours, false)) {
                    tm.TermDateTime = start;
                    LoadTerm();
                }
                break;
            }
            case Sender::Server24hMN:
                OBSPlotter().CurrentFile.clear();
                if (synopMode && fetch(tm.TermDateTime - 1, tm.TermDateTime, 1)) UpdateSynopTimeBox(-1);
                RefreshMap();
                break;
            case Sender::ServerThisDateMN:
            case Sender::ServerSingleDateMN:
            case Sender::ServerTimeSpanMN: {
                ManualFileFlag = true;
                const ServerPeriod period = ServerPeriodFor(sender, tm.TermDateTime, step);
                TDateTime from = period.from, to = period.to;
                int hourStep = period.hourStep;
                if (sender != Sender::ServerThisDateMN &&
                    (!IsInteractive() || !DlgTimeInterval(from, to, hourStep, true)))
                    break;
                if (synopMode) {
                    OBSPlotter().CurrentFile.clear();
                    bool came = false;
                    if (to < now) {
                        came = fetch(from, to, hourStep);
                    } else if (from > now) {
                        ForecastSource fcs;
                        fcs.pattern = Settings().fcs_file;
                        const std::string before = tm.CurrentSynopFile;
                        serversync::FetchServerFiles(tm.CurrentSynopFile, fcs.pattern,
                                                     ConfiguredForecastSourceDir(fcs), 0, hourStep, from, to);
                        came = tm.CurrentSynopFile != before;
                    } else {
                        tm.TermDateTime = now;
                        came = fetch(from, now, hourStep);
                    }
                    if (!came) {
                        navigator_.SetBusy(false);
                        GetTERMIN(Sender::NowBtn);
                        navigator_.SetBusy(true);
                    }
                    UpdateSynopTimeBox(-1);
                } else if (IsUpperAir(view.dataMode)) {
                    FetchTempPeriod(from, to, hourStep);
                }
                tm.TermDateTime = from;
                LoadTerm();
                break;
            }
        }
    } catch (const std::exception& e) {
        // With "master" on a failure is logged and the window goes on; else it is shown.
        if (MasterMode || !IsInteractive())
            AppendLogLine(std::string(), std::string("GetTERMIN: ") + e.what(), 1);
        else
            platform::CurrentPrompter().Message(e.what(), platform::MessageKind::Error);
    }
    EnableForecastMenu();
    LastUpdateTime = NowUTC();
    Gauge->hide();
    Timer->start();
    if (const std::optional<Sender> next = navigator_.End()) GetTERMIN(*next);
}

void TMetViewForm::RefreshMap() {
    // The output window may keep itself open; then nothing is redrawn.
    InvisibleEdit->setFocus();
    TERMINPanel->setText(Q(TimeLabelText(CurrentTerm().TermDateTime, ClimateData().Month)));
    if (View().dataMode != DataMode::Climate) {
        decTimeBtn->setText("<");
        incTimeBtn->setText(">");
    }
    OBSCountPanel->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TestAndClearAbort();  // an Esc of an earlier drawing does not stop this one
    // A ranking belongs to the term and code it was made for: any other refresh ends it.
    if (!hiLoRefresh_ && (View().highs || View().lows)) {
        View().highs = View().lows = false;
        ResetHitList();
    }
    View().RefreshMap();
    RelabelCursorImage();
    QApplication::restoreOverrideCursor();
    HelpBrowser() =
        GetHelpContext(View().dataMode,
                       IsUpperAir(View().dataMode) ? View().upperAirCode : View().surfaceCode, HelpBrowser());
    SetHeader();
    UpdateShowHiddenMN();
    OBSCountPanel->setText(Q(View().countCaption));
    const Rgb c = View().countColour;
    OBSCountPanel->setStyleSheet(QString("color: rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b));
    SpeciPanel->setText(Q(View().speciCaption));
    SpeciPanel->setVisible(!View().speciCaption.empty());
    // A map without values says why (a TEMP term without soundings also where the nearest ones are).
    const std::string emptyNotice = View().EmptyMapNotice();
    if (!emptyNotice.empty()) {
        statusBar()->showMessage(Q(emptyNotice));
        emptyNoticeShown_ = true;
    } else if (emptyNoticeShown_) {
        statusBar()->clearMessage();
        emptyNoticeShown_ = false;
    }
    CheckNowBtn();
    InitButtons();
    ShowImage();
}

void TMetViewForm::ShowImage() {
    Image->setPixmap(QPixmap::fromImage(View().image));
    Image->resize(View().image.size());
}

void TMetViewForm::SetHeader() {
    std::string caption = View().caption;
    if (Program().favourite) {
        // The favourite's INI file ends the header, right-aligned before the key.
        std::string ini = Program().ini.Path();
        for (char& c : ini)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        const std::string tail = "(" + ini + ")";
        const auto key = caption.rfind("(KEY=");
        std::string head = key == std::string::npos ? caption : caption.substr(0, key);
        while (!head.empty() && head.back() == ' ') head.pop_back();
        const int chars = width() / std::max(1, QFontInfo(font()).pixelSize());
        const int pad = std::max(1, chars - static_cast<int>(head.size() + tail.size()));
        caption = head + std::string(static_cast<size_t>(pad), ' ') + tail +
                  (key == std::string::npos ? std::string() : std::string(40, ' ') + caption.substr(key));
    }
    setWindowTitle(Q(caption));
}

void TMetViewForm::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    SetHeader();
    if (!FirstShow) FollowTimer->start();
}

void TMetViewForm::FollowWindow() {
    // A picture map keeps its picture; a polygon map fills the window's free space
    // when that is larger than the set map size.
    if (FirstShow || MapSelected(MapList())) return;
    MapView& view = View();
    view.followSize = ScrollBox->maximumViewportSize();
    if (view.PictureSize() == view.image.size()) return;
    view.RedrawAndStoreMap(true, view.zoomLevel >= 1);
    RefreshMap();
}

void TMetViewForm::RestoreWindowGeometry() {
    const TMapWindow& w = MapWindow();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (w.width > 0 && w.height > 0) resize(std::min(w.width, room.width()), std::min(w.height, room.height()));
    const int left = std::clamp(w.left, room.left(), std::max(room.left(), room.right() - 50));
    const int top = std::clamp(w.top, room.top(), std::max(room.top(), room.bottom() - 50));
    move(left, top);
}

void TMetViewForm::CheckNowBtn() {
    NowBtn->setChecked(NowButtonDown(CurrentTerm().TermDateTime, NowUTC(), Settings().timestep));
}

void TMetViewForm::TimerTimer() {
    TermModel& tm = CurrentTerm();
    const TDateTime now = NowUTC();
    // The term follows the clock while the Now button is down; a moved term is
    // loaded at once, so that what is shown names what is drawn. Batch runs
    // never step the term by the clock.
    const TDateTime followed = FollowClock(tm.TermDateTime, now, Settings().timestep, NowBtn->isChecked());
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDateTime(now, y, mo, d, h, mi, s, ms);
    TimePanel->setText(QString("%1:%2").arg(h, 2, 10, QChar('0')).arg(mi, 2, 10, QChar('0')));
    if (!IsInteractive()) return;
    if (followed != tm.TermDateTime) {
        tm.TermDateTime = followed;
        GetTERMIN(Sender::Timer);
        return;
    }
    const int update = Program().auto_update;
    if (std::abs(update) < 1) {
        updategauge->hide();
        return;
    }
    const int elapsed = RoundHalfEven((now - LastUpdateTime) * 86400, 0);
    updategauge->setMaximum(std::abs(update) * 60);
    updategauge->setValue(std::clamp(elapsed, 0, std::abs(update) * 60));
    updategauge->show();
    if (elapsed / 60 < std::abs(update)) return;
    if (navigator_.Busy()) return;  // a term request is fetching; the next tick tries again
    LastUpdateTime = now;
    if (update < 0 || isMinimized()) return;
    // The window answers while the files come; a term asked for meanwhile waits for the fetch.
    navigator_.SetBusy(true);
    bool stopped = false, synopCame = false, tempCame = false;
    {
        serversync::FetchScope fetch;  // one Esc ends both passes
        std::string synop = tm.CurrentSynopFile;
        synopCame = serversync::FetchServerFiles(synop, View().WorkingSynopPattern(), Settings().DCB_server, 0, 1,
                                                 now - 0.125, now);
        std::string temp = tm.CurrentTempFile;
        tempCame = serversync::FetchServerFiles(temp, Program().TLP_file, Program().TLP_server, 0, 1, now - 0.5, now);
        stopped = fetch.Stopped();
    }
    if (const std::optional<Sender> next = navigator_.End()) {
        GetTERMIN(*next);
    } else if ((synopCame || tempCame) && !stopped) {  // after Esc nothing more is asked of the servers
        GetTERMIN(Sender::None);
    }
}

void TMetViewForm::UpdateON() {
    Program().auto_update = std::abs(Program().auto_update);
    updategauge->setStyleSheet("QProgressBar::chunk { background: rgb(0,255,0); }");
}

void TMetViewForm::UpdateOFF() {
    Program().auto_update = -std::abs(Program().auto_update);
    updategauge->setStyleSheet("QProgressBar::chunk { background: rgb(255,0,0); }");
}

void TMetViewForm::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            UpdateON();
        else
            UpdateOFF();
    }
    QMainWindow::changeEvent(e);
}

void TMetViewForm::SetInitialConditions() {
    TMapWindow& w = MapWindow();
    w.top = y();
    w.left = x();
    w.height = height();
    w.width = width();
    w.hScroll = ScrollBox->horizontalScrollBar()->value();
    w.vScroll = ScrollBox->verticalScrollBar()->value();
    Program().startkeySurface = View().surfaceCode;
    Program().startkeyUpperAir = View().upperAirCode;
    Program().startkeyClimate = View().climateCode;
}

bool TMetViewForm::eventFilter(QObject* obj, QEvent* e) {
    if (obj == InvisibleEdit && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if ((ke->modifiers() & Qt::ControlModifier) && ke->key() == Qt::Key_S)
            InvisibleEditKeyPress(19);
        else
            keyPressEvent(ke);
        return true;
    }
    if (e->type() == QEvent::MouseButtonPress &&
        (obj == NowBtn || obj == decTimeBtn || obj == incTimeBtn || obj == TERMINPanel)) {
        Gauge->hide();
        if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            const QPoint left = TERMINPanel->mapTo(this, QPoint(0, 0));
            if (obj == TERMINPanel)
                FileMenu->popup(mapToGlobal(QPoint(left.x() + 50, height() - 50)));
            else
                TimeScrollMenu->popup(mapToGlobal(QPoint(left.x(), height() - 100)));
            return true;
        }
    }
    if (obj == CursorImage && e->type() == QEvent::MouseButtonPress) {
        CursorImageMouseDown(static_cast<QMouseEvent*>(e)->button());
        return true;
    }
    if (obj == CursorPanel && e->type() == QEvent::MouseButtonPress) {
        CursorPanelMouseDown(static_cast<QMouseEvent*>(e)->button());
        return true;
    }
    if (obj == CursorPanel && e->type() == QEvent::Enter) CursorPanelMouseMove();
    if (obj == TimeStepPanel && e->type() == QEvent::Enter) TimeStepPanelMouseMove();
    if ((obj == CursorPanel || obj == TimeStepPanel) && e->type() == QEvent::Leave) UpdateBevels();
    if (obj == Image) {
        switch (e->type()) {
            case QEvent::MouseButtonPress: {
                auto* me = static_cast<QMouseEvent*>(e);
                MouseDown(me->pos().x(), me->pos().y(), me->button(), me->modifiers());
                return true;
            }
            case QEvent::MouseMove: {
                const QPoint pos = static_cast<QMouseEvent*>(e)->pos();
                MouseMove(pos.x(), pos.y());
                break;
            }
            case QEvent::MouseButtonRelease: {
                auto* me = static_cast<QMouseEvent*>(e);
                MouseUp(me->pos().x(), me->pos().y(), me->button());
                return true;
            }
            case QEvent::Leave: HideHover(); break;
            default: break;
        }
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
    if (IsInteractive() && !startFailed_) {
        if (platform::CurrentPrompter().Ask(GetLangText(545), platform::Answer::Yes) != platform::Answer::Yes) {
            e->ignore();
            return;
        }
        SetAbortFlag();
        if (Program().exitsave &&
            platform::CurrentPrompter().Ask(GetLangText(546), platform::Answer::No) == platform::Answer::Yes) {
            SetInitialConditions();
            SaveSettings();
        }
    }
    Timer->stop();
    TempMapClear(TheTempMap());
    e->accept();
}

void TMetViewForm::HiLoBtnClick(const char* control) {
    MapView& view = View();
    TDisplayForm& out = DisplayForm();
    out.CloseNow();
    StationDisplay d{Settings().overlapping, view.highs, view.lows};
    const int sign = ChooseHighsLows(d, control);
    Settings().overlapping = d.allStations;
    view.highs = d.highs;
    view.lows = d.lows;
    InitButtons();
    RankHighsLows(view, sign);
    if (control != nullptr) {
        hiLoRefresh_ = true;
        RefreshMap();
        hiLoRefresh_ = false;
    }
    // A text count of 0 leaves the output window as it was.
    if (ExtremeList().textCount <= 0 || out.MemoLines().empty()) return;
    out.ShowMemo(-1, -1, width() * 4 / 5, 0,
                 GetLangText(593) + " : " + MapParamCaption(view.surfaceCode, CurrentTerm().TermDateTime), "",
                 "");
}

void TMetViewForm::HitListBtnClick(bool fromButton) {
    TExtremeList& list = ExtremeList();
    if (fromButton) {
        const int entry = ExtremeListCurrent(list);
        if (entry > 0) {
            SetSelectedObs(OBSPlotter(), entry);
            // The window shows the list (the station picture when the list has no lines), sized to it.
            const std::string caption =
                ExtremeList().textCount > 0
                    ? GetLangText(593) + " : " +
                          MapParamCaption(View().surfaceCode, CurrentTerm().TermDateTime)
                    : GetLangText(594);
            ShowStationImage(0, caption);
        }
    }
    ResetHitList();
    View().highs = View().lows = false;
    HitListBtn->setChecked(false);
    HitListBtn->hide();
}

void TMetViewForm::GTSmnClick() {
    if (!FileExists(kGtsRangeFile)) return;
    TDisplayForm& out = DisplayForm();
    GTSStatistics(OBSPlotter(), CurrentTermFiles(), kGtsRangeFile);
    out.ShowMemo(-1, -1, 0, 0, GetLangText(400), "", "");
}

void TMetViewForm::SaveINIBtnClick() {
    SaveINI(ConfigPanel->ItemIndex(), [this] { SetInitialConditions(); });
}

PeriodChoice TMetViewForm::Periods() const {
    return PeriodChoice{Settings().wind_ref, Program().ssd_ref, panels_.SoilDepth};
}

}  // namespace nv
