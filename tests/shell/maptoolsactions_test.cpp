// The main window's further tools on the sample home: layers, meridian, selection,
// copies, map texts, print header, full screen, logo, disk space and the ISO file.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QMouseEvent>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include <fstream>

#include "archive/stations.h"
#include "demo_window_fixture.h"
#include "foundation/dlingua.h"
#include "foundation/numeric.h"
#include "platform/paths.h"
#include "shell/interacthooks.h"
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

namespace nv {
namespace {

class MapToolsWindowTest : public test::DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        Settings().overlapping = true;
    }
    void TearDown() override {
        InteractionHooks() = {};
        InstallStationRoutines(InteractionHooks());
        SetMapLabelEditor(nullptr);
        ClearMapLabels(MapLabels());
        ClearSelectionList(OBSPlotter().Selection);
        DemoWindowTest::TearDown();
    }
    static void Open(TMetViewForm& w) {
        w.show();
        w.FormShow();
    }
    static QPoint At(const std::string& id) {
        const TStationRecord st = FindStationByIdOrName(StationCatalogue(), id);
        int x = 0, y = 0;
        CurrentMap().LatLon2XY(x, y, st.longitude, st.latitude);
        return {x, y};
    }
};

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
    for (int i = 0; i < 4; ++i) *layers[i] = !*layers[i];  // as they were for the next test
}

TEST_F(MapToolsWindowTest, MeridianTakesTheRoundedLongitudeOfTheMousePoint) {
    TMetViewForm w;
    Open(w);
    w.ProjektionClick(3);
    MapFrame& f = CurrentMap();
    w.ClickX = f.width() / 2 + 37;
    w.ClickY = f.height() / 2 - 23;
    double lon = 0, lat = 0;
    f.XY2LatLon(lon, lat, w.ClickX, w.ClickY);
    ASSERT_NE(lon, std::floor(lon));
    w.MeridianMNClick();
    EXPECT_EQ(f.centreMeridian(), RoundHalfEven(lon, 0));
}

TEST_F(MapToolsWindowTest, SelectionFileHoldsTheButtonDownUntilAllStations) {
    TMetViewForm w;
    Open(w);
    const std::string sel = (tmp.path() + "/test.sel").toStdString();
    std::ofstream(sel) << "72530\n72503\n";
    prompter.files = {sel};
    w.SelBtnClick("SelBtn");
    EXPECT_TRUE(w.SelBtn->isChecked());
    EXPECT_TRUE(SelectionContains(OBSPlotter().Selection, "72530"));

    // a file that cannot be read: a message, the selection as it was
    prompter.files = {(tmp.path() + "/none.sel").toStdString()};
    w.SelBtnClick("SelBtn");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].find(GetLangText(1974)), std::string::npos);
    EXPECT_TRUE(w.SelBtn->isChecked());
    EXPECT_TRUE(SelectionContains(OBSPlotter().Selection, "72530"));

    w.SelBtnClick("AllSelBtn");
    EXPECT_FALSE(w.SelBtn->isChecked());
    EXPECT_FALSE(SelectionNotEmpty(OBSPlotter().Selection));
}

TEST_F(MapToolsWindowTest, CopyItemsArmTheRectangleAndDeleteCopiesRemovesTheFile) {
    TMetViewForm w;
    Open(w);
    w.OBScopyMNClick("TempCopyMN");  // soundings only from an upper-air map, and it says so
    EXPECT_FALSE(w.SelectionWanted);
    EXPECT_EQ(prompter.messages, std::vector<std::string>{GetLangText(6711)});
    w.OBScopyMNClick("StationCopyMN");
    EXPECT_EQ(w.CopyKind, 3);
    w.OBScopyMNClick("OBScopyMN");
    EXPECT_EQ(w.CopyKind, 1);
    EXPECT_TRUE(w.SelectionWanted);
    EXPECT_TRUE(w.ZoomArmed);
    EXPECT_NE(w.windowTitle().toStdString().find(GetLangText(597)), std::string::npos);

    const QString select = QString::fromStdString(platform::ResolvePath(Program().dcbCurrent.dir + "select"));
    ASSERT_FALSE(select.isEmpty());
    std::ofstream(select.toStdString()) << "copy";
    ASSERT_TRUE(QFile::exists(select));
    w.DeleteCopiesMNClick();
    EXPECT_FALSE(QFile::exists(select));
}

TEST_F(MapToolsWindowTest, MapTextsAreInsertedDeletedAndAFileThatCannotBeReadChangesNothing) {
    TMetViewForm w;
    Open(w);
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
    w.LoadTextMNClick();
    EXPECT_EQ(MapLabels().lines, lines);
    w.DeleteTextMNClick("DeleteOneTextMN");
    EXPECT_TRUE(MapLabels().lines.empty());
}

TEST_F(MapToolsWindowTest, PrintHeaderFullScreenLogoAndDiskSpace) {
    TMetViewForm w;
    Open(w);
    Program().mapPrintHeader = "+";
    w.PrintHdrBtnClick();
    EXPECT_EQ(Program().mapPrintHeader, "#+");
    EXPECT_TRUE(w.PrintHdrBtn->isChecked());
    w.PrintHdrBtnClick();
    EXPECT_EQ(Program().mapPrintHeader, "+");

    QImage shown;
    w.FullScreen = [&](const QImage& picture) { shown = picture; };
    w.VollbildMNClick();
    EXPECT_EQ(shown, w.View().image);

    QWidget logo;
    logo.show();
    w.SetLogoWindow(&logo);
    EXPECT_TRUE(w.LogoTimer->isActive());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), w.Image->mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.Image, &press);
    EXPECT_FALSE(logo.isVisible());

    prompter.answers = {platform::Answer::No};
    w.DiskSpaceBtnClick();
    ASSERT_EQ(prompter.questions.size(), 1u);
    const std::string& q = prompter.questions[0];
    for (const std::string& part : {GetLangText(604), GetLangText(605), std::string("SYNOP"), std::string("TEMP")})
        EXPECT_NE(q.find(part), std::string::npos) << part;
    EXPECT_NE(q.find(" MB"), std::string::npos);
}

TEST_F(MapToolsWindowTest, DiskSpaceOfADriveThatCannotBeReadIsAQuestionMark) {
    const std::string text = DiskSpaceText("", "/nonexistent-root-dir/tlp/", "A", "B");
    EXPECT_NE(text.find("SYNOP : ?"), std::string::npos) << text;
    EXPECT_EQ(text.substr(0, 1), "A");
    EXPECT_EQ(text.substr(text.size() - 1), "B");
}

TEST_F(MapToolsWindowTest, PolygonFileToolsAskForTheFileAndSayWhatTheyWrote) {
    TMetViewForm w;
    Open(w);
    const std::string file = (tmp.path() + "/cap.bln").toStdString();
    std::ofstream(file, std::ios::binary) << "-180 180 90 -90 0\r\n2 9\r\n-10 70\r\n10 -40\r\n";
    prompter.files = {file};
    w.SplitWorldMNClick();
    prompter.files = {file};
    w.TransformWorldMNClick();
    prompter.files = {};
    w.SplitWorldMNClick();  // cancelled: nothing
    ASSERT_EQ(prompter.messages.size(), 2u);
    for (const char* written : {"/capARK.bln", "/capANT.bln"}) {
        EXPECT_TRUE(QFile::exists(tmp.path() + written)) << written;
        EXPECT_NE(prompter.messages[0].find(GetLangText(1971)), std::string::npos);
    }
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
    ASSERT_TRUE(PlotGeostrophicWind(OBSPlotter(), radius, direction, speed, lat, lon)) << "the demo term has pressures";
    const QImage stored = w.View().image.copy();
    FetchForm().show();
    for (const char* item : {"VgeoMN", "WindMN", "TrueWindSeaMN"}) {
        w.WindMNClick(item);
        w.PlotVG(p.x(), p.y());
        double d = direction, s = speed;
        SurfaceWindFromGeostrophic(w.PointWindKind, d, s);
        EXPECT_EQ(w.LastPointWindText, PointWindText(d, s)) << item;
        if (w.PointWindKind == kSeaWind) {
            EXPECT_EQ(FetchForm().WindSpin->value(), RoundHalfEven(s, 0));
        }
    }
    FetchForm().hide();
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
    const std::string iso = IsoDcbPath(termFile);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(platform::ResolvePath(iso))));
    EXPECT_EQ(CurrentTerm().CurrentSynopFile, iso);
    EXPECT_EQ(w.View().surfaceCode, 1001);
    EXPECT_TRUE(w.View().dataMode == 1 || w.View().dataMode == 2);
    EXPECT_EQ(test::ReadFileBytes(platform::ResolvePath(termFile)), termBytes);
    EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
}  // namespace nv
