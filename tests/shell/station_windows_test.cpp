// The windows a forecaster opens from stations of the demo storm: the climate
// diagram of the station clicked, output windows that show their whole text,
// station markers, the hover panel, the map parameters their captions name and
// the present weather of the report tables.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextDocument>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

#include "archive/dcbcontents.h"
#include "archive/stations.h"
#include "astro/ui/mfetch.h"
#include "demo_window_fixture.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/ui/displaywindow.h"
#include "platform/canvas.h"
#include "platform/cp1252.h"
#include "shell/mapinteract.h"
#include "shell/termmodel.h"
#include "shell/ui/metview.h"
#include "surface/climate.h"
#include "surface/synopmap.h"
#include "surface/synopstr.h"
#include "surface/ui/searchdlg.h"
#include "upperair/tdiagram.h"
#include "upperair/ui/diagramform.h"
#include "foundation/shellsettings.h"

using namespace nv;

namespace {

class StationWindowsTest : public nv::test::DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        Settings().overlapping = true;  // every station plotted
        DisplayWindow();                // the output window the program creates at start
    }
    void TearDown() override {
        DisplayWindow().close();
        DemoWindowTest::TearDown();
    }
    std::string Home() const { return (tmp.path() + "/home/").toStdString(); }
    // The map pixel of a station by its report of the term (stations without a
    // WMO number are in the catalogue by name only).
    static QPoint At(const std::string& id) {
        const TOBSPlotter& p = OBSPlotter();
        TOBSbuffer h;
        for (const auto& e : p.TermTable.entries) {
            DcbSetRecord(h, e.record, 1);
            if (h.identifier != id) continue;
            int x = 0, y = 0;
            CurrentMap().LatLon2XY(x, y, DcbGetLongitude(h), DcbGetLatitude(h));
            return {x, y};
        }
        ADD_FAILURE() << "no report of " << id;
        return {};
    }
    static void Click(TMetViewForm& w, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(p), w.Image->mapToGlobal(QPointF(p)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
            QApplication::sendEvent(w.Image, &e);
        }
    }
    // A station under the pointer, as a user points at it: hover, then a left click.
    static void ClickStation(TMetViewForm& w, const std::string& id) {
        const QPoint p = At(id);
        w.StationInfo(p.x(), p.y());
        Click(w, p);
    }
    static void Open(TMetViewForm& w) {
        w.show();
        w.FormShow();
    }
};

// The output window shows all it holds: the visible part of its memo or page is
// as large as the text or picture.
void ExpectWholeContent(TDisplayWindow& out) {
    ASSERT_TRUE(out.isVisible());
    QApplication::processEvents();
    if (out.Model().TextMode()) {
        const QSizeF text = out.Memo->document()->size();
        EXPECT_GE(out.Memo->viewport()->width(), std::ceil(text.width())) << out.windowTitle().toStdString();
        EXPECT_GE(out.Memo->viewport()->height(), std::ceil(text.height())) << out.windowTitle().toStdString();
    } else {
        EXPECT_GE(out.ScrollBox->viewport()->width(), out.Image->width()) << out.windowTitle().toStdString();
        EXPECT_GE(out.ScrollBox->viewport()->height(), out.Image->height()) << out.windowTitle().toStdString();
    }
}

TEST_F(StationWindowsTest, TheClimateDiagramIsOfTheStationClickedAfterASearch) {
    TMetViewForm w;
    Open(w);
    // A search for Boston's climate shows Boston's ...
    w.SearchBtnClick();
    w.SearchDialog->AnzeigeGroup.items[2]->click();  // monthly means
    w.SearchDialog->SearchEdit->setText("BOSTON");
    w.SearchDialog->SearchBtn->click();
    const TDisplayForm& out = DisplayForm();
    ASSERT_FALSE(out.MemoLines().empty());
    EXPECT_EQ(out.MemoLines().front().rfind("725090 BOS BOSTON", 0), 0u) << out.MemoLines().front();
    w.SearchDialog->close();
    DisplayWindow().close();

    // ... then the climate map, where the click on Dallas shows Dallas, whatever the hover said last.
    w.KlimaBtn->click();
    ASSERT_EQ(w.View().dataMode, DataMode::Climate);
    const QPoint boston = At("72509"), dallas = At("72259");
    w.StationInfo(boston.x(), boston.y());
    w.StationInfo(dallas.x(), dallas.y());
    EXPECT_EQ(w.CursorText.rfind("722590 DFW DALLAS/FT WORTH", 0), 0u) << w.CursorText;
    Click(w, dallas);
    ASSERT_FALSE(out.MemoLines().empty());
    EXPECT_EQ(out.MemoLines().front().rfind("722590 DFW DALLAS/FT WORTH", 0), 0u) << out.MemoLines().front();
    EXPECT_TRUE(DisplayWindow().isVisible());
    // The diagram on the page is titled with the same station.
    RecordingCanvas diagram(900, 640);
    DrawClimateDiagram(ClimateData(), diagram);
    ASSERT_FALSE(diagram.primitives.empty());
    bool titled = false;
    for (const Primitive& p : diagram.primitives)
        titled = titled || (p.kind == Primitive::Kind::Text && p.text.rfind("722590 DFW DALLAS/FT WORTH", 0) == 0);
    EXPECT_TRUE(titled);
}

// "Monthly means" finds the climate station by every identifier the map shows of it,
// and says so when the climate file has none of the station.
TEST_F(StationWindowsTest, TheClimateSearchTakesEveryIdentifierOfTheStation) {
    TMetViewForm w;
    Open(w);
    w.SearchBtnClick();
    TSearchDlg& dlg = *w.SearchDialog;
    dlg.AnzeigeGroup.items[2]->click();  // monthly means
    const TDisplayForm& out = DisplayForm();
    for (const char* id : {"KBOS", "BOS", "72509", "Boston"}) {
        SCOPED_TRACE(id);
        DisplayForm().Reset();
        dlg.SearchEdit->clear();
        QTest::keyClicks(dlg.SearchEdit, id);  // as the user types it: a new search
        dlg.SearchBtn->click();
        EXPECT_TRUE(prompter.messages.empty());
        ASSERT_FALSE(out.MemoLines().empty());
        EXPECT_EQ(out.MemoLines().front().rfind("725090 BOS BOSTON", 0), 0u) << out.MemoLines().front();
        EXPECT_EQ(ClimateData().Record.Ident, "725090");
    }
    // Bozeman is in the catalogue, not in the climate file: a message, no other window.
    DisplayForm().Reset();
    DisplayWindow().close();
    dlg.SearchEdit->clear();
    QTest::keyClicks(dlg.SearchEdit, "KBZN");
    dlg.SearchBtn->click();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].rfind(GetLangText(8051) + " KBZN", 0), 0u) << prompter.messages[0];
    EXPECT_TRUE(out.MemoLines().empty());
    EXPECT_FALSE(DisplayWindow().isVisible());
    dlg.close();
}

// Click Marfa, then search Boston with the display "Series": Boston's meteogram
// opens and Marfa's hover panel and picture go. Switched to its text, the window
// opens at the top of the table, as large as the text within the screen.
TEST_F(StationWindowsTest, ASearchWithSeriesShowsTheStationSearched) {
    TMetViewForm w;
    Open(w);
    Program().timeseries_dir = 0;  // the diagrams end at the term
    ClickStation(w, "72264");
    w.DelayTimerTimer();
    ASSERT_TRUE(w.CursorStatus->isVisible());
    ASSERT_NE(w.CursorText.find("MARFA"), std::string::npos) << w.CursorText;
    DisplayWindow().close();
    w.SearchBtnClick();
    w.SearchDialog->AnzeigeGroup.items[1]->click();  // series
    w.SearchDialog->SearchEdit->setText("KBOS");
    w.SearchDialog->SearchBtn->click();
    w.SearchDialog->close();
    EXPECT_TRUE(prompter.messages.empty());
    TDisplayWindow* series = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TDisplayWindow*>(widget); d && d->isVisible() && &d->Model() != &DisplayForm())
            series = d;
    ASSERT_NE(series, nullptr) << "no meteogram";
    const std::string caption = series->Model().Caption();
    EXPECT_NE(caption.find("BOSTON"), std::string::npos) << caption;
    EXPECT_EQ(caption.find("MARFA"), std::string::npos) << caption;
    EXPECT_FALSE(w.CursorStatus->isVisible());
    EXPECT_FALSE(w.DetailImage->isVisible());

    series->SwitchBtn->click();
    QApplication::processEvents();
    ASSERT_TRUE(series->Model().TextMode());
    EXPECT_EQ(series->Memo->verticalScrollBar()->value(), 0);
    EXPECT_EQ(series->Memo->horizontalScrollBar()->value(), 0);
    const QSizeF text = series->Memo->document()->size();
    const QSize screen = TDisplayForm::ScreenSize();
    EXPECT_GE(series->Memo->viewport()->height(), std::min<int>(std::ceil(text.height()), screen.height() - 120));
    EXPECT_GE(series->Memo->viewport()->width(), std::min<int>(std::ceil(text.width()), screen.width() - 40));
    series->close();
}

// The decoder is still writing the station's raw message (no line end yet):
// the window shows none of it until the line is whole.
TEST_F(StationWindowsTest, ARawMessageStillBeingWrittenIsNotShown) {
    TMetViewForm w;
    Open(w);
    TDisplayWindow& out = DisplayWindow();
    ClickStation(w, "72530");
    out.close();
    w.OriginalmeldungMNClick();
    const std::string said = out.Model().MemoLines().at(0);
    ASSERT_NE(said.find(Home()), std::string::npos) << said;
    const std::string obs = said.substr(said.find(Home()));
    const std::string message = "72530 AAXX 12121 72530 32970 82712 10044 20022 39953";
    std::ofstream(obs, std::ios::binary) << "72531 another station\r\n" << message;
    out.close();
    w.OriginalmeldungMNClick();
    ASSERT_EQ(out.Model().MemoLines().size(), 1u);
    EXPECT_EQ(out.Model().MemoLines()[0].rfind(GetLangText(7412), 0), 0u) << out.Model().MemoLines()[0];
    std::ofstream(obs, std::ios::binary | std::ios::app) << "\r\n";
    out.close();
    w.OriginalmeldungMNClick();
    ASSERT_FALSE(out.Model().MemoLines().empty());
    EXPECT_EQ(out.Model().MemoLines()[0], "AAXX 12121");
}

TEST_F(StationWindowsTest, OutputWindowsShowTheirWholeText) {
    TMetViewForm w;
    Open(w);
    TDisplayWindow& out = DisplayWindow();

    // The raw message of O'Hare, first without the decoder's file, then with it.
    ClickStation(w, "72530");
    ASSERT_EQ(OBSPlotter().Reader.identifier, "72530");
    out.close();
    w.OriginalmeldungMNClick();
    ASSERT_EQ(out.Model().MemoLines().size(), 1u);
    EXPECT_EQ(out.Model().MemoLines()[0].rfind(GetLangText(7411), 0), 0u) << out.Model().MemoLines()[0];
    // the file of the report's hour, named where the window says it looked
    const std::string said = out.Model().MemoLines()[0];
    ASSERT_NE(said.find("1993031212.OBS"), std::string::npos) << said;
    const std::string obs = said.substr(said.find(Home()));
    ExpectWholeContent(out);
    {
        std::ofstream f(obs, std::ios::binary);
        f << "72531 something else\r\n"
             "72530 AAXX 12121 72530 32970 82712 10044 20022 39953 40051 53012 60001 70211 86500 "
             "333 10061 20033 55300 70000 84615 86640 555 11111 22222 33333 44444\r\n";
    }
    out.close();
    w.OriginalmeldungMNClick();
    const std::vector<std::string> raw = out.Model().MemoLines();
    ASSERT_GE(raw.size(), 4u);
    EXPECT_EQ(raw[0], "AAXX 12121");
    EXPECT_EQ(raw[2].rfind("333 10061", 0), 0u) << raw[2];
    ExpectWholeContent(out);
    std::ofstream(obs, std::ios::binary) << "72531 only another station\r\n";
    out.close();
    w.OriginalmeldungMNClick();
    ASSERT_EQ(out.Model().MemoLines().size(), 1u);
    EXPECT_EQ(out.Model().MemoLines()[0].rfind(GetLangText(7412), 0), 0u) << out.Model().MemoLines()[0];

    // The hit list brought back by its button after the user closed it.
    w.HiBtn->click();
    ASSERT_TRUE(w.HitListBtn->isVisibleTo(&w));
    const std::vector<std::string> list = out.Model().MemoLines();
    ASSERT_GT(list.size(), 10u);
    out.close();
    EXPECT_TRUE(out.Model().MemoLines().empty());
    w.HitListBtn->click();
    EXPECT_EQ(out.Model().MemoLines(), list);
    EXPECT_EQ(platform::ToCp1252(out.windowTitle()),
              GetLangText(593) + " : " + MapParamCaption(4011, CurrentTerm().TermDateTime));
    ExpectWholeContent(out);
    EXPECT_FALSE(w.HitListBtn->isVisibleTo(&w));
    out.close();

    // The stability indices of a sounding in the diagram window.
    DiagramReset(GlobalDiagram());
    ASSERT_TRUE(DiagramAddTemp(GlobalDiagram(), "72357 04.05.93 00 UTC NORMAN", Home() + "tlp/1993/05/04/1993050400.tlp"));
    {
        TDiagramForm form;
        form.show();
        form.FormShow();
        form.findChild<QAction*>("GewitterMN")->trigger();
        ASSERT_GT(out.Model().Page().height(), 6 * out.Model().CanvasTH());
        ExpectWholeContent(out);
        out.close();
        form.close();
    }
    DiagramReset(GlobalDiagram());
}

TEST_F(StationWindowsTest, TheStationMarkerFollowsTheMapAndTheHoverPanelThePointer) {
    TMetViewForm w;
    Open(w);
    // Corpus Christi's marker on the pressure map shows its pressure ...
    ClickStation(w, "KNGP");
    ASSERT_TRUE(w.CursorImage->isVisible());
    const std::string pressure = w.CursorImageText;
    EXPECT_EQ(pressure, "051");
    // ... on the temperature and wind maps the value each of them draws, as a click there gives it.
    for (int code : {5001, 3001}) {
        SCOPED_TRACE(code);
        w.SelectMapParameter(code);
        ASSERT_TRUE(w.CursorImage->isVisible());
        const std::string relabelled = w.CursorImageText;
        EXPECT_NE(relabelled, pressure);
        ClickStation(w, "KNGP");
        EXPECT_EQ(relabelled, w.CursorImageText);
    }
    // The hover panel goes when the pointer leaves the map; the marker of the click stays.
    const QPoint ord = At("72530");
    w.StationInfo(ord.x(), ord.y());
    w.DelayTimerTimer();
    ASSERT_TRUE(w.CursorStatus->isVisible());
    ASSERT_TRUE(w.DetailImage->isVisible());
    ClickStation(w, "KNGP");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w.Image, &leave);
    EXPECT_FALSE(w.CursorStatus->isVisible());
    EXPECT_FALSE(w.DetailImage->isVisible());
    EXPECT_FALSE(w.DelayTimer->isActive());
    EXPECT_TRUE(w.Image->toolTip().isEmpty());
    EXPECT_TRUE(w.CursorImage->isVisible());

    // Another term holds another report: the marker goes.
    w.Terms().GetTERMIN(TMetViewForm::Sender::incTimeBtn);
    EXPECT_FALSE(w.CursorImage->isVisible());

}

TEST_F(StationWindowsTest, CaptionsSayWhatTheItemsDo) {
    TMetViewForm w;
    Open(w);
    // The wind barb items: the one "with speed" writes the speeds beside the barbs.
    for (const char* name : {"FiederTLMN", "FFfiederMN"}) {
        QAction* item = w.findChild<QAction*>(name);
        ASSERT_NE(item, nullptr);
        item->trigger();
        RecordingCanvas map(1024, 768);
        int marked = 0;
        PrepareSynopTerm(OBSPlotter(), CurrentTermFiles());
        ASSERT_TRUE(DrawSynopMap(OBSPlotter(), map, Rgb{255, 255, 255}, false, marked,
                                 static_cast<std::uint16_t>(w.View().surfaceCode), CurrentTermFiles()));
        int speeds = 0;
        for (const Primitive& p : map.primitives) speeds += p.kind == Primitive::Kind::Text;
        const bool withSpeed = item->text().contains("speed");
        EXPECT_EQ(speeds > 100, withSpeed) << item->text().toStdString() << ": " << speeds << " texts";
    }

    // The wind-sea inputs carry their units.
    FetchForm().show();
    EXPECT_EQ(FetchForm().WindSpin->suffix(), " kt");
    EXPECT_EQ(FetchForm().WinddauerSpin->suffix(), " h");
    EXPECT_EQ(FetchForm().FetchSpin->suffix(), " km");
    FetchForm().close();

    // The follow-up question of "Save as picture map" asks for the map's name under the item's caption.
    struct : platform::Prompter {
        std::string caption, label;
        void Message(const std::string&, platform::MessageKind) override {}
        platform::Answer Ask(const std::string&, platform::Answer a, bool) override { return a; }
        std::string ChooseFile(const std::string&, const std::string& dir, const std::string&, bool,
                               const std::string&) override {
            return dir + "/english.bmp";
        }
        std::string ChooseDirectory(const std::string&, const std::string&) override { return {}; }
        std::string AskText(const std::string& c, const std::string& l, const std::string& value, bool& ok) override {
            caption = c;
            label = l;
            ok = false;
            return value;
        }
    } asked;
    platform::SetCurrentPrompter(&asked);
    w.findChild<QAction*>("SaveMapMN")->trigger();
    platform::SetCurrentPrompter(&prompter);
    EXPECT_EQ(asked.caption, "Save as picture map");
    EXPECT_EQ(asked.label, "Name of the picture map in the map list:");
}

TEST_F(StationWindowsTest, CloudCoverIsNoPresentWeather) {
    TMetViewForm w;
    Open(w);
    // The station model: no cloud word where a station without pressure has no value.
    w.SelectMapParameter(7001);
    RecordingCanvas map(1024, 768);
    int marked = 0;
    PrepareSynopTerm(OBSPlotter(), CurrentTermFiles());
    ASSERT_TRUE(DrawSynopMap(OBSPlotter(), map, Rgb{255, 255, 255}, false, marked, 7001, CurrentTermFiles()));
    const std::set<std::string> coverWords{"SK", "FE", "SC", "BK", "OV", "VV", "NC", "OK"};
    int texts = 0;
    for (const Primitive& p : map.primitives)
        if (p.kind == Primitive::Kind::Text) {
            ++texts;
            EXPECT_FALSE(coverWords.count(p.text)) << p.text;
        }
    EXPECT_GT(texts, 100);

    // The table of the meteogram: Chicago/DuPage (broken cloud, no weather) has none,
    // Corpus Christi its thunderstorm.
    struct Case {
        const char* station;
        const char* weather;
    };
    for (const Case& c : {Case{"KDPA", ""}, Case{"KNGP", "95"}}) {
        SCOPED_TRACE(c.station);
        ClickStation(w, c.station);
        ASSERT_TRUE(w.ShowSynopTimeSeries(static_cast<int>(SeriesItem::TSdia3mn)));
        TDisplayWindow* series = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TDisplayWindow*>(top); d && d->isVisible() && &d->Model() != &DisplayForm())
                series = d;
        ASSERT_NE(series, nullptr);
        const std::string label = GetLangText(926);
        std::vector<std::string> cells;
        for (const std::string& row : series->Model().MemoLines())
            if (row.rfind(label.substr(0, 10), 0) == 0)
                for (std::size_t at = 21; at + 6 <= row.size(); at += 6) cells.push_back(Trim(row.substr(at + 1, 5)));
        ASSERT_FALSE(cells.empty());
        for (const std::string& cell : cells) EXPECT_FALSE(coverWords.count(cell)) << cell;
        EXPECT_NE(std::find(cells.begin(), cells.end(), std::string(c.weather)), cells.end());
    }
}

TEST_F(StationWindowsTest, APrecipitationPeriodThatIsNoneIsToldInTheStatusLine) {
    SetProgramParameters({"-T", "199303121200", "-K", "9001/x"});
    TMetViewForm w;
    Open(w);
    EXPECT_EQ(w.View().surfaceCode, 9001);
    const std::string said = platform::ToCp1252(w.statusBar()->currentMessage());
    EXPECT_EQ(said, "-K 9001/x : " + GetLangText(7413));
}

}  // namespace
