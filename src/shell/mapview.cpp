#include "shell/mapview.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "archive/icons.h"
#include "archive/stations.h"
#include "foundation/datedfiles.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/dtimezone.h"
#include "foundation/gifservices.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "shell/termmodel.h"
#include "platform/nativefile.h"
#include "platform/filecache.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "shell/batch.h"
#include "shell/hardcopy.h"
#include "shell/iconsetup.h"
#include "shell/hitlist.h"
#include "shell/mapprint.h"
#include "settings/metini.h"
#include "shell/sethelpers.h"
#include "shell/startup.h"
#include "surface/climate.h"
#include "surface/dmaps.h"
#include "surface/extremes.h"
#include "surface/mapdefs.h"
#include "surface/maplabels.h"
#include "surface/plotcells.h"
#include "upperair/settingsfile.h"
#include "upperair/tempmap.h"
#include "surface/polygons.h"
#include "surface/synopmap.h"
#include "surface/synopstr.h"

namespace nv {

std::string SwitchValue(const std::string& name) { return ParamStr(FindParamSwitch(name)); }
bool SwitchGiven(const std::string& name) { return FindParamSwitch(name) > 0; }

std::string RepeatedSwitch(std::initializer_list<const char*> names) {
    std::vector<std::string> params;
    for (int i = 1; i <= ParamCount(); ++i) params.push_back(ParamStr(i));
    for (const char* name : names) {
        std::string sw = std::string("-") + name;
        UpperCaseDE(sw);
        std::string uses;
        int count = 0;
        for (std::size_t i = 0; i < params.size(); ++i) {
            std::string p = params[i];
            if (UpperCaseDE(p) != sw) continue;
            uses += (count++ == 0 ? "" : " and ") + params[i] + (i + 1 < params.size() ? " " + params[i + 1] : "");
        }
        if (count > 1) return uses;
    }
    return {};
}

MapView& CurrentMapView() {
    static MapView view;
    static const bool lent = (MapViewSizeKnown() = &view.sizeKnown, true);
    (void)lent;
    return view;
}

Rgb MapView::Background() const {
    return MapSelected(MapList()) ? MapColours().sea : CurrentPolygons().mapBackground;
}

bool MapView::ReadBitMap() {
    QImage picture;
    if (!ReadPictureMap(MapList(), CurrentMap(), MapColours(), picture, platform::CurrentPrompter())) return false;
    image = picture.convertToFormat(QImage::Format_RGB32);
    StoreMap();
    zoomLevel = 0;
    return true;
}

void MapView::DrawBackground() {
    if (MapSelected(MapList()) && ReadBitMap()) return;
    RedrawAndStoreMap(true);
}

bool MapView::UseMapFile(const std::string& name, std::string& why) {
    TPolygones& poly = CurrentPolygons();
    MapFrame& frame = CurrentMap();
    std::string file = name;
    if (platform::NativeNameOf(file).find('.') == std::string::npos) file += ".bln";
    std::string path;
    if (file.find_first_of("/\\") == std::string::npos) {
        const std::string folder = poly.polygonFile.empty() ? platform::HomeDirectory() + "bln/"
                                                            : platform::NativeFolderOf(poly.polygonFile);
        path = platform::ResolvePath(folder + file);
    } else {
        path = platform::ResolvePath(file);
    }
    if (!platform::IsNativeFile(path)) {
        why = GetLangText(9800) + " " + path;
        return false;
    }
    // A polygon map names its area in its first line and holds lines to draw.
    const auto data = LoadBlnFile(path);
    const auto inside = [](double v, double limit) { return std::fabs(v) <= limit; };
    if (!data || !data->usable || data->records.empty() || !inside(data->west, 360) || !inside(data->east, 360) ||
        !inside(data->north, 180) || !inside(data->south, 180) || data->north <= data->south) {
        why = path + " " + GetLangText(9801);
        return false;
    }
    ClearMapIndex(MapList());
    const bool otherFolder = platform::NativeFolderOf(path) != platform::NativeFolderOf(poly.polygonFile);
    poly.polygonFile = path;
    poly.name = platform::NativeNameOf(path);
    if (otherFolder) ScanBlnFiles(poly);
    frame.setPolygonSetChanged(true);
    // Drawn once for its bounds, then the map takes them.
    DrawMap();
    AdjustProjection(poly, frame);
    zoomLevel = 0;
    return true;
}

std::vector<std::string> ApplyMapSwitches(const FirstShowSwitches& sw, MapView& view) {
    std::vector<std::string> problems;
    if (sw.surfaceCode) {
        view.surfaceCode = *sw.surfaceCode;
        view.dataMode = DataMode::Synop;
    }
    if (sw.upperAirCode) {
        view.upperAirCode = *sw.upperAirCode;
        view.dataMode = DataMode::Temp;
    }
    if (sw.climateCode) {
        view.climateCode = *sw.climateCode;
        if (ClimateFileExists())
            view.dataMode = DataMode::Climate;
        else
            problems.push_back("-K " + SwitchValue("K") + ": " + GetLangText(7326) + " " + ClimateFilePath());
    }
    if (sw.precipPeriod) {
        MainWindowSwitches& w = WindowSwitches();
        w.precipPeriod = *sw.precipPeriod;
        w.precipClass = 1;
        w.allPrecipPeriods = false;
    }
    if (!sw.mapFile.empty()) {
        std::string why;
        if (!view.UseMapFile(sw.mapFile, why)) problems.push_back("-Map " + sw.mapFile + ": " + why);
    }
    if (sw.spacing) {
        // A spacing given for a map 28 cm wide, scaled to the width of this map.
        constexpr double kPixelsPerInch = 96;  // every screen map is drawn at this resolution
        const int width = MapSelected(MapList()) && !view.image.isNull() ? view.image.width() : view.PictureSize().width();
        const int spacing = RoundHalfEven(*sw.spacing * width * 2.54 / 28 / kPixelsPerInch, 0);
        Settings().relative_overlap = spacing;
        WindowSwitches().stationSpacing = spacing;  // the climate map's own copy
    }
    if (sw.overlap) {
        Settings().overlapping = *sw.overlap;
        WindowSwitches().allStations = *sw.overlap;
    }
    if (sw.fontSize) Settings().Font_Size = *sw.fontSize;
    if (sw.iconSize) {
        // A table loaded already takes the new size too.
        Settings().Icon_size = *sw.iconSize;
        IconTable().scale = *sw.iconSize;
    }
    if (sw.windArrows) Settings().show_items_with_wind_arrows = *sw.windArrows;
    if (!sw.selectionFile.empty()) {
        // A name without a folder is one of the station catalogue's, one without an
        // extension a ".sel"; the name keeps its letters as typed.
        std::string file = sw.selectionFile;
        if (ExtractExt(file).empty()) file += ".sel";
        if (file.find_first_of("/\\") == std::string::npos) file = CatalogueDirectory() + file;
        TSelection loaded;
        if (LoadSelectionFile(loaded, file))
            OBSPlotter().Selection = std::move(loaded);
        else
            problems.push_back("-S " + sw.selectionFile + ": " + GetLangText(9802) + " " + platform::ResolvePath(file));
    }
    return problems;
}

bool MapView::ReadZoomBitMap(int x, int y, int direction) {
    double lon = 0, lat = 0;
    CurrentMap().XY2LatLon(lon, lat, x, y);
    if (!MapCoversArea(MapList(), CurrentMap(), direction, lat, lon)) return false;
    return ReadBitMap();
}

void MapView::ZoomToSelection(int x, int y) {
    DrawSelectionOutline(CurrentPolygons(), CurrentMap(), nullptr, x, y);
    ++zoomLevel;
    RedrawAndStoreMap(true);
}

void MapView::ZoomOut() {
    if (zoomLevel >= 1) {
        CurrentMap().RestoreMapBounds();
        zoomLevel = 0;
    } else {
        AdjustProjection(CurrentPolygons(), CurrentMap());
    }
    zoomImage = QImage();
    RedrawAndStoreMap(true);
}

MapBounds NeighbourBounds(MapBounds b, int x, int y, int w, int h) {
    const double lonSpan = b.east - b.west;
    const double latSpan = b.north - b.south;
    if (x > w - 200) {
        b.west = b.east - lonSpan / 4;
        b.east = b.west + lonSpan;
    } else if (x < 200) {
        b.east = b.west + lonSpan / 4;
        b.west = b.east - lonSpan;
    }
    if (y < 200) {
        b.south = b.north - latSpan / 4;
        b.north = b.south + latSpan;
    } else if (y > h - 200) {
        b.north = b.south + latSpan / 4;
        b.south = b.north - latSpan;
    }
    b.north = std::min(b.north, 85.0);
    b.south = std::max(b.south, -85.0);
    return b;
}

std::string ExchangedWorldMap(const std::string& upperName) {
    static const std::pair<const char*, const char*> pairs[] = {{"WELT ATLANTIK", "WELT PAZIFIK"},
                                                                {"WORLD ATLANTIC", "WORLD PACIFIC"},
                                                                {"WELT PAZIFIK", "WELT ATLANTIK"},
                                                                {"WORLD PACIFIC", "WORLD ATLANTIC"}};
    for (const auto& [from, to] : pairs) {
        const auto at = upperName.find(from);
        if (at != std::string::npos) return upperName.substr(0, at) + to + upperName.substr(at + std::strlen(from));
    }
    return {};
}

bool MapView::NeighbourMap(int x, int y) {
    TPolygones& poly = CurrentPolygons();
    MapFrame& frame = CurrentMap();
    const int w = frame.width(), h = frame.height();
    zoomLevel = 0;
    if (frame.west() == poly.west && frame.east() == poly.east) {
        const std::string name = platform::ShownName(platform::NativeNameOf(poly.polygonFile)).toUpper().toStdString();
        const std::string exchanged = ExchangedWorldMap(name);
        std::string result;
        if (x < 200 || x > w - 200) {
            if (!exchanged.empty()) {
                frame.ToggleMapFlag();
                result = exchanged;
            }
        } else if (!exchanged.empty()) {
            double lon = 0, lat = 0;
            frame.XY2LatLon(lon, lat, x, y);
            frame.setHemisphere(lat < 0 ? -1 : 1);
            frame.setCentreMeridian(lon);
            frame.SetProjection(kStereo);
            result = name;
        }
        if (!result.empty()) {
            // The upper-cased name is found again case-blind in the same folder.
            const std::string dir = platform::NativeFolderOf(poly.polygonFile);
            const std::vector<std::string> found = platform::NativeEntries(dir, platform::EntryKind::Files, {result});
            poly.polygonFile = dir + (found.empty() ? result : found.front());
            frame.setPolygonSetChanged(true);
            RedrawAndStoreMap(true);
            return true;
        }
    }
    if (!(x < 200 || x > w - 200 || y < 200 || y > h - 200)) return false;
    MapBounds b = NeighbourBounds(MapBounds{frame.west(), frame.east(), frame.north(), frame.south()}, x, y, w, h);
    const int p = frame.projection();
    frame.SetBoundsOnly(b.west, b.east, b.north, b.south);
    frame.setReferenceEast(b.east);
    frame.SetProjection(p);
    BlnFilesInArea(poly, frame, b.west, b.east, b.south, b.north);
    RedrawAndStoreMap(true);
    return true;
}

QSize MapView::PictureSize() const {
    int w = 0, h = 0;
    GetMapWindowSize(CurrentPolygons(), w, h);
    if (w < 50 || h < 50) {
        w = 1024;
        h = 768;
    }
    return {std::max(w, followSize.width()), std::max(h, followSize.height())};
}

void MapView::DrawMap() {
    TPolygones& poly = CurrentPolygons();
    MapFrame& frame = CurrentMap();
    const QSize size = PictureSize();
    const int w = size.width(), h = size.height();
    image = QImage(w, h, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    if (!sizeKnown) {
        // the bounds of the settings belong to the set size
        int setW = 0, setH = 0;
        GetMapWindowSize(poly, setW, setH);
        frame.SetMapSize(setW < 50 || setH < 50 ? 1024 : setW, setW < 50 || setH < 50 ? 768 : setH);
        sizeKnown = true;
    }
    frame.ResizeKeepingScale(w, h);
    const Rgb bg = poly.mapBackground;
    image.fill(QColor(bg.r, bg.g, bg.b));
    ImageCanvas canvas(&image);
    DrawBaseMap(poly, frame, canvas, 1);
}

MapView::FrameKey MapView::KeyOf(const MapFrame& f) {
    return FrameKey{f.projection(), f.width(), f.height(), f.hemisphere(),    f.mapSwitch(),     f.west(),
                    f.east(),       f.north(), f.south(),  f.referenceEast(), f.centreMeridian()};
}

void MapView::StoreMap() {
    freshImage = image;
    freshKey = KeyOf(CurrentMap());
}

void MapView::StoreZoomMap() {
    zoomImage = image;
    zoomKey = KeyOf(CurrentMap());
}

void MapView::RedrawAndStoreMap(bool force) {
    // A picture map is its own background.
    if (MapSelected(MapList()) && !freshImage.isNull()) return;
    const TDateTime term = CurrentTerm().TermDateTime;
    const TDateTime now = NowUTC();
    if (!force && (term - now) * term * (savedTerm - now) >= 0 && dataMode != DataMode::Climate) return;
    const bool before = term < now;
    const int mode = (IsObserved(dataMode) && before) || dataMode == DataMode::Climate ? 1 : 2;
    SetMapColourMode(CurrentPolygons(), mode);
    DrawMap();
    if (zoomLevel >= 1)
        StoreZoomMap();
    else
        StoreMap();
}

std::string MapView::WorkingSynopPattern() const {
    const std::string& synopPattern = CurrentTerm().synopPattern;
    return synopPattern.empty() ? Settings().DCB_file : synopPattern;
}

void MapView::LoadTermFile() {
    LoadTermFileAs(TermFilePath(WorkingSynopPattern(), CurrentTerm().TermDateTime));
    fileByHand = false;
}

std::string MapView::WorkingTempPattern() const {
    if (!tempPattern.empty()) return tempPattern;
    return dataMode == DataMode::TempForecast ? Program().upperAirForecast.pattern : Program().TLP_file;
}

void MapView::LoadTempFile() {
    const std::string file = TermFilePath(WorkingTempPattern(), CurrentTerm().TermDateTime);
    // The station list belongs to one TEMP file.
    if (file != CurrentTerm().CurrentTempFile) TempMapClear(TheTempMap());
    CurrentTerm().CurrentTempFile = file;
}

void MapView::LoadTermFileAs(const std::string& file) {
    fileByHand = true;
    TermModel& tm = CurrentTerm();
    TOBSPlotter& p = OBSPlotter();
    if (file != tm.CurrentSynopFile || file != p.CurrentFile) {
        tm.CurrentSynopFile = file;
        p.TermReloadDue = true;
    }
}

std::string MapView::NoSoundingsNotice() const {
    const TDateTime term = CurrentTerm().TermDateTime;
    const DateiName pattern = PathRecord(WorkingTempPattern());
    // An hour at a time, a year back and up to now; the term's own file has none.
    auto nearest = [&](int dir) {
        TDateTime date = term;
        DateiName found;
        const TDateTime end = dir > 0 ? std::max(NowUTC(), term) : term - 365;
        if (!FindDatedFile(date, pattern, found, end, dir)) return std::string("-");
        return DateTimeToDDMMYYYYhhnn(date) + " UTC";
    };
    return " " + GetLangText(6310) + " " + DateTimeToDDMMYYYYhhnn(term) + " UTC.  " + GetLangText(6311) + " " +
           nearest(-1) + "  /  " + nearest(1);
}

std::string MapView::Header() const {
    switch (dataMode) {
        case DataMode::Synop:
            return GetLangText(574) + " : " + MapParamCaption(surfaceCode, CurrentTerm().TermDateTime);
        case DataMode::SynopForecast:
            return GetLangText(575) + " : " + MapParamCaption(surfaceCode, CurrentTerm().TermDateTime);
        case DataMode::Temp:
            return GetLangText(576) + " : " + UpperAirParamCaption(upperAirCode);
        case DataMode::TempForecast:
            return GetLangText(577) + " : " + UpperAirParamCaption(upperAirCode);
        case DataMode::Climate:
            return GetLangText(578) + " : " + ClimateMapCaption(ClimateData(), climateCode);
        default: return GetLangText(157);
    }
}

namespace {

// The term as the reasons name it.
std::string TermText(TDateTime t) { return DateTimeToDDMMYYhhnnss(t).substr(0, 14); }

}  // namespace

std::string MapView::EmptyMapNotice() const {
    const std::string term = DateTimeToDDMMYYYYhhnn(CurrentTerm().TermDateTime) + " UTC";
    const std::string file = platform::TextOfFileName(emptyFile);  // the name as it reads
    switch (empty) {
        case Empty::None: return {};
        case Empty::NoFile: return GetLangText(7320) + " " + term + ": " + file;
        case Empty::NoReports: return GetLangText(7321) + " " + file;
        case Empty::NoTermReports: return GetLangText(7322) + " " + term + ", " + file;
        case Empty::NoValue: return GetLangText(7323) + " (" + term + ")";
        case Empty::NoSoundings: return NoSoundingsNotice();
        case Empty::NoSoundingInMap: return GetLangText(7324) + " (" + term + ")";
        case Empty::NoUpperValue: return GetLangText(7325) + " (" + term + ")";
        case Empty::UpperValuesUndrawn: return GetLangText(9307) + " (" + term + ")";
        case Empty::UpperUnfinished: return GetLangText(kAllUnfinishedOnMapText) + " (" + term + ")";
        case Empty::NoClimateFile: return GetLangText(7326) + " " + file;
        case Empty::NoClimateStation: return GetLangText(7327) + (emptyFile.empty() ? "" : " (" + file + ")");
        case Empty::NoClimateValue: return GetLangText(7328);
    }
    return {};
}

std::string MapView::StatusNotice() const {
    const std::string notice = EmptyMapNotice();
    if (unfinishedNote.empty() || empty == Empty::UpperUnfinished) return notice;
    return notice.empty() ? " " + unfinishedNote : notice + "; " + unfinishedNote;
}

std::string MapView::EmptyMapReason() const {
    const std::string term = TermText(CurrentTerm().TermDateTime);
    const std::string file = platform::TextOfFileName(emptyFile);  // the name as it reads
    // A term file that could not be read says why (its path is in the line already).
    std::string problem = OBSPlotter().LoadProblem;
    if (const std::size_t at = problem.rfind(" : "); at != std::string::npos) problem.erase(at);
    const std::string because = problem.empty() ? std::string() : " (" + problem + ")";
    switch (empty) {
        case Empty::None: return {};
        case Empty::NoFile: return "no data file for " + term + " in " + file;
        case Empty::NoReports: return "no readable report in " + file + because;
        case Empty::NoTermReports: return "no observations for " + term + " in " + file + because;
        case Empty::NoValue: return "no value of code " + std::to_string(surfaceCode) + " for " + term;
        case Empty::NoSoundings:
            // a folder, a pipe or a file too large is there but was not read: say which
            if (const std::string why = DataFileProblemOfPath(emptyFile); !why.empty())
                return "no sounding for " + term + " in " + file + " (" + why + ")";
            return (FileExists(emptyFile) ? "no sounding for " : "no TEMP file for ") + term + " in " + file;
        case Empty::NoSoundingInMap: return "no sounding of " + term + " inside the map";
        case Empty::NoUpperValue:
            return "no sounding has a value of code " + std::to_string(upperAirCode) + " for " + term;
        case Empty::UpperValuesUndrawn:
            return "the soundings' values of code " + std::to_string(upperAirCode) + " for " + term +
                   " lie below what the map draws";
        case Empty::UpperUnfinished:
            return "every sounding of " + term + " inside the map is still being written, not evaluated";
        case Empty::NoClimateFile: return "no climate file " + file;
        case Empty::NoClimateStation:
            return emptyFile.empty() ? "no climate station inside the map" : "no climate stations in " + file;
        case Empty::NoClimateValue:
            return "no climate station has a value of code " +
                   std::to_string(dataMode == DataMode::Climate ? climateCode : surfaceCode);
    }
    return {};
}

std::string MapView::Caption() const {
    const int key = IsUpperAir(dataMode)            ? upperAirCode
                    : dataMode == DataMode::Climate ? climateCode
                                                    : surfaceCode;
    return Header() + std::string(40, ' ') + "(KEY=" + std::to_string(key) + ")";
}

namespace {

// The missing file of an observed term as its archive pattern names it. The term's own
// dated folder is looked for first; without it the load falls back to the latest
// earlier folder, and a message naming that folder would send the user to another day.
std::string MissingTermFile(const std::string& looked, DataMode mode, const std::string& pattern, TDateTime date) {
    if (!IsObserved(mode) || pattern.empty()) return looked;
    return platform::ResolvePath(TermFilePath(pattern, date));
}

}  // namespace

bool MapView::RefreshMap() {
    countCaption.clear();
    noSoundings = false;
    empty = Empty::None;
    emptyFile.clear();
    unfinishedNote.clear();
    // A surface map without a report: the term's file is missing or holds none.
    const auto noReports = [this] {
        const std::string file = platform::ResolvePath(CurrentTerm().CurrentSynopFile);
        const bool exists = platform::FileInfoOf(file).exists || platform::FileInfoOf(file + ".gz").exists;
        empty = exists ? Empty::NoReports : Empty::NoFile;
        emptyFile = exists ? file
                           : MissingTermFile(file, dataMode, WorkingSynopPattern(),
                                             CurrentTerm().TermDateTime + kSynopFileLead);
    };
    // A polygon background drawn for another frame (the map moved since) is drawn anew; a
    // picture map is its own background.
    const FrameKey& drawnFor = zoomLevel >= 1 ? zoomKey : freshKey;
    if (StoredBackground().isNull() || (!MapSelected(MapList()) && drawnFor != KeyOf(CurrentMap())))
        RedrawAndStoreMap(true);
    QImage& background = StoredBackground().isNull() ? freshImage : StoredBackground();
    QImage temp;
    if (drawnOnce) {
        // the picture lets go of it too, so that the plot draws without a copy
        image = QImage();
        temp = std::move(background);
        background = QImage();
    } else {
        temp = background.copy();
    }
    bool plotted = false;
    int markedCount = 0;
    // A surface map compares the term with the normals of its own month, not with the month a
    // climate map was stepped to or the month a batch run started in.
    if (IsSurface(dataMode)) SetClimateMonth(ClimateData(), CurrentTerm().TermDateTime);
    const bool deviation = IsSurface(dataMode) && (surfaceCode == 5050 || surfaceCode == 5051);
    if (dataMode == DataMode::Climate || deviation) {
        if (deviation && !fileByHand) LoadTermFile();
        ImageCanvas canvas(&temp);
        canvas.SetFont(MapFontFromSettings(canvas.Font()));
        TClimateData& c = ClimateData();
        DrawClimateMap(c, canvas, static_cast<int>(Background().ToBgr()),
                       dataMode == DataMode::Climate ? climateCode : surfaceCode, CurrentTermFiles(),
                       DeletedRecords(OBSPlotter().TermTable, showHidden));
        if (c.CountSet) {
            countCaption = c.CountCaption;
            countColour = c.CountColour;
        }
        speciCaption.clear();
        plotted = c.CountSet;
        if (!ClimateFileExists()) {
            empty = Empty::NoClimateFile;
            emptyFile = ClimateFilePath();
        } else if (!c.CountSet && deviation) {
            noReports();  // the term's extremes are compared with the normals
        } else if (!c.CountSet) {
            empty = Empty::NoClimateStation;
            emptyFile = ClimateFilePath();
        } else if (c.PlotList.count() == 0) {
            empty = Empty::NoClimateStation;
        } else if (c.ValueCount == 0) {
            empty = Empty::NoClimateValue;
        }
    } else if (IsUpperAir(dataMode)) {
        Settings().datamode = dataMode;
        LoadTempFile();
        ImageCanvas canvas(&temp);
        TTempMap& m = TheTempMap();
        m.PreviewSize = Program().temp_preview_size;
        m.UpperWindLevel = upperWindLevel;
        m.MapFont = MapFontFromSettings(canvas.Font());
        const TermModel& tm = CurrentTerm();
        plotted = DrawTempMap(m, canvas, CurrentMap(), static_cast<int>(Background().ToBgr()), upperAirCode,
                              TempMapKey(tm.TermDateTime, tm.ShowFileMN), tm.CurrentTempFile);
        noSoundings = !plotted || m.ReadCount == 0;
        if (plotted) {
            countCaption = TempMapCountText(m);
            countColour = TempMapCountColour(m);
            unfinishedNote = TempMapUnfinishedText(m);
        }
        speciCaption.clear();
        if (noSoundings) {
            empty = Empty::NoSoundings;
            emptyFile = platform::ResolvePath(tm.CurrentTempFile);
            if (!FileExists(emptyFile))
                emptyFile = MissingTermFile(emptyFile, dataMode, WorkingTempPattern(), tm.TermDateTime);
        } else if (m.InMapCount == 0) {
            empty = Empty::NoSoundingInMap;
        } else if (m.ValueCount == 0 && m.Unfinished.size() == static_cast<std::size_t>(m.InMapCount)) {
            empty = Empty::UpperUnfinished;
        } else if (m.ValueCount == 0) {
            empty = m.UndrawnValueCount > 0 ? Empty::UpperValuesUndrawn : Empty::NoUpperValue;
        }
    } else if (IsSurface(dataMode)) {
        Settings().datamode = dataMode;
        if (!fileByHand) LoadTermFile();
        ImageCanvas canvas(&temp);
        TOBSPlotter& p = OBSPlotter();
        const TermFiles term = CurrentTermFiles();
        PrepareSynopTerm(p, term);
        plotted = DrawSynopMap(p, canvas, Background(), showHidden, markedCount,
                               static_cast<std::uint16_t>(surfaceCode), term);
        hiddenCount = markedCount;
        if (p.Labels.countSet) {
            countCaption = p.Labels.countCaption;
            countColour = p.Labels.countColour;
        }
        speciCaption = p.Labels.speciVisible ? p.Labels.speciCaption : std::string();
        if (!plotted && !p.Busy) {
            noReports();
        } else if (plotted && p.LastTotal == 0) {
            empty = Empty::NoTermReports;
            emptyFile = platform::ResolvePath(CurrentTerm().CurrentSynopFile);
        } else if (plotted && p.LastPlotted == 0) {
            empty = Empty::NoValue;
        }
    }
    {
        // The free labels go on top of every plot.
        ImageCanvas canvas(&temp);
        DrawMapLabels(MapLabels(), CurrentMap(), canvas);
    }
    caption = Caption();
    savedTerm = CurrentTerm().TermDateTime;
    image = temp;
    return plotted;
}

bool PrepareMap(std::string& message) {
    LoadStationList(StationCatalogue(), Settings().WMO_file);
    TPolygones& poly = CurrentPolygons();
    const auto usable = [&poly] { return platform::IsNativeFile(poly.polygonFile); };
    // The folder of the map file, without its last "/".
    const auto folderOf = [](const std::string& file) {
        std::string folder = platform::NativeFolderOf(file);
        if (folder.size() > 1) folder.pop_back();
        return folder;
    };
    if (!usable()) {
        // The settings name no usable background: the files of its folder when
        // that is there (a folder of maps is kept as "<folder>\*.bln"), else those
        // of the home directory's "bln\" folder; a world map first.
        const std::string folder = folderOf(poly.polygonFile);
        const bool own = !poly.polygonFile.empty() && platform::IsNativeDir(folder);
        const bool world = own ? UseBlnFolder(poly, folder) : UseHomeBlnFolder(poly);
        ScanBlnFiles(poly);
        if (!world && !poly.index.empty()) {
            poly.polygonFile = folderOf(poly.polygonFile) + "/" + poly.index.front().fileName;
            poly.name = poly.index.front().fileName;
        }
        CurrentMap().setPolygonSetChanged(true);
        if (!usable()) {
            message = GetLangText(7800) + " (" + platform::TextOfFileName(folderOf(poly.polygonFile)) + "/*.bln)";
            return false;
        }
    }
    return true;
}

std::string MapImageCopy(MapView& view, int destination, bool batch, std::string* failure) {
    // In a batch run the caller logs why nothing was written, in one line.
    auto fail = [&](const std::string& why) {
        if (failure)
            *failure = why;
        else
            platform::CurrentPrompter().Message(why, platform::MessageKind::Error);
        return std::string();
    };
    if (destination != kHardcopyBmp && destination != kHardcopyGif) return {};
    std::string title;
    const QImage picture = view.drawnOnce ? StampMapPicture(std::move(view.image), view, batch, &title)
                                          : StampedMapPicture(view, batch, &title);
    const std::string name = HardcopyFileName(CurrentTerm().TermDateTime, view.dataMode, MonthName(ClimateData().Month, 0, 0, 2),
                                              SwitchValue("D"), SwitchValue("H"), title);
    // A run for highs or lows keeps their hit list next to the picture; the ranking ends here.
    // A hit list that cannot be written fails the run before the picture, which stays as it was.
    if (!SwitchValue("H").empty()) {
        std::string notSaved;
        SaveHitList(view, name, &notSaved);
        ResetHitList();
        if (!notSaved.empty()) return fail(notSaved);
    }
    const std::string dir = NewNativePath(Program().hardcopyDir);
    platform::MakeNativeDirs(dir);
    const std::string ext = destination == kHardcopyGif ? ".gif" : ".bmp";
    std::string file = dir;
    if (!file.empty() && file.back() != '/') file += "/";
    file += name + ext;
    if (!batch) {
        const std::string chosen = platform::CurrentPrompter().ChooseFile(
            GetLangText(destination == kHardcopyGif ? 562 : 561), dir,
            destination == kHardcopyGif ? "GIF (*.gif)" : "Bitmap (*.bmp)", true, name + ext);
        if (chosen.empty()) return {};
        file = ChosenPictureFile(chosen, ext);  // the name the user gave, letter for letter
    }
    // The name decides the format: "Karte.gif" from the bitmap save is a GIF.
    if (!IsGifFileName(file)) {
        const std::string& bmp = file;
        std::string notSaved;
        if (!platform::SaveImageAtomically(picture, bmp, "BMP", &notSaved))
            return fail("Cannot write " + bmp + " (" + notSaved + ")");
        return bmp;
    }
    // The encoder takes the pixels a bitmap of the picture holds, made in
    // memory: no file but the GIF is written. An RGB32 picture holds them already.
    QImage pixels = picture;
    if (picture.format() != QImage::Format_RGB32) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        if (buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "BMP")) pixels = QImage::fromData(bytes, "BMP");
    }
    bool converted = false;
    std::string why = "Cannot write " + file;
    try {
        converted = ConvertPictureToGifFile(pixels, file);
    } catch (const GifError& e) {
        why = e.what();  // names the file and the reason
    }
    if (!converted) return fail(why);
    return file;
}

}  // namespace nv

namespace nv {

int RunMapBatch() {
    if (TerminateAutoexecution()) return kBatchBusy;
    BatchWatchdog watchdog(std::chrono::milliseconds(60000));
    MapView& view = CurrentMapView();
    view.unfinishedNote.clear();
    // A run that writes nothing says why in one line with its command line; the
    // soundings the map left out as still being written are named there too.
    auto finish = [&](const std::string& failure, BatchStatus status = kBatchFailed) {
        std::string note = view.empty == MapView::Empty::UpperUnfinished ? std::string() : view.unfinishedNote;
        if (failure.empty())
            BatchLog(note.empty() ? CommandLineStr() : note + ":" + CommandLineStr());
        else
            BatchLog("no output (" + failure + (note.empty() ? "" : "; " + note) + "):" + CommandLineStr());
        RemoveBusyFile();
        watchdog.Disarm();
        BatchKeyword.clear();
        return failure.empty() ? kBatchDone : status;
    };
    // Half-written pictures of runs that were killed go (one batch runs at a time).
    platform::RemoveLeftoversOfDeadRuns(NewNativePath(Program().hardcopyDir));
    const FirstShowSwitches sw = ParseFirstShowSwitches(NowUTC());
    // The log's messages in the language the command line asks for, from the first on.
    if (sw.language) LoadLanguage(Language(), ProgramName, *sw.language);
    std::string message;
    if (!PrepareMap(message)) BatchLog(message);
    // Bounds that cannot be drawn would give a map upside down or without a station.
    if (!MapSelected(MapList()))
        if (const std::string bad = MapBoundsProblem(CurrentMap()); !bad.empty()) return finish(bad);

    // Of a switch given twice only the first would count: the map asked for is not known.
    if (const std::string twice = RepeatedSwitch({"K", "H", "T", "P", "D"}); !twice.empty())
        return finish(twice + ": a switch is given once");
    // A map of another parameter under the name asked for would pass for the one asked for.
    if (sw.badParameter) return finish("-K " + SwitchValue("K") + " is no map parameter (a whole number)");
    if ((sw.upperAirCode && !TempMapCodeKnown(*sw.upperAirCode)) ||
        (sw.climateCode && !ClimateMapCodeKnown(*sw.climateCode)))
        return finish("-K " + SwitchValue("K") + ": unknown parameter", kBatchBadCall);
    // Only the values of a surface map are ranked.
    if (sw.upperAirCode && sw.hiLo != FirstShowSwitches::HiLo::None)
        return finish("-H " + SwitchValue("H") + " ranks surface map values only; " + std::to_string(*sw.upperAirCode) +
                      " is an upper-air code");
    if (sw.termGiven && sw.term < 1.0)
        BatchLog("-T " + SwitchValue("T") + " is no valid term: the current term is used");
    if (sw.badPrecipPeriod)
        BatchLog("-K " + SwitchValue("K") + ": \"" + *sw.badPrecipPeriod +
                 "\" is no precipitation period (0, 1, 3, 6, 9, 12 or 24 hours): the period of the settings is used");
    TermModel& tm = CurrentTerm();
    tm.TermDateTime = sw.term >= 1.0 ? sw.term : NowSlot(NowUTC(), Settings().timestep);
    view.dataMode = DataMode::Synop;
    // The map the window would show with the same switches; a file it cannot use fails the run.
    if (const std::vector<std::string> problems = ApplyMapSwitches(sw, view); !problems.empty()) {
        std::string all;
        for (const std::string& p : problems) all += (all.empty() ? "" : "; ") + p;
        return finish(all);
    }
    view.dataMode = DataModeForTerm(view.dataMode, tm.TermDateTime, NowUTC());
    if (view.dataMode == DataMode::Climate) SetClimateMonth(ClimateData(), tm.TermDateTime);
    LoadIconSets(false);
    view.DrawBackground();
    // A ranking plots the map a second time on the same background.
    view.drawnOnce = !(sw.surfaceCode && sw.hiLo != FirstShowSwitches::HiLo::None);
    bool plotted = view.RefreshMap();
    // A map that shows no value is no map: the reason of the drawing says why.
    const std::string empty = view.EmptyMapReason();
    // "-H HI" / "-H LO": the plotted term ranked, then the map of the ranking.
    std::string unranked;
    if (plotted && empty.empty() && sw.surfaceCode && sw.hiLo != FirstShowSwitches::HiLo::None) {
        view.highs = sw.hiLo == FirstShowSwitches::HiLo::Hi;
        view.lows = !view.highs;
        RankHighsLows(view, view.highs ? 1 : -1);
        if (!ExtremeListNotEmpty(ExtremeList()))
            unranked = "code " + std::to_string(view.surfaceCode) + " has no numeric value to rank for -H " +
                       SwitchValue("H");
        plotted = view.RefreshMap();
    }

    const int destination = HardcopyDestinationFor(SwitchValue("P"), Program().mapPrint.PrintDestination);
    if (destination == kHardcopyNone) return finish("no destination for -P " + SwitchValue("P"));
    if (view.empty == MapView::Empty::NoFile || view.empty == MapView::Empty::NoReports) {
        const std::string file = platform::ResolvePath(tm.CurrentSynopFile);
        const std::string twin = platform::ResolvePath(tm.CurrentSynopFile + ".gz");
        if (!platform::FileInfoOf(file).exists && platform::FileInfoOf(twin).exists) {
            // The packed twin could not be unpacked when the term was loaded: say why.
            std::string why;
            if (!GunzipInto(twin, twin.substr(0, twin.size() - 3), why, kMaxDataFileBytes))
                return finish("the data file for " + DateTimeToDDMMYYhhnnss(tm.TermDateTime).substr(0, 14) +
                              " cannot be unpacked: " + why);
        }
    }
    if (!empty.empty()) return finish(empty);
    if (!plotted) return finish("nothing drawn for " + DateTimeToDDMMYYhhnnss(tm.TermDateTime).substr(0, 14));
    if (!unranked.empty()) return finish(unranked);
    if (destination == kHardcopyPrinter) {
        if (!PrintMapBatch()) return finish("no printout of the map");
        return finish({});
    }
    std::string failure;
    if (MapImageCopy(view, destination, true, &failure).empty())
        return finish(failure.empty() ? "no hardcopy written" : failure);
    return finish({});
}

}  // namespace nv
