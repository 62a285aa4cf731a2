/*
 * Decides which term the main window shows and where its data files come from. GetTERMIN is the
 * single entry for term requests. navigator_ lets one request run at a time and keeps the latest
 * request that arrives meanwhile. Upper-air requests go to TempTermRequest first, the rest through
 * GetTERMIN's switch. Most paths end in LoadTerm, which resolves the term's files, syncs them from
 * the servers inside a FetchScope and draws them. TimerTimer makes the term follow the clock and
 * runs the automatic update. Fetches asked for by hand report through TellFetch to the pinned
 * status line. All methods share CurrentTerm(), CurrentMapView(), the time boxes and the panels.
 */
#include "shell/ui/termview.h"

#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/datedfiles.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/dtimezone.h"
#include "foundation/filedialogs.h"
#include "foundation/numeric.h"
#include "foundation/shellservices.h"
#include "foundation/shellsettings.h"
#include "foundation/ui/dialogs.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/nativefile.h"
#include "platform/cp1252.h"
#include "platform/prompter.h"
#include "settings/metini.h"
#include "shell/mapview.h"
#include "shell/serversync.h"
#include "shell/sethelpers.h"
#include "shell/termmodel.h"
#include "shell/ui/buttonpanels.h"
#include "shell/ui/mainmenus.h"
#include "surface/climate.h"
#include "surface/plotcells.h"
#include "surface/synopmap.h"

namespace nv {

namespace {
using ui::Q;
}  // namespace

// The data mode is adjusted to the term relative to now before any file is resolved, because the
// mode picks the pattern's source. The first file resolved lies kSynopFileLead after the term.
void TermView::LoadTerm() {
    MapView& view = CurrentMapView();
    const TDateTime now = NowUTC();
    const TDateTime term = CurrentTerm().TermDateTime;
    view.dataMode = DataModeForTerm(view.dataMode, term, now);
    SetClimateMonth(ClimateData(), term);
    // The file for term + 15 minutes is drawn, then the current file is filled for the term itself.
    const std::string pattern = view.WorkingSynopPattern();
    const double lead = kSynopFileLead;
    std::string folder;  // the term's dated folder, looked up once for both files
    std::string first = TermFilePath(ResolveDataPattern(view.dataMode, pattern, Settings().fcs_file,
                                                        std::string(), term + lead, now, &folder),
                                     term + lead);
    // RefreshMap runs after the lead file is loaded and the boxes are updated, and before the
    // term's own file is loaded. The picture therefore shows the lead file.
    auto show = [&] {
        view.LoadTermFileAs(first);
        boxes_.UpdateSynopTimeBox(-1);
        boxes_.UpdateTempTimeBox(-1);
        boxes_.ShowModeTimeBox();
        host_.RefreshMap();
        view.LoadTermFileAs(TermFilePath(ResolveDataPattern(view.dataMode, pattern, Settings().fcs_file,
                                                            std::string(), term, now, &folder),
                                         term));
    };
    // At start-up the archive's map comes first and the servers are asked with
    // it on the screen (a silent server must not keep the window empty); it is
    // drawn again when a file came. Otherwise the current files come from the
    // servers first, so that what is drawn is complete.
    const bool archiveFirst = host_.IsFirstShow();
    if (archiveFirst) show();
    // What the servers may bring, as it was (size and time; a copy keeps the server's time).
    auto stamp = [](const std::string& file) {
        const platform::NativeFileInfo f = platform::FileInfoOf(NativePath(file));
        return f.exists ? std::make_pair(qint64{f.size}, f.modified) : std::make_pair(qint64{-1}, QDateTime());
    };
    std::vector<std::pair<std::string, decltype(stamp(first))>> files;
    // Without a server the file is neither recorded nor synced. The stamp is taken before the
    // sync. The returned path is whatever SyncDataDirectory left in the copy.
    auto sync = [&](std::string file, const std::string& filePattern, const std::string& server) {
        if (server.empty()) return file;
        files.emplace_back(file, stamp(file));
        serversync::SyncDataDirectory(file, filePattern, server, 0);
        return file;
    };
    bool moved = false;
    {
        serversync::FetchScope fetch;  // one Esc, or a term asked for meanwhile, ends every pass
        // Observations are only fetched for terms that are not in the future.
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
            if (!fcs.server.empty())
                sync(TermFilePath(fcs.pattern, term + lead), fcs.pattern, ForecastSourceDir(fcs));
            if (!fct.server.empty())
                sync(TermFilePath(fct.pattern, term), fct.pattern, ForecastSourceDir(fct));
        }
    }
    // Example: the SYNOP file had 1200 bytes before the sync and 1800 after, so its stamp differs
    // and the map is drawn again.
    const bool came = moved || std::any_of(files.begin(), files.end(),
                                           [&](const auto& f) { return stamp(f.first) != f.second; });
    if (!archiveFirst || came) show();
}

// The window title is only set for modes 1–4, while the dialog caption clamps the mode into that
// range. A current file without a folder, or with just "\\", makes the dialog start at the term's
// file built from the pattern. The header is set again whether or not a file was chosen.
bool TermView::OpenDataFile(DataMode mode, const std::string& serverDir, std::string& currentFile,
                            const std::string& pattern) {
    // Texts 587-590 name SYNOP, TEMP, model (upper-air forecast) and forecast (surface) files.
    static const int captions[] = {587, 590, 588, 589};  // by data mode 1-4
    const int m = static_cast<int>(mode);
    if (m >= 1 && m <= 4) window_.setWindowTitle(Q(GetLangText(captions[m - 1])));
    DateiName rec = PathRecord(currentFile);
    if (ExtractDirPart(currentFile).empty() || ExtractDirPart(currentFile) == "\\")
        rec = PathRecord(TermFilePath(pattern, CurrentTerm().TermDateTime));
    const bool chosen = FileSelectDialog(GetLangText(captions[std::clamp(m, 1, 4) - 1]), rec);
    host_.SetHeader();
    if (!chosen) return false;
    std::string dirPattern = GuessDatePattern(rec.dir);
    std::string server = serverDir;
    // Both strings are uppercased in ASCII so the comparison ignores case. A chosen folder whose
    // date pattern equals the server folder is refused with a warning, and currentFile falls back
    // to the pattern.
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
    // The SYNOP date pattern is stored only when MakeDatePatterns actually changed the path,
    // meaning a date was found in it.
    if (mode == DataMode::Synop && datePattern.Path() != rec.Path())
        CurrentTerm().synopPattern = datePattern.Path();
    if (IsUpperAir(mode)) CurrentMapView().tempPattern = datePattern.Path();
    const std::string digits = NormalizeDateStr(rec.name);
    // The date digits of the file name are padded with "0000" and cut to 12 characters, so ten
    // digits ending in the hour get minutes 00. Fewer than 8 digits give term 0, which callers
    // treat as an unknown term.
    CurrentTerm().TermDateTime =
        digits.size() >= 8 ? YYYYMMDDhhnnToDateTime((digits + "0000").substr(0, 12)) : 0.0;
    panels_.TERMINPanel->setText(Q(TimeLabelText(CurrentTerm().TermDateTime, ClimateData().Month)));
    // Climate mode keeps its own texts on the step buttons.
    if (CurrentMapView().dataMode != DataMode::Climate) {
        panels_.decTimeBtn->setText("<");
        panels_.incTimeBtn->setText(">");
    }
    panels_.NowBtn->setChecked(false);
    return true;
}

// Gives -1 when the step moved within the box or found no archive file. Otherwise it gives 0 for a
// forward and 999 for a backward archive step, which the caller passes to the box update. Example:
// five rows with row 4 current and dir +1 give index 5, which is out of range, so an archive file
// is looked for. With no current row the archive is always used.
int TermView::AutoStep(int dir, QListWidget* box, const std::string& pattern, std::string& currentFile) {
    const int index = (box->currentRow() < 0 ? -1 : box->currentRow()) + dir;
    if (box->currentRow() >= 0 && index >= 0 && index < box->count()) {
        box->setCurrentRow(index);
        return -1;
    }
    if (!StepToArchiveFile(dir, pattern, CurrentTerm().TermDateTime, currentFile, NowUTC())) return -1;
    return dir > 0 ? 0 : 999;
}

void TermView::GetTERMIN(TermRequest sender) {
    // One term at a time. A user request that comes meanwhile is remembered
    // (the latest one) and runs when this one is done.
    if (!navigator_.Begin(sender)) return;
    // The manual-file flag, the term timer and the update gauge are reset first. The tail below
    // undoes the timer stop and the gauge once the request is done.
    ManualFileFlag = false;
    host_.TermTimer().stop();
    panels_.updategauge->hide();
    panels_.updategauge->setValue(0);
    bool handedOver = false;  // a step that became the Now request, which ends it
    try {
        // TempTermRequest always handles its four upper-air-only cases, which is why they only
        // break here. Only std::exception is caught.
        if (!TempTermRequest(sender)) switch (sender) {
                case TermRequest::TempTimeBox:
                case TermRequest::OpenTempsMN:
                case TermRequest::OpenFCTMN:
                case TermRequest::OpenFCSMN:
                    break;  // TempTermRequest
                case TermRequest::NowBtn:
                case TermRequest::None:
                    NowOrReload(sender);
                    break;
                case TermRequest::Timer:
                    LoadTerm();
                    break;
                case TermRequest::decTimeBtn:
                case TermRequest::incTimeBtn:
                    // StepRequest gives false when it has already run a nested Now request. That
                    // request did the tail work and ended navigator_, so this run must not repeat
                    // it.
                    handedOver = !StepRequest(sender == TermRequest::decTimeBtn ? -1 : 1);
                    break;
                case TermRequest::SynopTimeBox:
                    CurrentTerm().TermDateTime = boxes_.TimeBox2DateTime();
                    host_.RefreshMap();
                    break;
                case TermRequest::TERMINPanel:
                case TermRequest::OpenFileMN:
                    OpenTermFile();
                    break;
                case TermRequest::OpenSynopMN:
                    OpenSynopFile();
                    break;
                case TermRequest::SingleDateMN:
                    SingleDate();
                    break;
                case TermRequest::Server24hMN:
                    Server24h();
                    break;
                case TermRequest::ServerThisDateMN:
                case TermRequest::ServerSingleDateMN:
                case TermRequest::ServerTimeSpanMN:
                    ServerRequest(sender);
                    break;
            }
    } catch (const std::exception& e) {
        // With "master" on a failure is logged and the window goes on; else it is shown.
        if (MasterMode || !IsInteractive())
            AppendLogLine(std::string(), std::string("GetTERMIN: ") + e.what(), 1);
        else
            platform::CurrentPrompter().Message(e.what(), platform::MessageKind::Error);
    }
    if (handedOver) return;
    menus_.EnableForecastMenu();
    LastUpdateTime = NowUTC();
    panels_.Gauge->hide();
    host_.TermTimer().start();
    // The request remembered while this one ran is started only after this one has fully ended.
    if (const std::optional<TermRequest> next = navigator_.End()) GetTERMIN(*next);
}

// Fetches by hand into the current SYNOP file, from the DCB server with the working SYNOP pattern.
bool TermView::FetchSynop(double from, double to, int hourStep) {
    return serversync::FetchServerFiles(CurrentTerm().CurrentSynopFile,
                                        CurrentMapView().WorkingSynopPattern(), Settings().DCB_server, 0,
                                        hourStep, from, to, serversync::FetchKind::ByHand);
}

void TermView::NowOrReload(TermRequest sender) {
    TermModel& tm = CurrentTerm();
    MapView& view = CurrentMapView();
    // Only the Now button moves the term, to the current slot of the time step, and clears both
    // date patterns. A reload (None) keeps the term.
    if (sender == TermRequest::NowBtn) {
        tm.TermDateTime = NowSlot(NowUTC(), Settings().timestep);
        tm.synopPattern.clear();
        view.tempPattern.clear();
    }
    boxControls_.SynopTimePanel->hide();
    boxControls_.SynopTimeBox->clear();
    // The mode is switched to the observed counterpart of the current one before loading.
    host_.SetDataMode(ObservedOf(view.dataMode));
    view.RedrawAndStoreMap(true);
    OBSPlotter().CurrentFile.clear();
    LoadTerm();
}

bool TermView::StepRequest(int dir) {
    TermModel& tm = CurrentTerm();
    MapView& view = CurrentMapView();
    const double step = Settings().timestep;
    // In climate mode the buttons step months instead of terms.
    if (view.dataMode == DataMode::Climate) {
        host_.ChangeMonth(dir);
        return true;
    }
    panels_.NowBtn->setChecked(false);
    // A time step below 0.0001 counts as zero. Terms then step through the time box or the
    // archive's files, and the term is taken from the selected box entry when its text parses as a
    // date.
    if (step < 0.0001) {
        const int index =
            AutoStep(dir, boxControls_.SynopTimeBox, view.WorkingSynopPattern(), tm.CurrentSynopFile);
        if (index >= 0) {
            view.LoadTermFileAs(tm.CurrentSynopFile);
            boxes_.UpdateSynopTimeBox(index);
        }
        double t = 0;
        if (boxControls_.SynopTimeBox->currentItem() &&
            TimeBoxEntryDate(platform::ToCp1252(boxControls_.SynopTimeBox->currentItem()->text()), t))
            tm.TermDateTime = t;
        host_.RefreshMap();
        return true;
    }
    const TermStep next = StepTerm(tm.TermDateTime, dir, step, NowUTC(), IsUpperAir(view.dataMode));
    tm.TermDateTime = next.term;
    // The step reached the present and becomes the Now request. Busy is cleared first so the
    // nested GetTERMIN passes navigator_.Begin.
    if (next.toNow) {
        navigator_.SetBusy(false);
        GetTERMIN(TermRequest::NowBtn);
        return false;
    }
    LoadTerm();
    return true;
}

void TermView::OpenTermFile() {
    TermModel& tm = CurrentTerm();
    MapView& view = CurrentMapView();
    ManualFileFlag = true;
    // With several terms listed in a hidden box, the first request shows the box instead of the
    // file dialog.
    if (boxControls_.SynopTimeBox->count() > 1 && !boxControls_.SynopTimePanel->isVisible()) {
        boxes_.ShowTimeBox();
        return;
    }
    OBSPlotter().CurrentFile.clear();
    // For a past term with a known date, the dialog starts at that term's file.
    if (tm.TermDateTime < NowUTC() && !boxes_.termUnknown)
        tm.CurrentSynopFile = TermFilePath(view.WorkingSynopPattern(), tm.TermDateTime);
    std::string file = tm.CurrentSynopFile;
    const TDateTime before = tm.TermDateTime;
    if (OpenDataFile(view.dataMode, Settings().DCB_server, file, view.WorkingSynopPattern())) {
        boxes_.termUnknown = tm.TermDateTime == 0;
        view.LoadTermFileAs(file);
        boxes_.UpdateSynopTimeBox(-1);
        if (boxControls_.SynopTimeBox->count() > 1) boxes_.ShowTimeBox();
        if (boxControls_.SynopTimeBox->count() == 0) {
            // A file without a report: the term stays, the map of the file says why it is empty.
            if (tm.TermDateTime == 0) tm.TermDateTime = before;
            host_.RefreshMap();
        }
    }
    // A box with exactly one entry loads the term, even after a cancelled dialog.
    if (boxControls_.SynopTimeBox->count() == 1) LoadTerm();
}

void TermView::OpenSynopFile() {
    TermModel& tm = CurrentTerm();
    MapView& view = CurrentMapView();
    // The dialog starts at the last SYNOP file opened here, or at the current one if none was.
    std::string file = lastOpenedSynop_.empty() ? tm.CurrentSynopFile : lastOpenedSynop_;
    const TDateTime before = tm.TermDateTime;
    // The data mode changes with the file chosen: a cancelled dialog leaves the window as it was.
    if (!OpenDataFile(DataModeForTerm(DataMode::Synop, before, NowUTC()), Settings().DCB_server, file,
                      view.WorkingSynopPattern()))
        return;
    host_.SetDataMode(DataMode::Synop);
    lastOpenedSynop_ = file;
    // A name without a date: the term of the file's first report.
    boxes_.termUnknown = tm.TermDateTime == 0;
    view.LoadTermFileAs(file);
    view.RedrawAndStoreMap(true);
    boxes_.UpdateSynopTimeBox(-1);
    if (tm.TermDateTime == 0) tm.TermDateTime = before;  // none either: the term stays
    host_.RefreshMap();
}

void TermView::SingleDate() {
    TermModel& tm = CurrentTerm();
    TDateTime start = tm.TermDateTime, end = tm.TermDateTime;
    int hours = 0;
    // The interval's start becomes the term; its end and hours are not used here.
    if (!IsInteractive()) return;  // a batch run opens no dialog
    if (DlgTimeInterval(start, end, hours, false)) {
        tm.TermDateTime = start;
        LoadTerm();
    }
}

// Terms are in days, so term - 1 to term at step 1 asks for the last 24 hours hour by hour. Modes
// other than surface only refresh, and an empty outcome pins nothing.
void TermView::Server24h() {
    TermModel& tm = CurrentTerm();
    OBSPlotter().CurrentFile.clear();
    FetchOutcome outcome;
    if (IsSurface(CurrentMapView().dataMode)) {
        if (Settings().DCB_server.empty()) {
            outcome.problem = GetLangText(9505);
        } else {
            serversync::FetchScope fetch;
            if (FetchSynop(tm.TermDateTime - 1, tm.TermDateTime, 1)) boxes_.UpdateSynopTimeBox(-1);
            outcome = FetchOutcome::OfLastFetch();
        }
    }
    host_.RefreshMap();
    TellFetch(outcome);
}

TermView::FetchOutcome TermView::FetchOutcome::OfLastFetch() {
    return {serversync::FetchProblem(), serversync::LastFetchCount()};
}

// Example with hours 24, came 20, here 3 and lacking 1: "<9501> 20 <9502> 24, <9503> 3, <9504> 1",
// where <n> is language text n. If a problem occurs and something came, "; <9460> problem" is
// appended. If nothing came, "<8260> problem; " goes in front of the counts. Nothing is pinned
// when both parts are empty.
void TermView::TellFetch(const FetchOutcome& outcome) {
    // A fetch asked for by hand says what it did, or why not, where the user
    // looks, and the line stays until the user acts.
    // What came leads; a problem after some hours came ends the line as the rest's reason.
    const serversync::FetchCount& n = outcome.count;
    std::string line;
    if (n.hours > 0) {
        line = GetLangText(9501) + " " + std::to_string(n.came) + " " + GetLangText(9502) + " " +
               std::to_string(n.hours);
        if (n.here > 0) line += ", " + GetLangText(9503) + " " + std::to_string(n.here);
        if (n.lacking > 0) line += ", " + GetLangText(9504) + " " + std::to_string(n.lacking);
    }
    if (!outcome.problem.empty()) {
        const bool someCame = n.came > 0;
        const std::string said = GetLangText(someCame ? 9460 : 8260) + " " + outcome.problem;
        line = line.empty() ? said : someCame ? line + "; " + said : said + "; " + line;
    }
    if (!line.empty()) host_.PinStatus(line);
}

void TermView::ServerRequest(TermRequest sender) {
    TermModel& tm = CurrentTerm();
    MapView& view = CurrentMapView();
    const TDateTime now = NowUTC();
    ManualFileFlag = true;
    const ServerPeriod period = ServerPeriodFor(sender, tm.TermDateTime, Settings().timestep);
    TDateTime from = period.from, to = period.to;
    int hourStep = period.hourStep;
    // The this-date request uses its period as given. The others need an interactive run and a
    // confirmed interval dialog.
    if (sender != TermRequest::ServerThisDateMN &&
        (!IsInteractive() || !DlgTimeInterval(from, to, hourStep, true)))
        return;
    FetchOutcome outcome;
    if (IsSurface(view.dataMode)) {
        OBSPlotter().CurrentFile.clear();
        bool came = false;
        ForecastSource fcs;
        fcs.pattern = Settings().fcs_file;
        // A period that starts after now is fetched from the configured forecast source, anything
        // else from the DCB server.
        const std::string server = from > now ? ConfiguredForecastSourceDir(fcs) : Settings().DCB_server;
        if (server.empty()) {
            outcome.problem = GetLangText(9505);
        } else {
            serversync::FetchScope fetch;
            // The three cases are a wholly past period, a wholly future one and a period spanning
            // now. A future period counts as successful only when the current SYNOP file changed.
            // A period spanning now moves the term to now and fetches up to now.
            if (to < now) {
                came = FetchSynop(from, to, hourStep);
            } else if (from > now) {
                const std::string before = tm.CurrentSynopFile;
                serversync::FetchServerFiles(tm.CurrentSynopFile, fcs.pattern, server, 0, hourStep, from, to,
                                             serversync::FetchKind::ByHand);
                came = tm.CurrentSynopFile != before;
            } else {
                tm.TermDateTime = now;
                came = FetchSynop(from, now, hourStep);
            }
            outcome = FetchOutcome::OfLastFetch();
        }
        // If nothing came, the Now request runs nested. Busy is cleared around it because this
        // method runs inside GetTERMIN, then set again for the tail of the outer run.
        if (!came) {
            navigator_.SetBusy(false);
            GetTERMIN(TermRequest::NowBtn);
            navigator_.SetBusy(true);
        }
        boxes_.UpdateSynopTimeBox(-1);
    } else if (IsUpperAir(view.dataMode)) {
        if (Program().TLP_server.empty()) {
            outcome.problem = GetLangText(9505);
        } else {
            serversync::FetchScope fetch;
            FetchTempPeriod(from, to, hourStep);
            outcome = FetchOutcome::OfLastFetch();
        }
    }
    // The term ends at the period's start, which overrides the "now" set above.
    tm.TermDateTime = from;
    LoadTerm();
    TellFetch(outcome);
}

void TermView::CheckNowBtn() {
    panels_.NowBtn->setChecked(NowButtonDown(CurrentTerm().TermDateTime, NowUTC(), Settings().timestep));
}

// Shows the UTC time as zero-padded "hh:mm".
void TermView::ShowClock() {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDateTime(NowUTC(), y, mo, d, h, mi, s, ms);
    panels_.TimePanel->setText(QString("%1:%2").arg(h, 2, 10, QChar('0')).arg(mi, 2, 10, QChar('0')));
}

// auto_update is in minutes and the gauge counts seconds. Example: an update of 10 gives a maximum
// of 600. An elapsed time of 590 s gives 590 / 60 = 9 and waits, while 650 s gives 10 and goes on.
// A negative update, or a minimized window, shows the gauge and resets the count but fetches
// nothing.
void TermView::TimerTimer() {
    TermModel& tm = CurrentTerm();
    const TDateTime now = NowUTC();
    // The term follows the clock while the Now button is down; a moved term is
    // loaded at once, so that what is shown names what is drawn. Batch runs
    // never step the term by the clock.
    const TDateTime followed =
        FollowClock(tm.TermDateTime, now, Settings().timestep, panels_.NowBtn->isChecked());
    ShowClock();
    if (!IsInteractive()) return;
    if (followed != tm.TermDateTime) {
        tm.TermDateTime = followed;
        GetTERMIN(TermRequest::Timer);
        return;
    }
    const int update = Program().auto_update;
    if (std::abs(update) < 1) {
        panels_.updategauge->hide();
        return;
    }
    const int elapsed = RoundHalfEven((now - LastUpdateTime) * 86400, 0);
    panels_.updategauge->setMaximum(std::abs(update) * 60);
    panels_.updategauge->setValue(std::clamp(elapsed, 0, std::abs(update) * 60));
    panels_.updategauge->show();
    if (elapsed / 60 < std::abs(update)) return;
    // LastUpdateTime is left as it is, so the next tick tries the update again.
    if (navigator_.Busy()) return;  // a term request is fetching; the next tick tries again
    LastUpdateTime = now;
    if (update < 0 || window_.isMinimized()) return;
    // The window answers while the files come; a term asked for meanwhile waits for the fetch.
    navigator_.SetBusy(true);
    bool stopped = false, synopCame = false, tempCame = false;
    {
        serversync::FetchScope fetch;  // one Esc ends both passes
        // Copies are fetched into, so the current file names stay as they are. Terms are in days:
        // SYNOP looks back 0.125 (3 hours) and TEMP 0.5 (12 hours), both hourly.
        std::string synop = tm.CurrentSynopFile;
        synopCame = serversync::FetchServerFiles(synop, CurrentMapView().WorkingSynopPattern(),
                                                 Settings().DCB_server, 0, 1, now - 0.125, now);
        std::string temp = tm.CurrentTempFile;
        tempCame = serversync::FetchServerFiles(temp, Program().TLP_file, Program().TLP_server, 0, 1,
                                                now - 0.5, now);
        stopped = fetch.Stopped();
    }
    // A term asked for during the fetch runs first. Otherwise a reload runs when a file came and
    // Esc was not pressed.
    if (const std::optional<TermRequest> next = navigator_.End()) {
        GetTERMIN(*next);
    } else if ((synopCame || tempCame) && !stopped) {  // after Esc nothing more is asked of the servers
        GetTERMIN(TermRequest::None);
    }
}

// Gives true when the request was handled here and false to leave it to GetTERMIN's switch. The
// step buttons are only taken in upper-air mode with a zero time step.
bool TermView::TempTermRequest(TermRequest sender) {
    TermModel& tm = CurrentTerm();
    MapView& view = CurrentMapView();
    const bool tempMode = IsUpperAir(view.dataMode);
    const TDateTime now = NowUTC();
    switch (sender) {
        case TermRequest::TempTimeBox:
            tm.TermDateTime = boxes_.TimeBox2DateTime(boxControls_.TempTimeBox);
            LoadTerm();
            return true;
        case TermRequest::decTimeBtn:
        case TermRequest::incTimeBtn: {
            if (!tempMode || Settings().timestep >= 0.0001) return false;
            panels_.NowBtn->setChecked(false);
            const int dir = sender == TermRequest::decTimeBtn ? -1 : 1;
            std::string file = tm.CurrentTempFile;
            // A found file gives the term; its box is then listed anew.
            const int index = AutoStep(dir, boxControls_.TempTimeBox, view.WorkingTempPattern(), file);
            if (index >= 0) boxes_.UpdateTempTimeBox(index);
            double t = 0;
            if (boxControls_.TempTimeBox->currentItem() &&
                TimeBoxEntryDate(platform::ToCp1252(boxControls_.TempTimeBox->currentItem()->text()), t))
                tm.TermDateTime = t;
            // After an upper-air step the term file is loaded with LoadTermFile, not
            // LoadTermFileAs as on the SYNOP paths.
            view.LoadTermFile();
            boxes_.UpdateSynopTimeBox(-1);
            host_.RefreshMap();
            return true;
        }
        case TermRequest::TERMINPanel:
        case TermRequest::OpenFileMN: {
            if (!tempMode) return false;
            ManualFileFlag = true;
            if (boxControls_.TempTimeBox->count() > 1 && !boxControls_.TempTimeBoxPanel->isVisible()) {
                boxes_.ShowTimeBox(boxControls_.TempTimeBox);
                return true;
            }
            if (tm.TermDateTime < now)
                tm.CurrentTempFile = TermFilePath(view.WorkingTempPattern(), tm.TermDateTime);
            std::string file = tm.CurrentTempFile;
            if (!OpenDataFile(view.dataMode, Program().TLP_server, file, view.WorkingTempPattern())) return true;
            boxes_.UpdateTempTimeBox(-1);
            // A box of several terms is offered; one term (or an unlisted file) is drawn at once.
            if (boxControls_.TempTimeBox->count() > 1)
                boxes_.ShowTimeBox(boxControls_.TempTimeBox);
            else
                LoadTerm();
            return true;
        }
        case TermRequest::OpenTempsMN:
        case TermRequest::OpenFCTMN: {
            const bool forecast = sender == TermRequest::OpenFCTMN;
            const DataMode mode = forecast ? DataMode::TempForecast : DataMode::Temp;
            const TForecastSource& fct = Program().upperAirForecast;
            // The observed TEMP dialog starts at the last TEMP file opened here. The forecast
            // dialog starts at the current TEMP file and uses the upper-air forecast source's
            // folder and pattern.
            std::string file = !forecast && !lastOpenedTemp_.empty() ? lastOpenedTemp_ : tm.CurrentTempFile;
            // The data mode changes with the file chosen: a cancelled dialog leaves the window as it was.
            if (!OpenDataFile(DataModeForTerm(mode, tm.TermDateTime, now), forecast ? ForecastSourceDir(fct) : Program().TLP_server,
                              file, forecast ? fct.pattern : view.WorkingTempPattern()))
                return true;
            host_.SetDataMode(mode);
            if (!forecast) lastOpenedTemp_ = file;
            view.RedrawAndStoreMap(true);
            LoadTerm();
            return true;
        }
        // This case is handled in every data mode.
        case TermRequest::OpenFCSMN: {
            const TForecastSource& fcs = Program().surfaceForecast;
            std::string file = tm.CurrentSynopFile;
            if (!OpenDataFile(DataModeForTerm(DataMode::SynopForecast, tm.TermDateTime, now), ForecastSourceDir(fcs),
                              file, Settings().fcs_file))
                return true;
            host_.SetDataMode(DataMode::SynopForecast);
            view.LoadTermFileAs(file);
            view.RedrawAndStoreMap(true);
            boxes_.UpdateSynopTimeBox(-1);
            host_.RefreshMap();
            return true;
        }
        case TermRequest::Server24hMN: {
            if (!tempMode) return false;
            FetchOutcome outcome;
            if (Program().TLP_server.empty()) {
                outcome.problem = GetLangText(9505);
            } else {
                serversync::FetchScope fetch;
                // One day back from the term, hour by hour, as for SYNOP.
                FetchTempPeriod(tm.TermDateTime - 1, tm.TermDateTime, 1);
                outcome = FetchOutcome::OfLastFetch();
            }
            host_.RefreshMap();
            TellFetch(outcome);
            return true;
        }
        default:
            return false;
    }
}

// The fetch works on a copy of the current TEMP file name. The box is listed anew only when
// FetchServerFiles reports success.
void TermView::FetchTempPeriod(double from, double to, int hourStep) {
    std::string file = CurrentTerm().CurrentTempFile;
    if (serversync::FetchServerFiles(file, CurrentMapView().WorkingTempPattern(), Program().TLP_server, 0,
                                     hourStep, from, to, serversync::FetchKind::ByHand))
        boxes_.UpdateTempTimeBox(-1);
}

}  // namespace nv
