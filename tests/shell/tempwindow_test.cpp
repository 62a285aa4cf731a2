// The main window's upper-air side on a copy of the sample home: the TEMP time
// box and its steps, the TEMP file items, the level, wind and height buttons,
// the sounding items of the map's menu and the export of a selection.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "demo_window_fixture.h"
#include "foundation/display.h"
#include "foundation/dtime.h"
#include "platform/cp1252.h"
#include "shell/mapinteract.h"
#include "shell/termmodel.h"
#include "shell/ui/metview.h"
#include "surface/dmaps.h"
#include "upperair/tdiagram.h"
#include "upperair/tempmap.h"
#include "upperair/tempselect.h"
#include "upperair/ui/diagramform.h"
#include "upperair/ui/tempseriesview.h"
#include "foundation/shellsettings.h"

using namespace nv;

namespace {

class TempWindowTest : public nv::test::DemoWindowTest {
protected:
    // The window on the upper-air map of 14 March 1993, 00 UTC, as an observation.
    void ShowTempTerm(TMetViewForm& w) {
        w.show();
        w.FormShow();
        clock.AdvanceSeconds(90 * 86400);  // every TEMP file of the sample lies in the past
        CurrentTerm().TermDateTime = EncodeDate(1993, 3, 14);
        w.TempBtn->click();
        w.TempMNClick("TT500MN");
    }
    std::string Home() const { return (tmp.path() + "/home/").toStdString(); }
};

std::string Key(TDateTime t) { return DateTimeToYYYYMMDDhhnn(t); }

int DifferentPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

int CountHeaders(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) n += line.rfind("Temp ", 0) == 0;
    return n;
}

bool Checked(TMetViewForm& w, const char* name) {
    const auto* b = w.findChild<QToolButton*>(name);
    return b && b->isChecked();
}

}  // namespace

TEST_F(TempWindowTest, TimeBoxListsTheTermsOfTheFileAndAutoStepsThroughThemAndTheArchive) {
    TMetViewForm w;
    ShowTempTerm(w);
    w.Terms().GetTERMIN(TMetViewForm::Sender::None);
    // The sounding selection's date list of the file: its 97 soundings of 00 UTC.
    ASSERT_EQ(w.TempTimeBox->count(), 1);
    EXPECT_FALSE(w.SynopTimePanel->isVisible());
    EXPECT_EQ(w.TempTimeBox->currentRow(), 0);
    EXPECT_EQ(platform::ToCp1252(w.TempTimeBox->item(0)->text()),
              DayName(1, 3, EncodeDate(1993, 3, 14)) + " 14.03.93 00 UTC  (97)");
    EXPECT_EQ(w.Boxes().TimeBox2count(w.TempTimeBox), 97);
    EXPECT_GT(TheTempMap().Count(), 0);

    // An entry of the box loads its term.
    w.TempTimeBox->setCurrentRow(0);
    w.Terms().GetTERMIN(TMetViewForm::Sender::TempTimeBox);
    EXPECT_EQ(Key(CurrentTerm().TermDateTime), "199303140000");
    EXPECT_EQ(w.TempTimeBox->currentRow(), 0);

    // Auto steps walk the box, then the archive's next existing TEMP file.
    w.Boxes().TimeScrollMNClick(0);
    w.decTimeBtn->click();
    EXPECT_EQ(Key(CurrentTerm().TermDateTime), "199301200000");
    EXPECT_NE(CurrentTerm().CurrentTempFile.find("1993012000"), std::string::npos);
    EXPECT_NE(CurrentTerm().CurrentSynopFile.find("1993012000"), std::string::npos);  // the SYNOP file follows
    EXPECT_EQ(TheTempMap().Count(), 1);  // a new file: the station list starts afresh
    ASSERT_EQ(w.TempTimeBox->count(), 1);
    EXPECT_NE(platform::ToCp1252(w.TempTimeBox->item(0)->text()).find("20.01.93 00 UTC  (1)"), std::string::npos);
    for (const auto& [button, key] : {std::pair{w.incTimeBtn, "199303140000"}, std::pair{w.incTimeBtn, "199305040000"},
                                      std::pair{w.decTimeBtn, "199303140000"}}) {
        button->click();
        EXPECT_EQ(Key(CurrentTerm().TermDateTime), key);
        EXPECT_EQ(w.TempTimeBox->count(), 1) << key;
    }
    EXPECT_GT(TheTempMap().Count(), 1);
    EXPECT_EQ(CurrentMapView().dataMode, DataMode::Temp);
    w.close();
}

// While the file dialog is open the window says which kind of file the data mode opens.
TEST_F(TempWindowTest, TheOpenFileCaptionNamesTheFileOfTheDataMode) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    struct : platform::Prompter {
        QWidget* window = nullptr;
        QString caption;
        void Message(const std::string&, platform::MessageKind) override {}
        platform::Answer Ask(const std::string&, platform::Answer a, bool) override { return a; }
        std::string ChooseFile(const std::string&, const std::string&, const std::string&, bool,
                               const std::string&) override {
            caption = window->windowTitle();
            return {};
        }
        std::string ChooseDirectory(const std::string&, const std::string&) override { return {}; }
        std::string AskText(const std::string&, const std::string&, const std::string& value, bool& ok) override {
            ok = false;
            return value;
        }
    } asked;
    asked.window = &w;
    platform::SetCurrentPrompter(&asked);
    const std::pair<DataMode, int> cases[] = {
        {DataMode::Synop, 587}, {DataMode::Temp, 588}, {DataMode::TempForecast, 589}, {DataMode::SynopForecast, 590}};
    for (const auto& [mode, text] : cases) {
        w.View().dataMode = mode;
        std::string file = CurrentTerm().CurrentSynopFile;
        EXPECT_FALSE(w.Terms().OpenDataFile(mode, "", file, w.View().WorkingSynopPattern()));
        EXPECT_EQ(asked.caption.toStdString(), platform::FromCp1252(GetLangText(text)).toStdString()) << text;
    }
    platform::SetCurrentPrompter(&prompter);
    w.close();
}

TEST_F(TempWindowTest, TempFileItemsOpenTheChosenFileAndItsTerm) {
    TMetViewForm w;
    ShowTempTerm(w);
    const std::string may = Home() + "tlp/1993/05/04/1993050400.tlp";
    const std::string march = Home() + "tlp/1993/03/14/1993031400.tlp";

    w.SynopBtn->click();
    prompter.files.push_back(may);
    w.findChild<QAction*>("OpenTempsMN")->trigger();
    EXPECT_EQ(CurrentMapView().dataMode, DataMode::Temp);
    EXPECT_EQ(Key(CurrentTerm().TermDateTime), "199305040000");
    EXPECT_NE(CurrentTerm().CurrentTempFile.find("1993050400"), std::string::npos);
    EXPECT_EQ(TheTempMap().Count(), 1);  // Norman
    EXPECT_TRUE(w.windowTitle().contains("(KEY=225)"));

    // The file item and the term panel open TEMP files in a TEMP mode.
    prompter.files.push_back(march);
    w.Terms().GetTERMIN(TMetViewForm::Sender::OpenFileMN);
    EXPECT_EQ(Key(CurrentTerm().TermDateTime), "199303140000");
    EXPECT_GT(TheTempMap().Count(), 1);
    // Cancel keeps the term; a file of the server directory is refused.
    w.Terms().GetTERMIN(TMetViewForm::Sender::TERMINPanel);
    EXPECT_EQ(Key(CurrentTerm().TermDateTime), "199303140000");
    Program().TLP_server = "TLP\\YYYY\\MM\\DD\\";
    prompter.files.push_back(may);
    w.Terms().GetTERMIN(TMetViewForm::Sender::TERMINPanel);
    EXPECT_EQ(Key(CurrentTerm().TermDateTime), "199303140000");
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_EQ(prompter.messages.back(), GetLangText(591));
    Program().TLP_server.clear();

    // A forecast file: its term lies ahead, so the forecast mode draws it.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Home() + "forecast/TLP")));
    const std::string forecast = Home() + "forecast/TLP/1993061500.tlp";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(march), QString::fromStdString(forecast)));
    prompter.files.push_back(forecast);
    w.findChild<QAction*>("OpenFCTMN")->trigger();
    EXPECT_EQ(CurrentMapView().dataMode, DataMode::TempForecast);
    EXPECT_EQ(Key(CurrentTerm().TermDateTime), "199306150000");
    EXPECT_NE(CurrentTerm().CurrentTempFile.find("1993061500"), std::string::npos);

    // The Now button returns to the configured patterns.
    w.NowBtn->click();
    EXPECT_TRUE(CurrentMapView().tempPattern.empty());
    EXPECT_EQ(CurrentMapView().dataMode, DataMode::Temp);
    w.close();
}

TEST_F(TempWindowTest, LevelWindAndHeightButtonsRechooseAndRedraw) {
    TMetViewForm w;
    ShowTempTerm(w);
    EXPECT_TRUE(w.GLevelPanel->isVisible());
    EXPECT_TRUE(Checked(w, "G500btn"));
    EXPECT_FALSE(w.UpperWindPanel->isVisible());

    struct {
        const char* item;  // nullptr: a level button
        const char* button;
        int code, level;
    } steps[] = {
        {nullptr, "G850btn", 223, 850},
        {nullptr, "G250btn", 227, 250},
        {"RF500MN", nullptr, 245, 500},
        {nullptr, "SFCbtn", 241, 1000},
    };
    for (const auto& s : steps) {
        if (s.item)
            w.TempMNClick(s.item);
        else
            w.findChild<QToolButton*>(s.button)->click();
        EXPECT_EQ(CurrentMapView().upperAirCode, s.code) << s.code;
        EXPECT_EQ(CurrentMapView().level, s.level) << s.code;
        EXPECT_TRUE(w.windowTitle().contains(QString("(KEY=%1)").arg(s.code))) << s.code;
        const std::string down = s.level == 1000 ? "SFCbtn" : "G" + std::to_string(s.level) + "btn";
        EXPECT_TRUE(Checked(w, down.c_str())) << s.code;
    }
    // The humidity family has no 250 hPa level.
    EXPECT_FALSE(w.findChild<QToolButton*>("G250btn")->isEnabled());
    EXPECT_TRUE(Checked(w, "SFCbtn") && !Checked(w, "G500btn"));

    // An index map takes the wind of the level whose button is down.
    w.TempMNClick("TotalTotalsMN");
    EXPECT_FALSE(w.GLevelPanel->isVisible());
    ASSERT_TRUE(w.UpperWindPanel->isVisible());
    const QImage still = CurrentMapView().image.copy();
    // (the sample's soundings hold winds at 500 and 300 hPa only)
    w.findChild<QToolButton*>("FF500btn")->click();
    EXPECT_EQ(CurrentMapView().upperWindLevel, 500);
    EXPECT_TRUE(w.windowTitle().contains("500 hPa Wind"));
    EXPECT_GT(DifferentPixels(still, CurrentMapView().image), 100);
    w.findChild<QToolButton*>("FF500btn")->click();
    EXPECT_EQ(CurrentMapView().upperWindLevel, 0);
    EXPECT_FALSE(w.windowTitle().contains("hPa Wind"));

    // The station items label the soundings in a TEMP mode (any other surface item keeps the label);
    // the elevations in metres or feet.
    w.findChild<QAction*>("ShoeheMN")->trigger();
    w.findChild<QAction*>("DQFFMN")->trigger();
    EXPECT_EQ(CurrentMapView().dataMode, DataMode::Temp);
    EXPECT_EQ(CurrentMapView().upperAirCode, 1024);
    ASSERT_TRUE(w.HeightUnitPanel->isVisible());
    const QImage metres = CurrentMapView().image.copy();
    w.findChild<QToolButton*>("FeetBtn")->click();
    EXPECT_EQ(Settings().heights, "feet");
    EXPECT_TRUE(Checked(w, "FeetBtn") && !Checked(w, "MeterBtn"));
    EXPECT_GT(DifferentPixels(metres, CurrentMapView().image), 20);
    w.findChild<QToolButton*>("MeterBtn")->click();
    EXPECT_EQ(Settings().heights, "meters");
    w.close();
}

TEST_F(TempWindowTest, SoundingItemsActOnTheStationPicked) {
    TMetViewForm w;
    DiagramReset(GlobalDiagram());
    ShowTempTerm(w);
    ASSERT_GT(TheTempMap().Count(), 1);
    const TTempMapRecord second = TheTempMap().Entries[1];
    int x = 0, y = 0;
    CurrentMap().LatLon2XY(x, y, second.Lon, second.Lat);
    std::string name;
    name = TempMapNearestStation(TheTempMap(), CurrentMap(), x, y);
    ASSERT_EQ(TempMapSelectedName(TheTempMap()), second.Header);

    // Both items hand the sounding to the diagram window, which shows it: appended
    // to those held, or in their place, without a question even with three held.
    QMenu* menu = w.TempTimeSeriesMenu;
    for (int i = 0; i < 3; ++i) menu->findChild<QAction*>("DiagramAppendMN")->trigger();
    EXPECT_EQ(GlobalDiagram().addOption, 1);
    EXPECT_EQ(GlobalDiagram().count, 3);
    EXPECT_TRUE(DiagramForm().isVisible());
    menu->findChild<QAction*>("DiagramExchangeMN")->trigger();
    EXPECT_EQ(GlobalDiagram().addOption, 0);
    EXPECT_TRUE(prompter.questions.empty());
    ASSERT_EQ(GlobalDiagram().count, 1);
    EXPECT_EQ(DiagramSlot(GlobalDiagram(), 1).Header, second.Header);
    menu->findChild<QAction*>("DiagramExchangeMN")->trigger();
    EXPECT_EQ(GlobalDiagram().count, 1);
    // The diagram's soundings saved: appended to the file chosen, or the window
    // says that and why they were not.
    QAction* save = DiagramForm().findChild<QAction*>("SaveMN");
    ASSERT_NE(save, nullptr);
    const std::string saved = tmp.path().toStdString() + "/saved.tlp";
    const std::string unwritable = tmp.path().toStdString() + "/none/saved.tlp";
    prompter.messages.clear();
    prompter.files.push_back(saved);
    save->trigger();
    EXPECT_EQ(CountHeaders(saved), 1);
    EXPECT_TRUE(prompter.messages.empty());
    prompter.files.push_back(unwritable);
    save->trigger();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages.back(),
              GetLangText(1972) + " " + unwritable + " (" + std::strerror(ENOENT) + ")");
    // The evaluation writes the sounding's report and leaves the window's diagram alone.
    DisplayForm().Reset();
    menu->findChild<QAction*>("TempEvalMN")->trigger();
    ASSERT_FALSE(DisplayForm().MemoLines().empty());
    EXPECT_EQ(DisplayForm().MemoLines().front(), second.Header);
    EXPECT_EQ(GlobalDiagram().count, 1);

    // The sun and moon of the sounding's place and time.
    auto sunMoon = CatchSunMoonWindow();
    w.SonneundMondMNClick("SunMoonTMN");
    ASSERT_TRUE(sunMoon->opened);
    EXPECT_FALSE(sunMoon->name.empty());
    EXPECT_NEAR(sunMoon->latitude, second.Lat, 0.01);
    EXPECT_NEAR(sunMoon->longitude, second.Lon, 0.01);
    EXPECT_EQ(Key(sunMoon->date), "199303140000");

    // Nothing picked: nothing is passed on.
    name = TempMapNearestStation(TheTempMap(), CurrentMap(), -500, -500);
    DisplayForm().Reset();
    menu->findChild<QAction*>("TempEvalMN")->trigger();
    EXPECT_TRUE(DisplayForm().MemoLines().empty());
    DiagramForm().close();
    DiagramReset(GlobalDiagram());
    w.close();
}

TEST_F(TempWindowTest, ExportOfASelectionAsksBeforeReplacingAndNeverWritesTheTempFile) {
    TMetViewForm w;
    ShowTempTerm(w);
    const int listed = TheTempMap().Count();
    ASSERT_GT(listed, 1);
    const QImage& map = CurrentMapView().image;
    auto exportAll = [&] { ExportTempsOfSelection(0, 0, map.width() - 1, map.height() - 1); };
    const std::string target = tmp.path().toStdString() + "/out.tlp";

    prompter.files.push_back(target);
    exportAll();
    const int first = CountHeaders(target);
    EXPECT_GT(first, 0);
    EXPECT_LE(first, listed);
    EXPECT_TRUE(prompter.questions.empty());  // a new file needs no question
    struct {
        platform::Answer answer;
        int factor;
    } cases[] = {{platform::Answer::No, 2}, {platform::Answer::Yes, 1}};
    for (const auto& c : cases) {
        prompter.files.push_back(target);
        prompter.answers.push_back(c.answer);
        exportAll();
        ASSERT_FALSE(prompter.questions.empty());
        EXPECT_EQ(prompter.questions.back(), GetLangText(1900));
        EXPECT_EQ(CountHeaders(target), c.factor * first);
    }
    // Cancel writes nothing.
    exportAll();
    EXPECT_EQ(CountHeaders(target), first);

    // The term's own TEMP file is refused and stays as it was.
    const std::string own = Home() + "tlp/1993/03/14/1993031400.tlp";
    const qint64 size = QFileInfo(QString::fromStdString(own)).size();
    prompter.files.push_back(own);
    prompter.answers.push_back(platform::Answer::Yes);
    exportAll();
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_EQ(prompter.messages.back().rfind(GetLangText(1901), 0), 0u);
    EXPECT_EQ(QFileInfo(QString::fromStdString(own)).size(), size);
    w.close();
}

// The term's TEMP file as a decoder leaves it while it writes: the map's
// "Copy soundings" and the diagram window's "Save Temp" copy each sounding up
// to where the reader ends it, and leave out one still being written (in
// another file, before another entry, it would read as whole), saying which.
TEST_F(TempWindowTest, CopiesEndEachSoundingWhereItEndsAndLeaveOutOneStillBeingWritten) {
    const std::string own = Home() + "tlp/1993/03/14/1993031400.tlp";
    const std::string demo = test::ReadFileBytes(own);
    const std::size_t second = demo.find("Temp ", 1), third = demo.find("Temp ", second + 1);
    const std::string a = demo.substr(0, second), b = demo.substr(second, third - second);
    const std::string aOpen = a.substr(0, a.rfind("9999")), bOpen = b.substr(0, b.rfind("9999"));
    const std::string headerA = "71119 14.03.93 00 UTC EDMONTON", headerB = "71823 14.03.93 00 UTC LA GRANDE IV ARP";
    ASSERT_EQ(a.rfind("Temp " + headerA + "\r\n", 0), 0u);
    ASSERT_EQ(b.rfind("Temp " + headerB + "\r\n", 0), 0u);
    const std::string leftOutB = TempCopyLeftOutText({headerB});
    EXPECT_EQ(leftOutB, "1 " + GetLangText(9760) + " 71823 LA GRANDE IV ARP");
    const struct {
        const char* what;
        std::string file, copied, message;
    } cases[] = {
        {"whole", a + b, a + b, ""},
        {"the last without its 9999", a + bOpen, a, leftOutB},
        {"one without its 9999 before the next", aOpen + b, aOpen + "9999\r\n" + b, ""},
        {"the last cut inside a line", a + bOpen.substr(0, bOpen.size() - 5), a, leftOutB},
    };
    const std::string target = tmp.path().toStdString() + "/copy.tlp";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(test::WriteFileBytes(own, c.file));
        TMetViewForm w;
        ShowTempTerm(w);
        ASSERT_EQ(TheTempMap().Count(), 2);
        const std::vector<std::string> said = c.message.empty() ? std::vector<std::string>{}
                                                                : std::vector<std::string>{c.message};
        // the map's copy of a selection holding both
        QFile::remove(QString::fromStdString(target));
        prompter.messages.clear();
        prompter.files.push_back(target);
        const QImage& map = CurrentMapView().image;
        ExportTempsOfSelection(0, 0, map.width() - 1, map.height() - 1);
        EXPECT_EQ(test::ReadFileBytes(target), c.copied);
        EXPECT_EQ(prompter.messages, said);
        // the diagram window's soundings saved
        DiagramReset(GlobalDiagram());
        ASSERT_TRUE(DiagramLoadTemp(GlobalDiagram(), headerA, own));
        ASSERT_TRUE(DiagramLoadTemp(GlobalDiagram(), headerB, own));
        QFile::remove(QString::fromStdString(target));
        prompter.messages.clear();
        prompter.files.push_back(target);
        DiagramForm().findChild<QAction*>("SaveMN")->trigger();
        EXPECT_EQ(test::ReadFileBytes(target), c.copied);
        EXPECT_EQ(prompter.messages, said);
        // what was copied reads as the soundings it came from, each whole
        TTempFile f;
        ASSERT_TRUE(TempFileOpen(f, target));
        TTemp t;
        int read = 0;
        while (TempFileFindNext(f, "", t)) {
            ++read;
            EXPECT_TRUE(UnfinishedProblem(t).empty()) << t.Header;
            EXPECT_EQ(t.LevelCount, 2) << t.Header;
        }
        TempFileClose(f);
        EXPECT_EQ(read, CountHeaders(target));
        DiagramReset(GlobalDiagram());
        w.close();
    }
}

TEST_F(TempWindowTest, SoundingItemsReachTheDiagramWindowTheSeriesAndTheTimeBox) {
    TMetViewForm w;
    ShowTempTerm(w);
    // the time box lists the dates of the term's file
    w.Terms().GetTERMIN(TMetViewForm::Sender::None);
    ASSERT_GE(w.TempTimeBox->count(), 1);
    EXPECT_EQ(platform::ToCp1252(w.TempTimeBox->item(0)->text()).rfind(DayName(1, 3, EncodeDate(1993, 3, 14)) + " 14.03.93 00 UTC  (", 0), 0u);

    ASSERT_GT(TheTempMap().Count(), 1);
    const TTempMapRecord picked = TheTempMap().Entries[1];
    int x = 0, y = 0;
    CurrentMap().LatLon2XY(x, y, picked.Lon, picked.Lat);
    std::string name;
    name = TempMapNearestStation(TheTempMap(), CurrentMap(), x, y);
    DiagramReset(GlobalDiagram());

    QAction* append = w.TempTimeSeriesMenu->findChild<QAction*>("DiagramAppendMN");
    append->trigger();
    EXPECT_EQ(GlobalDiagram().count, 1);
    EXPECT_EQ(DiagramCurrentHeader(GlobalDiagram()), picked.Header);
    EXPECT_TRUE(DiagramForm().isVisible());
    EXPECT_EQ(GlobalDiagram().count, 1);
    const QRect placed = DiagramForm().frameGeometry();
    append->trigger();
    append->trigger();
    EXPECT_EQ(GlobalDiagram().count, 3);
    EXPECT_TRUE(prompter.questions.empty());
    // adding keeps the open window where it is
    EXPECT_TRUE(DiagramForm().isVisible());
    EXPECT_EQ(DiagramForm().frameGeometry(), placed);
    // a fourth asks; No keeps the three and the window, Yes starts again with the new one
    prompter.answers = {platform::Answer::No};
    append->trigger();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], GetLangText(6800));
    EXPECT_EQ(GlobalDiagram().count, 3);
    EXPECT_TRUE(DiagramForm().isVisible());
    EXPECT_EQ(DiagramForm().frameGeometry(), placed);
    prompter.answers = {platform::Answer::Yes};
    append->trigger();
    EXPECT_EQ(GlobalDiagram().count, 1);

    // the evaluation uses a diagram of its own
    w.TempTimeSeriesMenu->findChild<QAction*>("TempEvalMN")->trigger();
    EXPECT_EQ(GlobalDiagram().count, 1);

    // the series of the picked station goes to its own output window
    w.TempTimeSeriesMenu->findChild<QAction*>("TempTableMN")->trigger();
    bool listed = false;
    for (const std::string& line : TempSeriesOutput().MemoLines())
        listed = listed || line.find(picked.Header.substr(0, 5)) != std::string::npos;
    EXPECT_TRUE(listed);
    DiagramForm().close();
    DiagramReset(GlobalDiagram());
    w.close();
}
