/*
 * Prints and saves the map. PrintMapPages prints one page in one of two ways: PrinterDraw redraws
 * the map at the device's resolution, or PrintMapPicture stretches the stamped screen picture over
 * the page. PrinterDraw changes shared state while it draws: the map frame's size and offset,
 * symbol scales, spacing, icon size and colours. The two guard classes PrintScales and
 * PrintColours put the settings and colours back, and PrinterDraw then resets the frame to the
 * screen's bounds and redraws the screen map itself. SaveAsPictureMap writes the stamped picture
 * as a BMP in the map list's folder and adds it to the map list. If either step fails, it undoes
 * both the file and the list entry.
 */
#include "shell/mapprint.h"

#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>


#include "foundation/dcolor.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "platform/canvas.h"
#include "shell/termmodel.h"
#include "platform/nativefile.h"
#include "platform/filecache.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "shell/hardcopy.h"
#include "shell/mapview.h"
#include "settings/metini.h"
#include "shell/sethelpers.h"
#include "surface/climate.h"
#include "surface/dmaps.h"
#include "surface/dmeticon.h"
#include "surface/mapdefs.h"
#include "surface/polygons.h"
#include "surface/synopmap.h"
#include "upperair/tempmap.h"

namespace nv {

namespace {

// PrintScales divides the page scale s by this, so a page scale of 96 leaves barbs and arrows at
// their screen size.
constexpr int kScreenDpi = 96;  // the resolution every screen map is drawn at

FontSpec MapFont() { return MapFontFromSettings(); }

// Font of the caption line and product name, taken from the print settings; a size of zero or less
// falls back to 10.
FontSpec PrintFont() {
    const TPrintSettings& s = Program().mapPrint;
    FontSpec f;
    f.name = s.FontName;
    f.size = s.FontSize > 0 ? s.FontSize : 10;
    f.bold = s.FontStyle.bold;
    f.italic = s.FontStyle.italic;
    f.underline = s.FontStyle.underline;
    f.strikeOut = s.FontStyle.strikeOut;
    return f;
}

// Settings the printout scales for the page and puts back when it ends,
// whatever way the drawing leaves.
class PrintScales {
public:
    // For example, a portrait page 4960 pixels wide gives s = 4960 * 2.54 / 20 = 629.9 and f =
    // 6.56. Barbs grow 6.56 times and arrows 9.84 times, and spacing grows by f. Icon size grows
    // by 1.5 * f.
    PrintScales(double s, int pageWidth, int clientWidth) {
        ShellSettings& st = Settings();
        const double f = s / kScreenDpi;
        SetSymbolScale(SymbolScaleKind::Barb, f);
        SetSymbolScale(SymbolScaleKind::Arrow, 1.5 * f);
        st.relative_overlap = RoundHalfEven(overlap_ * f, overlap_);
        st.Icon_size = RoundHalfEven(iconSize_ * 1.5 * f, iconSize_);
        // A client width of zero would divide by zero; it is treated as 1.
        const int cw = std::max(1, clientWidth);
        // The product is taken in long long so that a wide page times the marker size cannot
        // overflow int. The divisions are integer divisions: page 4960, marker 8, client 1024
        // gives 39680 / 1024 = 38, then 19.
        st.marker_size = static_cast<int>(static_cast<long long>(pageWidth) * markerSize_ / cw / 2);
        st.diagram_size = static_cast<int>(static_cast<long long>(pageWidth) * diagramSize_ / cw / 2);
    }
    // Runs on every way out of the drawing block, exceptions included, so the screen settings come
    // back even when a draw fails.
    ~PrintScales() {
        RestoreSymbolScale(SymbolScaleKind::Barb);
        RestoreSymbolScale(SymbolScaleKind::Arrow);
        ShellSettings& st = Settings();
        st.relative_overlap = overlap_;
        st.Icon_size = iconSize_;
        st.marker_size = markerSize_;
        st.diagram_size = diagramSize_;
    }
    PrintScales(const PrintScales&) = delete;
    PrintScales& operator=(const PrintScales&) = delete;

private:
    // Default member initialisers run before the constructor body, so these four hold the screen
    // values the body then overwrites; the destructor writes them back.
    int overlap_ = Settings().relative_overlap;
    int iconSize_ = Settings().Icon_size;
    int markerSize_ = Settings().marker_size;
    int diagramSize_ = Settings().diagram_size;
};

// The colours of a printout: the scheme for a white page, or black and white.
class PrintColours {
public:
    // scheme_ receives the current scheme before anything changes it, and the destructor puts it
    // back.
    explicit PrintColours(bool mono) : mono_(mono) {
        GetColorScheme(scheme_);
        Rgb ignored;
        if (mono_) {
            // The map colour mode sets a scheme of its own: the reset comes after it.
            SetMapColourMode(CurrentPolygons(), 0);
            ResetColorScheme(ignored);
            SaveLabelColours();
        } else {
            SetColorScheme(ignored, Rgb{255, 255, 255});
        }
        // diagram_ goes to SetDiagramColors here and is handed back to RestoreDiagramColors in the
        // destructor.
        SetDiagramColors(diagram_, Rgb{255, 255, 255});
        if (mono_) MonoDiagramColors();
    }
    // Undoes the constructor in reverse order: first the label colours and the colour mode set for
    // black and white, then the scheme saved at construction.
    ~PrintColours() {
        if (mono_) {
            RestoreLabelColours();
            SetMapColourMode(CurrentPolygons(), -1);
        }
        Rgb ignored;
        SetColorScheme(ignored, scheme_);
        RestoreDiagramColors(diagram_);
    }
    PrintColours(const PrintColours&) = delete;
    PrintColours& operator=(const PrintColours&) = delete;

private:
    bool mono_;
    Rgb scheme_;
    DiagramColorSet diagram_{};
};

// The logo of a printout; black and white pages get the black one.
void PageLogo(QPainter& painter, int x, int pageHeight, int pageWidth, int y, bool mono) {
    if (!mono) {
        PrintLogo(painter, x, pageHeight, pageWidth, y);
        return;
    }
    // The logo is square, a fifteenth of the page's shorter side, and at least 4 pixels; a 4960 x
    // 7016 page gives 330.
    const int side = std::max(4, std::min(pageHeight, pageWidth) / 15);
    QImage logo(side, side, QImage::Format_RGB32);
    // The white fill keeps untouched pixels white, so the loop below does not blacken them.
    logo.fill(Qt::white);
    {
        QPainter p(&logo);
        PrintLogo(p, 0, pageHeight, pageWidth, 0);
    }
    // Every pixel that is not pure white becomes black. The mask ignores the alpha byte in the
    // comparison.
    for (int ly = 0; ly < side; ++ly)
        for (int lx = 0; lx < side; ++lx)
            if ((logo.pixel(lx, ly) & 0xFFFFFF) != 0xFFFFFF) logo.setPixel(lx, ly, qRgb(0, 0, 0));
    painter.drawImage(x, y, logo);
}

}  // namespace

// Orientation 2 is landscape and Mono 1 is black and white. redraw keeps its default false, so
// runs without the option box print the screen picture.
MapPrintChoice SettingsPrintChoice() {
    MapPrintChoice c;
    c.landscape = Program().mapPrint.Orientation == 2;
    c.mono = Program().mapPrint.Mono == 1;
    return c;
}

QImage StampedMapPicture(const MapView& view, bool batch, std::string* title) {
    // The stamp is drawn on a copy, so view.image stays unstamped.
    return StampMapPicture(view.image.copy(), view, batch, title);
}

QImage StampMapPicture(QImage picture, const MapView& view, bool batch, std::string* title) {
    // The header option string: a '#' in it makes the stamp line local. A batch run always appends
    // '+', and the presence of '+' is passed on to HardcopyStampLine.
    std::string options = Program().mapPrintHeader;
    if (batch) options += "+";
    const bool local = options.find('#') != std::string::npos;
    const std::string t = HardcopyTitle(SwitchValue("Legend"), view.caption);
    const std::string stamp =
        HardcopyStampLine(CurrentTerm().TermDateTime, view.dataMode, local, options.find('+') != std::string::npos, t);
    const Rgb bg = view.Background();
    StampHardcopy(picture, stamp, view.countCaption, GetProductName(), qRgb(bg.r, bg.g, bg.b));
    if (title) *title = t;
    return picture;
}

void PrintMapPicture(QPainter& painter, int pageWidth, int pageHeight, QImage picture, bool mono) {
    // An empty picture draws nothing, and the aspect divisions below never divide by zero.
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) return;
    if (mono) {
        // The canvas works on RGB32 pixels, so other formats are converted before the dominant
        // colour is found.
        picture = picture.convertToFormat(QImage::Format_RGB32);
        ImageCanvas canvas(&picture);
        DominantCanvasColor(canvas, picture.width(), picture.height());
    }
    // Example: a 4960 x 7016 page and a 1024 x 768 picture give a height of 4960 * 768 / 1024 =
    // 3720, which fits. A 7016 x 4960 page and a 1024 x 1400 picture give 9592, so the height
    // becomes 4960 and the width 4960 * 1024 / 1400 = 3627. long long keeps the products from
    // overflowing.
    long long width = pageWidth;
    long long height = width * picture.height() / picture.width();
    if (pageHeight > 0 && height > pageHeight) {
        // A wide page would cut the bottom off, and with it the stamp line.
        height = pageHeight;
        width = height * picture.width() / picture.height();
    }
    painter.drawImage(QRect(0, 0, static_cast<int>(width), static_cast<int>(height)), picture);
}

void PrinterDraw(MapView& view, QPainter& painter, int pageWidth, int pageHeight, int dpi,
                 const MapPrintChoice& choice) {
    TPolygones& poly = CurrentPolygons();
    MapFrame& frame = CurrentMap();
    const double west = frame.west(), east = frame.east(), north = frame.north(), south = frame.south();
    // The screen's bounds and size are saved here because the frame is resized to the page below
    // and must be put back at the end.
    const int screenWidth = frame.width(), screenHeight = frame.height();

    PainterCanvas canvas(&painter, pageWidth, pageHeight, dpi);
    canvas.SetMonochrome(choice.mono);
    canvas.SetFont(MapFont());
    // Height of one caption line: the font's text height plus 4, used for the caption box and the
    // page's spare room.
    const int lh = canvas.TextHeight("1") + 4;
    int w0 = view.image.width(), h0 = view.image.height();
    // Without a picture the map window size of the settings gives the aspect; the floors of 1 keep
    // the divisions below defined.
    if (w0 < 1 || h0 < 1) GetMapWindowSize(poly, w0, h0);
    w0 = std::max(1, w0);
    h0 = std::max(1, h0);

    int mapWidth = 0, mapHeight = 0, offset = 0;
    double s = 0;
    if (!choice.landscape) {
        // Portrait: the map takes 90% of the page width, its height follows the picture's aspect,
        // and a 5% margin surrounds it. A 4960-wide page with a 1024 x 768 picture gives 4464 x
        // 3348 at offset 248.
        mapWidth = RoundHalfEven(0.9 * pageWidth, 0);
        mapHeight = RoundHalfEven(h0 * 0.9 * pageWidth / w0, 0);
        s = pageWidth * 2.54 / 20;
        offset = RoundHalfEven(0.05 * pageWidth, 0);
    } else {
        // Landscape fits the page height instead. A 7016 x 4960 page with a 1024 x 768 picture
        // gives 5952 x 4464, which the height check below then shrinks.
        mapHeight = RoundHalfEven(0.9 * pageHeight, 0);
        mapWidth = RoundHalfEven(w0 * 0.9 * pageHeight / h0, 0);
        s = pageHeight * 2.54 / 28;
        offset = RoundHalfEven(0.05 * pageHeight, 0);
    }
    // A map wider (or higher) than the page allows is made smaller, not cut off.
    const int maxWidth = std::max(1, pageWidth - 2 * offset), maxHeight = std::max(1, pageHeight - 2 * offset - lh - 4);
    if (mapWidth > maxWidth) {
        mapHeight = RoundHalfEven(static_cast<double>(mapHeight) * maxWidth / mapWidth, 0);
        mapWidth = maxWidth;
    }
    // Runs after the width check, so both limits hold at the end. The room left for the caption
    // line (lh + 4) is taken off the height.
    if (mapHeight > maxHeight) {
        mapWidth = RoundHalfEven(static_cast<double>(mapWidth) * maxHeight / mapHeight, 0);
        mapHeight = maxHeight;
    }
    // The frame takes the page size before anything is drawn. The guards below do not undo this;
    // the end of the function does.
    frame.SetMapSize(mapWidth, mapHeight);
    frame.SetMapOffset(offset, offset);

    {
        // The block scope makes both guards restore settings and colours before the screen map is
        // redrawn after the block.
        PrintScales scales(s, pageWidth, w0);
        PrintColours colours(choice.mono);

        painter.fillRect(QRect(0, 0, pageWidth, pageHeight), Qt::white);
        // Re-applies the current projection so that it takes the new size and offset.
        frame.SetProjection(frame.projection());
        DrawBaseMap(poly, frame, canvas, 2);
        canvas.SetBrush(Rgb{255, 255, 255}, BrushStyle::Clear);

        std::string captionLine;
        if (IsSurface(view.dataMode) || IsUpperAir(view.dataMode))
            captionLine = TimeLabelText(CurrentTerm().TermDateTime) + "  " + view.caption;
        // Codes 5050 and 5051 are departures from the climate normals and are drawn with the
        // climate map, as RefreshMap does.
        const bool deviation = IsSurface(view.dataMode) && (view.surfaceCode == 5050 || view.surfaceCode == 5051);
        if (view.dataMode == DataMode::Climate || deviation) {
            // Drawn as on the screen: the climate stations, with the term's extremes for a departure.
            if (deviation) {
                SetClimateMonth(ClimateData(), CurrentTerm().TermDateTime);
                // A file opened by hand stays; otherwise the term's own file is loaded.
                if (!view.fileByHand) view.LoadTermFile();
            }
            DrawClimateMap(ClimateData(), canvas, static_cast<int>(Rgb{255, 255, 255}.ToBgr()),
                           deviation ? view.surfaceCode : view.climateCode, CurrentTermFiles(),
                           DeletedRecords(OBSPlotter().TermTable, view.showHidden));
        } else if (IsSurface(view.dataMode)) {
            // The shared data mode is set before the term file loads, as in RefreshMap.
            Settings().datamode = view.dataMode;
            view.LoadTermFile();
            int marked = 0;
            const TermFiles term = CurrentTermFiles();
            PrepareSynopTerm(OBSPlotter(), term);
            DrawSynopMap(OBSPlotter(), canvas, Rgb{255, 255, 255}, view.showHidden, marked,
                         static_cast<std::uint16_t>(view.surfaceCode), term);
        } else if (IsUpperAir(view.dataMode)) {
            Settings().datamode = view.dataMode;
            view.LoadTempFile();
            TTempMap& m = TheTempMap();
            m.PreviewSize = Program().temp_preview_size;
            m.UpperWindLevel = view.upperWindLevel;
            m.MapFont = MapFontFromSettings(canvas.Font());
            DrawTempMap(m, canvas, frame, static_cast<int>(Rgb{255, 255, 255}.ToBgr()), view.upperAirCode,
                        TempMapKey(CurrentTerm().TermDateTime, CurrentTerm().ShowFileMN),
                        CurrentTerm().CurrentTempFile);
        }

        // Page frame: white margins, the caption box under the map, the map's frame.
        const QColor white(Qt::white);
        // Four white strips cover anything the plot drew outside the map rectangle; std::max keeps
        // their widths and heights non-negative.
        painter.fillRect(QRect(0, 0, pageWidth, offset), white);
        painter.fillRect(QRect(0, 0, offset, pageHeight), white);
        painter.fillRect(QRect(offset + mapWidth, 0, std::max(0, pageWidth - offset - mapWidth), pageHeight), white);
        painter.fillRect(QRect(0, offset + mapHeight, pageWidth, std::max(0, pageHeight - offset - mapHeight)), white);
        canvas.SetPen(Rgb{0, 0, 0}, 3, PenStyle::Solid);
        canvas.SetBrush(Rgb{255, 255, 255}, BrushStyle::Clear);
        // The caption box sits directly under the map, one caption line high plus 2.
        canvas.Rectangle(offset, offset + mapHeight, offset + mapWidth, offset + mapHeight + lh + 2);
        canvas.Rectangle(offset, offset, offset + mapWidth, offset + mapHeight);
        FontSpec font = PrintFont();
        canvas.SetTextTransparent(true);
        canvas.SetFont(font);
        canvas.TextOut(offset + lh, offset + mapHeight + 1, captionLine);
        // The product name prints grey on colour pages and black on black-and-white ones.
        font.color = choice.mono ? Rgb{0, 0, 0} : Rgb{128, 128, 128};
        canvas.SetFont(font);
        const std::string product = GetProductName();
        // Right-aligned with the map's right edge, below the caption box.
        canvas.TextOut(offset + mapWidth - canvas.TextWidth(product), offset + mapHeight + lh + 4, product);
        PageLogo(painter, offset + 2, pageHeight, pageWidth, offset + 2, choice.mono);
    }

    // The screen map again.
    frame.SetMapOffset(0, 0);
    frame.SetMapSize(screenWidth, screenHeight);  // the bounds belong to the screen's size
    frame.SetMapBounds(west, east, north, south);
    // Rebuilds view.image for the screen and stores it in the zoom slot or the plain slot, so the
    // next refresh finds a background for the current frame.
    view.DrawMap();
    if (view.zoomLevel >= 1)
        view.StoreZoomMap();
    else
        view.StoreMap();
}

bool PrintMapPages(MapView& view, QPagedPaintDevice& device, const MapPrintChoice& choice, bool batch,
                   const std::function<void(const std::string&)>& hint) {
    QPainter painter;
    // Returns false when no painter can be started on the device.
    if (!BeginPrintedPage(painter, &device)) return false;
    const int pageWidth = device.width(), pageHeight = device.height();
    if (choice.redraw) {
        PrinterDraw(view, painter, pageWidth, pageHeight, device.logicalDpiX(), choice);
    } else {
        // The black-and-white conversion of the picture takes time, so the wait text is shown
        // first.
        if (choice.mono && hint) hint(GetLangText(563));
        PrintMapPicture(painter, pageWidth, pageHeight, StampedMapPicture(view, batch), choice.mono);
    }
    // The result of ending the painter is the result of the print.
    return painter.end();
}

std::string SaveAsPictureMap(const MapView& view, platform::Prompter& prompter) {
    std::string title;
    const QImage picture = StampedMapPicture(view, false, &title);
    TBitmaps& list = MapList();
    // Nothing saved (the chooser cancelled, a write failed): the map list keeps the file it had.
    struct KeepListFile {
        TBitmaps& list;
        const decltype(TBitmaps::file) file;
        bool saved = false;
        ~KeepListFile() {
            if (!saved) list.file = file;
        }
    } keep{list, list.file};
    // The proposed name is built as for hardcopies. Only the name is kept if the user picks
    // another folder.
    list.file.name = HardcopyFileName(CurrentTerm().TermDateTime, view.dataMode, MonthName(ClimateData().Month, 0, 0, 2), SwitchValue("D"),
                                      SwitchValue("H"), title);
    list.file.ext = ".bmp";
    // A list without a directory gets "map\\" as its default directory.
    if (list.file.dir.empty()) list.file.dir = "map\\";
    const std::string dir = platform::ResolvePath(list.file.dir);
    platform::MakeNativeDirs(dir);
    const std::string chosen =
        prompter.ChooseFile(GetLangText(7414), dir, "Bitmap (*.bmp)", true, list.file.name + ".bmp");
    if (chosen.empty()) return {};
    // The map list only finds pictures in its own directory: keep the name, not the folder chosen,
    // as the list (Windows-1252 text) holds it.
    std::string name = platform::TextOfFileName(chosen.substr(chosen.find_last_of('/') + 1));
    const auto dot = name.find_last_of('.');
    // Only an extension after the first character is removed, so ".bmp" stays whole. "My Map.bmp"
    // becomes "My Map", then "My_Map" below.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    // The definition line is split at blanks: the picture's name must be one word.
    for (char& c : name)
        if (c == ' ' || static_cast<unsigned char>(c) < 32) c = '_';
    // A name that becomes empty, or is "." or "..", saves nothing.
    if (name.empty() || name == "." || name == "..") return {};
    list.file.name = name;
    std::string target = dir;
    if (!target.empty() && target.back() != '/') target += '/';
    // The target is always in the list's directory with ".bmp", whatever folder and extension were
    // chosen.
    target += platform::FileNameOfText(name) + ".bmp";
    // A picture of that name is kept until the map list has taken the new one.
    QFile old;
    const bool replaced = platform::FileInfoOf(target).exists;
    // The bytes of a picture being replaced are read before the new one is written, so they can be
    // restored if the list update fails.
    const bool kept = replaced && platform::OpenNativeFile(old, target, QIODevice::ReadOnly);
    const QByteArray oldBytes = kept ? old.readAll() : QByteArray();
    old.close();
    std::string why;
    const auto notWritten = [&prompter](const std::string& file, const std::string& error) {
        prompter.Message(GetLangText(1972) + " " + file + " (" + error + ")", platform::MessageKind::Error);
    };
    // On a failed write the message names the target, and the keep guard restores the list's file
    // entry.
    if (!platform::SaveImageAtomically(picture, target, "BMP", &why)) {
        notWritten(target, why);
        return {};
    }
    if (!SaveMapList(list, CurrentMap(), CurrentPolygons(), prompter, GetLangText(7414), GetLangText(7410), &why)) {
        if (!why.empty()) prompter.Message(why, platform::MessageKind::Error);
        // No name for the map list (or it could not be written): no new picture stays behind.
        std::string lost;
        // The old picture goes back, or a picture that did not exist before is removed; a failed
        // restore is reported like a failed write.
        if (kept && !platform::SaveFileAtomically(target, oldBytes.toStdString(), &lost))
            notWritten(target, lost);
        else if (!replaced)
            platform::RemoveNativeFile(target);
        return {};
    }
    keep.saved = true;
    return target;
}

}  // namespace nv
