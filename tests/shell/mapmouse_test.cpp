#include <QApplication>
#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <QTimer>
#include <gtest/gtest.h>

#include "foundation/dlingua.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "shell/termmodel.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "shell/mapview.h"
#include "settings/metini.h"
#include "shell/sethelpers.h"
#include "shell/startup.h"
#include "shell/ui/metview.h"
#include "surface/dmaps.h"
#include "surface/synopmap.h"
#include "surface/climate.h"
#include "surface/reporttext.h"
#include "surface/stationplot.h"
#include <QTextEdit>
#include "surface/ui/searchdlg.h"
#include "shell/mapinteract.h"
#include "archive/stations.h"
#include "archive/dcbcontents.h"
#include "foundation/dtime.h"
#include "foundation/dtimezone.h"
#include "surface/stationtools.h"
#include "foundation/display.h"
#include "foundation/ui/dialogs.h"
#include "foundation/ui/displaywindow.h"
#include "platform/canvas.h"
#include "surface/meteogram.h"
#include "surface/synopsta.h"
#include "surface/extremes.h"
#include "surface/highlow.h"
#include <map>
#include <QAction>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <QFileInfo>
#include <QMenu>
#include "demo_window_fixture.h"
#include "foundation/meteor.h"
#include "shell/maptools.h"
#include "surface/dnav.h"
#include <QSpinBox>
#include "test_support.h"

using namespace nv;

namespace {

QString T(int n) { return platform::FromCp1252(GetLangText(n)); }

class SearchDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramName = "NUBIVANE";
        LoadLanguage(Language(), ProgramName, 2);
    }
    TSearchDlg dlg;
};

TEST_F(SearchDlgTest, CaptionsComeFromTheLanguageTexts) {
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), T(894));
    EXPECT_EQ(dlg.RadioGroup.items[0]->text(), T(896));
    EXPECT_EQ(dlg.RadioGroup.items[3]->text(), T(899));
    EXPECT_EQ(dlg.RadioGroup.items[6]->text(), "SYNOP+TEMP");
    EXPECT_EQ(dlg.AnzeigeGroup.items[3]->text(), T(904));
    EXPECT_EQ(dlg.AreaGroup.items[1]->text(), T(908));
    EXPECT_EQ(dlg.RetryBtn->text(), T(911));
    EXPECT_TRUE(dlg.SearchBtn->isEnabled());
    EXPECT_FALSE(dlg.RetryBtn->isEnabled());
}

TEST_F(SearchDlgTest, ClassMarkers) {
    const char* const expected[] = {"\xB0", "\\", "*", "~", "+", "!", "%"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(StationClassMarker(i), expected[i]);
    EXPECT_EQ(StationClassMarker(7), "");
}

// The main window on a copy of the sample home at 1993-03-12 12 UTC.
class MapMouseTest : public nv::test::DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        Settings().overlapping = true;  // every station plotted, Chicago O'Hare among them
    }
    // The first map pixel (on a coarse grid) that has a station near it.
    static void Open(TMetViewForm& w) {
        w.show();
        w.FormShow();
    }
    static void Send(TMetViewForm& w, QEvent::Type type, QPoint p, Qt::MouseButton button,
                     Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent e(type, QPointF(p), w.Image->mapToGlobal(QPointF(p)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, mods);
        QApplication::sendEvent(w.Image, &e);
    }
    // The map pixel of a catalogue station.
    static QPoint At(const std::string& id) {
        const TStationRecord st = FindStationByIdOrName(StationCatalogue(), id);
        int x = 0, y = 0;
        CurrentMap().LatLon2XY(x, y, st.longitude, st.latitude);
        return {x, y};
    }
    // 12 March 1993, 14 UTC, the clock at 16:30, the series ending at the term, and the
    // station clicked on the map.
    static double Term14() { return EncodeDate(1993, 3, 12) + 14.0 / 24; }
    void OpenAt14Utc(TMetViewForm& w, const std::string& station) {
        clock.Set(QDateTime(QDate(1993, 3, 12), QTime(16, 30), Qt::UTC));
        Open(w);
        Program().timeseries_dir = 0;  // backwards: the period ends at the term
        CurrentTerm().TermDateTime = Term14();
        w.Terms().GetTERMIN(TMetViewForm::Sender::None);
        ASSERT_NEAR(CurrentTerm().TermDateTime, Term14(), 1e-9);
        const QPoint p = At(station);
        w.StationInfo(p.x(), p.y());
        ASSERT_EQ(OBSPlotter().Reader.identifier, station);
    }
    static bool FindStation(TMetViewForm& w, int& x, int& y) {
        for (y = 40; y < w.Image->height() - 40; y += 7)
            for (x = 40; x < w.Image->width() - 40; x += 7) {
                w.StationInfo(x, y);
                if (!w.CursorText.empty()) return true;
            }
        return false;
    }
};

TEST_F(MapMouseTest, HoverShowsThePanelOnlyAfterTheTimer) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    int x = 0, y = 0;
    ASSERT_TRUE(FindStation(w, x, y));
    EXPECT_FALSE(w.CursorStatus->isVisible());
    EXPECT_TRUE(w.DelayTimer->isActive());
    EXPECT_TRUE(w.Image->toolTip().isEmpty());
    w.DelayTimerTimer();
    EXPECT_TRUE(w.CursorStatus->isVisible());
    EXPECT_FALSE(w.Image->toolTip().isEmpty());
    int chars = 0, lines = 0;
    // The panel's size follows the text: 9 pt x 85 x characters / 100, 18 pixels a line.
    const std::string text = w.CursorText;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        chars = std::max(chars, static_cast<int>(end - from));
        ++lines;
        from = end + 1;
    }
    EXPECT_EQ(w.CursorStatus->width(), 9 * 85 * chars / 100);
    EXPECT_EQ(w.CursorStatus->height(), 18 * lines);
    EXPECT_EQ(w.CursorStatus->x(), w.ScrollBox->horizontalScrollBar()->value() + 2);

    // Off every station: timer stopped, panel hidden.
    w.StationInfo(1, 1);
    if (w.CursorText.empty()) {
        EXPECT_FALSE(w.DelayTimer->isActive());
        EXPECT_FALSE(w.CursorStatus->isVisible());
    }
}

TEST_F(MapMouseTest, HoverTakesTheStationTextAndPicturesOfTheReport) {
    TMetViewForm w;
    Open(w);
    const QPoint ord = At("72530");
    w.StationInfo(ord.x(), ord.y());
    ASSERT_EQ(OBSPlotter().Reader.identifier, "72530");
    const std::string text = StationInfoText(OBSPlotter().Reader);
    EXPECT_EQ(w.CursorText, text);
    int chars = 0, lines = 0;
    TextExtent(text, chars, lines);
    ASSERT_GT(lines, 1);
    EXPECT_EQ(w.CursorStatus->height(), 18 * lines);
    EXPECT_EQ(w.CursorStatus->width(), 9 * 85 * chars / 100);
    // The detail picture is the enlarged plot in a panel of the map font's size.
    int pw = 0, ph = 0;
    ObsPanelSize(Settings().Font_Size, pw, ph);
    EXPECT_EQ(w.DetailImage->pixmap().size(), QSize(pw, ph));
    const qint64 drawn = w.DetailImage->pixmap().cacheKey();
    // Resting on the same report draws nothing new.
    w.StationInfo(ord.x() + 1, ord.y());
    EXPECT_EQ(w.DetailImage->pixmap().cacheKey(), drawn);
    EXPECT_FALSE(w.DetailImage->isVisible());
    w.DelayTimerTimer();
    EXPECT_TRUE(w.DetailImage->isVisible());
    EXPECT_EQ(w.DetailImage->geometry().bottom() + 1, w.CursorStatus->y());
}

TEST_F(MapMouseTest, CursorPanelShowsTheChosenDegreeFormatOrPixels) {
    TMetViewForm w;
    Open(w);
    const QDateTime term = DaysToQDateTimeUtc(CurrentTerm().TermDateTime);
    for (int format = 0; format < 3; ++format) {
        w.DegMNClick(format);
        w.StationInfo(300, 200);
        EXPECT_EQ(PositionFormat, format);
        EXPECT_EQ(w.CursorPanel->text().toStdString(),
                  CurrentMap().LatLonTimeText(300, 200, term, LMTLabel("", "")));
    }
    const QString decimal = w.CursorPanel->text();
    w.DegMNClick(1);
    w.StationInfo(300, 200);
    EXPECT_NE(w.CursorPanel->text(), decimal);
    w.DegMNClick(3);
    w.StationInfo(300, 200);
    EXPECT_EQ(w.CursorPanel->text(), " X300 Y200");
}

TEST_F(MapMouseTest, StationMenuAndMapMenuOnTheRightButton) {
    TMetViewForm w;
    Open(w);
    const QPoint ord = At("72530");
    w.StationInfo(ord.x(), ord.y());
    w.DelayTimerTimer();
    Send(w, QEvent::MouseButtonPress, ord, Qt::RightButton);
    EXPECT_TRUE(w.TimeSeriesMenu->isVisible());
    EXPECT_EQ(w.TimeSeriesMenu->findChild<QAction*>("DeleteObsMN")->text(), T(571));
    EXPECT_EQ(w.TimeSeriesMenu->findChild<QAction*>("OriginalmeldungMN")->text(), T(449));
    w.TimeSeriesMenu->hide();
    w.TimeSeriesMenu->findChild<QAction*>("DeleteObsMN")->trigger();
    Send(w, QEvent::MouseButtonPress, ord, Qt::RightButton);
    EXPECT_EQ(w.TimeSeriesMenu->findChild<QAction*>("DeleteObsMN")->text(), T(570));
    w.TimeSeriesMenu->hide();

    // Off any station: the map menu, its projection items set by the rules.
    w.StationInfo(2, 2);
    ASSERT_FALSE(w.CursorStatus->isVisible());
    Send(w, QEvent::MouseButtonPress, QPoint(2, 2), Qt::RightButton);
    EXPECT_TRUE(w.CosmeticMenu->isVisible());
    QAction* merc = w.CosmeticMenu->findChild<QAction*>("MercatorMN");
    EXPECT_EQ(merc->isVisible(), CurrentMap().projection() != 1 && CurrentMap().north() <= 89);
    EXPECT_EQ(merc->text(), T(409));
    w.CosmeticMenu->hide();
}

TEST_F(MapMouseTest, LeftClicksFollowTheMode) {
    TMetViewForm w;
    Open(w);
    const QPoint ord = At("72530");
    // A plain click: the station picture and the cursor picture on the station.
    Send(w, QEvent::MouseMove, ord, Qt::NoButton);
    Send(w, QEvent::MouseButtonPress, ord, Qt::LeftButton);
    Send(w, QEvent::MouseButtonRelease, ord, Qt::LeftButton);
    EXPECT_TRUE(w.CursorImage->isVisible());
    EXPECT_EQ(w.SelectedEntry, OBSPlotter().TermTable.selected);
    EXPECT_FALSE(w.NavOverlay->isVisible());
    EXPECT_TRUE(w.LastPointWindText.empty());

    // The distance line starts at the press, follows the mouse and stays after the release.
    w.DistanzenMNClick();
    Send(w, QEvent::MouseButtonPress, ord, Qt::LeftButton);
    EXPECT_TRUE(w.NavOverlay->isVisible());
    EXPECT_TRUE(w.NavLabel->text().isEmpty());
    Send(w, QEvent::MouseMove, ord + QPoint(30, 10), Qt::NoButton);
    const QString followed = w.NavLabel->text();
    EXPECT_FALSE(followed.isEmpty());
    Send(w, QEvent::MouseButtonRelease, ord + QPoint(60, 10), Qt::LeftButton);
    EXPECT_NE(w.NavLabel->text(), followed);
    EXPECT_TRUE(w.NavOverlay->isVisible());
    w.CloseNavBoxBtnClick();

    // In wind mode a click gives the wind at the point.
    w.WindMNClick("WindMN");
    Send(w, QEvent::MouseButtonPress, ord, Qt::LeftButton);
    EXPECT_FALSE(w.LastPointWindText.empty());
    EXPECT_FALSE(w.NavOverlay->isVisible());
}

TEST_F(MapMouseTest, StationCopiesAskForTheFileAndAppendOnlyAfterYes) {
    TMetViewForm w;
    Open(w);
    const std::string file = (tmp.path() + "/copies.lst").toStdString();
    const QPoint ord = At("72530");
    auto copy = [&] {
        w.ZoomArmed = true;
        w.SelectionWanted = true;
        w.CopyKind = 3;
        Send(w, QEvent::MouseButtonPress, ord - QPoint(40, 40), Qt::LeftButton);
        Send(w, QEvent::MouseMove, ord + QPoint(40, 40), Qt::NoButton);
        Send(w, QEvent::MouseButtonRelease, ord + QPoint(40, 40), Qt::LeftButton);
    };
    prompter.files = {file};
    copy();
    const std::string first = nv::test::ReadFileBytes(file);
    EXPECT_NE(first.find("72530"), std::string::npos);
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_FALSE(w.SelectionWanted);

    prompter.files = {file};
    prompter.answers = {platform::Answer::No};
    copy();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], GetLangText(573));
    EXPECT_EQ(nv::test::ReadFileBytes(file), first);

    prompter.files = {file};
    prompter.answers = {platform::Answer::Yes};
    copy();
    const std::string both = nv::test::ReadFileBytes(file);
    EXPECT_EQ(both.size(), 2 * first.size());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file + ".part")));

    // Cancelled file choice: nothing written.
    QFile::remove(QString::fromStdString(file));
    copy();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file)));

    // A file that cannot be written: the window says which and why.
    const std::string unwritable = (tmp.path() + "/none/copies.lst").toStdString();
    prompter.messages.clear();
    prompter.files = {unwritable};
    copy();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], GetLangText(7200) + " " + unwritable + " (" + std::strerror(ENOENT) + ")");
}

// Into the climate map: the surface station's hover text, picture and box go.
TEST_F(MapMouseTest, ClimateModeDropsTheSurfaceHover) {
    TMetViewForm w;
    Open(w);
    const QPoint ord = At("72530");
    w.StationInfo(ord.x(), ord.y());
    w.DelayTimerTimer();
    w.ShowStationImage(5);
    ASSERT_TRUE(w.CursorStatus->isVisible());
    ASSERT_TRUE(w.DetailImage->isVisible());
    ASSERT_TRUE(w.CursorImage->isVisible());
    const std::string surfaceText = w.CursorText;
    ASSERT_TRUE(ClimateFileExists());
    w.KlimaMNClick(10003);
    ASSERT_EQ(CurrentMapView().dataMode, DataMode::Climate);
    EXPECT_FALSE(w.CursorStatus->isVisible());
    EXPECT_FALSE(w.DetailImage->isVisible());
    EXPECT_FALSE(w.CursorImage->isVisible());
    // The climate station under the cursor: its own text, no report picture.
    w.StationInfo(ord.x(), ord.y());
    w.DelayTimerTimer();
    EXPECT_TRUE(w.CursorStatus->isVisible());
    EXPECT_NE(w.CursorText, surfaceText);
    EXPECT_EQ(w.CursorText, ClimateStationInfo(ClimateData(), ord.x(), ord.y()));
    EXPECT_FALSE(w.DetailImage->isVisible());
}

// The window of the station's series that is shown now (not the shared output window).
TDisplayWindow* ShownSeriesWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TDisplayWindow*>(widget); d && d->isVisible() && &d->Model() != &DisplayForm())
            return d;
    return nullptr;
}

// Answers the period dialog of a series as a person would: the scripted answers
// in turn (true: OK); a dialog nobody expected is a failure and is cancelled.
class PeriodAnswers : public QObject {
public:
    PeriodAnswers() { qApp->installEventFilter(this); }
    ~PeriodAnswers() override { qApp->removeEventFilter(this); }
    std::deque<std::function<bool(TTimeIntSpinForm&)>> answers;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* f = e->type() == QEvent::Show ? qobject_cast<TTimeIntSpinForm*>(o) : nullptr;
        if (!f) return false;
        QTimer::singleShot(0, f, [this, f] {
            if (answers.empty()) {
                ADD_FAILURE() << "a period was asked";
                f->reject();
                return;
            }
            const auto answer = std::move(answers.front());
            answers.pop_front();
            if (answer(*f))
                f->accept();
            else
                f->reject();
        });
        return false;
    }
};

TEST_F(MapMouseTest, EveryReportSeriesItemOpensItsWindowOverItsSpan) {
    TMetViewForm w;
    Open(w);
    Program().timeseries_dir = 0;  // the diagrams end at the term
    PeriodAnswers period;  // a dated term file asks for no period
    // Nothing selected: nothing happens.
    SetSelectedObs(OBSPlotter(), 0);
    EXPECT_FALSE(w.ShowSynopTimeSeries(static_cast<int>(SeriesItem::TSdia3mn)));
    const QPoint ord = At("72530");
    w.StationInfo(ord.x(), ord.y());
    ASSERT_EQ(OBSPlotter().Reader.identifier, "72530");
    const std::string name = DcbGetStationName(OBSPlotter().Reader);
    const double term = CurrentTerm().TermDateTime;
    auto stamp = [](TDateTime t) { return DateTimeToYYYYMMDDhhnn(t); };
    auto trigger = [&](const char* item) {
        QAction* a = w.TimeSeriesMenu->findChild<QAction*>(item);
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
    };

    // The diagrams: the parameter table behind the meteogram of the item's span.
    struct Case {
        const char* item;
        double span;   // days the window covers
        int dayCount;  // of the meteogram; 0 for the spans shorter than a day
    };
    const Case cases[] = {{"TSdia1mn", 1, 1},   {"TSdia3mn", 3, 3},          {"TSdia6mn", 6, 6},
                          {"TSdia12mn", 12, 12}, {"TSdia24mn", 24, 24},      {"TSDia10MN", 0.25, 0},
                          {"TSDia0MN", 1.0 / 3, 0}};
    for (const Case& c : cases) {
        trigger(c.item);
        TDisplayWindow* shown = ShownSeriesWindow();
        ASSERT_NE(shown, nullptr) << c.item;
        TDisplayForm& out = shown->Model();
        EXPECT_EQ(out.Caption(), name + " " + stamp(term - c.span) + " - " + stamp(term) + " " + GetLangText(947))
            << c.item;
        EXPECT_EQ(HelpBrowser(), "synstation.htm#serie");
        // The page is the meteogram of the span; a one-day drawing differs from the longer ones.
        const QImage page = out.Page().convertToFormat(QImage::Format_RGB32);
        ImageCanvas expected(page.width(), page.height());
        // the span as the window's first and last time give it
        DrawMeteogram(StationSeries(), expected, term - (term - c.span), c.dayCount, term);
        EXPECT_TRUE(page == expected.Image().convertToFormat(QImage::Format_RGB32)) << c.item;
        if (c.dayCount != 1) {
            ImageCanvas oneDay(page.width(), page.height());
            DrawMeteogram(StationSeries(), oneDay, 1, 1, term);
            EXPECT_FALSE(page == oneDay.Image().convertToFormat(QImage::Format_RGB32)) << c.item;
        }
        // The table stays behind it, in the window's text mode.
        ASSERT_FALSE(out.MemoLines().empty()) << c.item;
        EXPECT_TRUE(shown->SwitchBtn->isEnabled());
        shown->close();
    }

    // The listing over the period the user chose: its first and last report lie inside it.
    period.answers.push_back([&](TTimeIntSpinForm& f) {
        EXPECT_EQ(DateTimeToYYYYMMDDhhnn(QDateTimeToDays(f.EndEdit->dateTime())), DateTimeToYYYYMMDDhhnn(term));
        f.StartEdit->setDateTime(DaysToQDateTimeUtc(term - 0.25));
        return true;
    });
    trigger("TSAlphanumMN");
    EXPECT_TRUE(period.answers.empty());
    TDisplayWindow* listing = ShownSeriesWindow();
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(HelpBrowser(), "synstation.htm#tabelle");
    EXPECT_EQ(listing->Model().Caption(), GetLangText(912) + " " + name + " " + stamp(term - 0.25) + " - " + stamp(term));
    std::vector<std::string> times;
    for (const std::string& line : listing->Model().MemoLines())
        if (line.rfind("1993-03-12 ", 0) == 0) times.push_back(line.substr(11, 5));
    ASSERT_FALSE(times.empty());
    EXPECT_GE(times.front(), "06:00");
    EXPECT_LE(times.back(), "12:00");
    EXPECT_TRUE(listing->Memo->isVisible());
    listing->close();
    // A cancelled period ends the command.
    period.answers.push_back([](TTimeIntSpinForm&) { return false; });
    EXPECT_FALSE(w.ShowSynopTimeSeries(static_cast<int>(SeriesItem::TSAlphanumMN)));
    EXPECT_TRUE(period.answers.empty());
    EXPECT_EQ(ShownSeriesWindow(), nullptr);

    // The film waits for its paging buttons: the next page, then stop. The presses wait
    // for the window to show again; their state outlives the test in the queued calls.
    struct Film {
        std::vector<std::string> captions;
        bool ended = false;
    };
    auto film = std::make_shared<Film>();
    std::function<void()> press = [film, &press] {
        if (film->ended) return;
        TDisplayWindow* shown = ShownSeriesWindow();
        if (!shown) {
            QTimer::singleShot(0, press);
            return;
        }
        film->captions.push_back(shown->Model().Caption());
        EXPECT_TRUE(shown->ScrollPanel->isVisible());
        if (film->captions.size() == 1) {
            QTimer::singleShot(0, press);
            shown->RightBtn->click();
        } else {
            shown->StopBtn->click();
        }
    };
    QTimer::singleShot(0, press);
    trigger("TSSymbolMN");
    film->ended = true;
    const std::vector<std::string>& captions = film->captions;
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[0].rfind(GetLangText(568) + " " + name + " ", 0), 0u) << captions[0];
    EXPECT_EQ(HelpBrowser(), "synstation.htm#film");
    EXPECT_EQ(ShownSeriesWindow(), nullptr);
}

// At 14 UTC the charts end at the term, not at the next main hour, their axes fit the
// hours drawn, and one that reaches past the archive says what it lacks.
TEST_F(MapMouseTest, MeteogramsEndAtTheTermAndSayWhatTheArchiveLacks) {
    TMetViewForm w;
    PeriodAnswers period;
    ASSERT_NO_FATAL_FAILURE(OpenAt14Utc(w, "72530"));
    const double term = Term14();
    auto stamp = [](TDateTime t) { return DateTimeToYYYYMMDDhhnn(t); };

    w.TimeSeriesMenu->findChild<QAction*>("TSDia10MN")->trigger();
    TDisplayWindow* shown = ShownSeriesWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->Model().Caption().find(" " + stamp(term - 0.25) + " - " + stamp(term) + " "), std::string::npos)
        << shown->Model().Caption();
    // what the table and the chart show: newest first
    const std::vector<TSeries>& reports = StationSeries().entries;
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(stamp(reports.front().dateTime).substr(8, 2), "14");
    EXPECT_EQ(stamp(reports.back().dateTime).substr(8, 2), "08");
    const QImage page = shown->Model().Page().convertToFormat(QImage::Format_RGB32);
    ImageCanvas expected(page.width(), page.height());
    DrawMeteogram(StationSeries(), expected, 0.25, 0, term);
    EXPECT_TRUE(page == expected.Image().convertToFormat(QImage::Format_RGB32));
    shown->close();

    // 24 days on an archive of one day: the term's report, and the note of the days before
    // the archive's first report (06 UTC), drawn or not.
    w.TimeSeriesMenu->findChild<QAction*>("TSdia24mn")->trigger();
    shown = ShownSeriesWindow();
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(StationSeries().entries.empty());
    EXPECT_EQ(stamp(StationSeries().entries.front().dateTime), stamp(term));
    // the window shows this chart, whose texts are looked at
    const QImage month = shown->Model().Page().convertToFormat(QImage::Format_RGB32);
    ImageCanvas drawn(month.width(), month.height());
    DrawMeteogram(StationSeries(), drawn, 24, 24, term);
    EXPECT_TRUE(month == drawn.Image().convertToFormat(QImage::Format_RGB32));
    RecordingCanvas chart(month.width(), month.height());
    DrawMeteogram(StationSeries(), chart, 24, 24, term);
    std::vector<std::string> texts;
    for (const Primitive& p : chart.primitives)
        if (p.kind == Primitive::Kind::Text) texts.push_back(p.text);
    // the archive's first report, not the first the chart draws
    EXPECT_NE(std::find(texts.begin(), texts.end(), GetLangText(7701) + " 12.03.1993 06:00"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), DcbGetStationName(OBSPlotter().Reader)), texts.end());
    shown->close();

    // 12 days ending between main hours draw the 00 and 12 UTC reports; the note names the
    // archive's first report all the same, the 06 UTC one the chart does not draw.
    w.TimeSeriesMenu->findChild<QAction*>("TSdia12mn")->trigger();
    shown = ShownSeriesWindow();
    ASSERT_NE(shown, nullptr);
    RecordingCanvas twelve(month.width(), month.height());
    DrawMeteogram(StationSeries(), twelve, 12, 12, term);
    texts.clear();
    for (const Primitive& p : twelve.primitives)
        if (p.kind == Primitive::Kind::Text) texts.push_back(p.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), GetLangText(7701) + " 12.03.1993 06:00"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), GetLangText(7700)), texts.end());
    shown->close();

    // The axes fit the hours drawn: at Los Angeles the warmest report of 08-14 UTC has
    // 14.4 degrees, the 16 UTC one after the period 18.3, which would lift the top to 20.
    const QPoint lax = At("72295");
    w.StationInfo(lax.x(), lax.y());
    ASSERT_EQ(OBSPlotter().Reader.identifier, "72295");
    w.TimeSeriesMenu->findChild<QAction*>("TSDia10MN")->trigger();
    shown = ShownSeriesWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(stamp(StationSeries().entries.front().dateTime), stamp(term));
    EXPECT_EQ(StationSeries().highestTemperature, 16.0);
    shown->close();
}

// KS58 reports at 11:05 and 14:30; the 14 UTC map plots the 14:30 report, and the series
// of the station clicked there holds it: in the table, in the meteograms, which still end at
// the term, and in the listing of a period that ends at the term.
TEST_F(MapMouseTest, TheSeriesOfAClickedStationHoldsTheReportTheMapShows) {
    TMetViewForm w;
    PeriodAnswers period;
    ASSERT_NO_FATAL_FAILURE(OpenAt14Utc(w, "KS58"));
    const double term = Term14();
    auto stamp = [](TDateTime t) { return DateTimeToYYYYMMDDhhnn(t); };
    ASSERT_EQ(stamp(OBSPlotter().Reader.dateTime), "199303121430");
    auto contains = [](const std::vector<std::string>& lines, const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };

    // a 6-hour, a one-day and a 3-day chart (hourly reports at minute 00 only, but the term's)
    for (const char* item : {"TSDia10MN", "TSdia1mn", "TSdia3mn"}) {
        prompter.messages.clear();
        w.TimeSeriesMenu->findChild<QAction*>(item)->trigger();
        EXPECT_TRUE(prompter.messages.empty()) << item << ": " << prompter.messages.front();
        TDisplayWindow* shown = ShownSeriesWindow();
        ASSERT_NE(shown, nullptr) << item;
        ASSERT_FALSE(StationSeries().entries.empty()) << item;
        EXPECT_EQ(stamp(StationSeries().entries.front().dateTime), "199303121430") << item;
        EXPECT_NE(shown->Model().Caption().find(" - " + stamp(term) + " "), std::string::npos)
            << shown->Model().Caption();
        if (std::string(item) == "TSDia10MN") {
            EXPECT_TRUE(contains(shown->Model().MemoLines(), " 1430"));
            // its air temperature (the 11:05 report has none) drawn inside the frame, whose
            // right edge is at width - 70, and no note of reports missing at the end
            const QImage page = shown->Model().Page();
            RecordingCanvas chart(page.width(), page.height());
            DrawMeteogram(StationSeries(), chart, 0.25, 0, term);
            std::vector<int> temperatures;
            bool lacking = false;
            for (const Primitive& p : chart.primitives) {
                if (p.kind == Primitive::Kind::Ellipse && p.brush.color == Rgb{0, 0, 127})
                    temperatures.push_back(p.points.front().x + 2);  // its centre
                if (p.kind == Primitive::Kind::Text) lacking = lacking || p.text.find(GetLangText(7702)) != std::string::npos;
            }
            ASSERT_EQ(temperatures.size(), 1u);
            EXPECT_LT(temperatures[0], page.width() - 70);
            EXPECT_FALSE(lacking);
        }
        shown->close();
    }

    period.answers.push_back([&](TTimeIntSpinForm& f) {
        f.StartEdit->setDateTime(DaysToQDateTimeUtc(term - 0.25));
        return true;
    });
    w.TimeSeriesMenu->findChild<QAction*>("TSAlphanumMN")->trigger();
    TDisplayWindow* listing = ShownSeriesWindow();
    ASSERT_NE(listing, nullptr);
    EXPECT_TRUE(contains(listing->Model().MemoLines(), "1993-03-12 14:30"));
    EXPECT_TRUE(contains(listing->Model().MemoLines(), "1993-03-12 11:05"));
    listing->close();
}

// The stored background the map is plotted on is the one its frame draws now: a station
// stands where the background shows its place.
bool BackgroundFitsTheFrame() {
    MapView probe = CurrentMapView();
    const QImage stored = CurrentMapView().StoredBackground();
    probe.DrawMap();
    return !stored.isNull() && probe.image == stored;
}

// The count label's total of stations.
int CountTotal(const TMetViewForm& w) {
    const QString caption = w.OBSCountPanel->text();
    return caption.mid(caption.indexOf('/') + 1).trimmed().toInt();
}

// The stations of the demo's terms that have another report in the hour beside their report
// of the term (a special, or the report of the term the user deleted): the search, searching
// again, the hover, a click, the report window, the count, the hit list and the series of the
// charts show the report the map shows, on a zoomed map as on the whole one; a 3-day meteogram
// ending at 14 UTC draws the 14:00 report (it keeps 3-hourly reports otherwise). On the zoomed
// map a search for a station outside it moves the map, and the stations are drawn on the
// background of the frame they stand in, through a term step and back to the whole map.
TEST_F(MapMouseTest, EveryPathShowsTheReportTheMapShows) {
    TMetViewForm w;
    clock.Set(QDateTime(QDate(1993, 3, 12), QTime(16, 30), Qt::UTC));
    Open(w);
    Program().timeseries_dir = 0;  // backwards: the period ends at the term
    TOBSPlotter& p = OBSPlotter();
    struct Row {
        const char* name;
        int hour;
        bool zoomed;            // on the East coast
        const char* deleted;    // the station whose report of the term is deleted first
        int charts;             // stations whose series are looked at (each reads the archive)
    };
    const Row rows[] = {
        {"12 UTC", 12, false, nullptr, 2},
        {"zoomed map", 12, true, nullptr, 0},
        {"deleted term report", 12, false, "72569", 0},  // Casper: its 12:16 special takes the place
        {"14 UTC", 14, false, nullptr, 2},
    };
    int compared = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const double term = EncodeDate(1993, 3, 12) + row.hour / 24.0;
        CurrentTerm().TermDateTime = term;
        w.Terms().GetTERMIN(TMetViewForm::Sender::None);
        ASSERT_NEAR(CurrentTerm().TermDateTime, term, 1e-9);
        if (row.zoomed) {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            CurrentMap().LatLon2XY(x1, y1, -84.0, 41.0);
            CurrentMap().LatLon2XY(x2, y2, -72.0, 25.0);
            w.Map().ZoomInMNClick(TMetViewForm::MapSender::ZoomInBtn);
            Send(w, QEvent::MouseButtonPress, {x1, y1}, Qt::LeftButton);
            Send(w, QEvent::MouseMove, {x2, y2}, Qt::LeftButton);
            Send(w, QEvent::MouseButtonRelease, {x2, y2}, Qt::LeftButton);
            ASSERT_EQ(CurrentMapView().zoomLevel, 1);
            EXPECT_TRUE(BackgroundFitsTheFrame());
        }
        // the report the user deletes: its station stays counted once
        DcbRecord deleted{};
        double deletedTime = -1;
        if (row.deleted) {
            const int before = CountTotal(w);
            const QPoint at = At(row.deleted);
            w.StationInfo(at.x(), at.y());
            ASSERT_EQ(p.Reader.identifier, row.deleted);
            deleted = p.Reader.record;
            deletedTime = p.Reader.dateTime;
            w.DelayTimerTimer();
            Send(w, QEvent::MouseButtonPress, at, Qt::RightButton);
            w.TimeSeriesMenu->hide();
            w.TimeSeriesMenu->findChild<QAction*>("DeleteObsMN")->trigger();
            EXPECT_EQ(CountTotal(w), before);
            // a copy of the reports around it leaves the deleted one out and says so
            const std::string copy = (tmp.path() + "/around.dcb").toStdString();
            prompter.files = {copy};
            prompter.messages.clear();
            w.OBScopyMNClick("OBScopyMN");
            Send(w, QEvent::MouseButtonPress, at - QPoint(20, 20), Qt::LeftButton);
            Send(w, QEvent::MouseMove, at + QPoint(20, 20), Qt::NoButton);
            Send(w, QEvent::MouseButtonRelease, at + QPoint(20, 20), Qt::LeftButton);
            ASSERT_EQ(prompter.messages.size(), 1u);
            EXPECT_NE(prompter.messages[0].find("\n1 " + GetLangText(9312)), std::string::npos) << prompter.messages[0];
            TDcbStationTable copied;
            TOBSbuffer r;
            ASSERT_TRUE(DcbLoadStationTable(copied, r, copy, true));
            std::vector<std::string> casper;
            for (const TDcbStationEntry& e : copied.entries) {
                EXPECT_FALSE(IsDeletedRecord({deleted}, e.record, r.recordSize));
                DcbSetRecord(r, e.record, 0);
                if (r.identifier == row.deleted) casper.push_back(DateTimeToYYYYMMDDhhnn(r.dateTime));
            }
            EXPECT_EQ(casper, std::vector<std::string>{"199303121216"});
        }
        // the map's report of each station on the map with another report in the hour
        const std::vector<char> superseded = SupersededReports(p, CurrentTermFiles(), CurrentMapView().showHidden);
        std::set<std::string> twice;
        for (int i = 1; i <= p.TermTable.count; ++i)
            if (superseded[static_cast<std::size_t>(i)] != kTermReport) {
                DcbSetRecord(p.Reader, p.TermTable.entries[static_cast<std::size_t>(i - 1)].record, 0);
                twice.insert(p.Reader.identifier);
            }
        std::map<std::string, DcbRecord> shown;
        for (int i = 1; i <= p.TermTable.count; ++i) {
            const DcbRecord& r = p.TermTable.entries[static_cast<std::size_t>(i - 1)].record;
            DcbSetRecord(p.Reader, r, 0);
            int x = 0, y = 0;
            CurrentMap().LatLon2XY(x, y, DcbGetLongitude(p.Reader), DcbGetLatitude(p.Reader));
            if (superseded[static_cast<std::size_t>(i)] == kTermReport && twice.count(p.Reader.identifier) &&
                WithinTimeRange(CurrentTermFiles(), p.Reader.dateTime, 0) && CurrentMap().PointInMap(x, y, 0))
                shown[p.Reader.identifier] = r;
        }
        ASSERT_GE(shown.size(), 3u);
        if (row.deleted) {
            ASSERT_EQ(shown.count(row.deleted), 1u);
            TOBSbuffer special;
            DcbSetRecord(special, shown[row.deleted], 0);
            EXPECT_EQ(DateTimeToYYYYMMDDhhnn(special.dateTime), "199303121216");
        }
        // the hit list ranks each station once, with the map's report
        FindHighsLows(p, CurrentTermFiles(), 4011, 1, false);
        for (const TExtremeNode& n : ExtremeList().nodes) {
            DcbSetRecord(p.Reader, p.TermTable.entries[static_cast<std::size_t>(n.station - 1)].record, 0);
            EXPECT_FALSE(row.deleted && p.Reader.record == deleted);
            const auto it = shown.find(p.Reader.identifier);
            if (it != shown.end()) {
                EXPECT_TRUE(p.Reader.record == it->second) << it->first;
            }
        }
        ExtremeListClear(ExtremeList());
        int charts = 0;
        for (const auto& [id, record] : shown) {
            SCOPED_TRACE(id);
            TOBSbuffer expected;
            DcbSetRecord(expected, record, 0);
            TDisplayForm report;
            StationImageText(report, expected);
            // the search and its report window
            prompter.messages.clear();
            w.BeginStationSearch(false, id, 0);
            ASSERT_TRUE(prompter.messages.empty()) << prompter.messages.front();
            ASSERT_EQ(p.Reader.identifier, id);
            EXPECT_TRUE(p.Reader.record == record);
            EXPECT_EQ(DisplayForm().MemoLines(), report.MemoLines());
            // searching again stays on the only match, and says so
            w.BeginStationSearch(true, id, -1);
            EXPECT_TRUE(prompter.messages.empty());
            if (p.Reader.identifier == id) {
                EXPECT_TRUE(p.Reader.record == record);
                EXPECT_TRUE(w.statusBar()->currentMessage().startsWith(T(9313)));
            }
            // the hover and a click where the station stands (a neighbour may stand nearer)
            const QPoint at = At(id);
            w.StationInfo(at.x(), at.y());
            if (p.Reader.identifier == id) {
                EXPECT_TRUE(p.Reader.record == record);
                Send(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
                Send(w, QEvent::MouseButtonRelease, at, Qt::LeftButton);
                ASSERT_TRUE(w.LoadClickedObs());
                EXPECT_TRUE(p.Reader.record == record);
                EXPECT_EQ(DisplayForm().MemoLines(), report.MemoLines());
                ++compared;
            }
            // the series of the charts that end at the term hold it, and not a deleted report
            if (id != (row.deleted ? row.deleted : "") && charts++ >= row.charts) continue;
            w.BeginStationSearch(false, id, -1);
            for (const char* item : {"TSDia10MN", "TSdia1mn", "TSdia3mn"}) {
                w.TimeSeriesMenu->findChild<QAction*>(item)->trigger();
                TDisplayWindow* chart = ShownSeriesWindow();
                ASSERT_NE(chart, nullptr) << item;
                EXPECT_NEAR(StationSeries().termReport, expected.dateTime, 1e-6) << item;
                ASSERT_FALSE(StationSeries().entries.empty()) << item;
                EXPECT_NEAR(StationSeries().entries.front().dateTime, expected.dateTime, 1e-6) << item;
                for (const TSeries& e : StationSeries().entries) EXPECT_GT(std::abs(e.dateTime - deletedTime), 1e-6) << item;
                chart->close();
            }
        }
        EXPECT_TRUE(BackgroundFitsTheFrame());
        if (row.zoomed) {
            // Casper lies outside the East coast: the search moves the map to it
            prompter.messages.clear();
            w.BeginStationSearch(false, "72569", 0);
            ASSERT_TRUE(prompter.messages.empty()) << prompter.messages.front();
            ASSERT_EQ(p.Reader.identifier, "72569");
            int x = 0, y = 0;
            CurrentMap().LatLon2XY(x, y, DcbGetLongitude(p.Reader), DcbGetLatitude(p.Reader));
            EXPECT_TRUE(CurrentMap().PointInMap(x, y, 0));
            EXPECT_LE((w.CursorImage->geometry().center() - QPoint(x, y)).manhattanLength(), 2);
            EXPECT_EQ(CurrentMapView().zoomLevel, 1);
            EXPECT_TRUE(BackgroundFitsTheFrame());
            w.incTimeBtn->click();
            EXPECT_TRUE(BackgroundFitsTheFrame());
            w.Map().ZoomOutMNClick(TMetViewForm::MapSender::ZoomOutBtn);
            EXPECT_EQ(CurrentMapView().zoomLevel, 0);
            EXPECT_TRUE(BackgroundFitsTheFrame());
        }
    }
    EXPECT_GE(compared, 3);

    // KMSP's 3-day meteogram at 14 UTC ends with the 14:00 report (its rightmost temperature)
    w.BeginStationSearch(false, "72658", -1);
    ASSERT_EQ(p.Reader.identifier, "72658");
    w.TimeSeriesMenu->findChild<QAction*>("TSdia3mn")->trigger();
    TDisplayWindow* chart = ShownSeriesWindow();
    ASSERT_NE(chart, nullptr);
    auto rightmostTemperature = [](TSeriesList& list) {
        RecordingCanvas c(1000, 700);
        DrawMeteogram(list, c, 3.0, 3, EncodeDate(1993, 3, 12) + 14.0 / 24);
        int x = -1;
        for (const Primitive& pr : c.primitives)
            if (pr.kind == Primitive::Kind::Ellipse && pr.brush.color == Rgb{0, 0, 127}) x = std::max(x, pr.points.front().x);
        return x;
    };
    const int withTerm = rightmostTemperature(StationSeries());
    TSeriesList without = StationSeries();
    without.termReport = -1;
    EXPECT_GT(withTerm, rightmostTemperature(without));
    chart->close();
}

// A station drawn as the missing-value circle (no present weather to show) answers the hover
// and a click as a plotted one does, without keeping its neighbours off.
TEST_F(MapMouseTest, AMissingValueCircleAnswersHoverAndClick) {
    TMetViewForm w;
    Open(w);
    CurrentMapView().surfaceCode = 7003;
    w.RefreshMap();
    TOBSPlotter& p = OBSPlotter();
    ASSERT_GT(p.MissingMarks.count(), 0);
    int answered = 0;
    for (const FeldTyp& circle : p.MissingMarks.nodes()) {
        if (p.PlotPositions.NearestPlotPos(circle.x, circle.y) != 0) continue;  // a plotted neighbour is as near
        const QPoint at(circle.x, circle.y);
        w.StationInfo(at.x(), at.y());
        EXPECT_FALSE(w.CursorText.empty());
        EXPECT_EQ(p.TermTable.selected, circle.value);
        Send(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
        Send(w, QEvent::MouseButtonRelease, at, Qt::LeftButton);
        ASSERT_TRUE(w.LoadClickedObs());
        EXPECT_EQ(DisplayForm().Caption(), DcbGetStationName(p.Reader));
        ++answered;
    }
    EXPECT_GT(answered, 0);
}

// Pictures for review: the hover panel on Chicago O'Hare and the search's cursor picture on it.
TEST_F(MapMouseTest, PicturesOfHoverAndSearchOnOHare) {
    TMetViewForm w;
    w.resize(900, 700);
    Open(w);
    const QPoint ord = At("72530");
    QApplication::processEvents();  // the window settles its size first
    w.ShiftScrollbars(41.98, -87.93);
    w.StationInfo(ord.x(), ord.y());
    w.DelayTimerTimer();
    ASSERT_TRUE(w.CursorStatus->isVisible());
    QApplication::processEvents();
    const QString hover = QString::fromStdString(nv::test::OutputPath("shell/hover_ord.png"));
    EXPECT_TRUE(w.grab().save(hover));
    w.StationInfo(1, 1);
    w.BeginStationSearch(false, "KORD", 0);
    EXPECT_TRUE(prompter.messages.empty());
    ASSERT_TRUE(w.CursorImage->isVisible());
    EXPECT_LE((w.CursorImage->geometry().center() - ord).manhattanLength(), 2);
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QString::fromStdString(nv::test::OutputPath("shell/search_kord.png"))));
}

TEST_F(MapMouseTest, CtrlSOnTheMapSavesTheSettings) {
    TMetViewForm w;
    Open(w);
    const QString ini = QString::fromStdString(platform::ResolvePath(Program().ini.Path()));
    ASSERT_TRUE(QFile::remove(ini)) << ini.toStdString();
    QTest::keyClick(w.InvisibleEdit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFileInfo::exists(ini));
}

TEST_F(MapMouseTest, CtrlDragMovesTheMapAtHalfTheMouseSpeed) {
    TMetViewForm w;
    w.resize(500, 400);
    w.show();
    w.FormShow();
    QScrollBar* h = w.ScrollBox->horizontalScrollBar();
    QScrollBar* v = w.ScrollBox->verticalScrollBar();
    ASSERT_GT(h->maximum(), 200);
    ASSERT_GT(v->maximum(), 200);
    h->setValue(150);
    v->setValue(150);
    const QPoint press(h->value() + 200, v->value() + 150);
    auto send = [&](QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods) {
        QMouseEvent e(type, QPointF(p), w.Image->mapToGlobal(QPointF(p)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
        QApplication::sendEvent(w.Image, &e);
    };
    send(QEvent::MouseButtonPress, press, Qt::ControlModifier);
    // 80 pixels right and 40 down in the viewport.
    send(QEvent::MouseMove, press + QPoint(80, 40), Qt::ControlModifier);
    EXPECT_EQ(h->value(), 150 + 40);
    EXPECT_EQ(v->value(), 150 + 20);
    send(QEvent::MouseButtonRelease, press + QPoint(80, 40), Qt::ControlModifier);
    const int after = h->value();
    send(QEvent::MouseMove, press, Qt::NoModifier);
    EXPECT_EQ(h->value(), after);
}

// However the search dialog goes, by its Close button or by Esc, the window's search
// button opens it again.
TEST_F(MapMouseTest, TheSearchButtonOpensTheDialogAgainHoweverItClosed) {
    TMetViewForm w;
    Open(w);
    TSearchDlg& dlg = *w.SearchDialog;
    const std::function<void()> ways[] = {[&] { dlg.CloseBtn->click(); },
                                          [&] { QTest::keyClick(dlg.SearchEdit, Qt::Key_Escape); }};
    for (const auto& closeIt : ways) {
        w.SearchBtn->click();
        ASSERT_TRUE(dlg.isVisible());
        EXPECT_FALSE(w.SearchBtn->isEnabled());
        closeIt();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(w.SearchBtn->isEnabled());
    }
}

// The window's search dialog: Enter searches, Enter again goes on from the find;
// another action or a station class starts a new search.
TEST_F(MapMouseTest, SearchDialogSearchesThenContinuesAndAnyChangeStartsAgain) {
    TMetViewForm w;
    Open(w);
    TSearchDlg& dlg = *w.SearchDialog;
    dlg.show();
    auto enter = [&] { QTest::keyClick(dlg.SearchEdit, Qt::Key_Return); };
    QTest::keyClicks(dlg.SearchEdit, "kord");
    enter();
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(w.CursorImage->isVisible());
    const QPoint ord = At("72530");
    EXPECT_LE((w.CursorImage->geometry().center() - ord).manhattanLength(), 2);
    EXPECT_FALSE(dlg.SearchBtn->isEnabled());
    EXPECT_TRUE(dlg.RetryBtn->isEnabled());
    const int ohare = OBSPlotter().TermTable.selected;
    enter();  // goes on: there is no second O'Hare, so it stays on it and says so
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(OBSPlotter().TermTable.selected, ohare);
    EXPECT_LE((w.CursorImage->geometry().center() - ord).manhattanLength(), 2);
    EXPECT_EQ(w.statusBar()->currentMessage(), T(9313) + ": " + platform::FromCp1252(DcbGetStationName(OBSPlotter().Reader)));

    // Another action: "Suchen" again.
    dlg.AnzeigeGroup.items[2]->click();
    EXPECT_TRUE(dlg.SearchBtn->isEnabled());
    EXPECT_FALSE(dlg.RetryBtn->isEnabled());
    dlg.AnzeigeGroup.items[0]->click();

    // A class clears the text and finds a station of its kind.
    dlg.RadioGroup.items[5]->click();
    EXPECT_TRUE(dlg.SearchEdit->text().isEmpty());
    dlg.SearchBtn->click();
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(DcbIsKind6or7(OBSPlotter().Reader));
    // Typing afterwards clears the class and searches anew.
    QTest::keyClicks(dlg.SearchEdit, "kord");
    EXPECT_EQ(dlg.RadioGroup.ItemIndex(), -1);
    enter();
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_LE((w.CursorImage->geometry().center() - ord).manhattanLength(), 2);
}

TEST_F(MapMouseTest, SearchFailuresSayWhy) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    w.BeginStationSearch(false, "NO SUCH PLACE XYZ", 0);
    w.BeginStationSearch(true, "NO SUCH PLACE XYZ", 0);
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[0], GetLangText(566));
    EXPECT_EQ(prompter.messages[1], GetLangText(564));
}

TEST_F(MapMouseTest, SearchFindsOnTheMapOrTellsWhereTheStationIs) {
    TMetViewForm w;
    Open(w);
    w.BeginStationSearch(false, "kord", 0);
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(w.CursorImage->isVisible());
    int x = 0, y = 0;
    CurrentMap().LatLon2XY(x, y, DcbGetLongitude(OBSPlotter().Reader), DcbGetLatitude(OBSPlotter().Reader));
    EXPECT_LE((w.CursorImage->geometry().center() - QPoint(x, y)).manhattanLength(), 2);
    // A catalogue station far outside the map, searched in the map section only.
    w.SearchDialog->AreaGroup.items[1]->click();
    w.BeginStationSearch(false, "SHAHRE-KORD", 0);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], GetLangText(565));
}

// Searching again after the last SPECI station starts over at the first.
TEST_F(MapMouseTest, ExclamationMarkStepsThroughTheSpeciStations) {
    TMetViewForm w;
    Open(w);
    std::vector<int> seen;
    for (int i = 0; i < 500; ++i) {
        w.BeginStationSearch(i > 0, "!", 0);
        ASSERT_TRUE(prompter.messages.empty()) << prompter.messages.front();
        EXPECT_TRUE(DcbIsKind6or7(OBSPlotter().Reader));
        const int at = OBSPlotter().TermTable.selected;
        if (!seen.empty() && at == seen.front()) break;
        EXPECT_EQ(std::find(seen.begin(), seen.end(), at), seen.end()) << "found twice before the end";
        seen.push_back(at);
    }
    EXPECT_GT(seen.size(), 1u);
    EXPECT_EQ(OBSPlotter().TermTable.selected, seen.front());
    EXPECT_FALSE(w.statusBar()->currentMessage().startsWith(T(9313)));  // not the only one
}

TEST_F(MapMouseTest, ProjectionChangeKeepsThePointInTheMiddle) {
    TMetViewForm w;
    Open(w);
    w.ClickX = 400;
    w.ClickY = 300;
    double lon = 0, lat = 0;
    CurrentMap().XY2LatLon(lon, lat, 400, 300);
    w.ProjektionClick(2);
    EXPECT_EQ(CurrentMap().projection(), 2);
    // The point is the middle of the picture, its meridian the map's.
    int x = 0, y = 0;
    CurrentMap().LatLon2XY(x, y, lon, lat);
    EXPECT_NEAR(x, CurrentMap().width() / 2, 1);
    EXPECT_NEAR(y, CurrentMap().height() / 2, 1);
    EXPECT_NEAR((CurrentMap().west() + CurrentMap().east()) / 2, lon, 0.01);
    EXPECT_NEAR(CurrentMap().centreMeridian(), lon, 0.01);
}

TEST_F(MapMouseTest, ShiftScrollbarsCentresAPointInsideTheMap) {
    TMetViewForm w;
    w.resize(500, 400);
    w.show();
    w.FormShow();
    MapFrame& f = CurrentMap();
    const double lat = (f.north() + f.south()) / 2 + 5;
    const double lon = f.west() + 10;
    const double north = f.north();
    w.ShiftScrollbars(lat, lon);
    EXPECT_DOUBLE_EQ(f.north(), north);
    int x = 0, y = 0;
    f.LatLon2XY(x, y, lon, lat);
    const int hv = w.ScrollBox->horizontalScrollBar()->value();
    EXPECT_EQ(hv, std::max(0, x - w.ScrollBox->viewport()->width() / 2));
}

}  // namespace

TEST_F(MapMouseTest, DistanceLineShowsDistanceAndTravelTimeWithoutTouchingTheMap) {
    TMetViewForm w;
    Open(w);
    UnitSettings().visibilityMode = 2;
    UnitSettings().windUnit = 'K';
    w.DistanzenMNClick();
    ASSERT_TRUE(w.NavMode);
    EXPECT_EQ(w.NavLabel->text(), T(596));
    w.SpeedSpin->setValue(12);
    const QImage before = w.View().image.copy();
    const QPoint a = At("72530"), b = a + QPoint(120, 60);
    Send(w, QEvent::MouseButtonPress, a, Qt::LeftButton);
    Send(w, QEvent::MouseMove, a + QPoint(30, 10), Qt::LeftButton);
    Send(w, QEvent::MouseMove, b, Qt::LeftButton);
    Send(w, QEvent::MouseButtonRelease, b, Qt::LeftButton);
    const NavLabelText want = FormatNavLabel(MapDistance(a, b), 12, 2, CurrentTerm().TermDateTime);
    EXPECT_EQ(w.NavLabel->text().toStdString(), want.Line());
    EXPECT_EQ(w.NavDateLabel->text().toStdString(), want.date);
    EXPECT_TRUE(w.NavLabel->font().bold());
    EXPECT_TRUE(w.NavOverlay->isVisible());
    EXPECT_EQ(w.View().image, before);
    w.CloseNavBoxBtnClick();
    EXPECT_FALSE(w.NavMode);
    EXPECT_TRUE(w.NavLabel->text().isEmpty());
    EXPECT_FALSE(w.NavOverlay->isVisible());
}

TEST_F(MapMouseTest, WindModeNeedsASurfaceMapAndNamesItsKind) {
    TMetViewForm w;
    Open(w);
    ASSERT_TRUE(w.View().dataMode == DataMode::Synop || w.View().dataMode == DataMode::SynopForecast);
    const struct {
        const char* item;
        int kind, hint;
    } cases[] = {{"WindMN", kLandWind, 599}, {"VgeoMN", kGeostrophicWind, 600}, {"TrueWindSeaMN", kSeaWind, 601}};
    for (const auto& c : cases) {
        w.WindMNClick(c.item);
        EXPECT_TRUE(w.WindMode);
        EXPECT_EQ(w.PointWindKind, c.kind);
        EXPECT_EQ(w.windowTitle(), T(c.hint) + " : " + T(602));
    }
}

// A wind tool answers one click; Esc and the upper-air map end it, where the surface tools are not offered.
TEST_F(MapMouseTest, ToolModesEndWithTheirResultEscAndAChangeOfDataMode) {
    TMetViewForm w;
    Open(w);
    const QString header = w.windowTitle();
    const QPoint ord = At("72530");
    QAction* geostrophic = w.findChild<QAction*>("VgeoMN");
    ASSERT_NE(geostrophic, nullptr);
    auto click = [&](QPoint p) {
        Send(w, QEvent::MouseMove, p, Qt::NoButton);
        Send(w, QEvent::MouseButtonPress, p, Qt::LeftButton);
        Send(w, QEvent::MouseButtonRelease, p, Qt::LeftButton);
    };
    // the wind is drawn on the picture shown, not on the stored map
    auto windDrawn = [&] {
        return w.Image->pixmap().toImage().convertToFormat(QImage::Format_RGB32) !=
               w.View().image.convertToFormat(QImage::Format_RGB32);
    };

    // Esc: the caption is the map's again and a click on a station draws no wind.
    geostrophic->trigger();
    EXPECT_EQ(w.windowTitle(), T(600) + " : " + T(602));
    QTest::keyClick(w.InvisibleEdit, Qt::Key_Escape);
    EXPECT_FALSE(w.WindMode);
    EXPECT_EQ(w.windowTitle(), header);
    click(ord);
    EXPECT_TRUE(w.LastPointWindText.empty());
    EXPECT_FALSE(windDrawn());

    // One click, one wind; the next click is a station's click only. Through a term step
    // the tool waits with its note in the caption.
    geostrophic->trigger();
    QTest::keyClick(w.InvisibleEdit, Qt::Key_Left);
    EXPECT_EQ(w.windowTitle(), T(600) + " : " + T(602));
    EXPECT_TRUE(w.WindMode);
    const QPoint onMap = At("72530");
    click(onMap);
    EXPECT_FALSE(w.LastPointWindText.empty());
    EXPECT_TRUE(windDrawn());
    EXPECT_FALSE(w.WindMode);
    EXPECT_EQ(w.windowTitle(), platform::FromCp1252(w.View().caption));
    w.LastPointWindText.clear();
    w.RefreshMap();
    click(onMap);
    EXPECT_TRUE(w.LastPointWindText.empty());
    EXPECT_FALSE(windDrawn());

    // The upper-air map ends the tool and offers none of the surface tools.
    geostrophic->trigger();
    w.TempBtn->click();
    ASSERT_TRUE(IsUpperAir(w.View().dataMode));
    EXPECT_FALSE(w.WindMode);
    EXPECT_NE(w.windowTitle(), T(600) + " : " + T(602));
    for (const char* item : {"WindMN", "VgeoMN", "TrueWindSeaMN", "OBScopyMN", "CopySingleOBSMN"})
        EXPECT_FALSE(w.findChild<QAction*>(item)->isEnabled()) << item;
    prompter.messages.clear();
    click(QPoint(w.Image->width() / 2, w.Image->height() / 2));
    EXPECT_TRUE(w.LastPointWindText.empty());
    EXPECT_TRUE(prompter.messages.empty());
    w.SynopBtn->click();
    EXPECT_TRUE(geostrophic->isEnabled());

    // Esc ends the copy rectangle and the zoom, armed or half drawn: what the mouse
    // does next neither copies nor zooms.
    const double west = CurrentMap().west(), east = CurrentMap().east();
    const struct {
        const char* what;
        const char* arm;
        bool drawn;  // Esc while the rectangle is drawn, else before the press
    } ends[] = {{"copy, drawn", "OBScopyMN", true}, {"zoom, armed", "ZoomInMN", false}, {"zoom, drawn", "ZoomInMN", true}};
    for (const auto& c : ends) {
        SCOPED_TRACE(c.what);
        w.findChild<QAction*>(c.arm)->trigger();
        prompter.files = {(tmp.path() + "/copied.dcb").toStdString()};
        if (!c.drawn) QTest::keyClick(w.InvisibleEdit, Qt::Key_Escape);
        Send(w, QEvent::MouseButtonPress, ord - QPoint(40, 40), Qt::LeftButton);
        Send(w, QEvent::MouseMove, ord + QPoint(40, 40), Qt::NoButton);
        if (c.drawn) QTest::keyClick(w.InvisibleEdit, Qt::Key_Escape);
        Send(w, QEvent::MouseButtonRelease, ord + QPoint(40, 40), Qt::LeftButton);
        EXPECT_EQ(prompter.files.size(), 1u) << "a file was asked for";
        EXPECT_EQ(w.View().zoomLevel, 0);
        EXPECT_EQ(CurrentMap().west(), west);
        EXPECT_EQ(CurrentMap().east(), east);
        EXPECT_FALSE(w.SelectionOverlay->isVisible());
        EXPECT_EQ(w.windowTitle(), header);
        EXPECT_NE(w.statusBar()->currentMessage(), T(558));
    }
}

// The speed box of the distance panel keeps no keys: after the panel closes the arrows step the term.
TEST_F(MapMouseTest, TheArrowKeysStepTheTermAfterTheDistancePanelCloses) {
    TMetViewForm w;
    Open(w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.findChild<QAction*>("DistanzenMN")->trigger();
    w.SpeedSpin->setFocus();
    ASSERT_TRUE(w.SpeedSpin->hasFocus());
    w.NavPanel->findChild<QToolButton*>("CloseNavBoxBtn")->click();
    const double before = CurrentTerm().TermDateTime;
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_NEAR(CurrentTerm().TermDateTime, StepDateTime(before, -1, Settings().timestep), 1e-6);
}

TEST_F(MapMouseTest, SunAndMoonOfTheMousePointAndOfTheSelectedStation) {
    TMetViewForm w;
    Open(w);
    const QPoint ord = At("72530");
    w.ClickX = ord.x();
    w.ClickY = ord.y();
    // the point is named in the language of the run
    std::shared_ptr<SunMoonShown> point;
    for (const auto& [language, name] : {std::pair{1, "[Mausposition]"}, std::pair{2, "[mouse position]"}}) {
        LoadLanguage(Language(), ProgramName, language);
        point = CatchSunMoonWindow();
        w.SonneundMondMNClick("SunMoon2MN");
        ASSERT_TRUE(point->opened);
        EXPECT_EQ(point->name, name);
    }
    const TStationRecord st = FindStationByIdOrName(StationCatalogue(), "72530");
    EXPECT_NEAR(point->latitude, st.latitude, 0.5);

    Send(w, QEvent::MouseMove, ord, Qt::NoButton);
    Send(w, QEvent::MouseButtonPress, ord, Qt::LeftButton);
    Send(w, QEvent::MouseButtonRelease, ord, Qt::LeftButton);
    auto station = CatchSunMoonWindow();
    w.SonneundMondMNClick("SunMoonMN");
    ASSERT_TRUE(station->opened);
    EXPECT_EQ(station->name, st.name);
    EXPECT_DOUBLE_EQ(station->latitude, st.latitude);
    EXPECT_DOUBLE_EQ(station->longitude, st.longitude);
    EXPECT_DOUBLE_EQ(station->date, CurrentTerm().TermDateTime);
}
