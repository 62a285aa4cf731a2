/*
 * Tests the map's print and save path: the print option box against the settings, the modal flow
 * behind the print button, what each destination enables, printing through a replaced printer
 * dialog into PDF files, redrawing for a page and restoring every global it touched, fitting a
 * screen picture onto a page, and saving the map as a new picture map. MapPrintTest copies the
 * sample home into a temporary folder, installs a fixed clock and a scripted prompter, loads
 * settings and plots the 12 UTC term with code 4011 in SetUp; TearDown puts back the printer
 * dialog hook and clears the platform globals. PDF facts and page images come from running pdfinfo
 * and pdftoppm, so a missing tool shows up as zero pages or a null image, and the pixel counters
 * then measure the rendered pages.
 */
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QGroupBox>
#include <gtest/gtest.h>

#include <cmath>

#include "archive/dcbcontents.h"
#include "archive/fdcbutil.h"
#include "foundation/dcolor.h"
#include "foundation/dlingua.h"
#include "foundation/dtime.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "shell/termmodel.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "shell/hardcopy.h"
#include "shell/mapprint.h"
#include "shell/mapview.h"
#include "settings/metini.h"
#include "shell/sethelpers.h"
#include "shell/startup.h"
#include "shell/ui/printoption.h"
#include "surface/dmaps.h"
#include "surface/dmeticon.h"
#include "surface/mapdefs.h"
#include "surface/obsparam.h"
#include "surface/polygons.h"
#include "surface/synopmap.h"
#include "demo_window_fixture.h"
#include "demo_term_fixture.h"
#include "archive/stations.h"
#include <functional>
#include "test_support.h"
#include "upperair/tempmap.h"

using namespace nv;

namespace {

// The 12 UTC map of the sample home, plotted as the main window shows it.
class MapPrintTest : public ::testing::Test {
protected:
    // The copied home is made current before the globals, language and settings are loaded, and
    // PrepareMap must succeed before the view is plotted.
    void SetUp() override {
        ASSERT_TRUE(nv::test::CopyDemoHome(tmp.path() + "/home"));
        home = tmp.path() + "/home";
        platform::SetHomeDirectory(home.toStdString());
        InitProgramGlobals((home + "/nubivane").toStdString());
        ProgramName = "NUBIVANE";
        platform::SetCurrentClock(&clock);
        platform::SetCurrentPrompter(&prompter);
        // The parameters name the same term time and code that the view is set to below.
        SetProgramParameters({"-T", "199303121200", "-K", "4011"});
        LoadLanguage(Language(), ProgramName, 1);
        InitSettingsUnit();
        LoadStartupSettings();
        OBSPlotter().TermReloadDue = true;
        std::string message;
        ASSERT_TRUE(PrepareMap(message)) << message;
        // EncodeDate gives the day and 0.5 adds half a day, 12:00, matching the -T parameter.
        CurrentTerm().TermDateTime = EncodeDate(1993, 3, 12) + 0.5;
        view.dataMode = DataMode::Synop;
        view.surfaceCode = 4011;
        view.RedrawAndStoreMap(true);
        view.RefreshMap();
        // Later tests rely on a plotted screen image, so an empty one stops the test here.
        ASSERT_FALSE(view.image.isNull());
    }
    // The hook saved when the fixture was built is restored first, so a replaced dialog does not
    // reach the next test; the platform pointers are cleared before the clock and prompter members
    // they point to are destroyed.
    void TearDown() override {
        PrinterDialogHook() = savedChooser;
        nv::test::ForgetMap();
        SetProgramParameters({});
        platform::SetCurrentPrompter(nullptr);
        platform::SetCurrentClock(nullptr);
        platform::SetHomeDirectory({});
    }
    // The map drawn anew on an A4 landscape PDF page at dpi.
    void DrawOnLandscapePdf(const QString& pdf, int dpi, const MapPrintChoice& choice) {
        // Zero margins make the writer's width and height the whole page in pixels at dpi; A4
        // landscape at 150 dpi is about 1754 by 1240.
        QPdfWriter writer(pdf);
        writer.setResolution(dpi);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        PrinterDraw(view, painter, writer.width(), writer.height(), dpi, choice);
    }
    // The printer dialog answered by writing a PDF file.
    QString PrintToPdf(const char* name) {
        const QString pdf = tmp.path() + "/" + name;
        // The hook accepts the dialog and sends the print into the PDF file; pdf is captured by
        // value because the hook outlives this call.
        PrinterDialogHook() = [pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        return pdf;
    }

    nv::test::TempDir tmp;
    QString home;
    MapView view;
    platform::FixedClock clock{QDateTime(QDate(1993, 3, 12), QTime(12, 30), Qt::UTC)};
    platform::ScriptedPrompter prompter;
    PrinterChooser savedChooser = PrinterDialogHook();
};

// Waits at most 30 seconds; a tool that fails or does not finish yields an empty string, which the
// callers read as no facts.
std::string Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) return {};
    return p.readAllStandardOutput().toStdString();
}

struct PdfFacts {
    // Both fields stay 0 when pdfinfo gives nothing.
    int pages = 0;
    double width = 0, height = 0;  // points
};

PdfFacts ReadPdf(const QString& pdf) {
    PdfFacts f;
    const std::string info = Run("pdfinfo", {pdf});
    const auto pages = info.find("Pages:");
    // "Pages:" is 6 characters and "Page size:" 10, so the numbers are read just after them; "Page
    // size: 595.28 x 841.89 pts" gives width 595.28 and height 841.89.
    if (pages != std::string::npos) f.pages = std::atoi(info.c_str() + pages + 6);
    const auto size = info.find("Page size:");
    if (size != std::string::npos) std::sscanf(info.c_str() + size + 10, "%lf x %lf", &f.width, &f.height);
    return f;
}

// The first page at 30 dpi through poppler.
QImage RenderPdf(const QString& pdf, const QString& prefix) {
    // Only page 1 is rendered, and -singlefile writes prefix.png without a page number; A4
    // portrait at 30 dpi is about 248 by 351 pixels.
    Run("pdftoppm", {"-r", "30", "-png", "-f", "1", "-l", "1", "-singlefile", pdf, prefix});
    return QImage(prefix + ".png");
}

// A part of the first page at 300 dpi (the page's own pixels), crisp.
QImage RenderCrop(const QString& pdf, const QString& prefix, const QRect& r) {
    // Antialiasing is off so a pixel is either drawn or not, and the crop is given in pixels of a
    // 300 dpi page, the same grid as the 300 dpi writer the station positions come from.
    Run("pdftoppm", {"-r", "300", "-aa", "no", "-aaVector", "no", "-png", "-f", "1", "-l", "1", "-singlefile", "-x",
                     QString::number(r.x()), "-y", QString::number(r.y()), "-W", QString::number(r.width()), "-H",
                     QString::number(r.height()), pdf, prefix});
    // Converting to RGB32 lets the pixels of two renders be compared directly.
    return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

// The box of the drawing through seed (within 3 pixels of it): the pixels of a
// that differ from b, or with b null those that are not white, joined to it.
QRect InkThrough(const QImage& a, const QImage& b, QPoint seed) {
    // Outside the image nothing is ink; against a null b, ink is any pixel darker than grey 200,
    // otherwise any pixel that differs from b.
    const auto ink = [&](int x, int y) {
        if (!a.rect().contains(x, y)) return false;
        return b.isNull() ? qGray(a.pixel(x, y)) < 200 : a.pixel(x, y) != b.pixel(x, y);
    };
    std::vector<QPoint> todo;
    // The seed search grows square rings of half-width 0 to 3 around seed and stops at the first
    // ink found.
    for (int d = 0; d <= 3 && todo.empty(); ++d)
        for (int y = seed.y() - d; y <= seed.y() + d && todo.empty(); ++y)
            for (int x = seed.x() - d; x <= seed.x() + d && todo.empty(); ++x)
                if (ink(x, y)) todo.push_back({x, y});
    // One flag per pixel stops the fill from visiting a pixel twice; ink is joined through all
    // eight neighbours.
    std::vector<bool> seen(static_cast<std::size_t>(a.width() * a.height()));
    QRect box;
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        const auto at = static_cast<std::size_t>(p.y() * a.width() + p.x());
        if (seen[at]) continue;
        seen[at] = true;
        // Each visited pixel widens the box; united with an empty box the first pixel becomes the
        // box.
        box |= QRect(p, QSize(1, 1));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (ink(p.x() + dx, p.y() + dy)) todo.push_back({p.x() + dx, p.y() + dy});
    }
    // No ink within 3 pixels of seed gives a null rectangle.
    return box;
}

int DarkPixels(const QImage& image, QRect area = {}) {
    // A default null area means the whole image; the loops stop at the image's right and bottom
    // edges.
    if (area.isNull()) area = image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 160;
    return n;
}

int ColouredPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // A pixel counts as coloured when its largest and smallest channels differ by more
            // than 60: red (255, 0, 0) counts, while pale blue (200, 230, 255), with a spread of
            // 55, and any grey do not.
            n += std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 60;
        }
    return n;
}

}  // namespace

TEST_F(MapPrintTest, OptionBoxFillsFromTheSettingsAndWritesTheHeaderBack) {
    // One row: the stored header, orientation, mono and destination settings, the buttons and
    // groups they must fill, what the user then sets, which button closes the box and the header
    // that must be written.
    struct {
        const char* header;
        int orientation, mono, destination;
        bool gz, legend;
        int format, colour;
        bool toGz, toLegend;  // what the user sets before the button
        bool ok;
        const char* written;
    } cases[] = {
        {"", 1, 0, 0, false, false, 1, 0, true, true, true, "#+"},
        {"#+", 2, 1, 2, true, true, 0, 1, false, false, true, ""},
        {"+", 2, 0, 1, false, true, 0, 0, false, true, true, "+"},
        // Cancel writes the header choice back as well; only OK makes a hardcopy.
        {"#", 1, 1, 2, true, false, 1, 1, true, true, false, "#+"},
    };
    // The rows show '#' checking the GZ button and '+' the legend, so "" checks neither and "#+"
    // both; orientation 1 fills format index 1 and orientation 2 index 0, mono fills the colour
    // index and the destination its own index.
    for (auto& c : cases) {
        Program().mapPrintHeader = c.header;
        Program().mapPrint.Orientation = c.orientation;
        Program().mapPrint.Mono = c.mono;
        Program().mapPrint.PrintDestination = c.destination;
        Program().mapPrint.FontName = "DejaVu Serif";
        Program().mapPrint.FontSize = 14;
        PrintOptionBox box;
        // PrintMNClick fills the box from the settings; true is the same polygon-map flag the
        // destination test varies.
        box.PrintMNClick(true);
        EXPECT_EQ(box.PrintHdrGZBtn->isChecked(), c.gz) << c.header;
        EXPECT_EQ(box.PrintHdrUTCBtn->isChecked(), !c.gz) << c.header;
        EXPECT_EQ(box.PrintHdrTxtBtn->isChecked(), c.legend) << c.header;
        EXPECT_EQ(box.PrintFormatGroup->ItemIndex(), c.format) << c.header;
        EXPECT_EQ(box.PrintColorGroup->ItemIndex(), c.colour) << c.header;
        EXPECT_EQ(box.PrintDestinationGroup->ItemIndex(), c.destination) << c.header;
        EXPECT_EQ(box.PrinterFontBtn->font().family(), "DejaVu Serif");
        EXPECT_EQ(box.PrinterFontBtn->font().pointSize(), 14);

        (c.toGz ? box.PrintHdrGZBtn : box.PrintHdrUTCBtn)->setChecked(true);
        // The user's choice becomes '#' for GZ and '+' for the legend in the written header.
        box.PrintHdrTxtBtn->setChecked(c.toLegend);
        // The box is shown first so that its being hidden afterwards proves the button closed it.
        box.show();
        (c.ok ? box.PrintOKBtn : box.PrintCancelBtn)->click();
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.result(), c.ok ? QDialog::Accepted : QDialog::Rejected) << c.header;
        EXPECT_EQ(Program().mapPrintHeader, c.written) << c.header;
    }
}

TEST_F(MapPrintTest, PrintButtonRunsTheBoxThenTheHardcopy) {
    struct {
        const char* button;
        bool written;
    } cases[] = {{"PrintOKBtn", true}, {"PrintCancelBtn", false}};
    for (auto& c : cases) {
        Program().mapPrint.PrintDestination = kHardcopyBmp;
        // Each button gets its own file name, so a file left by the OK run cannot satisfy the
        // cancel run.
        const std::string chosen = tmp.path().toStdString() + "/" + c.button + ".bmp";
        prompter.files = {chosen};
        // The timer fires once RunMapPrint's modal box runs its event loop, finds that box as the
        // active modal widget and clicks the button by object name; RunMapPrint blocks until then.
        QTimer::singleShot(0, [&c] {
            auto* box = dynamic_cast<PrintOptionBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            box->findChild<QPushButton*>(c.button)->click();
        });
        const std::string result = RunMapPrint(nullptr, view);
        // OK returns the chosen bitmap path and writes it; cancel returns an empty string and
        // writes nothing.
        EXPECT_EQ(result, c.written ? chosen : "") << c.button;
        EXPECT_EQ(QFile::exists(QString::fromStdString(chosen)), c.written) << c.button;
    }
}

TEST_F(MapPrintTest, DestinationDecidesWhatCanBeChosen) {
    // One row: the destination clicked, whether the map is a polygon map, and which groups must
    // then be enabled.
    struct {
        int destination;
        bool polygonMap;
        bool modeEnabled, formatAndColourEnabled;
    } cases[] = {
        {0, true, false, false}, {1, true, false, false}, {2, true, true, true}, {2, false, false, true},
    };
    // The rows show destinations 0 and 1 disabling mode, format and colour, and destination 2
    // enabling format and colour, with mode enabled only for a polygon map.
    for (auto& c : cases) {
        Program().mapPrint.PrintDestination = 0;
        PrintOptionBox box;
        box.PrintMNClick(c.polygonMap);
        // The mode is set to 1 before the click so that a group that gets disabled also shows its
        // reset to 0.
        box.PrintModeGroup->SetItemIndex(1);
        box.PrintDestinationGroup->Item(c.destination)->click();
        // Clicking a destination writes it into the settings at once.
        EXPECT_EQ(Program().mapPrint.PrintDestination, c.destination);
        EXPECT_EQ(box.PrintModeGroup->isEnabled(), c.modeEnabled) << c.destination << c.polygonMap;
        EXPECT_EQ(box.PrintFormatGroup->isEnabled(), c.formatAndColourEnabled);
        EXPECT_EQ(box.PrintColorGroup->isEnabled(), c.formatAndColourEnabled);
        if (!c.modeEnabled) {
            EXPECT_EQ(box.PrintModeGroup->ItemIndex(), 0);  // a disabled mode is always the screen picture
            // The disabled group's text is drawn in grey 128.
            EXPECT_EQ(box.PrintModeGroup->Box()->palette().color(QPalette::Disabled, QPalette::WindowText),
                      QColor(128, 128, 128));
            EXPECT_FALSE(box.PrinterFontBtn->isEnabled());
        }
    }

    // The font button follows the mode: only a drawing anew uses the print font.
    Program().mapPrint.PrintDestination = 2;
    PrintOptionBox box;
    // Mode 0 disables the font button and mode 1 enables it, after which the box's choice asks for
    // a redraw.
    box.PrintMNClick(true);
    box.PrintModeGroup->Item(0)->click();
    EXPECT_FALSE(box.PrinterFontBtn->isEnabled());
    box.PrintModeGroup->Item(1)->click();
    EXPECT_TRUE(box.PrinterFontBtn->isEnabled());
    EXPECT_TRUE(box.Choice().redraw);

    // chooseFont replaces the font dialog; returning true applies its font, the italic style
    // included, to the settings and to the button.
    box.chooseFont = [](QFont& f) {
        f = QFont("DejaVu Sans Mono", 17);
        f.setItalic(true);
        return true;
    };
    box.PrinterFontBtn->click();
    EXPECT_EQ(Program().mapPrint.FontName, "DejaVu Sans Mono");
    EXPECT_EQ(Program().mapPrint.FontSize, 17);
    EXPECT_TRUE(Program().mapPrint.FontStyle.italic);
    EXPECT_EQ(box.PrinterFontBtn->font().family(), "DejaVu Sans Mono");
    // Returning false acts as a cancel, so the settings keep the earlier font.
    box.chooseFont = [](QFont& f) {
        f = QFont("Nothing", 5);
        return false;
    };
    box.PrinterFontBtn->click();
    EXPECT_EQ(Program().mapPrint.FontName, "DejaVu Sans Mono");  // cancelled: unchanged
}

TEST_F(MapPrintTest, PrinterGetsOnePageInTheChosenOrientation) {
    // The printer destination makes ImageCopy go through the printer dialog hook.
    Program().mapPrint.PrintDestination = kHardcopyPrinter;
    // One row: the PDF name and the choice, whose flags are redraw, landscape and mono in that
    // order, as the checks below read them.
    struct {
        const char* file;
        MapPrintChoice choice;
    } cases[] = {
        {"hardcopy_portrait.pdf", {false, false, false}},
        {"hardcopy_landscape_mono.pdf", {false, true, true}},
        {"redraw_portrait.pdf", {true, false, false}},
        {"redraw_landscape_mono.pdf", {true, true, true}},
    };
    for (auto& c : cases) {
        // PrintToPdf installs a hook that writes to this file.
        const QString pdf = PrintToPdf(c.file);
        // ImageCopy returns the printer's output file name, here the PDF.
        const std::string used = ImageCopy(view, c.choice, false);
        EXPECT_EQ(used, pdf.toStdString()) << c.file;
        // pdfinfo reports the page size in points, so width above height means landscape.
        const PdfFacts facts = ReadPdf(pdf);
        EXPECT_EQ(facts.pages, 1) << c.file;
        EXPECT_EQ(facts.width > facts.height, c.choice.landscape) << c.file;
        // The screen's picture goes onto the page as it is, never as JPEG.
        const std::vector<std::string> pictures = nv::test::PdfImageEncodings(pdf.toStdString());
        // Without redraw the screen picture is embedded, so the PDF must hold at least one image;
        // a redraw may use drawing only.
        if (!c.choice.redraw) {
            EXPECT_FALSE(pictures.empty()) << c.file;
        }
        for (const std::string& e : pictures) EXPECT_NE(e, "jpeg") << c.file;
        // The choice is written back to the settings: orientation 2 for landscape and 1 for
        // portrait, mono 1 or 0.
        EXPECT_EQ(Program().mapPrint.Orientation, c.choice.landscape ? 2 : 1);
        EXPECT_EQ(Program().mapPrint.Mono, c.choice.mono ? 1 : 0);
        const QImage page = RenderPdf(pdf, tmp.path() + "/" + c.file);
        ASSERT_FALSE(page.isNull()) << c.file;
        // At least one pixel in 200 must be dark; a 248 by 351 page at 30 dpi has 87048 pixels, so
        // more than 435.
        EXPECT_GT(DarkPixels(page), page.width() * page.height() / 200) << c.file;
        // A mono page holds no coloured pixel, a colour page at least one.
        if (c.choice.mono) {
            EXPECT_EQ(ColouredPixels(page), 0) << c.file;
        } else {
            EXPECT_GT(ColouredPixels(page), 0) << c.file;
        }
    }
    // The screen map is plotted again after every printout.
    EXPECT_FALSE(view.countCaption.empty());
}

TEST_F(MapPrintTest, CancelOrNoPrinterPrintsNothing) {
    Program().mapPrint.PrintDestination = kHardcopyPrinter;
    // A hook returning false acts as a cancelled dialog: nothing is printed and the screen image
    // stays.
    PrinterDialogHook() = [](QPrinter&) { return false; };
    EXPECT_EQ(ImageCopy(view, MapPrintChoice{}, false), "");
    EXPECT_FALSE(view.image.isNull());

    // A batch run never opens the dialog: without a printer it only says so.
    bool asked = false;
    PrinterDialogHook() = [&asked](QPrinter&) { return asked = true; };
    // The probe decides whether this machine has a native printer; the message is checked only
    // when it has none, but the dialog must stay closed in either case.
    QPrinter probe;
    if (probe.outputFormat() != QPrinter::NativeFormat || probe.printerName().isEmpty()) {
        EXPECT_EQ(PrintMap(view, MapPrintChoice{}, true), "");
        ASSERT_FALSE(prompter.messages.empty());
        EXPECT_EQ(prompter.messages.back(), "no printer for the map");
    }
    EXPECT_FALSE(asked);

    // A "P" value that names no destination: nothing at all happens.
    SetProgramParameters({"-P", "jpeg"});
    EXPECT_EQ(ImageCopy(view, MapPrintChoice{}, false), "");
}

TEST_F(MapPrintTest, DrawingAnewScalesForThePageAndPutsEverythingBack) {
    MapFrame& frame = CurrentMap();
    const MapBounds bounds{frame.west(), frame.east(), frame.north(), frame.south()};
    // The settings, frame, fresh background, colour scheme and polygons are taken before the
    // prints so the end of the test can prove each came back.
    const int overlap = Settings().relative_overlap, icon = Settings().Icon_size, marker = Settings().marker_size;
    // copy() takes a deep copy, so a later change to freshImage cannot alter the snapshot.
    const QImage screen = view.freshImage.copy();
    Rgb scheme;
    GetColorScheme(scheme);
    const TPolygones before = CurrentPolygons();

    // A 300 dpi portrait page: the map fills 90 % of the width, symbols follow the resolution.
    const QString pdf = tmp.path() + "/direct.pdf";
    QPdfWriter writer(pdf);
    // An A4 portrait page at 300 dpi is about 2480 by 3508 pixels.
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Wind barbs only; the same page once more without them shows the barbs apart.
    view.surfaceCode = 3003;
    {
        // The painter lives in its own scope so that it ends and the PDF is finished before the
        // page is read.
        QPainter painter(&writer);
        PrinterDraw(view, painter, writer.width(), writer.height(), 300, MapPrintChoice{true, false, false});
    }
    // The positions are read right after the barb page, before the bare page plots again and
    // replaces them.
    const std::vector<FeldTyp> stations = OBSPlotter().PlotPositions.nodes();  // in page pixels
    const QString bare = tmp.path() + "/bare.pdf";
    {
        QPdfWriter plain(bare);
        plain.setResolution(300);
        plain.setPageSize(QPageSize(QPageSize::A4));
        plain.setPageMargins(QMarginsF(0, 0, 0, 0));
        view.surfaceCode = 7007;  // no picture set: nothing at the stations
        QPainter painter(&plain);
        PrinterDraw(view, painter, plain.width(), plain.height(), 300, MapPrintChoice{true, false, false});
    }
    const PdfFacts facts = ReadPdf(pdf);
    EXPECT_EQ(facts.pages, 1);
    EXPECT_LT(facts.width, facts.height);
    const QImage page = RenderPdf(pdf, tmp.path() + "/direct");
    ASSERT_FALSE(page.isNull());
    // Inside the map frame (5 % margin) there is drawing; the outer margin stays white.
    const int m = page.width() / 20;
    // The inside box keeps 3 pixels off the frame and is half the page width high.
    EXPECT_GT(DarkPixels(page, QRect(m + 3, m + 3, page.width() - 2 * m - 6, page.width() / 2)), 100);
    // The strips stop 2 pixels short of the frame line so only the outer margin is measured.
    EXPECT_EQ(DarkPixels(page, QRect(0, 0, m - 2, page.height())), 0);
    EXPECT_EQ(DarkPixels(page, QRect(page.width() - m + 2, 0, m - 2, page.height())), 0);

    // The barb of the station farthest from its neighbours, on the page and drawn
    // alone at the scale the page asks for: the same size and place.
    const int margin = writer.width() / 20;
    const QRect inside(margin, margin, writer.width() - 2 * margin, writer.width() / 2);
    const FeldTyp* lone = nullptr;
    double loneGap = 0;
    // The chosen station is the one inside the box whose nearest neighbour is farthest away, so no
    // other station's drawing enters its crop; every pair is compared.
    for (const FeldTyp& a : stations) {
        if (!inside.contains(a.x, a.y)) continue;
        double gap = 1e9;
        for (const FeldTyp& b : stations)
            if (&a != &b) gap = std::min(gap, std::hypot(a.x - b.x, a.y - b.y));
        if (gap > loneGap) loneGap = gap, lone = &a;
    }
    ASSERT_NE(lone, nullptr);
    TOBSPlotter& plotter = OBSPlotter();
    // The node's value serves as a 1-based index into the term table, whose record is made current
    // so ObsParamValue reads that station.
    DcbSetRecord(plotter.Reader, plotter.TermTable.entries[static_cast<std::size_t>(lone->value - 1)].record, 0);
    int dot = 0, dir = 0, speed = 0, iconNumber = 0, mark = 0, colour = -1;
    std::optional<double> value, second;
    ASSERT_TRUE(ObsParamValue(plotter, 3003, CurrentTerm().TermDateTime, dot, dir, speed, iconNumber, value,
                              second, mark, colour));
    // A speed of at least 1 is needed for a barb to compare with.
    ASSERT_GE(speed, 1);
    const double lat = DcbGetLatitude(plotter.Reader), lon = DcbGetLongitude(plotter.Reader);
    // For the 2480-pixel-wide page, 2480 × 2.54 / 20 / 96 is about 3.28.
    const double factor = writer.width() * 2.54 / 20 / 96;
    QImage alone(400, 400, QImage::Format_RGB32);
    alone.fill(Qt::white);
    {
        ImageCanvas c(&alone);
        c.SetFont(MapFontFromSettings());
        // The barb scale is set only around this drawing and restored at once, so the later check
        // of scale 1.0 tests only what PrinterDraw left.
        SetSymbolScale(SymbolScaleKind::Barb, factor);
        // The direction is turned by the frame's rotation at the station, as the map turns it.
        DrawWindBarb(c, Rgb{0, 0, 0}, 200, 200, dir + frame.RotationOffset(lat, lon), speed, lat);
        RestoreSymbolScale(SymbolScaleKind::Barb);
    }
    // The ink box of the lone barb, moved so its anchor at (200, 200) becomes the origin.
    const QRect expected = InkThrough(alone, QImage(), {200, 200}).translated(-200, -200);
    ASSERT_GT(expected.width(), 20);
    // half is the barb's largest reach from the anchor plus 5 pixels, so the square crop around
    // the station holds the whole barb.
    const int half = std::max({-expected.left(), expected.right(), -expected.top(), expected.bottom()}) + 5;
    const QRect crop(lone->x - half, lone->y - half, 2 * half + 1, 2 * half + 1);
    const QImage withBarbs = RenderCrop(pdf, tmp.path() + "/barbs", crop);
    const QImage without = RenderCrop(bare, tmp.path() + "/bare", crop);
    // Pixels that differ between the two crops are the barb alone, measured from the crop's centre
    // like the expected box.
    const QRect drawn = InkThrough(withBarbs, without, {half, half}).translated(-half, -half);
    // Each edge may lie up to 2 pixels off.
    EXPECT_NEAR(drawn.left(), expected.left(), 2);
    EXPECT_NEAR(drawn.top(), expected.top(), 2);
    EXPECT_NEAR(drawn.right(), expected.right(), 2);
    EXPECT_NEAR(drawn.bottom(), expected.bottom(), 2);

    // After printing, the symbol scales, size settings, frame offset, size and bounds, colour
    // scheme, polygons and screen background must all be as before.
    EXPECT_DOUBLE_EQ(GetSymbolScale(SymbolScaleKind::Barb), 1.0);
    EXPECT_DOUBLE_EQ(GetSymbolScale(SymbolScaleKind::Arrow), 1.0);
    EXPECT_EQ(Settings().relative_overlap, overlap);
    EXPECT_EQ(Settings().Icon_size, icon);
    EXPECT_EQ(Settings().marker_size, marker);
    EXPECT_EQ(frame.offsetX(), 0);
    EXPECT_EQ(frame.offsetY(), 0);
    EXPECT_EQ(frame.width(), screen.width());
    EXPECT_EQ(frame.height(), screen.height());
    EXPECT_EQ((MapBounds{frame.west(), frame.east(), frame.north(), frame.south()}), bounds);
    Rgb after;
    GetColorScheme(after);
    EXPECT_EQ(after, scheme);
    EXPECT_EQ(CurrentPolygons().mapBackground, before.mapBackground);
    EXPECT_EQ(CurrentPolygons().current, before.current);
    EXPECT_EQ(view.freshImage, screen);  // the screen background rebuilt as it was
}

// A climate map and a departure from the normal drawn anew for the printer show the values the
// screen shows: the page changes with the normals or the term's maximum.
TEST_F(MapPrintTest, ClimateAndDepartureMapsDrawnAnewShowTheirValues) {
    LoadStationList(StationCatalogue(), Settings().WMO_file);
    TObs ohare = nv::test::DemoReport("72530", 0);
    ohare.temperatures[7] = 95;  // the six-hour maximum of a METAR, 9.5 °C
    const QString termFile = home + "/dcb/1993/03/12/1993031212.dcb";
    // The page is drawn anew on a 1169 by 827 image at 100 dpi, which is A4 landscape at that
    // resolution.
    auto page = [&] {
        QImage image(1169, 827, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PrinterDraw(view, painter, image.width(), image.height(), 100, MapPrintChoice{true, false, false});
        return image;
    };
    // One row: the mode and code shown, and a step that removes the values the map draws.
    struct Case {
        const char* what;
        DataMode mode;
        int code;
        std::function<void()> takeValuesAway;
    } cases[] = {
        {"departure of the maximum", DataMode::Synop, 5050,
         [&] { ASSERT_TRUE(nv::test::WriteTerm(termFile, {nv::test::DemoReport("72530", 0)})); }},
        {"climate map", DataMode::Climate, 10004, [&] { ASSERT_TRUE(QFile::remove(home + "/cli/klima.clb")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The term is written with the altered report in each pass, since the first case's removal
        // overwrote it.
        ASSERT_TRUE(nv::test::WriteTerm(termFile, {ohare}));
        // The conditional below picks which code field the case sets.
        view.dataMode = c.mode;
        (c.mode == DataMode::Climate ? view.climateCode : view.surfaceCode) = c.code;
        view.RefreshMap();
        // Before the removal the map must have values and after it none, and the page drawn with
        // values must be darker.
        ASSERT_EQ(view.empty, MapView::Empty::None);
        const QImage shown = page();
        c.takeValuesAway();
        view.RefreshMap();
        ASSERT_NE(view.empty, MapView::Empty::None);
        EXPECT_GT(DarkPixels(shown), DarkPixels(page()));
    }
}

TEST_F(MapPrintTest, AWideMapStaysOnTheLandscapePage) {
    // A map four times as wide as high on A4 landscape: drawn smaller instead of running off the page.
    view.image = QImage(1600, 400, QImage::Format_RGB32);
    const QString pdf = tmp.path() + "/wide.pdf";
    // Drawn anew in landscape mono on a page of about 1754 by 1240 pixels.
    DrawOnLandscapePdf(pdf, 150, MapPrintChoice{true, true, false});
    const QImage page = RenderPdf(pdf, tmp.path() + "/wide");
    ASSERT_FALSE(page.isNull());
    ASSERT_GT(page.width(), page.height());
    // m is the 5 % margin of the page height, about 12 pixels for a 248-pixel-high render.
    const int m = page.height() / 20;
    // The map's frame closes on the right inside the page, with the white margin after it.
    EXPECT_EQ(DarkPixels(page, QRect(page.width() - m + 2, 0, m - 2, page.height())), 0);
    // A strip 4 pixels wide just inside the right margin must hold dark pixels, the frame's right
    // edge.
    EXPECT_GT(DarkPixels(page, QRect(page.width() - m - 3, m + 5, 4, page.height() / 8)), 0);
}

// A batch map plots on its stored background and is stamped in place; the
// window plots on a copy and stamps a copy. Both write the same picture, and a
// plot after the batch's one draws its background anew.
TEST_F(MapPrintTest, AMapDrawnOnceWritesTheWindowsPicture) {
    // write saves the view as a bitmap and returns its bytes, reporting why when no file came
    // back.
    const auto write = [&] {
        std::string failure;
        const std::string bmp = MapImageCopy(view, kHardcopyBmp, true, &failure);
        EXPECT_FALSE(bmp.empty()) << failure;
        return nv::test::ReadFileBytes(bmp);
    };
    const std::string window = write();
    ASSERT_FALSE(window.empty());
    // drawnOnce selects the batch path of the comment above; its bytes must equal the window's.
    view.drawnOnce = true;
    view.RefreshMap();
    EXPECT_EQ(write(), window);
    // Back on the window path after a batch plot, the background is drawn anew and the bytes are
    // still the same.
    view.drawnOnce = false;
    view.RefreshMap();
    EXPECT_EQ(write(), window);
}

TEST_F(MapPrintTest, UpperAirMapPrintedToPdfPlotsTheSoundingsOfTheTerm) {
    // The 500 hPa map of 14 March 1993, 00 UTC, on an A4 page; once more without its TEMP file.
    CurrentTerm().TermDateTime = EncodeDate(1993, 3, 14);
    view.dataMode = DataMode::Temp;
    view.upperAirCode = 225;
    view.RefreshMap();
    // print draws anew on a landscape PDF at 150 dpi, expects one page and returns page 1 at 30
    // dpi.
    auto print = [&](const char* name) {
        const QString pdf = tmp.path() + "/" + name + ".pdf";
        DrawOnLandscapePdf(pdf, 150, MapPrintChoice{true, false, false});
        EXPECT_EQ(ReadPdf(pdf).pages, 1);
        return RenderPdf(pdf, tmp.path() + "/" + name);
    };
    const QImage plotted = print("ua500");
    ASSERT_FALSE(plotted.isNull());
    // Count, read after the print, is the number of soundings the map listed and must exceed 10.
    const int listed = TheTempMap().Count();
    EXPECT_GT(listed, 10);
    EXPECT_EQ(view.dataMode, DataMode::Temp);  // the print leaves the window's mode as it was
    // Removing the term's TEMP file and clearing the map leaves nothing to plot for the second
    // print.
    ASSERT_TRUE(QFile::remove(home + "/tlp/1993/03/14/1993031400.tlp"));
    TempMapClear(TheTempMap());
    const QImage empty = print("ua500-empty");
    ASSERT_FALSE(empty.isNull());
    EXPECT_EQ(TheTempMap().Count(), 0);
    // The coloured values and the wind barbs of the stations.
    EXPECT_GT(ColouredPixels(plotted), ColouredPixels(empty) + 100);
    // Each count must exceed the empty page's by more than 100.
    EXPECT_GT(DarkPixels(plotted), DarkPixels(empty) + 100);
}

TEST(MapPrintPicture, StretchedOverThePageAndBlackAndWhite) {
    // The picture is 200 by 100, pale blue, with a red 40-pixel square from (50, 20).
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(qRgb(200, 230, 255));
    QPainter(&picture).fillRect(QRect(50, 20, 40, 40), qRgb(255, 0, 0));
    // One row: the page size, mono or colour, and the size the picture must be drawn at.
    struct {
        int pageWidth, pageHeight;
        bool mono;
        QSize drawn;
    } cases[] = {
        {400, 400, true, {400, 200}},
        {400, 400, false, {400, 200}},
        {400, 150, false, {300, 150}},  // too high for the page: fitted to its height, nothing cut off
    };
    // The picture keeps its 2:1 shape: a 400 by 400 page is width-bound at 400 by 200, and a 400
    // by 150 page height-bound at 300 by 150.
    for (auto& c : cases) {
        QImage page(c.pageWidth, c.pageHeight, QImage::Format_RGB32);
        // The page is filled with (1, 2, 3), a colour the picture never has, so pixels outside the
        // drawn area can be told apart.
        page.fill(qRgb(1, 2, 3));
        {
            QPainter painter(&page);
            PrintMapPicture(painter, c.pageWidth, c.pageHeight, picture, c.mono);
        }
        // In mono the pale background becomes white and the red square black.
        const QRgb background = c.mono ? qRgb(255, 255, 255) : qRgb(200, 230, 255);
        const QRgb square = c.mono ? qRgb(0, 0, 0) : qRgb(255, 0, 0);
        const int w = c.drawn.width(), h = c.drawn.height();
        // Probes follow the picture's proportions: (w/40, h/10) is picture point (5, 10), outside
        // the square, and (w*70/200, h*40/100) is (70, 40), inside it.
        EXPECT_EQ(page.pixel(w / 40, h / 10), background) << c.pageHeight;
        EXPECT_EQ(page.pixel(w * 70 / 200, h * 40 / 100), square) << c.pageHeight;
        // The bottom-right pixel of the fitted area is still picture background.
        EXPECT_EQ(page.pixel(w - 1, h - 1), background) << c.pageHeight;
        // Past the fitted width or height the page keeps its fill, so nothing is drawn beyond the
        // fitted area.
        if (w < c.pageWidth) {
            EXPECT_EQ(page.pixel(w + 1, h / 2), qRgb(1, 2, 3));
        }
        if (h < c.pageHeight) {
            EXPECT_EQ(page.pixel(w / 2, h + 1), qRgb(1, 2, 3));
        }
    }
}

// A small picture of the user's saved at path; its bytes (empty when it cannot be saved).
std::string RedPicture(const QString& path) {
    // An 8 by 8 red BMP.
    QImage old(8, 8, QImage::Format_RGB32);
    old.fill(Qt::red);
    return old.save(path, "BMP") ? nv::test::ReadFileBytes(path.toStdString()) : std::string();
}

// The file dialog says what it saves; without a name for the map list no picture stays
// behind, and one of that name keeps its pixels.
TEST_F(MapPrintTest, ANameNotGivenLeavesTheMapFolderAsItWas) {
    // The prompter records the file dialog's caption and answers with chosen; it cancels every
    // text question, so the map list name is never given.
    struct : platform::Prompter {
        std::string chosen, caption;
        void Message(const std::string&, platform::MessageKind) override {}
        platform::Answer Ask(const std::string&, platform::Answer a, bool) override { return a; }
        std::string ChooseFile(const std::string& c, const std::string&, const std::string&, bool,
                               const std::string&) override {
            caption = c;
            return chosen;
        }
        std::string ChooseDirectory(const std::string&, const std::string&) override { return {}; }
        std::string AskText(const std::string&, const std::string&, const std::string& value, bool& ok) override {
            ok = false;
            return value;
        }
    } asked;
    // The map folder resolved from "map\\" and cleaned to a slash path.
    const QString mapDir = QDir::cleanPath(QString::fromStdString(platform::ResolvePath("map\\")));
    const QString fresh = mapDir + "/fresh.bmp", kept = mapDir + "/kept.bmp";
    const std::string keptBytes = RedPicture(kept);
    ASSERT_FALSE(keptBytes.empty());
    // The list's bytes before the saves, to prove the cancelled saves leave it alone.
    const std::string cfg = nv::test::ReadFileBytes((mapDir + "/map.cfg").toStdString());
    for (const QString& file : {fresh, kept}) {
        asked.chosen = file.toStdString();
        // Both a fresh name and the name of an existing picture give an empty result.
        EXPECT_EQ(SaveAsPictureMap(view, asked), "");
        // The caption is text 7414 of the loaded language.
        EXPECT_EQ(asked.caption, GetLangText(7414));
    }
    // No new picture, and the existing picture's and the list's bytes unchanged.
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(nv::test::ReadFileBytes(kept.toStdString()), keptBytes);
    EXPECT_EQ(nv::test::ReadFileBytes((mapDir + "/map.cfg").toStdString()), cfg);
}

// A map list that cannot take the new map: the window says which file and why,
// and the picture of that name keeps its pixels.
TEST_F(MapPrintTest, AMapListThatCannotBeWrittenSaysWhy) {
    const QString mapDir = QDir::cleanPath(QString::fromStdString(platform::ResolvePath("map\\")));
    const QString kept = mapDir + "/kept.bmp", list = mapDir + "/map.cfg";
    const std::string keptBytes = RedPicture(kept);
    ASSERT_FALSE(keptBytes.empty());
    // a folder in the list file's place takes no line
    ASSERT_TRUE(QFile::rename(list, list + ".away"));
    // A folder made at the list's path means the list file cannot be opened for writing.
    ASSERT_TRUE(QDir().mkpath(list));
    platform::ScriptedPrompter p;
    // The scripted prompter answers the file dialog with kept and the name question with "Kept
    // map".
    p.files = {kept.toStdString(), "Kept map"};
    const DateiName listFile = MapList().file;
    EXPECT_EQ(SaveAsPictureMap(view, p), "");
    // The map list keeps its file name although the save failed.
    EXPECT_EQ(MapList().file.Path(), listFile.Path());
    ASSERT_EQ(p.messages.size(), 1u);
    // The one message begins with text 1972, the list's path and " ("; rfind from 0 matches only a
    // prefix.
    EXPECT_EQ(p.messages[0].rfind(GetLangText(1972) + " " + list.toStdString() + " (", 0), 0u) << p.messages[0];
    EXPECT_EQ(nv::test::ReadFileBytes(kept.toStdString()), keptBytes);
}

// A picture map's file and list name go into the map list (Windows-1252) as
// text: letters it has are kept, a name with others is refused with them and
// leaves no picture behind.
TEST_F(MapPrintTest, APictureMapNameIsKeptOrRefusedWithItsLetters) {
    const std::string mapDir = QDir::cleanPath(QString::fromStdString(platform::ResolvePath("map\\"))).toStdString();
    const std::string cfgBefore = nv::test::ReadFileBytes(mapDir + "/map.cfg");
    const struct {
        const char* file;      // as the save dialog gives it (UTF-8)
        const char* listName;  // as typed
        const char* letters;   // refused with these; nullptr: kept
    } cases[] = {
        {"Karte \u0141\u00f3d\u017a.bmp", "Karte", "U+0141 U+017A"},
        {"Karte.bmp", "Karte \u0141\u00f3d\u017a", "U+0141 U+017A"},
        {"Karte.bmp", "\u041c\u043e\u0441\u043a\u0432\u0430", "U+041C U+043E U+0441 U+043A U+0432 U+0430"},
        {"Karte K\u00fcste.bmp", "Karte K\u00fcste", nullptr},
    };
    // The refused letters are those outside Windows-1252: U+00F3 is in it and not listed, while
    // U+0141 and U+017A are.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listName);
        platform::ScriptedPrompter p;
        // The prompter answers the file dialog with the UTF-8 file name and the name question with
        // the typed list name.
        p.files = {mapDir + "/" + c.file, platform::TextOfTyped(QString::fromUtf8(c.listName))};
        const std::string written = SaveAsPictureMap(view, p);
        if (c.letters) {
            EXPECT_EQ(written, "");
            ASSERT_EQ(p.messages.size(), 1u);
            // The message is text 9461 followed by the refused letters as U+ codes.
            EXPECT_EQ(p.messages[0], GetLangText(9461) + " " + c.letters);
            // On refusal the list and any picture named Karte.bmp stay as they were.
            EXPECT_EQ(nv::test::ReadFileBytes(mapDir + "/map.cfg"), cfgBefore);
            EXPECT_FALSE(QFile::exists(QString::fromStdString(mapDir + "/Karte.bmp")));
            continue;
        }
        // The space in the file name becomes an underscore, and the returned path stays UTF-8.
        EXPECT_EQ(written, mapDir + "/Karte_K\u00fcste.bmp");
        // In the list the same letter is one byte, and both the list name and the picture name
        // appear with underscores.
        EXPECT_NE(nv::test::ReadFileBytes(mapDir + "/map.cfg").find("Karte_K\xfcste Karte_K\xfcste "), std::string::npos);
        // The map is found by its typed name with that one-byte letter.
        EXPECT_TRUE(SelectMapByName(MapList(), "Karte K\xfcste"));
    }
}

TEST_F(MapPrintTest, MapSavedAsANewPictureMap) {
    const int mapsBefore = MapList().count();
    const DateiName listFile = MapList().file;
    platform::ScriptedPrompter p;
    // With no answers scripted the save dialog is cancelled.
    EXPECT_EQ(SaveAsPictureMap(view, p), "");  // save dialog cancelled
    EXPECT_EQ(MapList().count(), mapsBefore);
    EXPECT_EQ(MapList().file.Path(), listFile.Path());  // the name it proposed is not the settings' now

    const std::string mapDir = QDir::cleanPath(QString::fromStdString(platform::ResolvePath("map\\"))).toStdString();
    // The first answer is the file, the second the list name.
    p.files = {mapDir + "/Europe Test.bmp", "My print map"};
    const std::string written = SaveAsPictureMap(view, p);
    ASSERT_FALSE(written.empty());
    const QImage saved(QString::fromStdString(written));
    // The picture has the screen image's size.
    EXPECT_EQ(saved.size(), view.image.size());
    EXPECT_EQ(MapList().count(), mapsBefore + 1);
    EXPECT_TRUE(SelectMapByName(MapList(), "My print map"));
    const std::string cfg = nv::test::ReadFileBytes(mapDir + "/map.cfg");
    // One word for the picture, or the definition line would not read back.
    EXPECT_NE(cfg.find("My_print_map Europe_Test "), std::string::npos) << cfg;
    EXPECT_EQ(written, mapDir + "/Europe_Test.bmp");
    // No temporary file of the save is left beside the picture.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(written) + ".tmp"));
}
