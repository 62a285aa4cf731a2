// The main window's further tools on the sample home: layers, meridian, selection,
// copies, map texts, print header, full screen, logo, disk space and the ISO file.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <fstream>

#include "archive/dcbcontents.h"
#include "archive/icons.h"
#include "archive/stations.h"
#include "demo_term_fixture.h"
#include "foundation/display.h"
#include "foundation/meteor.h"
#include "surface/dnav.h"
#include "demo_window_fixture.h"
#include "foundation/dlingua.h"
#include "foundation/numeric.h"
#include "platform/paths.h"
#include "shell/maptools.h"
#include "shell/termmodel.h"
#include "shell/ui/metview.h"
#include "surface/dmaps.h"
#include "surface/mapdefs.h"
#include "surface/maplabels.h"
#include "surface/polygons.h"
#include "surface/stationtools.h"
#include "surface/synopmap.h"
#include "astro/ui/mfetch.h"
#include "foundation/shellsettings.h"

namespace nv {
namespace {

// A demo window fixture whose teardown clears the label editor, the map labels and the plotter
// selection. These are process-wide and would otherwise leak into the next test.
class MapToolsWindowTest : public test::DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        // Turned on for every test in this fixture.
        Settings().overlapping = true;
    }
    void TearDown() override {
        SetMapLabelEditor(nullptr);
        ClearMapLabels(MapLabels());
        ClearSelectionList(OBSPlotter().Selection);
        DemoWindowTest::TearDown();
    }
    // FormShow is called after show() to run the form's own start-up.
    static void Open(TMetViewForm& w) {
        w.show();
        w.FormShow();
    }
    // Sends a mouse event at a point in image pixels, with the global position taken from the
    // image. On a release, the button state is NoButton because nothing is held any longer.
    // sendEvent delivers the event before returning.
    static void Send(TMetViewForm& w, QEvent::Type type, QPoint p, Qt::MouseButton button) {
        QMouseEvent e(type, QPointF(p), w.Image->mapToGlobal(QPointF(p)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        QApplication::sendEvent(w.Image, &e);
    }
    // Finds an action by object name anywhere below the widget and records a failure that names it
    // when it is absent.
    static QAction* Item(QWidget* menu, const char* name) {
        QAction* a = menu->findChild<QAction*>(name);
        EXPECT_TRUE(a) << name;
        return a;
    }
    // Looks the station up by id or name and projects it to pixels on the current map. LatLon2XY
    // takes longitude before latitude.
    static QPoint At(const std::string& id) {
        const TStationRecord st = FindStationByIdOrName(StationCatalogue(), id);
        int x = 0, y = 0;
        CurrentMap().LatLon2XY(x, y, st.longitude, st.latitude);
        return {x, y};
    }
};

// For each of the four layer buttons: it is visible exactly when its layer is seen, its check
// mirrors the layer flag, and toggling it then calling RIVBtnClick copies the check into the flag.
TEST_F(MapToolsWindowTest, LayerButtonsBecomeTheMapLayersAndRedrawTheMap) {
    ClearMapIndex(MapList());  // the layers belong to a polygon map, whatever an earlier test chose
    TMetViewForm w;
    Open(w);
    TPolygones& poly = CurrentPolygons();
    w.InitButtons();
    QToolButton* buttons[4] = {w.RIVBtn, w.BDYBtn, w.BDY2Btn, w.BDY3Btn};
    bool* layers[4] = {&poly.rivers, &poly.boundaries, &poly.secondBoundaries, &poly.thirdBoundaries};
    int seen = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons[i]->isVisible(), poly.layerSeen[i]) << i;
        EXPECT_EQ(buttons[i]->isChecked(), *layers[i]) << i;
        // The picture is copied so the redraw can be compared with it.
        const QImage before = w.View().image.copy();
        buttons[i]->setChecked(!*layers[i]);
        w.RIVBtnClick();
        EXPECT_EQ(*layers[i], buttons[i]->isChecked()) << i;
        if (poly.layerSeen[i]) {
            ++seen;
            EXPECT_NE(w.View().image, before) << "layer " << i << " drawn again";
        }
    }
    EXPECT_GT(seen, 0) << "the sample map has rivers or boundaries";
    // The polygon layers are shared, so each flag is flipped back.
    for (int i = 0; i < 4; ++i) *layers[i] = !*layers[i];  // as they were for the next test
}

TEST_F(MapToolsWindowTest, MeridianTakesTheRoundedLongitudeOfTheMousePoint) {
    TMetViewForm w;
    Open(w);
    w.ProjektionClick(3);
    MapFrame& f = CurrentMap();
    // The offsets keep the point off a whole longitude. The ASSERT below makes sure rounding is
    // actually tested.
    w.ClickX = f.width() / 2 + 37;
    w.ClickY = f.height() / 2 - 23;
    double lon = 0, lat = 0;
    f.XY2LatLon(lon, lat, w.ClickX, w.ClickY);
    ASSERT_NE(lon, std::floor(lon));
    w.MeridianMNClick();
    // The centre meridian becomes the clicked longitude rounded half-even to a whole degree.
    EXPECT_EQ(f.centreMeridian(), RoundHalfEven(lon, 0));
}

TEST_F(MapToolsWindowTest, SelectionFileHoldsTheButtonDownUntilAllStations) {
    TMetViewForm w;
    Open(w);
    const std::string sel = (tmp.path() + "/test.sel").toStdString();
    // The prompter answers the file dialog with this two-station selection file.
    std::ofstream(sel) << "72530\n72503\n";
    prompter.files = {sel};
    w.SelBtnClick("SelBtn");
    EXPECT_TRUE(w.SelBtn->isChecked());
    EXPECT_TRUE(SelectionContains(OBSPlotter().Selection, "72530"));

    // a file that cannot be read: a message, the selection as it was
    prompter.files = {(tmp.path() + "/none.sel").toStdString()};
    w.SelBtnClick("SelBtn");
    ASSERT_EQ(prompter.messages.size(), 1u);
    // A file that cannot be read gives exactly one message containing text 1974, and the button
    // and selection stay as they were.
    EXPECT_NE(prompter.messages[0].find(GetLangText(1974)), std::string::npos);
    EXPECT_TRUE(w.SelBtn->isChecked());
    EXPECT_TRUE(SelectionContains(OBSPlotter().Selection, "72530"));

    // AllSelBtn unchecks SelBtn and empties the selection.
    w.SelBtnClick("AllSelBtn");
    EXPECT_FALSE(w.SelBtn->isChecked());
    EXPECT_FALSE(SelectionNotEmpty(OBSPlotter().Selection));
}

TEST_F(MapToolsWindowTest, CopyItemsArmTheRectangle) {
    TMetViewForm w;
    Open(w);
    // On a surface map the sounding copy refuses with text 6711 and arms nothing.
    w.OBScopyMNClick("TempCopyMN");  // soundings only from an upper-air map, and it says so
    EXPECT_FALSE(w.SelectionWanted);
    EXPECT_EQ(prompter.messages, std::vector<std::string>{GetLangText(6711)});
    w.OBScopyMNClick("StationCopyMN");
    // The station copy and the report copy set CopyKind 3 and 1. Only the report copy is then
    // checked for armed selection and zoom, and for text 597 in the title.
    EXPECT_EQ(w.CopyKind, 3);
    w.OBScopyMNClick("OBScopyMN");
    EXPECT_EQ(w.CopyKind, 1);
    EXPECT_TRUE(w.SelectionWanted);
    EXPECT_TRUE(w.ZoomArmed);
    EXPECT_NE(w.windowTitle().toStdString().find(GetLangText(597)), std::string::npos);

}

TEST_F(MapToolsWindowTest, CopyReportsSavesADcbFileUnderTheNameGivenOrWithItsExtension) {
    TMetViewForm w;
    Open(w);
    // A name without an extension gets ".dcb", so that the Open dialog lists it; a name
    // with one is written letter for letter.
    const struct {
        const char *typed, *written;
    } cases[] = {{"storm", "storm.dcb"}, {"storm.DCB", "storm.DCB"}, {"storm.12z", "storm.12z"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case gets its own folder, so the listing below can only show this case's file.
        const QString dir = tmp.path() + "/" + c.typed + "_copy";
        ASSERT_TRUE(QDir().mkpath(dir));
        prompter.files = {(dir + "/" + c.typed).toStdString()};
        Item(w.ToolsMenu, "OBScopyMN")->trigger();
        const QPoint ord = At("72530");
        // A 60 x 60 pixel rectangle around O'Hare is dragged, and the release writes the copy.
        Send(w, QEvent::MouseButtonPress, ord - QPoint(30, 30), Qt::LeftButton);
        Send(w, QEvent::MouseMove, ord + QPoint(30, 30), Qt::NoButton);
        Send(w, QEvent::MouseButtonRelease, ord + QPoint(30, 30), Qt::LeftButton);
        // The queued file name is consumed, so the dialog was shown.
        EXPECT_TRUE(prompter.files.empty()) << "the file was asked for";
        EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{c.written});
        TOBSbuffer r;
        ASSERT_TRUE(DcbOpenRead(r, (dir + "/" + c.written).toStdString()));
        EXPECT_GE(r.count, 1) << "Chicago's reports";
        DcbClose(r);
    }
}

TEST_F(MapToolsWindowTest, MapTextsAreInsertedDeletedAndAFileThatCannotBeReadChangesNothing) {
    TMetViewForm w;
    Open(w);
    // The editor stub fills in the text and accepts, with no dialog.
    SetMapLabelEditor([](TTextList& e, int, int, bool) {
        e.text = "Front";
        return true;
    });
    const QPoint p = At("72530");
    w.ClickX = p.x();
    w.ClickY = p.y();
    w.InsertTextMNClick("InsertTextMN");
    ASSERT_EQ(MapLabels().lines.size(), 1u);
    const auto lines = MapLabels().lines;
    prompter.files = {(tmp.path() + "/missing.lbl").toStdString()};
    // Loading a missing label file must leave the inserted line as it was.
    w.LoadTextMNClick();
    EXPECT_EQ(MapLabels().lines, lines);
    // ClickX and ClickY still point at the label, so this deletes it.
    w.DeleteTextMNClick("DeleteOneTextMN");
    EXPECT_TRUE(MapLabels().lines.empty());
}

TEST_F(MapToolsWindowTest, PrintHeaderFullScreenLogoAndDiskSpace) {
    TMetViewForm w;
    Open(w);
    Program().mapPrintHeader = "+";
    // The button toggles a leading '#' on the print header: "+" becomes "#+" and back, and the
    // button stays checked while the '#' is there.
    w.PrintHdrBtnClick();
    EXPECT_EQ(Program().mapPrintHeader, "#+");
    EXPECT_TRUE(w.PrintHdrBtn->isChecked());
    w.PrintHdrBtnClick();
    EXPECT_EQ(Program().mapPrintHeader, "+");

    // The map over the whole screen until a click.
    bool fullScreen = false, closedByClick = false;
    // VollbildMNClick blocks in a modal dialog, so this zero-time timer runs inside that loop. It
    // checks that the dialog covers the primary screen and clicks it. If the click did not close
    // it, the timer rejects the dialog so the test cannot hang.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!f || f->objectName() != "ScreenForm") return;
        fullScreen = f->geometry() == QGuiApplication::primaryScreen()->geometry();
        QTest::mouseClick(f, Qt::LeftButton);
        closedByClick = !f->isVisible();
        if (!closedByClick) f->reject();
    });
    w.VollbildMNClick();
    EXPECT_TRUE(fullScreen);
    EXPECT_TRUE(closedByClick);

    QWidget logo;
    logo.show();
    // With a logo window set, the timer runs, and any press on the image hides the logo.
    w.SetLogoWindow(&logo);
    EXPECT_TRUE(w.LogoTimer->isActive());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), w.Image->mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.Image, &press);
    EXPECT_FALSE(logo.isVisible());

    // Answering No only closes the question. The question must name both texts, both report kinds
    // and sizes in MB.
    prompter.answers = {platform::Answer::No};
    w.DiskSpaceBtnClick();
    ASSERT_EQ(prompter.questions.size(), 1u);
    const std::string& q = prompter.questions[0];
    for (const std::string& part : {GetLangText(604), GetLangText(605), std::string("SYNOP"), std::string("TEMP")})
        EXPECT_NE(q.find(part), std::string::npos) << part;
    EXPECT_NE(q.find(" MB"), std::string::npos);
}

TEST_F(MapToolsWindowTest, DiskSpaceOfADriveThatCannotBeReadIsAQuestionMark) {
    // For a path that cannot be read, the SYNOP size is "?", and the texts passed in open and
    // close the result.
    const std::string text = DiskSpaceText("", "/nonexistent-root-dir/tlp/", "A", "B");
    EXPECT_NE(text.find("SYNOP : ?"), std::string::npos) << text;
    EXPECT_EQ(text.substr(0, 1), "A");
    EXPECT_EQ(text.substr(text.size() - 1), "B");
}

TEST_F(MapToolsWindowTest, PolygonFileToolsAskForTheFileAndSayWhatTheyWrote) {
    TMetViewForm w;
    Open(w);
    const std::string file = (tmp.path() + "/cap.bln").toStdString();
    // A BLN file with CRLF endings: a bounds line, then one polygon of two points.
    std::ofstream(file, std::ios::binary) << "-180 180 90 -90 0\r\n2 9\r\n-10 70\r\n10 -40\r\n";
    prompter.files = {file};
    w.SplitWorldMNClick();
    prompter.files = {file};
    w.TransformWorldMNClick();
    prompter.files = {};
    // With no file queued the dialog counts as cancelled and adds no message, so exactly two
    // messages remain.
    w.SplitWorldMNClick();  // cancelled: nothing
    ASSERT_EQ(prompter.messages.size(), 2u);
    // Splitting writes two files beside the source, and its message carries text 1971.
    for (const char* written : {"/capARK.bln", "/capANT.bln"}) {
        EXPECT_TRUE(QFile::exists(tmp.path() + written)) << written;
        EXPECT_NE(prompter.messages[0].find(GetLangText(1971)), std::string::npos);
    }
    // The transform writes a "_360" copy and names it in the second message.
    EXPECT_TRUE(QFile::exists(tmp.path() + "/cap_360.bln"));
    EXPECT_NE(prompter.messages[1].find("cap_360.bln"), std::string::npos);
}

TEST_F(MapToolsWindowTest, WindAtAPointOfTheDemoMapAndTheWindSeaWindow) {
    TMetViewForm w;
    Open(w);
    const QPoint p = At("72530");
    double lon = 0, lat = 0;
    CurrentMap().XY2LatLon(lon, lat, p.x(), p.y());
    double radius = 0, direction = 0, speed = 0;
    // The geostrophic wind is fitted at O'Hare from the demo pressures.
    ASSERT_TRUE(PlotGeostrophicWind(OBSPlotter(), radius, direction, speed, lat, lon)) << "the demo term has pressures";
    const QImage stored = w.View().image.copy();
    FetchForm().show();
    // Each item sets PointWindKind. PlotVG's text must match the same conversion applied here.
    for (const char* item : {"VgeoMN", "WindMN", "TrueWindSeaMN"}) {
        w.WindMNClick(item);
        w.PlotVG(p.x(), p.y());
        double d = direction, s = speed;
        SurfaceWindFromGeostrophic(w.PointWindKind, lat, d, s);
        EXPECT_EQ(w.LastPointWindText, PointWindText(d, s)) << item;
        if (w.PointWindKind == kSeaWind) {
            // For the sea wind, the wind-sea window's speed box takes the rounded speed.
            EXPECT_EQ(FetchForm().WindSpin->value(), RoundHalfEven(s, 0));
        }
    }
    FetchForm().hide();
    // Wind plots go on the shown picture only, so the stored image stays unchanged.
    EXPECT_EQ(w.View().image, stored);  // drawn on the picture shown only
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(MapToolsWindowTest, IsoFileIsWrittenBesideTheTermFileAndShown) {
    TMetViewForm w;
    Open(w);
    const std::string termFile = CurrentTerm().CurrentSynopFile;
    ASSERT_FALSE(termFile.empty());
    const std::string termBytes = test::ReadFileBytes(platform::ResolvePath(termFile));
    w.CreateIsoDCBMNClick();
    // The ISO file lies beside the term file, and the window switches to it as the current surface
    // term.
    const std::string iso = IsoDcbPath(termFile);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(platform::ResolvePath(iso))));
    EXPECT_EQ(CurrentTerm().CurrentSynopFile, iso);
    EXPECT_EQ(w.View().surfaceCode, 1001);
    EXPECT_TRUE(w.View().dataMode == DataMode::Synop || w.View().dataMode == DataMode::SynopForecast);
    // The term file itself is left byte for byte as it was.
    EXPECT_EQ(test::ReadFileBytes(platform::ResolvePath(termFile)), termBytes);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(MapToolsWindowTest, StationItemsKeepTheClickedStationAndDeleteCopiesFindsTheCopy) {
    TMetViewForm w;
    Open(w);
    const TStationRecord fortDodge = FindStationByIdOrName(StationCatalogue(), "72549");
    const QPoint fod = At("72549"), ord = At("72530");
    // A right click on Fort Dodge; on its way to a menu the pointer crosses O'Hare
    // and a corner without stations.
    auto clickFortDodge = [&] {
        Send(w, QEvent::MouseMove, fod, Qt::NoButton);
        w.DelayTimerTimer();
        Send(w, QEvent::MouseButtonPress, fod, Qt::RightButton);
        EXPECT_TRUE(w.TimeSeriesMenu->isVisible());
        w.TimeSeriesMenu->hide();
        Send(w, QEvent::MouseMove, ord, Qt::NoButton);
        Send(w, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
    };
    clickFortDodge();
    auto sunMoon = CatchSunMoonWindow();
    Item(w.ToolsMenu, "SunMoonMN")->trigger();
    ASSERT_TRUE(sunMoon->opened);
    EXPECT_EQ(sunMoon->name, fortDodge.name);
    // The sun and moon window opens for Fort Dodge on the term's date.
    EXPECT_DOUBLE_EQ(sunMoon->date, CurrentTerm().TermDateTime);

    // Report to the clipboard: the copy beside the term file, the report's text on the clipboard.
    QApplication::clipboard()->clear();
    Item(w.ToolsMenu, "CopySingleOBSMN")->trigger();
    // The single report copy goes to select.dcb in the term's day folder.
    const QString copy = tmp.path() + "/home/dcb/1993/03/12/select.dcb";
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_NE(QApplication::clipboard()->text().indexOf(QString::fromStdString(fortDodge.name)), -1)
        << QApplication::clipboard()->text().toStdString();

    // The pop-up offers "Delete copies" while that file exists, and deletes that file.
    clickFortDodge();
    // The menu offers "Delete copies" only while select.dcb exists.
    QAction* deleteCopies = Item(w.TimeSeriesMenu, "DeleteCopiesMN");
    EXPECT_TRUE(deleteCopies->isVisible());
    deleteCopies->trigger();
    EXPECT_FALSE(QFile::exists(copy));
    clickFortDodge();
    EXPECT_FALSE(deleteCopies->isVisible());

    // "Delete report" takes Fort Dodge off the map at once.
    const QString count = w.OBSCountPanel->text();
    Item(w.TimeSeriesMenu, "DeleteObsMN")->trigger();
    EXPECT_NE(w.OBSCountPanel->text(), count);
    const TOBSPlotter& p = OBSPlotter();
    // SelectedEntry is 1-based, so the marked entry sits at SelectedEntry - 1.
    ASSERT_GE(w.SelectedEntry, 1);
    EXPECT_TRUE(p.TermTable.entries[static_cast<std::size_t>(w.SelectedEntry - 1)].marked);
}

TEST_F(MapToolsWindowTest, DistancePanelLiesInsideTheWindowShowsTheDistanceAndCloses) {
    TMetViewForm w;
    Open(w);
    // Visibility mode 0 makes the expected label use km.
    UnitSettings().visibilityMode = 0;
    const QPoint a = At("72530"), b = At("72549");
    // Two widths check that the panel is placed inside a narrow window as well as a wide one.
    for (int width : {700, 1400}) {
        SCOPED_TRACE(width);
        w.resize(width, 700);
        Item(w.ToolsMenu, "DistanzenMN")->trigger();
        Send(w, QEvent::MouseButtonPress, a, Qt::LeftButton);
        Send(w, QEvent::MouseMove, b, Qt::LeftButton);
        Send(w, QEvent::MouseButtonRelease, b, Qt::LeftButton);
        // The expected line converts the speed box from the wind unit to knots, as the window
        // does.
        const NavLabelText want = FormatNavLabel(MapDistance(a, b), SpeedToKnots(w.SpeedSpin->value(), UnitSettings().windUnit), 0,
                                                 CurrentTerm().TermDateTime);
        EXPECT_EQ(w.NavLabel->text().toStdString(), want.Line());
        EXPECT_TRUE(w.NavLabel->isVisible());
        // the speed box names the unit it is read in
        EXPECT_EQ(w.SpeedSpin->suffix(), " kt");
        EXPECT_TRUE(w.rect().contains(w.NavPanel->geometry())) << w.NavPanel->geometry().x() << " of " << w.width();
        auto* close = w.NavPanel->findChild<QToolButton*>("CloseNavBoxBtn");
        ASSERT_TRUE(close);
        EXPECT_TRUE(close->isVisible());
        close->click();
        EXPECT_FALSE(w.NavMode);
        EXPECT_FALSE(w.NavPanel->isVisible());
    }
    // In km/h, m/s (and its tenths) and mph the box reads that unit; the other units in knots.
    for (auto [unit, suffix] : {std::pair{'H', " km/h"}, std::pair{'D', " mps"}, std::pair{'S', " mph"},
                                std::pair{'B', " kt"}}) {
        UnitSettings().windUnit = unit;
        Item(w.ToolsMenu, "DistanzenMN")->trigger();
        EXPECT_EQ(w.SpeedSpin->suffix().toStdString(), suffix) << unit;
        w.CloseNavBoxBtnClick();
    }
    // The unit is set back to knots for later tests.
    UnitSettings().windUnit = 'K';
    // The wind-sea window opens on the screen.
    w.move(0, 0);
    Item(w.ToolsMenu, "WavesMN")->trigger();
    EXPECT_TRUE(w.screen()->availableGeometry().contains(FetchForm().frameGeometry()));
    FetchForm().hide();
}

TEST_F(MapToolsWindowTest, EachToolIsReachedFromItsMenuItem) {
    TMetViewForm w;
    Open(w);
    TDisplayForm& out = DisplayForm();
    QMenu* help = w.findChild<QMenu*>("HelpMenu");
    ASSERT_TRUE(help);
    // The wind scales with wave heights, Saffir-Simpson and Fujita, in a window as wide as the table.
    Item(w.ToolsMenu, "WindScaleMN")->trigger();
    EXPECT_EQ(out.Caption(), GetLangText(603));
    std::string memo;
    for (const std::string& line : out.MemoLines()) memo += line + "\n";
    for (const char* part : {"Saffir-Simpson", "Fujita", "Bft", "CAT 5", "F-5"})
        EXPECT_NE(memo.find(part), std::string::npos) << part;
    // The memo is at least as wide as the longest line at the font's point size.
    EXPECT_GE(out.Geometry().memoWidth, out.FontSizePoints() * out.LongestLine());
    out.CloseNow();

    // The icon catalogues of the loaded set.
    const struct {
        const char* item;
        std::string caption;
    } catalogues[] = {{"IconAllMN", GetLangText(1792) + IconTable().fileName},
                      {"IconWeatherMN", GetLangText(1797)},
                      {"IconGroundMN", GetLangText(1798)},
                      {"IconCloudsMN", GetLangText(1793)}};
    for (const auto& c : catalogues) {
        Item(help, c.item)->trigger();
        EXPECT_EQ(out.Caption(), c.caption) << c.item;
        EXPECT_TRUE(out.HasBitmap()) << c.item;
        out.CloseNow();
    }

    // The wind at a point marks the circle of the stations it was fitted to.
    const QPoint p = At("72530");
    double lon = 0, lat = 0, radius = 0, direction = 0, speed = 0;
    CurrentMap().XY2LatLon(lon, lat, p.x(), p.y());
    ASSERT_TRUE(PlotGeostrophicWind(OBSPlotter(), radius, direction, speed, lat, lon));
    Item(w.ToolsMenu, "VgeoMN")->trigger();
    Send(w, QEvent::MouseButtonPress, p, Qt::LeftButton);
    Send(w, QEvent::MouseButtonRelease, p, Qt::LeftButton);
    const QImage shown = w.Image->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage stored = w.View().image.convertToFormat(QImage::Format_RGB32);
    int onCircle = 0, changed = 0;
    // Points every 10 degrees on the fitted circle are projected. Those off the picture are
    // skipped, and most of the rest must differ between the shown and the stored picture.
    for (int course = 0; course < 360; course += 10) {
        double clat = 0, clon = 0;
        PointAtCourseDistance(clat, clon, lat, lon, radius, course);
        int x = 0, y = 0;
        CurrentMap().LatLon2XY(x, y, clon, clat);
        if (!stored.rect().contains(x, y)) continue;
        ++onCircle;
        changed += shown.pixel(x, y) != stored.pixel(x, y);
    }
    ASSERT_GT(onCircle, 0);
    EXPECT_GT(changed, onCircle / 2);
    // Wind mode is left, so the clicks below reach the map's pop-up.
    w.WindMode = false;

    // The map's pop-up: one step out around the clicked point, and the clicked
    // longitude as the middle of the map.
    MapFrame& f = CurrentMap();
    w.ClickX = f.width() / 2;
    w.ClickY = f.height() / 2;
    const double span = f.east() - f.west();
    // Stepping out widens the span between the west and east edges.
    Item(w.CosmeticMenu, "StepOutMN")->trigger();
    const double outSpan = f.east() - f.west();
    EXPECT_GT(outSpan, span);
    w.ClickX = f.width() / 4;
    double west = 0, ignored = 0;
    f.XY2LatLon(west, ignored, w.ClickX, w.ClickY);
    Item(w.CosmeticMenu, "ChangeDateMN")->trigger();
    // The map centre must equal the rounded clicked longitude modulo 360, and the span stays the
    // same.
    EXPECT_NEAR(std::remainder((f.west() + f.east()) / 2 - RoundHalfEven(west, 0), 360.0), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(f.east() - f.west(), outSpan);

    // Saving map texts makes the label folder when it is missing.
    QDir(tmp.path() + "/home/lbl").removeRecursively();
    SetMapLabelEditor([](TTextList& e, int, int, bool) {
        e.text = "Front";
        return true;
    });
    w.InsertTextMNClick("InsertTextMN");
    // The folder is made even though the file choice is cancelled.
    Item(w.ToolsMenu, "SaveTextMN")->trigger();  // the file choice is cancelled
    EXPECT_TRUE(QDir(tmp.path() + "/home/lbl").exists());
}

// A term with a flagged report: the switch to the surface map selects it and shows its station.
TEST_F(MapToolsWindowTest, SurfaceButtonShowsTheNextFlaggedReport) {
    LoadStationList(StationCatalogue(), Settings().WMO_file);
    TObs flagged = test::DemoReport("72549", 0);
    flagged.flag5 = true;
    // A term of three reports is written, and only the middle one, Fort Dodge, is flagged.
    ASSERT_TRUE(test::WriteTerm(tmp.path() + "/home/dcb/1993/03/12/1993031212.dcb",
                                {test::DemoReport("72530", 0), flagged, test::DemoReport("72534", 0)}));
    TMetViewForm w;
    Open(w);
    w.SynopBtn->click();
    TOBSPlotter& p = OBSPlotter();
    ASSERT_TRUE(LoadSelectedObs(p));
    // After the switch, the reader stands on the flagged report, and its name is shown with the
    // cursor image.
    EXPECT_TRUE(DcbFlagBit6(p.Reader));
    EXPECT_NE(DcbGetStationName(p.Reader).find("FORT DODGE"), std::string::npos) << DcbGetStationName(p.Reader);
    EXPECT_TRUE(w.CursorImage->isVisible());
    EXPECT_EQ(DisplayForm().Caption(), DcbGetStationName(p.Reader));
}

}  // namespace
}  // namespace nv
