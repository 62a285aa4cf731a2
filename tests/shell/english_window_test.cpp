// The main window in the language of the run: after a switch from German to
// English every caption the window and the windows reached from it show, read
// from the running windows, is free of the words that only the German language
// table has (the sun-and-moon window of a map point and the voyage statistics among
// them); the questions' buttons speak the language of the program.
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "astro/ui/dsunmoon.h"
#include "astro/ui/mfetch.h"
#include "astro/ui/mwindprof.h"
#include "demo_window_fixture.h"
#include "foundation/display.h"
#include "foundation/shellsettings.h"
#include "foundation/ui/dialogs.h"
#include "foundation/ui/displaywindow.h"
#include "platform/canvas.h"
#include "platform/cp1252.h"
#include "platform/ui/interactive_prompter.h"
#include "shell/ui/aboutbox.h"
#include "shell/ui/configdlg.h"
#include "shell/ui/metview.h"
#include "shell/ui/mfavour.h"
#include "shell/ui/printoption.h"
#include "surface/climate.h"
#include "surface/extremes.h"
#include "archive/stations.h"
#include "surface/synopmap.h"
#include "surface/dmaps.h"
#include "astro/ui/latlondlg.h"
#include "foundation/ui/convertform.h"
#include "foundation/ui/file_manager_form.h"
#include "transfer/ftpjob.h"
#include "transfer/peers.h"
#include "surface/ui/searchdlg.h"
#include "surface/ui/maptextdlg.h"
#include "surface/maplabels.h"
#include "upperair/ui/diagramform.h"
#include "upperair/ui/profilform.h"
#include "upperair/tdiagram.h"

using namespace nv;

namespace {

// Words of a language table: those of four letters and more, and shorter ones with a
// letter beyond ASCII ("T\u00e4q"); shorter plain words are often English too.
std::set<QString> TableWords(const char* file) {
    std::set<QString> words;
    QFile f(QString(NUBIVANE_SOURCE_DIR) + "/tools/lang/" + file);
    if (!f.open(QIODevice::ReadOnly)) return words;
    QTextStream in(&f);
    const QRegularExpression notLetter("[^\\p{L}]+");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype eq = line.indexOf('=');
        if (line.startsWith('#') || eq < 0) continue;
        for (const QString& w : line.mid(eq + 1).split(notLetter, Qt::SkipEmptyParts))
            if (w.size() >= 4 || std::any_of(w.begin(), w.end(), [](QChar c) { return c.unicode() > 127; }))
                words.insert(w.toLower());
    }
    return words;
}

// The words that only the German table has.
std::set<QString> GermanOnlyWords() {
    std::set<QString> german = TableWords("de.txt");
    for (const QString& w : TableWords("en.txt")) german.erase(w);
    return german;
}

struct ShownCaption {
    QString where, text;
};

// Every caption, item, title, tip and text of a window and its children.
void CollectCaptions(QWidget* root, const QString& where, std::vector<ShownCaption>& out) {
    auto add = [&](const QObject* o, const QString& text) {
        if (!text.trimmed().isEmpty()) out.push_back({where + "/" + o->objectName(), text});
    };
    std::vector<QObject*> all{root};
    for (QObject* o : root->findChildren<QObject*>()) all.push_back(o);
    // A window of its own below the root counts where it is shown, not here.
    auto inHiddenWindow = [root](QObject* o) {
        for (; o && o != root; o = o->parent())
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow() && !w->isVisible()) return true;
        return false;
    };
    for (QObject* o : all) {
        if (inHiddenWindow(o)) continue;
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) add(w, w->windowTitle());
        if (auto* w = qobject_cast<QWidget*>(o)) add(w, w->toolTip());
        if (auto* m = qobject_cast<QMenu*>(o)) add(m, m->title());
        if (auto* a = qobject_cast<QAction*>(o)) {
            add(a, a->text());
            add(a, a->toolTip());
        }
        if (auto* b = qobject_cast<QAbstractButton*>(o)) add(b, b->text());
        if (auto* l = qobject_cast<QLabel*>(o)) add(l, l->text());
        if (auto* g = qobject_cast<QGroupBox*>(o)) add(g, g->title());
        if (auto* c = qobject_cast<QComboBox*>(o))
            for (int i = 0; i < c->count(); ++i) add(c, c->itemText(i));
        if (auto* s = qobject_cast<QAbstractSpinBox*>(o)) add(s, s->text());
        // a text page counts while it shows (the output window keeps its memo behind a picture)
        if (auto* t = qobject_cast<QTextEdit*>(o); t && t->isVisible()) add(t, t->toPlainText());
        if (auto* t = qobject_cast<QPlainTextEdit*>(o); t && t->isVisible()) add(t, t->toPlainText());
    }
}

// Runs once on the next modal dialog of type D that opens; then closes it unless the action did.
template <class D>
void OnNextDialog(std::function<void(D&)> action) {
    QTimer::singleShot(0, [action] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<D*>(w); d && d->isVisible()) {
                action(*d);
                if (d->isVisible()) d->reject();
                return;
            }
    });
}

// A prompter that answers like the scripted one and keeps the captions of the text questions.
class RecordingPrompter final : public platform::Prompter {
public:
    std::vector<std::string> questions, messages, textCaptions, fileCaptions;
    std::vector<std::string> files;  // chosen files and texts, in order
    platform::Answer answer = platform::Answer::No;
    void Message(const std::string& text, platform::MessageKind) override { messages.push_back(text); }
    platform::Answer Ask(const std::string& text, platform::Answer, bool) override {
        questions.push_back(text);
        return answer;
    }
    std::string ChooseFile(const std::string& caption, const std::string&, const std::string&, bool,
                           const std::string&) override {
        fileCaptions.push_back(caption);
        return Next();
    }
    std::string ChooseDirectory(const std::string&, const std::string&) override { return {}; }
    std::string AskText(const std::string& caption, const std::string& label, const std::string& value,
                        bool& ok) override {
        textCaptions.push_back(caption);
        textCaptions.push_back(label);
        const std::string answer = Next();
        ok = !answer.empty();
        return ok ? answer : value;
    }

private:
    std::string Next() {
        if (files.empty()) return {};
        std::string f = files.front();
        files.erase(files.begin());
        return f;
    }
};

class WindowLanguageTest : public nv::test::DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        platform::SetCurrentPrompter(&recorder);
        LoadLanguage(Language(), ProgramName, 1);
        Program().language = 1;
        InstallConfigDialog(nullptr);
    }
    void TearDown() override {
        RemoveConfigDialog();
        DemoWindowTest::TearDown();
    }
    // The station at Chicago O'Hare clicked on the map of the term, every station plotted.
    static void ClickOHare(TMetViewForm& w) {
        Settings().overlapping = true;
        w.Terms().GetTERMIN(TMetViewForm::Sender::None);
        const TStationRecord ohare = FindStationByIdOrName(StationCatalogue(), "72530");
        int x = 0, y = 0;
        CurrentMap().LatLon2XY(x, y, ohare.longitude, ohare.latitude);
        w.StationInfo(x, y);
        ASSERT_EQ(OBSPlotter().Reader.identifier, "72530");
    }
    // The language chosen in the settings dialog, as a user does it.
    static void SwitchLanguage(TMetViewForm& w, int language) {
        OnNextDialog<TConfigDlg>([language](TConfigDlg& d) {
            for (QAbstractButton* b : d.LanguageGroup->Buttons()->buttons())
                if (b->property("language").toInt() == language) b->click();
            d.accept();
        });
        w.Menus().ConfigMNClick("SettingsBtn");
        ASSERT_EQ(Language().number, language);
    }
    RecordingPrompter recorder;
};

TEST_F(WindowLanguageTest, NoCaptionOfTheEnglishWindowIsGerman) {
    const std::set<QString> german = GermanOnlyWords();
    ASSERT_GT(german.size(), 500u);
    TMetViewForm w;
    w.show();
    w.FormShow();
    ASSERT_EQ(Language().number, 1);

    // The language is switched in the settings dialog, as a user does it.
    OnNextDialog<TConfigDlg>([](TConfigDlg& d) {
        for (QAbstractButton* b : d.LanguageGroup->Buttons()->buttons())
            if (b->property("language").toInt() == 2) b->click();
        d.accept();
    });
    w.Menus().ConfigMNClick("SettingsBtn");
    ASSERT_EQ(Language().number, 2);  // no redraw since: the caption follows the language at once

    std::vector<ShownCaption> table;
    CollectCaptions(&w, "main window", table);

    // The tools and dialogs of the window.
    w.WindProfMNClick();
    CollectCaptions(&WindProfilForm(), "wind profile", table);
    WindProfilForm().close();
    w.WavesMNClick();
    CollectCaptions(&FetchForm(), "wind sea", table);
    FetchForm().close();
    w.SearchBtnClick();
    CollectCaptions(w.SearchDialog, "station search", table);
    w.SearchDialog->close();
    OnNextDialog<PrintOptionBox>([&](PrintOptionBox& d) { CollectCaptions(&d, "print", table); });
    w.findChild<QAction*>("PrintMN")->trigger();
    // The position dialog of the sun-and-moon window.
    OnNextDialog<TSunMoonForm>([&](TSunMoonForm& d) {
        CollectCaptions(&d, "sun and moon", table);
        OnNextDialog<TLatLonDlg>([&](TLatLonDlg& p) { CollectCaptions(&p, "position", table); });
        d.LatLonPanel->click();
    });
    w.findChild<QAction*>("SunMoonMN")->trigger();
    // The same window for a point of the map names the place in English.
    QString mousePlace;
    OnNextDialog<TSunMoonForm>([&](TSunMoonForm& d) {
        CollectCaptions(&d, "sun and moon at the mouse", table);
        mousePlace = d.PositionLabel->text();
    });
    w.ClickX = w.Image->width() / 2;
    w.ClickY = w.Image->height() / 2;
    w.SonneundMondMNClick("SunMoon2MN");
    EXPECT_EQ(mousePlace, "[mouse position]");

    // The output windows: the hit list and the climate data of a station.
    TDisplayWindow& out = DisplayWindow();
    w.HiBtn->click();
    CollectCaptions(&out, "hit list", table);
    out.close();
    w.KlimaBtn->click();
    w.BeginStationSearch(false, "DALLAS", 2);
    CollectCaptions(&out, "climate", table);
    for (const std::string& line : out.Model().MemoLines())
        table.push_back({"climate/table", platform::FromCp1252(line)});
    RecordingCanvas diagram(900, 640);
    DrawClimateDiagram(ClimateData(), diagram);
    for (const Primitive& p : diagram.primitives)
        if (p.kind == Primitive::Kind::Text) table.push_back({"climate diagram", platform::FromCp1252(p.text)});
    out.close();

    // The voyage statistics of the current file: the name question, the listing and its
    // window, whose weather words come from the English twin of the weather-text file.
    w.findChild<QAction*>("ShowFileMN")->trigger();
    recorder.files = {"ABCD MARINER"};
    w.findChild<QAction*>("SeeReiseStatMN")->trigger();
    ASSERT_TRUE(out.isVisible());
    CollectCaptions(&out, "voyage statistics", table);
    for (const std::string& t : recorder.textCaptions)
        table.push_back({"voyage name", platform::FromCp1252(t)});
    recorder.textCaptions.clear();
    out.close();

    // The questions: the name of a picture map, and leaving the program.
    recorder.files = {(tmp.path() + "/home/map/english.bmp").toStdString(), ""};
    w.findChild<QAction*>("SaveMapMN")->trigger();
    for (const std::string& t : recorder.textCaptions)
        table.push_back({"save as picture map", platform::FromCp1252(t)});
    w.close();
    for (const std::string& t : recorder.questions) table.push_back({"question", platform::FromCp1252(t)});

    const QRegularExpression notLetter("[^\\p{L}]+");
    std::set<QString> places;
    // the files of the test's home are named, not captioned
    const QRegularExpression homePath(QRegularExpression::escape(tmp.path()) + "\\S*");
    for (const ShownCaption& c : table) {
        places.insert(c.where.section('/', 0, 0));
        for (const QString& word : QString(c.text).remove(homePath).split(notLetter, Qt::SkipEmptyParts))
            EXPECT_FALSE(german.count(word.toLower())) << c.where.toStdString() << ": " << c.text.toStdString();
    }
    // Every window of the table was reached.
    EXPECT_EQ(places.size(), 15u);
}

// Windows open at a switch, shown or closed, take the new language at once.
TEST_F(WindowLanguageTest, OpenWindowsTakeTheLanguageOfASwitch) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    ASSERT_EQ(Language().number, 1);
    // the diagram window with a sounding, as the upper-air map hands it over
    DiagramReset(GlobalDiagram());
    ASSERT_TRUE(DiagramAddTemp(GlobalDiagram(), "72357 04.05.93 00 UTC NORMAN",
                               (tmp.path() + "/home/tlp/1993/05/04/1993050400.tlp").toStdString()));
    TDiagramForm diagram;
    auto openDiagram = [&diagram] {
        diagram.show();
        diagram.FormShow();
        // its profile docked beside it and the zoom's hint over the picture
        diagram.findChild<QToolButton*>("ProfileBtn")->click();
        diagram.findChild<QToolButton*>("ZoomInBtn")->click();
    };
    openDiagram();
    // The captions of the tool column and its panels, shown or not.
    auto panelCaptions = [](TDiagramForm& d) {
        std::vector<ShownCaption> shown;
        CollectCaptions(d.findChild<QWidget*>("SpeedButtonPanel"), "", shown);
        QStringList list;
        for (const ShownCaption& c : shown) list << c.where + ": " + c.text;
        return list;
    };
    w.WavesMNClick();
    w.WindProfMNClick();
    auto text = [](int n) { return platform::FromCp1252(GetLangText(n)); };
    struct Case {
        int language;
        const char* day;  // of the term, 12.03.93
    };
    for (const Case& c : {Case{2, "FRI"}, Case{1, "FRE"}}) {
        OnNextDialog<TConfigDlg>([&c](TConfigDlg& d) {
            for (QAbstractButton* b : d.LanguageGroup->Buttons()->buttons())
                if (b->property("language").toInt() == c.language) b->click();
            d.accept();
        });
        w.Menus().ConfigMNClick("SettingsBtn");
        ASSERT_EQ(Language().number, c.language);
        QStringList menus;
        for (QAction* a : diagram.menuBar()->actions()) menus << a->text();
        EXPECT_EQ(menus.mid(0, 3), (QStringList{text(6200), text(6201), text(6202)})) << c.language;
        EXPECT_EQ(diagram.findChild<QAction*>("SkewTMN")->text(), text(6212));
        EXPECT_TRUE(diagram.findChild<QAction*>("SkewTMN")->isChecked());
        EXPECT_EQ(FetchForm().windowTitle(), text(1723));
        EXPECT_EQ(FetchForm().Label1->text(), text(1724));
        EXPECT_EQ(WindProfilForm().windowTitle(), text(1722));
        EXPECT_EQ(WindProfilForm().StabilBtn->text(), text(7405));
        EXPECT_TRUE(w.TERMINPanel->text().startsWith(c.day)) << w.TERMINPanel->text().toStdString();
        // The panels read as those of a diagram window made in the new language.
        const QStringList panels = panelCaptions(diagram);
        TDiagramForm made;
        made.FormShow();
        const QStringList madePanels = panelCaptions(made);
        ASSERT_EQ(panels.size(), madePanels.size()) << c.language;
        for (qsizetype i = 0; i < panels.size(); ++i)
            EXPECT_EQ(panels[i].toStdString(), madePanels[i].toStdString()) << c.language;
        EXPECT_EQ(diagram.findChild<QLabel*>("Hinweis")->text(), text(124));
        EXPECT_EQ(diagram.Profile().menuBar()->actions().value(1)->text(), text(650));  // after "Text"
        EXPECT_EQ(diagram.Profile().menuBar()->actions().value(2)->text(), text(498));
        EXPECT_EQ(diagram.Profile().findChild<QAction*>("uvMN")->text(), text(634));
        // closed and opened again, the diagram window keeps the language
        diagram.close();
        openDiagram();
        EXPECT_EQ(diagram.menuBar()->actions().value(0)->text(), text(6200));
    }
    diagram.close();
    DiagramReset(GlobalDiagram());
    FetchForm().close();
    WindProfilForm().close();
}

// The output windows open at a switch (a meteogram, the hit list) are made again in
// the new language, and Qt's own buttons speak it too.
TEST_F(WindowLanguageTest, OpenOutputWindowsAndQtsButtonsFollowASwitch) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    // A meteogram of the station at Chicago O'Hare on the map, and the hit list of the map.
    ASSERT_NO_FATAL_FAILURE(ClickOHare(w));
    Program().timeseries_dir = 0;  // the period ends at the term
    w.TimeSeriesMenu->findChild<QAction*>("TSDia10MN")->trigger();
    TDisplayWindow* meteogram = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TDisplayWindow*>(top); d && d->isVisible() && d != &DisplayWindow()) meteogram = d;
    ASSERT_NE(meteogram, nullptr) << (recorder.messages.empty() ? "" : recorder.messages.back());
    w.HiBtn->click();
    TDisplayWindow& hitList = DisplayWindow();
    ASSERT_TRUE(hitList.isVisible());
    auto text = [](int n) { return platform::FromCp1252(GetLangText(n)); };
    for (const int language : {2, 1}) {
        ASSERT_NO_FATAL_FAILURE(SwitchLanguage(w, language));
        // the output windows open: their captions, their menus and the meteogram's words
        EXPECT_TRUE(meteogram->isVisible());
        EXPECT_TRUE(meteogram->windowTitle().endsWith(" " + text(947))) << meteogram->windowTitle().toStdString();
        EXPECT_EQ(meteogram->SaveBtn->toolTip(), text(653));
        EXPECT_TRUE(hitList.isVisible());
        EXPECT_TRUE(hitList.windowTitle().startsWith(text(593) + " : ")) << hitList.windowTitle().toStdString();
        EXPECT_EQ(hitList.TextPrintMN->text(), text(656));
        // Qt's own buttons speak the language too: the period dialog's Cancel
        QString cancel;
        OnNextDialog<TTimeIntSpinForm>([&cancel](TTimeIntSpinForm& d) {
            if (auto* box = d.findChild<QDialogButtonBox*>()) cancel = box->button(QDialogButtonBox::Cancel)->text();
        });
        w.findChild<QAction*>("SingleDateMN")->trigger();
        EXPECT_EQ(cancel, language == 1 ? "Abbrechen" : "Cancel");
    }
    meteogram->close();
    hitList.close();
}

// The tool windows open at a switch take the new language at once and keep what they
// show: the station search with its typed name, the favourites, the about box, the
// distance line's prompt, and what names a clicked station (its report, the wind
// profile and the meteogram, the height "m NN" in German, "m MSL" in English).
TEST_F(WindowLanguageTest, OpenToolWindowsFollowASwitch) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    ASSERT_NO_FATAL_FAILURE(ClickOHare(w));
    TDisplayWindow& report = DisplayWindow();  // the program makes it at the start
    ExtremeListClear(ExtremeList());           // no hit list of an earlier test: the report
    ASSERT_TRUE(w.ShowStationImage(5));
    Program().timeseries_dir = 0;
    w.TimeSeriesMenu->findChild<QAction*>("TSdia3mn")->trigger();
    TDisplayWindow* meteogram = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TDisplayWindow*>(top); d && d->isVisible() && d != &report) meteogram = d;
    ASSERT_NE(meteogram, nullptr);
    w.WindProfMNClick();
    w.SearchBtnClick();
    w.SearchDialog->SearchEdit->setText("KORD");
    w.Menus().ShowFavourites();
    QWidget* favourites = w.findChild<QWidget*>("FavouriteForm");
    ASSERT_NE(favourites, nullptr);
    TAboutBox about;
    about.PageControl->setCurrentWidget(about.VersionPage);  // no update check
    about.show();
    w.DistanzenMNClick();
    auto text = [](int n) { return platform::FromCp1252(GetLangText(n)); };
    for (const int language : {2, 1}) {
        ASSERT_NO_FATAL_FAILURE(SwitchLanguage(w, language));
        EXPECT_EQ(w.SearchDialog->windowTitle(), text(894));
        EXPECT_EQ(w.SearchDialog->SearchEdit->text(), "KORD");
        EXPECT_EQ(favourites->windowTitle(), text(1732));
        EXPECT_EQ(about.PageControl->tabText(0), text(2000));
        EXPECT_EQ(about.windowTitle(), text(1498));
        EXPECT_EQ(w.NavLabel->text(), text(596));
        const QString height = language == 1 ? " m NN" : " m MSL";
        for (const QWidget* named : {static_cast<const QWidget*>(&report), static_cast<const QWidget*>(meteogram),
                                     static_cast<const QWidget*>(&WindProfilForm())}) {
            EXPECT_TRUE(named->isVisible());
            EXPECT_TRUE(named->windowTitle().contains(height)) << named->windowTitle().toStdString();
        }
        // the report itself, from its weekday on
        ASSERT_FALSE(DisplayForm().MemoLines().empty());
        EXPECT_EQ(DisplayForm().MemoLines().front().substr(0, 3), language == 1 ? "Fre" : "Fri");
    }
    about.close();
    meteogram->close();
    report.close();
    w.close();
}

// What the main window shows of its own in either language: the side buttons, the items of
// the parameter menu (never a control's name), the title of the map-text dialog and the
// caption of the save dialog of copied reports.
TEST_F(WindowLanguageTest, SideButtonsMenusAndToolDialogsSpeakTheLanguage) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    InstallSurfaceWindows();  // the real map-text dialog
    ClearMapLabels(MapLabels());
    struct Case {
        int language;
        const char *now, *climate, *speci, *mapText, *copyCaption;
    };
    const Case cases[] = {
        {2, "Now", "Climate", "Special reports (SPECI)", "Map text", "SYNOP reports"},
        {1, "Jetzt", "Klima", "Sondermeldungen (SPECI)", "Kartentext", "SYNOP-Meldungen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_NO_FATAL_FAILURE(SwitchLanguage(w, c.language));
        EXPECT_EQ(w.NowBtn->text(), c.now);
        EXPECT_EQ(w.KlimaBtn->text(), c.climate);
        EXPECT_EQ(w.ParamMenu->findChild<QAction*>("SPECIpanel")->text(), c.speci);
        for (QAction* a : w.ParamMenu->findChildren<QAction*>())
            if (!a->objectName().isEmpty()) {
                EXPECT_NE(a->text(), a->objectName()) << "a control's name for a caption";
            }

        QString title;
        OnNextDialog<TMapTextDlg>([&title](TMapTextDlg& d) { title = d.windowTitle(); });
        w.InsertTextMNClick("InsertTextMN");
        EXPECT_EQ(title, c.mapText);
        EXPECT_FALSE(MapLabels().listExists) << "the cancelled dialog added a label";

        // Tools > Copy reports over Chicago, the file choice cancelled.
        recorder.fileCaptions.clear();
        w.findChild<QAction*>("OBScopyMN")->trigger();
        const TStationRecord ord = FindStationByIdOrName(StationCatalogue(), "72530");
        int x = 0, y = 0;
        CurrentMap().LatLon2XY(x, y, ord.longitude, ord.latitude);
        for (const auto& [type, at] : {std::pair{QEvent::MouseButtonPress, QPoint(x - 30, y - 30)},
                                       std::pair{QEvent::MouseMove, QPoint(x + 30, y + 30)},
                                       std::pair{QEvent::MouseButtonRelease, QPoint(x + 30, y + 30)}}) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(type, QPointF(at), w.Image->mapToGlobal(QPointF(at)), button,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w.Image, &e);
        }
        ASSERT_EQ(recorder.fileCaptions.size(), 1u);
        EXPECT_EQ(platform::FromCp1252(recorder.fileCaptions[0]), c.copyCaption);
    }
    SetMapLabelEditor(nullptr);
    w.close();
}

// The fixed texts of the dialogs and the messages of a window read in the chosen language:
// the settings, the position dialog, the conversion window, the file picker, the station
// catalogue, an FTP job and the map's title; the FTP job's log keeps its own wording.
TEST_F(WindowLanguageTest, DialogTextsAndMessagesSpeakTheLanguage) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    const QString home = tmp.path() + "/home";

    // What each place shows, read from the running windows and the messages they give.
    auto shownTexts = [&](std::map<std::string, QString>& shown) {
        auto items = [](QWidget* group) {
            QStringList texts;
            auto* radios = dynamic_cast<RadioGroup*>(group);
            for (int i = 0; radios && radios->Item(i); ++i) texts << radios->Item(i)->text();
            return texts.join('|');
        };
        OnNextDialog<TConfigDlg>([&](TConfigDlg& d) {
            shown["settings: sound"] = d.WAVGroup->title();
            shown["settings: icons"] = d.IconBox->title();
            shown["settings: heights"] = items(d.HscaleGroup);
            shown["settings: text frame"] = items(d.findChild<QWidget*>("TextStyleBox"));
            shown["settings: GAFOR"] = items(d.GaforGroup);
        });
        w.Menus().ConfigMNClick("SettingsBtn");
        OnNextDialog<TLatLonDlg>([&](TLatLonDlg& d) {
            shown["position: notation"] = d.FormatGroup->title();
            QStringList units;
            for (QLabel* l : d.findChildren<QLabel*>())
                if (l->text().contains("min", Qt::CaseInsensitive)) units << l->text();
            shown["position: minutes"] = units.mid(0, 2).join('|');
        });
        double lat = 50, lon = 10;
        std::string name = "nil";
        DlgLatLon(lat, lon, name);
        shown["conversion window"] = TConvertForm("europe").windowTitle();

        auto message = [&](const char* where, const std::function<void()>& act) {
            recorder.messages.clear();
            act();
            shown[where] = recorder.messages.empty() ? QString() : platform::FromCp1252(recorder.messages.back());
            shown[where].replace(home, "~");
        };
        // The picker's folder vanishes under a deletion.
        message("file picker", [&] {
            QDir(home + "/gone").removeRecursively();
            ASSERT_TRUE(QDir().mkpath(home + "/gone"));
            QFile(home + "/gone/a.txt").open(QIODevice::WriteOnly);
            DateiName rec = PathRecord((home + "/gone/a.txt").toStdString());
            TFileManagerForm picker("Text|*.txt", rec, false);
            auto* list = picker.findChild<QListWidget*>("ListBox");
            ASSERT_EQ(list->count(), 1);
            list->item(0)->setSelected(true);
            QDir(home + "/gone").removeRecursively();
            recorder.answer = platform::Answer::Yes;
            picker.DeleteSelectedFiles();
            recorder.answer = platform::Answer::No;
        });
        message("station catalogue", [] { LoadWigosStateList(); });
        // An FTP job whose login cannot start, and one whose server stalls.
        auto ftp = [&](const std::string& host, const std::string& user, int ticks) {
            transfer::TFtpSessionTable t;
            transfer::FtpInitTable(t);
            transfer::FtpAddSession(t, "s", host, "", "", home.toStdString(), "pw", user);
            t.Aliases.push_back("job=s");
            transfer::FtpResetJobFlag(t);
            transfer::FtpAddGet(t, "f.bin", "f.bin");
            transfer::TCmFtpClient client;
            client.TransferTimeout = ticks;
            transfer::FtpExecute(t, "job", client);
        };
        message("FTP login", [&] { ftp("127.0.0.1:" + std::to_string(FreePort()), "us\r\ner", 1092); });
        Peer stall;  // it serves one session
        const int stallPort = stall.StartScript("ftp_fault.py", {"stall"});
        ASSERT_GT(stallPort, 0);
        message("FTP stalled", [&] { ftp("127.0.0.1:" + std::to_string(stallPort), "user", 3); });
        shown["FTP log"] = QString::fromStdString(test::ReadFileBytes((home + "/ftp.err").toStdString())).trimmed();
        shown["FTP log"].replace(home, "~");
        for (const char* item : {"DQFFTendMN", "W444TopMN"}) {
            w.ParamMenu->findChild<QAction*>(item)->trigger();
            shown[std::string("map title: ") + item] = w.windowTitle().section(" : ", 1).section("(KEY=", 0, 0).trimmed();
        }
    };

    struct Row {
        std::string where;
        QString german, english;
    };
    const Row rows[] = {
        {"settings: sound", "Ton", "Sound"},
        {"settings: icons", "ICONs", "Icons"},
        {"settings: heights", "Meter|Fuss", "Metres|Feet"},
        {"settings: text frame", "Karte|Rechteck|Rundeck|Ellipse", "Map|Rectangle|Rounded rectangle|Ellipse"},
        {"settings: GAFOR", "Deutschland|\u00d6sterreich", "Germany|Austria"},
        {"position: notation", "Format", "Format"},
        {"position: minutes", "Min|.min", "min|.min"},
        {"conversion window", "Umwandeln europe.BMP ---> europe.GIF", "Convert europe.BMP ---> europe.GIF"},
        {"file picker", "FEHLER: kein Wechsel nach ~/gone/\r stattdessen gewechselt nach ~/",
         "ERROR: could not change to ~/gone/\r but changed to ~/"},
        {"station catalogue", "~/wmo/WIGOS_state_identifier.lst fehlt!", "~/wmo/WIGOS_state_identifier.lst is missing!"},
        {"FTP login", "Anmeldung fehlgeschlagen", "Login failure"},
        {"FTP stalled", "Zeit\u00fcberschreitung bei der \u00dcbertragung", "Transfer timed out"},
        // the log keeps its wording: other programs read it
        {"FTP log", "get f.bin ~\\f.bin Transfer timed out FTP Error: 10060",
         "get f.bin ~\\f.bin Transfer timed out FTP Error: 10060"},
        {"map title: DQFFTendMN", "Luftdruck QFF/QNH, Tendenz verschl\u00fcsselt, \u00c4nderung / hPa/10 / 3",
         "Pressure QFF/QNH, tendency coded, change / hPa/10 / 3"},
        {"map title: W444TopMN", "Wolkenobergrenze der Bergstationen / 100m NN",
         "Cloud top of mountain stations / 100m MSL"},
    };
    for (const int language : {2, 1}) {
        SCOPED_TRACE(language);
        ASSERT_NO_FATAL_FAILURE(SwitchLanguage(w, language));
        std::map<std::string, QString> shown;
        shownTexts(shown);
        for (const Row& r : rows)
            EXPECT_EQ(shown[r.where].toStdString(), (language == 1 ? r.german : r.english).toStdString()) << r.where;
    }
    w.close();
}

TEST_F(WindowLanguageTest, TheQuitQuestionAnswersInTheLanguageOfTheProgram) {
    platform::InteractivePrompter asking(nullptr, LanguageAnswerCaptions());
    platform::SetCurrentPrompter(&asking);
    TMetViewForm w;
    w.show();
    w.FormShow();
    struct Case {
        int language;
        QString question, yes, no;
    };
    for (const Case& c : {Case{1, "Programm beenden?", "Ja", "Nein"}, Case{2, "Quit the program?", "Yes", "No"}}) {
        LoadLanguage(Language(), ProgramName, c.language);
        QString question, yes, no;
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                    question = box->text();
                    yes = box->button(QMessageBox::Yes)->text();
                    no = box->button(QMessageBox::No)->text();
                    box->button(QMessageBox::No)->click();
                }
        });
        w.close();
        EXPECT_EQ(question, c.question);
        EXPECT_EQ(yes, c.yes);
        EXPECT_EQ(no, c.no);
        EXPECT_TRUE(w.isVisible());  // "No" keeps the program
    }
}

}  // namespace
