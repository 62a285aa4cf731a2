/*
 * Drives the Sun and Moon window through Qt on a home directory from test::AstroHome. The clock is
 * fixed at 13 December 2026 10:00 UTC, and a ScriptedPrompter supplies file names and collects
 * messages. Dialogs are modal, so each test queues its actions with OnNextWindow before making the
 * call that opens the window and blocks; the queued action then clicks, accepts or closes from
 * inside the modal loop. The tests follow sunmoon.ini through writing, reading and failed saves,
 * as well as bad input. They also cover the zone and date a window starts with, paging in the
 * output window, and the timed track mode that reads a position file and writes a picture, keeping
 * the previous one as .bak.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeZone>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>

#include "astro/ui/dsunmoon.h"
#include "astro_home.h"
#include "foundation/dprint.h"
#include "foundation/ui/daylight_form.h"
#include "foundation/ui/dialogs.h"
#include "foundation/ui/displaywindow.h"
#include "gif/gifcodec.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/prompter.h"

using namespace nv;

namespace {

// Runs action on the modal window of type W that opens next.
template <class W, class F>
void OnNextWindow(F action) {
    // A zero-delay timer fires once control reaches an event loop, which is the modal loop of the
    // window the caller opens next. action is copied into the lambda because OnNextWindow has
    // returned by the time it runs.
    QTimer::singleShot(0, [action] {
        // The first visible top-level widget of type W is used. Hidden widgets of that type are
        // passed over.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<W*>(w); d && d->isVisible()) {
                action(*d);
                return;
            }
        ADD_FAILURE() << "no window opened";
    });
}

class SunMoonWindowTest : public ::testing::Test {
protected:
    // Installs the fixed clock and the prompter as the current ones, and registers the GIF codec
    // needed when pictures are written.
    void SetUp() override {
        platform::SetCurrentClock(&clock);
        platform::SetCurrentPrompter(&prompter);
        gif::RegisterGifCodec();
    }
    // Removes the fixture's clock and prompter before those members are destroyed. Also restores
    // ProgramName, which the language test changes.
    void TearDown() override {
        platform::SetCurrentPrompter(nullptr);
        platform::SetCurrentClock(nullptr);
        ProgramName = "NUBIVANE";
    }
    std::string Home(const std::string& f) { return home.path + "/" + f; }

    test::AstroHome home;
    platform::FixedClock clock{QDateTime(QDate(2026, 12, 13), QTime(10, 0), Qt::UTC)};
    platform::ScriptedPrompter prompter;
};

// Returns the date shown in the form's picker as a TDateTime at midnight.
TDateTime Picked(const TSunMoonForm& f) {
    const QDate d = f.DateTimePicker->date();
    return EncodeDate(d.year(), d.month(), d.day());
}

}  // namespace

TEST_F(SunMoonWindowTest, ShowSunMoonDialogSetsTheZoneFromTheLongitude) {
    const struct {
        double lon;
        int hours;
    } cases[] = {{10.0, 1}, {-80.0, -5}, {7.4, 0}, {7.6, 1}, {179.0, 12}};
    // The zone is longitude / 15 rounded to whole hours. 7.4 gives 0.49, so 0, and 7.6 gives 0.51,
    // so 1. 179 gives 11.9, so 12. seen starts at 99, so a window that never opens fails the
    // check.
    for (const auto& c : cases) {
        int seen = 99, days = 0;
        OnNextWindow<TSunMoonForm>([&](TSunMoonForm& f) {
            seen = TZOffsetHours(f.timeZone);
            days = f.SpinEdit->value();
            f.reject();
        });
        ShowSunMoonDialog("Ort", EncodeDate(2026, 6, 1), 50.0, c.lon);
        EXPECT_EQ(seen, c.hours) << c.lon;
        EXPECT_EQ(days, 1);
    }
}

// A window closed without a change writes nothing into the home: no time-zone file
// appears where there was none, whether it opened on its own or for a place of the map.
// The zone dialog's OK writes the file.
TEST_F(SunMoonWindowTest, AWindowClosedWithoutAChangeWritesNothing) {
    // Lists every file path under the home, sorted and joined, so any added or removed file
    // changes the string.
    auto files = [this] {
        QStringList all;
        QDirIterator it(QString::fromStdString(home.path), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) all << it.next();
        all.sort();
        return all.join("\n").toStdString();
    };
    const std::string before = files();
    const struct {
        const char* name;
        double latitude, longitude;
    } openings[] = {{"", 0.0, 0.0}, {"Ort", 50.0, 10.0}};
    for (const auto& o : openings) {
        OnNextWindow<TSunMoonForm>([](TSunMoonForm& f) { f.CloseBtn->click(); });
        ShowSunMoonDialog(o.name, EncodeDate(2026, 6, 1), o.latitude, o.longitude);
        EXPECT_EQ(files(), before) << o.name;
    }
    // The inner OnNextWindow is queued before the click that opens the zone dialog modally.
    // Accepting that dialog writes timezone.ini.
    OnNextWindow<TSunMoonForm>([](TSunMoonForm& f) {
        OnNextWindow<TDayLightForm>([](TDayLightForm& d) { d.accept(); });
        f.TimeZonePanel->click();
        f.CloseBtn->click();
    });
    ShowSunMoonDialog("Ort", EncodeDate(2026, 6, 1), 50.0, 10.0);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Home("timezone.ini"))));
}

TEST_F(SunMoonWindowTest, SettingsFileRoundTripsByteForByte) {
    TSunMoonForm a;
    a.name = "Helgoland";
    a.latitude = 54.18333333333333;  // 54.11
    a.longitude = -7.9;              // -7.54
    a.date = EncodeDate(2026, 3, 29);
    a.SpinEdit->setValue(7);
    a.AbzisseAzimuth->setChecked(true);
    a.Timer->setInterval(300000);
    // Names as the reader gives them back.
    a.trackFile = DateiName{home.path + "/", "BOAT", ".DAT"};
    a.gifFile = DateiName{home.path + "/", "SUNMOON", ".GIF"};
    // Positions are written as degrees and minutes. 54.18333 is 54 degrees 11 minutes, so 54.11.
    // -7.9 is -7 degrees 54 minutes, so -7.54.
    ASSERT_TRUE(a.WriteINI());
    const std::string bytes = test::ReadFileBytes(Home("sunmoon.ini"));
    EXPECT_EQ(bytes.rfind("[general]\n\n[position]\nname=Helgoland\nlatitude=54.11\nlongitude=-7.54\nformat=", 0), 0u)
        << bytes;
    // The date is written as its whole day number. Days, the diagram kind (1 for the azimuth axis)
    // and the timer in milliseconds follow it in [date].
    EXPECT_NE(bytes.find("\n[date]\ndate=" + std::to_string(static_cast<int>(a.date)) +
                         "\ndays=7\ndiagram=1\ntimer=300000\n\n[GRAFPRINT]\n"),
              std::string::npos)
        << bytes;
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "[EOI]\n");
    // Paths under the home directory in the program's form, no mixed separators.
    EXPECT_NE(bytes.find("\ntrack_file=BOAT.DAT\ngif_file=SUNMOON.GIF\n"), std::string::npos) << bytes;

    TSunMoonForm b;
    // Setting date to 0 lets ReadINI take the stored date, as a form without a date does.
    b.date = 0;
    b.ReadINI();
    EXPECT_EQ(b.name, "Helgoland");
    EXPECT_NEAR(b.latitude, 54.18333, 1e-4);
    EXPECT_EQ(b.SpinEdit->value(), 7);
    EXPECT_EQ(b.DiagramKind(), 1);
    EXPECT_EQ(b.date, a.date);
    // The first file is moved away so that WriteINI creates a new one, which must match the first
    // byte for byte.
    ASSERT_TRUE(QFile::rename(QString::fromStdString(Home("sunmoon.ini")), QString::fromStdString(Home("first.ini"))));
    ASSERT_TRUE(b.WriteINI());
    EXPECT_EQ(test::ReadFileBytes(Home("sunmoon.ini")), bytes);
}

TEST_F(SunMoonWindowTest, GarbageInTheSettingsKeepsTheDefaultsKeyByKey) {
    ASSERT_TRUE(test::WriteFileBytes(Home("sunmoon.ini"),
                                     "[position]\nname=Kiel\nlatitude=95.00\nlongitude=abc\nformat=7\n"
                                     "[date]\ndate=-5\ndays=0\ndiagram=3\ntimer=x\n[date]\ndays=9999\n"
                                     "\x01\x02\xff\xfe=\x80\n[EOI]\ndays=5\n"));
    TSunMoonForm f;
    f.date = 0;
    // Each key is judged on its own. The name Kiel is kept. Latitude 95 and longitude abc leave 0.
    // Format 7 leaves PositionFormat at 1. Date -5 leaves 0. Days 0 and the repeated section's
    // 9999 are refused. Diagram 3 gives 0, and timer x leaves 60000 ms. The binary line is skipped
    // and reading continues.
    f.ReadINI();
    EXPECT_EQ(f.name, "Kiel");
    EXPECT_EQ(f.latitude, 0.0);
    EXPECT_EQ(f.longitude, 0.0);
    EXPECT_EQ(PositionFormat, 1);
    EXPECT_EQ(f.date, 0.0);
    EXPECT_EQ(f.SpinEdit->value(), 1);  // 0, 9999 and the line after [EOI] are ignored
    EXPECT_EQ(f.DiagramKind(), 0);
    EXPECT_EQ(f.Timer->interval(), 60000);
}

// A settings file that cannot be written (a folder in its place): the window
// says which and why, whether the zone dialog's OK or the Save button wrote it.
TEST_F(SunMoonWindowTest, ASaveThatFailsSaysWhichFileAndWhy) {
    const struct {
        const char* file;
        int text;
        std::function<void(TSunMoonForm&)> save;
    } cases[] = {
        {"timezone.ini", 7471,
         [](TSunMoonForm& f) {
             OnNextWindow<TDayLightForm>([](TDayLightForm& d) { d.accept(); });
             f.TimeZonePanel->click();
         }},
        {"sunmoon.ini", 1709, [](TSunMoonForm& f) { f.SaveBtn->click(); }},
    };
    // For each file, a directory of that name blocks the write. The single message must start with
    // the given text number, name the file, and give the system error in brackets.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(QDir().mkdir(QString::fromStdString(Home(c.file))));
        prompter.messages.clear();
        OnNextWindow<TSunMoonForm>([&c](TSunMoonForm& f) {
            c.save(f);
            f.CloseBtn->click();
        });
        ShowSunMoonDialog("Ort", EncodeDate(2026, 6, 1), 50.0, 10.0);
        ASSERT_EQ(prompter.messages.size(), 1u);
        const std::string& said = prompter.messages[0];
        EXPECT_EQ(said.rfind(GetLangText(c.text), 0), 0u) << said;
        EXPECT_NE(said.find(c.file), std::string::npos) << said;
        EXPECT_NE(said.find(std::string("(") + std::strerror(EISDIR) + ")"), std::string::npos) << said;
        // Removing the directory restores the home for the next case.
        ASSERT_TRUE(QDir().rmdir(QString::fromStdString(Home(c.file))));
    }
}

TEST_F(SunMoonWindowTest, DateFromTheSettingsOnlyWithoutADateAndSaveRule) {
    const TDateTime stored = EncodeDate(2025, 1, 15);
    ASSERT_TRUE(test::WriteFileBytes(Home("sunmoon.ini"),
                                     "[date]\ndate=" + std::to_string(static_cast<int>(stored)) + "\n[EOI]\n"));
    {
        TSunMoonForm created;  // created with today's date
        // A form created with today's date from the fixed clock keeps that date and can save.
        created.FormShow();
        EXPECT_EQ(created.date, EncodeDate(2026, 12, 13));
        EXPECT_EQ(Picked(created), EncodeDate(2026, 12, 13));
        EXPECT_TRUE(created.SaveBtn->isEnabled());
    }
    {
        TSunMoonForm empty;
        // With date 0, FormShow takes the date from the settings and also shows it in the picker.
        empty.date = 0;
        empty.FormShow();
        EXPECT_EQ(empty.date, stored);
        EXPECT_EQ(Picked(empty), stored);
    }
    {
        TSunMoonForm mouse;
        // A form named for the mouse position keeps Save disabled.
        mouse.name = MousePositionName();
        mouse.FormShow();
        EXPECT_FALSE(mouse.SaveBtn->isEnabled());
    }
}

TEST_F(SunMoonWindowTest, PagingMovesTheDate) {
    TSunMoonForm f;
    f.name = "Sylt";
    f.latitude = 54.9;
    f.longitude = 8.3;
    // As from ShowSunMoonDialog: the output window opens over the modal form.
    f.setWindowModality(Qt::ApplicationModal);
    f.show();
    f.DateTimePicker->setDate(QDate(2026, 6, 10));
    std::vector<TDateTime> seen;
    std::vector<std::string> firstLines;
    // Buttons pressed in the passes, then the window is closed.
    std::vector<std::function<QPushButton*(TDisplayWindow&)>> presses = {
        [](TDisplayWindow& w) { return w.RightBtn; }, [](TDisplayWindow& w) { return w.EndBtn; },
        [](TDisplayWindow& w) { return w.LeftBtn; }, [](TDisplayWindow& w) { return w.HomeBtn; }};
    // step queues one action for the next output window. That action records the picked date and
    // the first memo line, then queues the following step before clicking, because the click opens
    // the next window modally from inside this one.
    std::function<void()> step = [&] {
        OnNextWindow<TDisplayWindow>([&](TDisplayWindow& w) {
            seen.push_back(Picked(f));
            firstLines.push_back(w.Model().MemoLines().empty() ? "" : w.Model().MemoLines()[0]);
            EXPECT_EQ(w.Model().Page().size(), QSize(550, 420));
            // On top of the modal form, not blocked by it: its buttons and close can be used.
            EXPECT_EQ(QApplication::activeModalWidget(), &w);
            // After the first window, presses[0] (Right) is clicked. After the fifth window, the
            // window is closed.
            if (seen.size() <= presses.size()) {
                step();
                presses[seen.size() - 1](w)->click();
            } else {
                w.close();
            }
        });
    };
    step();
    f.StartBtnClick();
    f.hide();
    const TDateTime d0 = EncodeDate(2026, 6, 10);
    // Right adds one day, End adds ten more, Left takes one back, and Home gives d0 again.
    EXPECT_EQ(seen, (std::vector<TDateTime>{d0, d0 + 1, d0 + 11, d0 + 10, d0}));
    EXPECT_EQ(firstLines[0].rfind("              Position : ", 0), 0u);  // a single day: the diagram's lines
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(SunMoonWindowTest, TrackModeReadsTheLastLineAndWritesTheGif) {
    TSunMoonForm f;
    f.FormShow();
    // Only the last line counts: 6 December 12:30 at 54.5 N 8.3 E.
    ASSERT_TRUE(test::WriteFileBytes(Home("pos.dat"), "05.12.2026 10:00;50.0;1.0\n06.12.2026 12:30;54.5;8.3\n"));
    f.gifFile = DateiName{home.path + "/pics/", "sunmoon", ".gif"};
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Home("pics"))));
    ASSERT_TRUE(test::WriteFileBytes(Home("pics/sunmoon.gif"), "old picture"));

    // Interval 5 minutes, the track file, then the picture's name.
    OnNextWindow<TEditDlg>([](TEditDlg& d) {
        d.SpinEdit->setValue(5);
        d.accept();
    });
    prompter.files = {Home("pos.dat"), Home("pics/sunmoon.gif")};
    f.PositionLabelClick();
    EXPECT_TRUE(prompter.messages.empty()) << prompter.messages.front();
    // 5 minutes is 300000 ms, and the gauge counts in the same milliseconds.
    EXPECT_EQ(f.Timer->interval(), 300000);
    EXPECT_TRUE(f.Timer->isActive());
    EXPECT_TRUE(f.minutegauge->isVisibleTo(&f));
    EXPECT_EQ(f.minutegauge->maximum(), 300000);
    // The date carries the track time: 12:30 is 12.5 / 24 of a day.
    EXPECT_NEAR(f.date, EncodeDate(2026, 12, 6) + 12.5 / 24.0, 1e-6);
    EXPECT_EQ(f.latitude, 54.5);
    EXPECT_EQ(f.longitude, 8.3);
    EXPECT_EQ(f.name, GetLangText(1542));
    EXPECT_EQ(Picked(f), EncodeDate(2026, 12, 6));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Home("track.dat"))));
    // The earlier picture is kept as .bak beside the new one, and no bitmap is left behind.
    EXPECT_EQ(test::ReadFileBytes(Home("pics/sunmoon.bak")), "old picture");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Home("pics/sunmoon.bmp"))));

    // giflib reads the picture: 550 x 420.
    const std::string rgb = Home("pic.rgb");
    // gif2rgb -1 writes a single file of raw RGB, three bytes per pixel, so its size shows the
    // picture's dimensions.
    const auto r = platform::RunProgram("gif2rgb", {"-1", "-o", rgb, Home("pics/sunmoon.gif")}, 20000);
    ASSERT_TRUE(r.started) << "gif2rgb (giflib-tools) is not installed";
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(test::ReadFileBytes(rgb).size(), 550u * 420u * 3u);
    EXPECT_NE(test::ReadFileBytes(Home("sunmoon.ini")).find("timer=300000"), std::string::npos);
    // The picture path is stored relative to the home, with a backslash.
    EXPECT_NE(test::ReadFileBytes(Home("sunmoon.ini")).find("\ngif_file=pics\\sunmoon.gif\n"), std::string::npos);

    // Unusable track files change nothing and write no picture.
    const std::string written = test::ReadFileBytes(Home("pics/sunmoon.gif"));
    // The unusable files are: empty, a missing longitude, latitude 95, 31 February, binary bytes,
    // and a truncated last line.
    const char* bad[] = {"", "06.12.2026 12:30;54.5;\n", "06.12.2026 12:30;95.0;8.3\n", "31.02.2026 12:30;54;8\n",
                         "\x89PNG\r\n\x1a\n\x00\x01\x02", "06.12.2026 12:30;54.5;8.3\n07.12.20"};
    for (const char* content : bad) {
        // The binary case holds a zero byte, so its length of 11 is given explicitly instead of
        // being taken from strlen.
        ASSERT_TRUE(test::WriteFileBytes(Home("pos.dat"), std::string(content, content[0] == '\x89' ? 11 : std::strlen(content))));
        f.latitude = 1.0;
        // A rejected file leaves the position and the picture unchanged, and the timer keeps
        // running.
        f.TimerTimer();
        EXPECT_EQ(f.latitude, 1.0) << content;
        EXPECT_EQ(test::ReadFileBytes(Home("pics/sunmoon.gif")), written) << content;
        EXPECT_TRUE(f.Timer->isActive());
    }
    QFile::remove(QString::fromStdString(Home("pos.dat")));
    // A track file that does not exist is handled the same way.
    f.TimerTimer();
    EXPECT_EQ(f.latitude, 1.0);
    EXPECT_TRUE(prompter.messages.empty());  // the timer logs, it does not ask
}

// The picture goes under the name the user gave, letter for letter, from the
// settings file or the dialog, also beside a file of that name in another
// case (as earlier versions wrote it); so does its ".bak".
TEST_F(SunMoonWindowTest, ThePictureKeepsTheNameTheUserGave) {
    const struct {
        const char* how;
        const char* name;      // as the user wrote it, under pics/
        bool fromDialog;
        const char* magic;     // the format the name asks for
        const char* written;   // the file it goes to: another extension gets ".gif" after it
    } cases[] = {{"settings file, lower case", "sunmoon.gif", false, "GIF8", "sunmoon.gif"},
                 {"dialog, mixed case", "SunMoon.gif", true, "GIF8", "SunMoon.gif"},
                 {"dialog, a bitmap", "SunMoon.BMP", true, "BM", "SunMoon.BMP"},
                 {"dialog, another extension", "Sonne.png", true, "GIF8", "Sonne.png.gif"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QDir(QString::fromStdString(Home("pics"))).removeRecursively();
        ASSERT_TRUE(test::WriteFileBytes(Home("pics/SUNMOON.gif"), "stale"));
        ASSERT_TRUE(test::WriteFileBytes(Home("pos.dat"), "06.12.2026 12:30;54.5;8.3\n"));
        const std::string named = std::string("pics/") + c.written;
        // base drops the last four characters, so .bak replaces the final extension. For example,
        // pics/Sonne.png.gif gives pics/Sonne.png.bak.
        const std::string base = named.substr(0, named.size() - 4);
        TSunMoonForm f;
        // The name comes either from the dialog, with a five-minute interval, or from a settings
        // file whose track_file and gif_file are relative to the home.
        if (c.fromDialog) {
            OnNextWindow<TEditDlg>([](TEditDlg& d) {
                d.SpinEdit->setValue(5);
                d.accept();
            });
            prompter.files = {Home("pos.dat"), Home(std::string("pics/") + c.name)};
            f.PositionLabelClick();
        } else {
            ASSERT_TRUE(test::WriteFileBytes(Home("sunmoon.ini"), "[position]\ntrack_file=pos.dat\ngif_file=pics\\" +
                                                                      std::string(c.name) + "\n[EOI]\n"));
            f.date = 0;
            f.ReadINI();
        }
        f.TimerTimer();  // the first picture
        const std::string first = test::ReadFileBytes(Home(named));
        // The first bytes show the format written: GIF8 for a GIF, BM for a bitmap.
        EXPECT_EQ(first.substr(0, std::strlen(c.magic)), c.magic);
        f.TimerTimer();  // the next one keeps the first as ".bak"
        EXPECT_EQ(test::ReadFileBytes(Home(base + ".bak")), first);
        EXPECT_EQ(test::ReadFileBytes(Home("pics/SUNMOON.gif")), "stale");
        // Exactly three files must remain: the untouched stale SUNMOON.gif, the picture, and its
        // .bak.
        EXPECT_EQ(QDir(QString::fromStdString(Home("pics"))).entryList(QDir::Files).size(), 3);
        ASSERT_TRUE(f.WriteINI());
        EXPECT_NE(test::ReadFileBytes(Home("sunmoon.ini")).find("\ngif_file=pics\\" + std::string(c.written) + "\n"),
                  std::string::npos);
        EXPECT_TRUE(prompter.messages.empty());
    }
}

TEST_F(SunMoonWindowTest, UnwritablePictureFolderIsReported) {
    TSunMoonForm f;
    f.latitude = 54.5;
    f.gifFile = DateiName{home.path + "/no/such/dir/", "x", ".gif"};
    std::string why;
    // BatchImage returns false and fills why when the picture's folder does not exist.
    EXPECT_FALSE(f.BatchImage(why));
    EXPECT_FALSE(why.empty());
}

TEST_F(SunMoonWindowTest, StandAloneProgramSwitchesTheLanguage) {
    ProgramName = "SUNMOON";
    TSunMoonForm f;
    // Under the program name SUNMOON the language label is shown, and the form starts with the
    // German texts.
    f.FormShow();
    EXPECT_TRUE(f.LanguageLabel->isVisibleTo(&f));
    EXPECT_EQ(f.LanguageLabel->text(), "--> English");
    EXPECT_EQ(f.HeuteBtn->text(), "Heute");
    EXPECT_EQ(f.Label5->text(), "Tage");  // beside the days
    // The click switches to language number 2, relabels the form, and makes WriteINI store
    // language=English under [general].
    f.LanguageLabelClick();
    EXPECT_EQ(Language().number, 2);
    EXPECT_EQ(f.LanguageLabel->text(), "--> Deutsch");
    EXPECT_EQ(f.HeuteBtn->text(), "Today");
    EXPECT_EQ(f.Label5->text(), "Days");
    ASSERT_TRUE(f.WriteINI());
    EXPECT_EQ(test::ReadFileBytes(Home("sunmoon.ini")).rfind("[general]\nlanguage=English\n", 0), 0u);
    // A second click returns to language number 1.
    f.LanguageLabelClick();
    EXPECT_EQ(Language().number, 1);

    ProgramName = "NUBIVANE";
    // Under NUBIVANE the label stays hidden, and [general] is written empty.
    TSunMoonForm g;
    g.FormShow();
    EXPECT_FALSE(g.LanguageLabel->isVisibleTo(&g));
    ASSERT_TRUE(g.WriteINI());
    EXPECT_EQ(test::ReadFileBytes(Home("sunmoon.ini")).rfind("[general]\n\n[position]", 0), 0u);
}
