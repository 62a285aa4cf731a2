#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QAction>
#include <QProgressBar>
#include <QStatusBar>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <QTextDocument>
#include <QTextEdit>
#include <cmath>
#include "archive/fdcbutil.h"
#include "foundation/ui/displaywindow.h"
#include "foundation/ui/file_manager_form.h"
#include "foundation/filedialogs.h"

#include <algorithm>
#include <set>

#include "foundation/dfiles.h"
#include "foundation/display.h"
#include "gif/gifcodec.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/dtimezone.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "shell/termmodel.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "surface/climate.h"
#include "shell/mapview.h"
#include "settings/metini.h"
#include "shell/sethelpers.h"
#include "shell/startup.h"
#include "shell/ui/configdlg.h"
#include "shell/ui/metview.h"
#include "surface/dmaps.h"
#include "surface/mapdefs.h"
#include "surface/polygons.h"
#include "surface/extremes.h"
#include "surface/synopmap.h"
#include "surface/synopstr.h"
#include "shell/paramtable.h"
#include "upperair/tempmap.h"
#include "demo_window_fixture.h"
#include "demo_term_fixture.h"
#include "archive/stations.h"
#include "test_support.h"

using namespace nv;

namespace {


// The real main window on a copy of the sample home, a fixed clock and scripted answers.
class MainWindowTest : public nv::test::DemoWindowTest {};

void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

std::string Key(TDateTime t) { return DateTimeToYYYYMMDDhhnn(t); }

int DifferentPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); y += 2)
        for (int x = 0; x < std::min(a.width(), b.width()); x += 2) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

}  // namespace

TEST_F(MainWindowTest, FirstShowDrawsTheTermAndStepsWithButtonsAndKeys) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    EXPECT_FALSE(w.FirstShow);
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(CurrentTerm().TermDateTime), "199303121200");
    EXPECT_TRUE(w.windowTitle().contains("(KEY=4011)"));
    ASSERT_FALSE(CurrentMapView().image.isNull());
    // Stations were drawn over the background.
    EXPECT_GT(DifferentPixels(CurrentMapView().image, CurrentMapView().freshImage), 500);
    EXPECT_FALSE(w.OBSCountPanel->text().isEmpty());
    EXPECT_GT(w.SynopTimeBox->count(), 0);
    const QString term12 = w.TERMINPanel->text();

    const QImage before = CurrentMapView().image.copy();
    w.incTimeBtn->click();
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(CurrentTerm().TermDateTime), "199303121300");
    EXPECT_NE(w.TERMINPanel->text(), term12);
    EXPECT_GT(DifferentPixels(CurrentMapView().image, before), 100);
    EXPECT_TRUE(w.windowTitle().contains("(KEY=4011)"));
    QTest::keyClick(w.InvisibleEdit, Qt::Key_Left);
    QTest::keyClick(w.InvisibleEdit, Qt::Key_Left);
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(CurrentTerm().TermDateTime), "199303121100");

    // The Now button goes back to the slot of the clock.
    w.NowBtn->click();
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(CurrentTerm().TermDateTime), "199303121200");
    EXPECT_TRUE(w.NowBtn->isChecked());

    // Another parameter redraws with its key in the caption.
    w.SelectMapParameter(1001);
    EXPECT_TRUE(w.windowTitle().contains("(KEY=1001)"));

    // The clock moves on: the term follows and is loaded again.
    clock.AdvanceSeconds(3600);
    w.Terms().TimerTimer();
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(CurrentTerm().TermDateTime), "199303121300");
    EXPECT_EQ(w.TERMINPanel->text().toStdString(), TimeLabelText(CurrentTerm().TermDateTime));

    const QImage shot = w.grab().toImage();
    shot.save(QString::fromStdString(nv::test::OutputPath("main_window.png")));
    w.close();
}

TEST_F(MainWindowTest, DataModeFollowsTheTermAgainstNow) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    CurrentTerm().TermDateTime = EncodeDate(1993, 3, 12) + 14.0 / 24;  // more than 30 minutes ahead
    w.SetDataMode(DataMode::Synop);
    EXPECT_EQ(CurrentMapView().dataMode, DataMode::SynopForecast);
    w.NowBtn->click();
    EXPECT_EQ(CurrentMapView().dataMode, DataMode::Synop);
    w.close();
}

TEST_F(MainWindowTest, DataModeFollowsTheTermAgainstNowPlusThirtyMinutes) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    struct {
        int hour, minute, mode, expected;
    } cases[] = {{12, 0, 2, 1}, {13, 0, 1, 1}, {13, 10, 1, 2}, {13, 0, 4, 3}, {14, 0, 3, 4}};
    for (auto& c : cases) {
        CurrentTerm().TermDateTime = EncodeDate(1993, 3, 12) + (c.hour * 60 + c.minute) / 1440.0;
        w.SetDataMode(DataMode(c.mode));
        EXPECT_EQ(CurrentMapView().dataMode, DataMode(c.expected)) << c.hour << ":" << c.minute;
    }
    w.SetDataMode(DataMode::Synop);
    w.close();
}

// Long loops of the lower layers report to the window's gauge: shown from position 1 on.
TEST_F(MainWindowTest, ProgressShowsTheGaugeFromPositionOne) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    Progress(5, 100);
    EXPECT_TRUE(w.Gauge->isVisible());
    EXPECT_EQ(w.Gauge->value(), 5);
    EXPECT_EQ(w.Gauge->maximum(), 100);
    Progress(0, 100);
    EXPECT_FALSE(w.Gauge->isVisible());
    w.close();
}

TEST_F(MainWindowTest, StepRequestedWhileATermDrawsRunsAfterIt) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    // A step click that arrives while the Now term is drawn.
    bool clicked = false;
    const auto connection = QObject::connect(w.Gauge, &QProgressBar::valueChanged, &w, [&](int position) {
        if (!clicked && position >= 1 && w.Terms().Busy()) {
            clicked = true;
            w.incTimeBtn->click();
        }
    });
    w.NowBtn->click();
    QObject::disconnect(connection);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(Key(CurrentTerm().TermDateTime), "199303121300");
    EXPECT_EQ(w.TERMINPanel->text().toStdString(), TimeLabelText(CurrentTerm().TermDateTime));
    w.close();
}

TEST_F(MainWindowTest, TimeBoxes) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    // The entries of the archive carry their weekday.
    ASSERT_GT(w.SynopTimeBox->count(), 0);
    EXPECT_TRUE(w.SynopTimeBox->item(0)->text().startsWith(platform::FromCp1252(DayName(1, 3, CurrentTerm().TermDateTime))));

    // One entry is loaded at once.
    w.SynopTimeBox->clear();
    w.SynopTimeBox->addItem("12.03.1993 09:00 (7)");
    w.Boxes().ShowTimeBox();
    EXPECT_EQ(Key(CurrentTerm().TermDateTime), "199303120900");
    EXPECT_FALSE(w.SynopTimePanel->isVisible());
    EXPECT_EQ(w.TERMINPanel->text().toStdString(), TimeLabelText(CurrentTerm().TermDateTime));

    struct {
        int entries, rows, extra;
    } cases[] = {{3, 3, 5}, {8, 8, 5}, {12, 8, 2}};
    for (auto& c : cases) {
        w.SynopTimeBox->clear();
        for (int i = 0; i < c.entries; ++i)
            w.SynopTimeBox->addItem(QString("12.03.1993 %1:00 (%2)").arg(i, 2, 10, QChar('0')).arg(i + 10));
        w.Boxes().ShowTimeBox();
        ASSERT_TRUE(w.SynopTimePanel->isVisible()) << c.entries;
        const int item = w.SynopTimeBox->sizeHintForRow(0);
        EXPECT_EQ(w.SynopTimeBox->height(), item * c.rows + c.extra) << c.entries;
        EXPECT_EQ(w.SynopTimePanel->height(), w.SynopTimeBox->height() + 6);
        w.SynopTimeBox->setCurrentRow(2);
        EXPECT_EQ(w.Boxes().TimeBox2count(), 12);
        w.SynopTimePanel->hide();
    }
    w.close();
}

TEST_F(MainWindowTest, OpeningAFileByHand) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    const std::string dir = (tmp.path() + "/home/dcb/1993/03/12/").toStdString();
    // A file of the archive: its term is loaded.
    prompter.files.push_back(dir + "1993031206.dcb");
    w.Terms().GetTERMIN(TMetViewForm::Sender::OpenFileMN);
    EXPECT_EQ(Key(CurrentTerm().TermDateTime), "199303120600");
    EXPECT_NE(CurrentTerm().CurrentSynopFile.find("1993031206"), std::string::npos);
    EXPECT_FALSE(w.NowBtn->isChecked());
    // A file inside the server folder is refused with a note.
    Settings().DCB_server = "DCB\\YYYY\\MM\\DD\\";
    prompter.files.push_back(dir + "1993031211.dcb");
    w.Terms().GetTERMIN(TMetViewForm::Sender::OpenFileMN);
    EXPECT_EQ(Key(CurrentTerm().TermDateTime), "199303120600");
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_EQ(prompter.messages.back(), GetLangText(591));
    // Cancel leaves the term.
    w.Terms().GetTERMIN(TMetViewForm::Sender::OpenFileMN);
    EXPECT_EQ(Key(CurrentTerm().TermDateTime), "199303120600");
    w.close();
}

// Esc in the open-file dialog of a data mode other than the one shown leaves the
// window as it was: its data mode, buttons, title and term.
TEST_F(MainWindowTest, EscInAnOpenFileDialogChangesNothing) {
    SetFilePicker(&RunFileManagerForm);
    TMetViewForm w;
    w.show();
    w.FormShow();
    ASSERT_EQ(CurrentMapView().dataMode, DataMode::Synop);
    const QString title = w.windowTitle();
    const TDateTime term = CurrentTerm().TermDateTime;
    for (const char* item : {"OpenTempsMN", "OpenFCTMN", "OpenFCSMN"}) {
        bool asked = false;
        QTimer::singleShot(0, [&asked] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TFileManagerForm*>(top); d && d->isVisible()) {
                    asked = true;
                    QTest::keyClick(d, Qt::Key_Escape);
                }
        });
        w.findChild<QAction*>(item)->trigger();
        EXPECT_TRUE(asked) << item;
        EXPECT_EQ(CurrentMapView().dataMode, DataMode::Synop) << item;
        EXPECT_TRUE(w.SynopBtn->isChecked()) << item;
        EXPECT_FALSE(w.TempBtn->isChecked()) << item;
        EXPECT_EQ(w.windowTitle(), title) << item;
        EXPECT_EQ(CurrentTerm().TermDateTime, term) << item;
    }
    SetFilePicker(nullptr);
    w.close();
}

// The automatic update against server folders: paused while the window is not
// active; then the last three hours of surface files and the last twelve of
// soundings come, and the term shown is drawn again from its fetched file.
TEST_F(MainWindowTest, AutomaticUpdateFetchesAndReloads) {
    const std::string home = (tmp.path() + "/home/").toStdString();
    const std::string dcb = home + "dcb/1993/03/12/", server = (tmp.path() + "/server/").toStdString(),
                      tempServer = (tmp.path() + "/tserver/").toStdString();
    QDir().mkpath(QString::fromStdString(server));
    QDir().mkpath(QString::fromStdString(tempServer));
    // Larger server copies: the term's own file and one of 08 UTC; a sounding of 08 UTC.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(dcb + "1993031213.dcb"),
                            QString::fromStdString(server + "1993031212.DCB")));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(dcb + "1993031212.dcb"),
                            QString::fromStdString(server + "1993031208.DCB")));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(home + "tlp/1993/03/14/1993031400.tlp"),
                            QString::fromStdString(tempServer + "1993031208.TLP")));
    auto size = [](const std::string& path) { return QFileInfo(QString::fromStdString(path)).size(); };
    const qint64 termSize = size(dcb + "1993031212.dcb"), eightSize = size(dcb + "1993031208.dcb");
    auto fetchedTemp = [&] { return size(NativePath("TLP\\1993\\03\\12\\1993031208.TLP")); };

    TMetViewForm w;
    w.show();
    w.FormShow();
    const QImage before = CurrentMapView().image.copy();
    const int reportsBefore = OBSPlotter().TermTable.count;
    Settings().DCB_server = server;
    Program().TLP_server = tempServer;
    Program().auto_update = 1;
    w.UpdateOFF();  // paused while the window is not active
    clock.AdvanceSeconds(61);
    w.Terms().TimerTimer();
    EXPECT_EQ(size(dcb + "1993031212.dcb"), termSize);
    EXPECT_EQ(fetchedTemp(), 0);
    EXPECT_TRUE(w.updategauge->isVisible());
    EXPECT_EQ(CurrentMapView().image, before);

    w.UpdateON();
    clock.AdvanceSeconds(61);
    w.Terms().TimerTimer();
    // joined: the file keeps its own records and gains the server's
    EXPECT_EQ(size(dcb + "1993031212.dcb"), termSize + size(server + "1993031212.DCB") - kDcbHeaderSize);
    EXPECT_EQ(size(dcb + "1993031208.dcb"), eightSize) << "older than three hours";
    EXPECT_EQ(fetchedTemp(), size(tempServer + "1993031208.TLP"));
    // Something came: the term was loaded again from its new file (its later reports lie beside
    // the stations' reports of the term, so the picture may stay as it was).
    EXPECT_EQ(Key(CurrentTerm().TermDateTime), "199303121200");
    EXPECT_GT(OBSPlotter().TermTable.count, reportsBefore);
    w.close();
}

// A step into a day the archive has no folder for yet: the file the server folder
// brings (into the new folder) is the one drawn, not a file of the day before.
TEST_F(MainWindowTest, StepIntoANewDayDrawsTheFileTheServerBrings) {
    const std::string home = (tmp.path() + "/home/").toStdString(), server = (tmp.path() + "/server/").toStdString();
    QDir().mkpath(QString::fromStdString(server));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(home + "dcb/1993/03/12/1993031212.dcb"),
                            QString::fromStdString(server + "1993031300.DCB")));
    clock.AdvanceSeconds(86400);
    TMetViewForm w;
    w.show();
    w.FormShow();
    Settings().DCB_server = server;
    Settings().timestep = 0.25;
    w.incTimeBtn->click();
    w.incTimeBtn->click();
    EXPECT_EQ(Key(CurrentTerm().TermDateTime), "199303130000");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(home + "dcb/1993/03/13/1993031300.dcb")));
    const std::string& drawn = OBSPlotter().CurrentFile;
    EXPECT_TRUE(drawn.find("03\\13\\") != std::string::npos || drawn.find("03/13/") != std::string::npos) << drawn;
    EXPECT_GT(OBSPlotter().Reader.count, 0) << "the fetched file was read for the drawing";
    w.close();
}

TEST_F(MainWindowTest, ZoomByRectangleAndBack) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    MapFrame& frame = CurrentMap();
    const MapBounds whole{frame.west(), frame.east(), frame.north(), frame.south()};
    const QImage map = CurrentMapView().image.copy();
    double west = 0, north = 0, east = 0, south = 0;
    frame.XY2LatLon(west, north, 200, 150);
    frame.XY2LatLon(east, south, 500, 400);

    w.Map().ZoomInMNClick(TMetViewForm::MapSender::ZoomInBtn);
    SendMouse(w.Image, QEvent::MouseButtonPress, {200, 150}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(w.Image, QEvent::MouseMove, {500, 400}, Qt::NoButton, Qt::LeftButton);
    // The rubber band lies over the map; the map itself is untouched.
    EXPECT_TRUE(w.SelectionOverlay->isVisible());
    EXPECT_EQ(DifferentPixels(CurrentMapView().image, map), 0);
    SendMouse(w.Image, QEvent::MouseButtonRelease, {500, 400}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(w.SelectionOverlay->isVisible());
    EXPECT_EQ(CurrentMapView().zoomLevel, 1);
    EXPECT_NEAR(frame.west(), west, 0.5);
    EXPECT_NEAR(frame.east(), east, 0.5);
    EXPECT_LT(frame.east() - frame.west(), whole.east - whole.west);

    w.Map().ZoomOutMNClick(TMetViewForm::MapSender::ZoomOutBtn);
    EXPECT_EQ(CurrentMapView().zoomLevel, 0);
    EXPECT_DOUBLE_EQ(frame.west(), whole.west);
    EXPECT_DOUBLE_EQ(frame.east(), whole.east);
    EXPECT_DOUBLE_EQ(frame.north(), whole.north);
    EXPECT_DOUBLE_EQ(frame.south(), whole.south);
    w.close();
}

TEST_F(MainWindowTest, NeighbourMapMovesTheBounds) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    MapFrame& frame = CurrentMap();
    const int p = frame.projection();
    frame.SetBoundsOnly(-100, -40, 50, 25);  // 60 degrees wide
    frame.SetProjection(p);
    w.ClickX = frame.width() - 150;
    w.ClickY = frame.height() / 2;
    w.Map().ReadKarteMNClick(TMetViewForm::MapSender::NachbarMN);
    EXPECT_NEAR(frame.west(), -55, 1e-6);
    EXPECT_NEAR(frame.east(), 5, 1e-6);

    frame.SetBoundsOnly(-100, -40, 80, 40);
    frame.SetProjection(p);
    w.ClickX = frame.width() / 2;
    w.ClickY = 50;
    w.Map().ReadKarteMNClick(TMetViewForm::MapSender::NachbarMN);
    EXPECT_LE(frame.north(), 85.0);
    w.close();
}

TEST_F(MainWindowTest, PictureMapIsTheBackground) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    ASSERT_GE(MapList().count(), 1);
    SetMapIndex(MapList(), 1);  // North America, the first of map.cfg
    ASSERT_TRUE(MapSelected(MapList()));
    InstallConfigDialog(nullptr);  // the map choice shows the picture-map page
    QTimer::singleShot(0, [] {
        ConfigDlg()->BMPListBox->setCurrentRow(0);
        ConfigDlg()->OKBtn->click();
    });
    w.Map().ReadKarteMNClick(TMetViewForm::MapSender::KarteMN);
    RemoveConfigDialog();
    EXPECT_TRUE(prompter.messages.empty());
    const QImage& fresh = CurrentMapView().freshImage;
    EXPECT_EQ(fresh.size(), QSize(800, 520));
    // The GIF's own colours, not an empty canvas.
    std::set<QRgb> colours;
    for (int y = 0; y < fresh.height(); y += 7)
        for (int x = 0; x < fresh.width(); x += 7) colours.insert(fresh.pixel(x, y));
    EXPECT_GT(colours.size(), 2u);
    EXPECT_EQ(CurrentMapView().image.size(), QSize(800, 520));
    EXPECT_TRUE(w.windowTitle().contains("(KEY=4011)"));
    w.close();
}

TEST_F(MainWindowTest, CloseAsksAndSaves) {
    Program().exitsave = true;
    TMetViewForm w;
    w.show();
    w.FormShow();
    prompter.answers = {platform::Answer::No};
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    prompter.answers = {platform::Answer::Yes, platform::Answer::Yes};
    const QString ini = QString::fromStdString(NativePath(Program().ini.Path()));
    QFile::remove(ini);
    EXPECT_TRUE(w.close());
    ASSERT_EQ(prompter.questions.size(), 3u);
    EXPECT_EQ(prompter.questions[0], GetLangText(545));
    EXPECT_EQ(prompter.questions[2], GetLangText(546));
    EXPECT_TRUE(QFile::exists(ini));
    TestAndClearAbort();
}

// Without a save at the end, settings changed since the first show or the last
// save are named in the quit question, which offers to save them: Cancel stays,
// No drops them, Yes writes them.
TEST_F(MainWindowTest, QuittingWithUnsavedSettingsOffersToSaveThem) {
    Program().exitsave = false;
    const QString ini = QString::fromStdString(NativePath(IniFilePath(Program().ini)));
    auto saved = [&ini] { return test::ReadFileBytes(ini.toStdString()).find("Length_of_Names=25") != std::string::npos; };
    const std::string plain = GetLangText(545), unsaved = GetLangText(545) + "\n" + GetLangText(8313);
    const struct {
        bool changed;
        platform::Answer answer;
        std::string question;
        bool closes, written;
    } cases[] = {{false, platform::Answer::Yes, plain, true, false},
                 {true, platform::Answer::Cancel, unsaved, false, false},
                 {true, platform::Answer::No, unsaved, true, false},
                 {true, platform::Answer::Yes, unsaved, true, true}};
    for (const auto& c : cases) {
        TMetViewForm w;
        w.show();
        w.FormShow();
        if (c.changed) Settings().Length_of_Names = 25;
        prompter.questions.clear();
        prompter.answers = {c.answer};
        EXPECT_EQ(w.close(), c.closes) << c.question;
        ASSERT_EQ(prompter.questions.size(), 1u) << c.question;
        EXPECT_EQ(prompter.questions[0], c.question);
        EXPECT_EQ(saved(), c.written) << c.question;
        Settings().Length_of_Names = 30;
        TestAndClearAbort();
        w.hide();
    }
}

TEST_F(MainWindowTest, AutoStepGoesToTheNextExistingFile) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    w.Boxes().TimeScrollMNClick(0);
    EXPECT_EQ(w.TimeStepPanel->text(), "auto");
    // A gap in the archive: 08 to 10 UTC are missing; each file holds one term.
    for (const char* hour : {"08", "09", "10"})
        ASSERT_TRUE(QFile::remove(tmp.path() + "/home/dcb/1993/03/12/19930312" + hour + ".dcb"));
    w.decTimeBtn->click();
    EXPECT_EQ(Key(CurrentTerm().TermDateTime), "199303121100");
    w.decTimeBtn->click();
    EXPECT_EQ(Key(CurrentTerm().TermDateTime), "199303120700");
    EXPECT_NE(CurrentTerm().CurrentSynopFile.find("1993031207"), std::string::npos);
    EXPECT_EQ(w.TERMINPanel->text().toStdString(), TimeLabelText(CurrentTerm().TermDateTime));
    w.close();
}

#include <QAction>

#include "shell/menutexts.h"

TEST_F(MainWindowTest, ShowHiddenItemOnlyWhileReportsAreHidden) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    QAction* a = w.findChild<QAction*>("ShowHiddenMN");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isVisible());  // the sample term hides no report
    CurrentMapView().hiddenCount = 2;
    w.Menus().UpdateShowHiddenMN();
    EXPECT_TRUE(a->isVisible());
    a->setChecked(true);
    CurrentMapView().showHidden = true;
    CurrentMapView().hiddenCount = 0;
    w.Menus().UpdateShowHiddenMN();
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(a->isChecked());
    EXPECT_FALSE(CurrentMapView().showHidden);
    w.close();
}

TEST_F(MainWindowTest, SurfaceMenuItemsRedrawTheirCode) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    // the combined codes, comparison, forecast, precipitation and profile items among them
    int tried = 0;
    for (const ParamItem& item : ParamItems()) {
        if (item.family != ParamFamily::SurfaceItem || item.rule != CodeRule::Fixed) continue;
        if (item.value == CurrentMapView().surfaceCode || item.value == 5050 || item.value == 5051) continue;
        const bool wanted = item.value == 4016 || item.value == 4017 || item.value == 5040 || item.value == 5044 ||
                            item.value == 8101 || item.value == 9001 || item.value == 6005 || item.value % 7 == 0;
        if (!wanted) continue;
        ++tried;
        QAction* a = w.findChild<QAction*>(item.objectName);
        ASSERT_NE(a, nullptr) << item.objectName;
        const size_t before = prompter.messages.size();
        a->trigger();
        EXPECT_TRUE(w.windowTitle().contains(QString("(KEY=%1)").arg(item.value))) << item.objectName;
        EXPECT_EQ(prompter.messages.size(), before) << item.objectName;
    }
    EXPECT_GT(tried, 12);
    w.close();
}

#include <QAbstractButton>

#include "shell/buttonrules.h"

TEST_F(MainWindowTest, HighsAndLowsRankTheMapUntilTheHitListOrAnotherTermEndsThem) {
    SetProgramParameters({"-T", "199303121200", "-K", "4011", "-H", "LO"});
    TMetViewForm w;
    w.show();
    w.FormShow();
    const TExtremeList& list = ExtremeList();
    // "-H LO" pressed LoBtn after the term was loaded.
    EXPECT_TRUE(w.LoBtn->isChecked());
    EXPECT_FALSE(w.HiBtn->isChecked());
    EXPECT_TRUE(w.HitListBtn->isVisibleTo(&w));
    ASSERT_TRUE(ExtremeListNotEmpty(list));
    const TDisplayForm& out = DisplayForm();
    EXPECT_EQ(out.Caption(), GetLangText(593) + " : " + MapParamCaption(4011, CurrentTerm().TermDateTime));
    auto values = [&out] {
        std::vector<double> v;
        for (std::size_t i = 1; i < out.MemoLines().size(); ++i) v.push_back(std::stod(out.MemoLines()[i].substr(0, 6)));
        return v;
    };
    ASSERT_EQ(out.MemoLines().size(), 21u);
    EXPECT_EQ(out.MemoLines()[0].rfind("Hit list ", 0), 0u);
    std::vector<double> v = values();
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    const QImage lows = CurrentMapView().image.copy();

    // Highs: the other end of the ranking, on a map of other stations; the list's window is
    // as wide as its lines, not as a wide main window.
    w.resize(1600, w.height());
    TDisplayWindow& shown = DisplayWindow();
    w.HiBtn->click();
    EXPECT_TRUE(w.HiBtn->isChecked());
    {
        ASSERT_TRUE(shown.isVisible());
        QApplication::processEvents();
        const int text = static_cast<int>(std::ceil(shown.Memo->document()->size().width()));
        EXPECT_GE(shown.Memo->viewport()->width(), text);
        EXPECT_LE(shown.width(), text + 80);
    }
    EXPECT_FALSE(w.LoBtn->isChecked());
    v = values();
    EXPECT_TRUE(std::is_sorted(v.rbegin(), v.rend()));
    EXPECT_GT(DifferentPixels(CurrentMapView().image, lows), 100);
    // The map menu's highs item ranks as the highs button does.
    w.LoBtn->click();
    w.findChild<QAction*>("HiListMN")->trigger();
    EXPECT_TRUE(w.HiBtn->isChecked());
    v = values();
    EXPECT_TRUE(std::is_sorted(v.rbegin(), v.rend()));

    // The hit-list button shows the first station's picture and ends the ranking.
    const int first = list.nodes.front().station;
    w.HitListBtn->click();
    EXPECT_EQ(w.SelectedEntry, first);
    EXPECT_EQ(OBSPlotter().TermTable.selected, first);
    EXPECT_FALSE(ExtremeListNotEmpty(list));
    EXPECT_FALSE(w.HitListBtn->isVisibleTo(&w));

    // A ranking belongs to its term: stepping on ends it and the map shows every station.
    w.LoBtn->click();
    ASSERT_TRUE(ExtremeListNotEmpty(list));
    w.incTimeBtn->click();
    EXPECT_FALSE(ExtremeListNotEmpty(list));
    EXPECT_FALSE(w.LoBtn->isChecked());
    EXPECT_FALSE(w.HitListBtn->isVisibleTo(&w));

    w.close();
}

// A ranking collects what it shows, whatever an earlier ranking showed: the highs of the
// whole map after those of a zoomed part are the highs a fresh window ranks.
TEST_F(MainWindowTest, TheHighsOfTheMapDoNotDependOnAnEarlierRanking) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    w.HiBtn->click();
    const QImage fresh = CurrentMapView().image.copy();
    const std::vector<std::string> list = DisplayForm().MemoLines();
    ASSERT_GT(list.size(), 10u);

    w.Map().ZoomInMNClick(TMetViewForm::MapSender::ZoomInBtn);
    SendMouse(w.Image, QEvent::MouseButtonPress, {200, 150}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(w.Image, QEvent::MouseMove, {500, 400}, Qt::NoButton, Qt::LeftButton);
    SendMouse(w.Image, QEvent::MouseButtonRelease, {500, 400}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(CurrentMapView().zoomLevel, 1);
    w.HiBtn->click();
    ASSERT_TRUE(ExtremeListNotEmpty(ExtremeList()));
    w.Map().ZoomOutMNClick(TMetViewForm::MapSender::ZoomOutBtn);
    ASSERT_EQ(CurrentMapView().zoomLevel, 0);

    w.HiBtn->click();
    EXPECT_EQ(DifferentPixels(CurrentMapView().image, fresh), 0);
    EXPECT_EQ(DisplayForm().MemoLines(), list);
    w.close();
}

TEST_F(MainWindowTest, GtsMenuWritesTheTableOfTheTerm) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    EXPECT_TRUE(w.GTSmn->isVisible());
    w.GTSmn->trigger();
    const std::vector<std::string>& lines = DisplayForm().MemoLines();
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("GTS statistics 12.03.93 12:00:00", 0), 0u);
    int total = 0;
    for (std::size_t i = 3; i < lines.size(); ++i) total += std::stoi(lines[i].substr(30, 6));
    EXPECT_GT(total, 0);
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    ASSERT_TRUE(nv::test::WriteFileBytes(nv::test::OutputPath("surface/gts_1993031212.txt"), text));

    // Without the range file the item goes away.
    ASSERT_TRUE(QFile::remove(tmp.path() + "/home/wmo/block.lst"));
    w.RefreshMap();
    EXPECT_FALSE(w.GTSmn->isVisible());
    w.close();
}

TEST_F(MainWindowTest, ControlsFollowTheButtonRulesAfterARefresh) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    const ButtonRules rules = InitButtonRules(CurrentButtonInputs());
    int checked = 0;
    for (const auto& [name, state] : rules.controls)
        if (QWidget* c = w.findChild<QWidget*>(QString::fromStdString(name))) {
            // a button keeps its own state on a panel that is hidden
            EXPECT_EQ(!c->isHidden(), state.visible) << name;
            EXPECT_EQ(c->isEnabled(), state.enabled) << name;
            ++checked;
        }
    EXPECT_GT(checked, 0);
    w.close();
}

#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <fstream>

#include "shell/ui/printoption.h"

namespace {

// Every caption a window shows: menus and their items, buttons, group boxes,
// labels and the window title.
std::vector<QString> Captions(QWidget* root) {
    std::vector<QString> out{root->windowTitle()};
    for (QMenu* m : root->findChildren<QMenu*>()) out.push_back(m->title());
    for (QAction* a : root->findChildren<QAction*>()) out.push_back(a->text());
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) out.push_back(b->text());
    for (QGroupBox* g : root->findChildren<QGroupBox*>()) out.push_back(g->title());
    for (QLabel* l : root->findChildren<QLabel*>()) out.push_back(l->text());
    for (QString& c : out) c = c.remove('&').trimmed();
    return out;
}

}  // namespace

TEST_F(MainWindowTest, InEnglishNoCaptionIsGerman) {
    const std::set<QString> german = nv::test::LanguageSourceTexts("de.txt"), english = nv::test::LanguageSourceTexts("en.txt");
    ASSERT_GT(german.size(), 500u);
    ASSERT_EQ(Language().number, 2) << "the sample home is English";
    TMetViewForm w;
    w.show();
    w.FormShow();
    PrintOptionBox box(&w);
    int seen = 0;
    for (QWidget* window : {static_cast<QWidget*>(&w), static_cast<QWidget*>(&box)})
        for (const QString& c : Captions(window)) {
            if (c.isEmpty()) continue;
            ++seen;
            EXPECT_FALSE(german.count(c) && !english.count(c)) << "German caption: " << c.toStdString();
        }
    EXPECT_GT(seen, 100);
    // The settings, map and help menus show no item under its object name.
    for (const char* menu : {"SettingsMenu", "MapMenu", "MapPopMenu", "HelpMenu"})
        for (QAction* a : w.findChild<QMenu*>(menu)->findChildren<QAction*>())
            if (!a->objectName().isEmpty()) {
                EXPECT_NE(a->text(), a->objectName()) << menu;
            }
    EXPECT_EQ(w.findChild<QAction*>("GTSmn")->text(), "GTS statistics");
    EXPECT_EQ(w.findChild<QMenu*>("SettingsMenu")->title().remove('&'), "Settings");
    EXPECT_EQ(w.FileMenu->title().remove('&'), "File");
    EXPECT_EQ(w.findChild<QAction*>("NachbarMN")->text(), "Neighbouring map");
    EXPECT_EQ(box.PrintDestinationGroup->Box()->title(), "Output");

    // Switching the language changes the captions at once.
    LoadLanguage(Language(), ProgramName, 1);
    w.Menus().ApplyLanguage();
    EXPECT_EQ(w.FileMenu->title().remove('&'), "Datei");
    EXPECT_EQ(w.findChild<QAction*>("ZoomOutPopMN")->text(), QString::fromUtf8("Ganze Karte"));
    EXPECT_EQ(w.findChild<QMenu*>("ParamGroup4")->title(), "4 Luftdruck");
    w.close();
}

#include "shell/ui/docform.h"

TEST_F(MainWindowTest, HelpFollowsTheMapParameter) {
    DocForms forms;
    HelpBrowser().clear();
    TMetViewForm w;
    w.show();
    w.FormShow();
    EXPECT_TRUE(DocForm()->windowTitle().startsWith("Nubivane-"));
    w.SelectMapParameter(1001);
    EXPECT_EQ(HelpBrowser(), "nvstatinfo.htm#sname");
    w.SelectMapParameter(4011);
    EXPECT_EQ(HelpBrowser(), "synmap.htm#druck");
    w.findChild<QAction*>("HilfeMN")->trigger();
    ASSERT_TRUE(DocForm()->isVisible());
    const QString welcome = DocForm()->Folder() + "welcome.htm";
    EXPECT_EQ(DocForm()->Browser->source().toLocalFile(), welcome);
    QFile page(welcome);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("href=\"synmap.htm#druck\""));
    DocForm()->close();
    EXPECT_FALSE(w.findChild<QToolButton*>("HelpBtn")->isHidden());
    w.findChild<QAction*>("HilfeInhaltMN")->trigger();
    // The contents: the welcome page's topic link leads to them, not to the welcome
    // page itself, and the map's topic stays for the next help.
    EXPECT_EQ(HelpBrowser(), "synmap.htm#druck");
    QFile contents(welcome);
    ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
    const QByteArray text = contents.readAll();
    EXPECT_TRUE(text.contains("<a href=\"index.htm\">")) << text.toStdString();
    EXPECT_FALSE(text.contains("href=\"welcome.htm\""));
    DocForm()->close();
    w.close();
    HelpBrowser().clear();
}

namespace {

// F1 is the Help button of the window that has the focus: the main window's map
// topic, the settings dialog's page.
TEST_F(MainWindowTest, F1OpensTheHelpOfTheWindowWithTheFocus) {
    DocForms forms;
    InstallConfigDialog(nullptr);
    TMetViewForm w;
    w.show();
    w.FormShow();
    w.SelectMapParameter(4011);
    // The viewer shows its start page with the topic's link, as the Help button opens it.
    auto shown = [] {
        QFile page(DocForm()->Browser->source().toLocalFile());
        return DocForm()->isVisible() && page.open(QIODevice::ReadOnly) ? QString(page.readAll()) : QString();
    };
    QTest::keyClick(w.InvisibleEdit, Qt::Key_F1);
    EXPECT_TRUE(shown().contains("href=\"synmap.htm#druck\""));
    DocForm()->close();
    // The sun-and-moon window sets its own topic; back in the main window, F1 and
    // "?" open the map's again.
    auto sunMoon = CatchSunMoonWindow();
    w.findChild<QAction*>("SunMoonMN")->trigger();
    ASSERT_TRUE(sunMoon->opened);
    QTest::keyClick(w.InvisibleEdit, Qt::Key_F1);
    EXPECT_TRUE(shown().contains("href=\"synmap.htm#druck\"")) << shown().toStdString();
    DocForm()->close();
    w.findChild<QToolButton*>("HelpBtn")->click();
    EXPECT_TRUE(shown().contains("href=\"synmap.htm#druck\"")) << shown().toStdString();
    DocForm()->close();
    QString fromDialog;
    QTimer::singleShot(0, [&] {
        TConfigDlg* d = ConfigDlg();
        QTest::keyClick(d->DCBFileEdit, Qt::Key_F1);
        fromDialog = shown();
        DocForm()->close();
        d->reject();
    });
    ConfigDlg()->Execute(ConfigDlg()->Dateipfade);
    EXPECT_TRUE(fromDialog.contains("href=\"settings.htm")) << fromDialog.toStdString();
    RemoveConfigDialog();
    w.close();
    HelpBrowser().clear();
}

// The icon set chosen in the start's question is saved at once when the settings
// say so: the next start asks no more.
TEST_F(MainWindowTest, AnIconSetChosenAtStartIsSavedWhenSavingIsAtOnce) {
    const QString icn = tmp.path() + "/home/icn/";
    ASSERT_TRUE(QFile::rename(icn + "small.icb", icn + "chosen.icb"));
    Program().autosave = true;
    prompter.files = {(icn + "chosen.icb").toStdString()};
    {
        TMetViewForm w;
        w.show();
        w.FormShow();
        EXPECT_TRUE(prompter.files.empty()) << "no question for the missing set";
        w.close();
    }
    const std::string settings = test::ReadFileBytes((tmp.path() + "/home/nubivane.ini").toStdString());
    EXPECT_NE(settings.find("ICB_file=icn\\chosen.icb"), std::string::npos) << settings;
    // The next start.
    const size_t asked = prompter.choices.size();
    InitSettingsUnit();
    LoadStartupSettings();
    TMetViewForm again;
    again.show();
    again.FormShow();
    EXPECT_EQ(prompter.choices.size(), asked);
    again.close();
}

// Bounds of the settings that cannot be drawn are named when the window starts,
// and the window draws the world map instead of a map upside down.
TEST_F(MainWindowTest, MapBoundsThatCannotBeDrawnAreNamedAndNotUsed) {
    ReadMapConfig("north", "20");
    ReadMapConfig("south", "55");
    FinishMapConfig(CurrentMap());
    TMetViewForm w;
    w.show();
    w.FormShow();
    const std::string named = GetLangText(9462) + " north=20.00 south=55.00 west=-130.00 east=-60.00";
    EXPECT_NE(std::find(prompter.messages.begin(), prompter.messages.end(), named), prompter.messages.end())
        << ::testing::PrintToString(prompter.messages);
    EXPECT_GT(CurrentMap().north(), CurrentMap().south());
    EXPECT_GT(OBSPlotter().TermTable.count, 0);
    w.close();
}

// F1 follows the window: the upper-air maps of station numbers (WMO and WIGOS)
// open the page of station identifiers whatever page came before, the window of
// a station's climate values the page of its year.
TEST_F(MainWindowTest, F1OnTheStationNumbersAndTheClimateWindow) {
    DocForms forms;
    TMetViewForm w;
    w.show();
    w.FormShow();
    DisplayWindow();  // the output window the program creates at start
    // The topic's link on the viewer's start page, as F1 opens it; the viewer is closed.
    auto shown = [] {
        QFile page(DocForm()->Browser->source().toLocalFile());
        const QString text = DocForm()->isVisible() && page.open(QIODevice::ReadOnly) ? QString(page.readAll()) : QString();
        DocForm()->close();
        return text;
    };
    for (const char* item : {"SKeziMN", "SwigosMN"}) {
        SCOPED_TRACE(item);
        w.TempBtn->click();
        ASSERT_TRUE(IsUpperAir(CurrentMapView().dataMode));
        w.findChild<QAction*>("GoldMN")->trigger();  // another page before
        w.findChild<QAction*>(item)->trigger();
        QTest::keyClick(w.InvisibleEdit, Qt::Key_F1);
        EXPECT_TRUE(shown().contains("href=\"nvstatinfo.htm#sname\""));
    }
    w.SynopBtn->click();
    ASSERT_TRUE(FindClimateStation(ClimateData(), "Chicago", false));
    w.findChild<QAction*>("KlimawerteMN")->trigger();
    ASSERT_TRUE(DisplayWindow().isVisible());
    QTest::keyClick(&DisplayWindow(), Qt::Key_F1);
    EXPECT_TRUE(shown().contains("href=\"synclimat.htm#jahr\""));
    // The main window keeps the help of its map.
    DisplayWindow().close();
    QTest::keyClick(w.InvisibleEdit, Qt::Key_F1);
    EXPECT_TRUE(shown().contains("href=\"synmap.htm#druck\""));
    w.close();
    HelpBrowser().clear();
}

TEST_F(MainWindowTest, ClimateModeStepsTheMonthAndShowsTheStationsNormals) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    auto* klima = w.findChild<QToolButton*>("KlimaBtn");
    ASSERT_TRUE(klima && klima->isEnabled());
    klima->click();
    EXPECT_EQ(CurrentMapView().dataMode, DataMode::Climate);
    EXPECT_EQ(ClimateData().Month, 3);  // from the term
    EXPECT_NE(w.windowTitle().indexOf(platform::FromCp1252(MonthName(3, 0, 0))), -1) << w.windowTitle().toStdString();
    EXPECT_TRUE(w.windowTitle().contains("(KEY=10004)"));
    EXPECT_FALSE(CurrentMapView().countCaption.empty());

    w.findChild<QToolButton*>("incTimeBtn")->click();
    EXPECT_EQ(ClimateData().Month, 4);
    w.findChild<QToolButton*>("decTimeBtn")->click();
    w.findChild<QToolButton*>("decTimeBtn")->click();
    EXPECT_EQ(ClimateData().Month, 2);

    QAction* item = w.findChild<QAction*>("XaCliMN");
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(w.windowTitle().contains("(KEY=" + QString::number(CurrentMapView().climateCode) + ")"));
    EXPECT_NE(CurrentMapView().climateCode, 10004);

    ASSERT_TRUE(FindClimateStation(ClimateData(), "Chicago", false));
    w.findChild<QAction*>("KlimawerteMN")->trigger();
    // the sample home's normals are made up: the table says so under its title
    ASSERT_EQ(DisplayForm().MemoLines().size(), 15u);
    EXPECT_EQ(DisplayForm().MemoLines()[1], GetLangText(6400));
    EXPECT_TRUE(DisplayForm().HasBitmap());
    EXPECT_EQ(DisplayForm().Caption(), GetLangText(595));
}

// The departure of the term's maximum from the normal takes the normals of the term's month:
// after a climate map stepped to July, and in a run that began in another month, the map is
// the one a fresh window draws.
TEST_F(MainWindowTest, DepartureFromTheNormalTakesTheTermsMonth) {
    LoadStationList(StationCatalogue(), Settings().WMO_file);
    TObs ohare = nv::test::DemoReport("72530", 0);
    ohare.temperatures[7] = 95;  // the six-hour maximum of a METAR, 9.5 °C
    ASSERT_TRUE(nv::test::WriteTerm(tmp.path() + "/home/dcb/1993/03/12/1993031212.dcb", {ohare}));
    TMetViewForm w;
    w.show();
    w.FormShow();
    QAction* departure = w.findChild<QAction*>("XadifCliMN");
    ASSERT_NE(departure, nullptr);
    departure->trigger();
    ASSERT_EQ(CurrentMapView().empty, MapView::Empty::None);
    const QImage fresh = CurrentMapView().image.copy();

    w.findChild<QToolButton*>("KlimaBtn")->click();
    for (int i = 0; i < 4; ++i) w.findChild<QToolButton*>("incTimeBtn")->click();
    ASSERT_EQ(ClimateData().Month, 7);
    w.findChild<QToolButton*>("SynopBtn")->click();
    departure->trigger();
    EXPECT_EQ(DifferentPixels(CurrentMapView().image, fresh), 0);

    ClimateData().Month = 12;  // the month of a batch run's clock
    w.RefreshMap();
    EXPECT_EQ(DifferentPixels(CurrentMapView().image, fresh), 0);
    w.close();
}

TEST_F(MainWindowTest, WithoutAClimateFileTheClimateModeFallsBack) {
    ASSERT_TRUE(QFile::remove(tmp.path() + "/home/cli/klima.clb"));
    TMetViewForm w;
    w.show();
    w.FormShow();
    auto* klima = w.findChild<QToolButton*>("KlimaBtn");
    EXPECT_FALSE(klima->isEnabled());
    w.KlimaMNClick(10004);
    EXPECT_NE(CurrentMapView().dataMode, DataMode::Climate);
    EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace

TEST_F(MainWindowTest, TempButtonAndUpperAirItemsDrawTheSoundingsOfTheTerm) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    clock.AdvanceSeconds(2 * 86400);  // the term is observed, not a forecast
    CurrentTerm().TermDateTime = EncodeDate(1993, 3, 14);
    w.TempBtn->click();
    EXPECT_EQ(CurrentMapView().dataMode, DataMode::Temp);
    EXPECT_TRUE(w.TempBtn->isChecked());
    EXPECT_FALSE(w.SynopBtn->isChecked());
    const std::string file = CurrentTerm().CurrentTempFile;
    EXPECT_NE(file.find("1993031400"), std::string::npos);

    const ParamItem* item = nullptr;
    for (const auto& i : ParamItems())
        if (i.family == ParamFamily::UpperAirItem && i.value == 225) item = &i;
    ASSERT_NE(item, nullptr);
    w.TempMNClick(item->objectName);
    EXPECT_TRUE(w.windowTitle().contains("(KEY=225)"));
    EXPECT_GT(DifferentPixels(CurrentMapView().image, CurrentMapView().freshImage), 500);
    EXPECT_FALSE(w.OBSCountPanel->text().isEmpty());
    ASSERT_GT(TheTempMap().Count(), 0);

    // the map's hooks find the plotted station under the cursor
    const TTempMapRecord first = TheTempMap().Entries.front();
    int x = 0, y = 0;
    CurrentMap().LatLon2XY(x, y, first.Lon, first.Lat);
    std::string name;
    name = TempMapNearestStation(TheTempMap(), CurrentMap(), x, y);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(TempMapSelectedName(TheTempMap()), first.Header);

    // a redraw keeps one entry per sounding; leaving the window empties the list
    const int count = TheTempMap().Count();
    w.RefreshMap();
    EXPECT_EQ(TheTempMap().Count(), count);
    w.SynopBtn->click();
    EXPECT_EQ(CurrentMapView().dataMode, DataMode::Synop);
}
