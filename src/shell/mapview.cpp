#include "shell/mapview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include "archive/stations.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/dtimezone.h"
#include "foundation/gifservices.h"
#include "foundation/shellservices.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "shell/batch.h"
#include "shell/hardcopy.h"
#include "shell/metini.h"
#include "shell/sethelpers.h"
#include "shell/startup.h"
#include "shell/termmodel.h"
#include "surface/dmaps.h"
#include "surface/mapdefs.h"
#include "surface/plotcells.h"
#include "surface/polygons.h"
#include "surface/synopmap.h"
#include "surface/synopstr.h"

namespace nv {

std::string SwitchValue(const std::string& name) { return ParamStr(FindParamSwitch(name)); }
bool SwitchGiven(const std::string& name) { return FindParamSwitch(name) > 0; }

MapView& CurrentMapView() {
    static MapView view;
    return view;
}

Rgb MapView::Background() const { return CurrentPolygons().mapBackground; }

void MapView::DrawMap() {
    TPolygones& poly = CurrentPolygons();
    MapFrame& frame = CurrentMap();
    int w = 0, h = 0;
    GetMapWindowSize(poly, w, h);
    if (w < 50 || h < 50) {
        w = 1024;
        h = 768;
    }
    image = QImage(w, h, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    frame.SetMapSize(w, h);
    const Rgb bg = poly.mapBackground;
    image.fill(QColor(bg.r, bg.g, bg.b));
    ImageCanvas canvas(&image);
    DrawBaseMap(poly, frame, canvas, 1);
}

void MapView::RedrawAndStoreMap(bool force, bool zoom) {
    const TDateTime term = CurrentTerm().TermDateTime;
    const TDateTime now = NowUTC();
    if (!force && (term - now) * term * (savedTerm - now) >= 0 && dataMode != 5) return;
    const bool before = term < now;
    const int mode = ((dataMode == 1 || dataMode == 3) && before) || dataMode == 5 ? 1 : 2;
    SetMapColourMode(CurrentPolygons(), mode);
    DrawMap();
    if (zoom)
        StoreZoomMap();
    else
        StoreMap();
}

void MapView::LoadTermFile() {
    TermModel& tm = CurrentTerm();
    const std::string file = TermFilePath(Settings().DCB_file, tm.TermDateTime);
    TOBSPlotter& p = OBSPlotter();
    if (file != tm.CurrentSynopFile || file != p.CurrentFile) {
        tm.CurrentSynopFile = file;
        p.LastCode = 0;  // reload on the next drawing
    }
}

std::string MapView::Header() const {
    switch (dataMode) {
        case 1: return GetLangText(574) + " : " + MapParamCaption(surfaceCode);
        case 2: return GetLangText(575) + " : " + MapParamCaption(surfaceCode);
        case 3: return GetLangText(576) + " : " + UpperAirParamCaption(upperAirCode);
        case 4: return GetLangText(577) + " : " + UpperAirParamCaption(upperAirCode);
        case 5: return GetLangText(578);
        default: return GetLangText(157);
    }
}

bool MapView::RefreshMap() {
    countCaption.clear();
    if (freshImage.isNull()) RedrawAndStoreMap(true, false);
    QImage temp = (zoomLevel >= 1 && !zoomImage.isNull() ? zoomImage : freshImage).copy();
    bool plotted = false;
    int markedCount = 0;
    if (dataMode == 1 || dataMode == 2) {
        Settings().datamode = dataMode;
        LoadTermFile();
        ImageCanvas canvas(&temp);
        TOBSPlotter& p = OBSPlotter();
        plotted = DrawSynopMap(p, canvas, Background(), showHidden, markedCount, static_cast<std::uint16_t>(surfaceCode));
        hiddenCount = markedCount;
        if (p.Labels.countSet) {
            countCaption = p.Labels.countCaption;
            countColour = p.Labels.countColour;
        }
        speciCaption = p.Labels.speciVisible ? p.Labels.speciCaption : std::string();
    }
    const int key = dataMode >= 3 && dataMode <= 4 ? upperAirCode : dataMode == 5 ? climateCode : surfaceCode;
    caption = Header() + std::string(40, ' ') + "(KEY=" + std::to_string(key) + ")";
    savedTerm = CurrentTerm().TermDateTime;
    image = temp;
    return plotted;
}

void InstallMapSettingsHooks() {
    SettingsHooks& h = SettingsHookTable();
    h.readMap = [](const std::string& key, const std::string& value) { ReadMapConfig(key, value); };
    h.writeMap = [](std::ostream& f) { WriteMapIniSection(f); };
    h.afterLoad = [] {
        SetMapColourMode(CurrentPolygons(), 1);
        LoadMapList(MapList());
    };
    h.loadTimeZone = [] { LoadTimeZoneIni(); };
}

bool PrepareMap(std::string& message) {
    LoadStationList(StationCatalogue(), Settings().WMO_file);
    TPolygones& poly = CurrentPolygons();
    if (poly.polygonFile.empty() || !QFileInfo::exists(QString::fromStdString(poly.polygonFile))) {
        // The boundary files are looked for under "bln\" of the home directory.
        if (poly.index.empty()) ScanBlnFiles(poly);
        if (poly.polygonFile.empty() || !QFileInfo::exists(QString::fromStdString(poly.polygonFile))) {
            message = "No background map (bln\\*.bln) found";
            return false;
        }
    }
    return true;
}

std::string MapImageCopy(MapView& view, int destination, bool batch) {
    if (destination != kHardcopyBmp && destination != kHardcopyGif) return {};
    std::string options = Program().mapPrintHeader;
    if (batch) options += "+";
    const bool local = options.find('#') != std::string::npos;
    const std::string title = HardcopyTitle(SwitchValue("Legend"), view.caption);
    const std::string stamp = HardcopyStampLine(CurrentTerm().TermDateTime, view.dataMode, local,
                                                options.find('+') != std::string::npos, title);
    QImage picture = view.image.copy();
    const Rgb bg = view.Background();
    StampHardcopy(picture, stamp, view.countCaption, GetProductName(), qRgb(bg.r, bg.g, bg.b));
    const std::string name = HardcopyFileName(CurrentTerm().TermDateTime, view.dataMode, MonthName(1, 1, 0),
                                              SwitchValue("D"), SwitchValue("H"), title);
    const std::string dir = NewNativePath(Program().hardcopyDir);
    QDir().mkpath(QString::fromStdString(dir));
    std::string base = dir;
    if (!base.empty() && base.back() != '/') base += "/";
    base += name;
    if (!batch) {
        const std::string chosen = platform::CurrentPrompter().ChooseFile(
            GetLangText(destination == kHardcopyGif ? 562 : 561), dir,
            destination == kHardcopyGif ? "GIF (*.gif)" : "Bitmap (*.bmp)", true,
            name + (destination == kHardcopyGif ? ".gif" : ".bmp"));
        if (chosen.empty()) return {};
        base = chosen;
        const auto dot = base.find_last_of('.');
        if (dot != std::string::npos && dot > base.find_last_of('/')) base.erase(dot);
    }
    const std::string bmp = base + ".bmp";
    if (!picture.save(QString::fromStdString(bmp), "BMP")) {
        platform::CurrentPrompter().Message("Cannot write " + bmp, platform::MessageKind::Error);
        return {};
    }
    if (destination == kHardcopyBmp) return bmp;
    try {
        ConvertBmpToGif(base);
    } catch (const GifError& e) {
        QFile::remove(QString::fromStdString(bmp));
        platform::CurrentPrompter().Message(e.what(), platform::MessageKind::Error);
        return {};
    }
    QFile::remove(QString::fromStdString(bmp));
    return base + ".gif";
}

}  // namespace nv

namespace nv {

int RunMapBatch() {
    if (TerminateAutoexecution()) return 0;
    BatchWatchdog watchdog(std::chrono::milliseconds(60000));
    MapView& view = CurrentMapView();
    std::string message;
    if (!PrepareMap(message)) BatchLog(message);

    const FirstShowSwitches sw = ParseFirstShowSwitches(NowUTC());
    if (sw.surfaceCode) view.surfaceCode = *sw.surfaceCode;
    if (sw.precipPeriod) WindowSwitches().precipPeriod = *sw.precipPeriod;
    view.dataMode = 1;
    TermModel& tm = CurrentTerm();
    tm.TermDateTime = sw.term >= 1.0 ? sw.term : NowSlot(NowUTC(), Settings().timestep);
    view.dataMode = DataModeForTerm(1, tm.TermDateTime, NowUTC());
    view.RedrawAndStoreMap(true, false);
    view.RefreshMap();

    const int destination = HardcopyDestinationFor(SwitchValue("P"), Program().mapPrint.PrintDestination);
    if (destination == kHardcopyPrinter) {
        BatchLog("printing is not available in a batch run");
    } else if (destination != kHardcopyNone) {
        const std::string written = MapImageCopy(view, destination, true);
        if (written.empty()) BatchLog("no hardcopy written");
    }
    BatchLog(CommandLineStr());
    RemoveBusyFile();
    watchdog.Disarm();
    BatchKeyword.clear();
    return 0;
}

}  // namespace nv
