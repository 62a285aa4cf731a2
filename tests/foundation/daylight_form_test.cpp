/*
 * Tests the daylight-saving and time-zone dialog TDayLightForm. Building the form from a TTimeZone
 * record fills its check box, combo boxes, spin boxes and status panels, and Values() reads the
 * edited widgets back into a record. TZToForm runs the dialog modally: confirming with CloseBtn
 * returns true and updates both the record and its ini file, while closing without confirming
 * returns false. Tests that check German captions first create GermanTexts, which loads the
 * language into a temporary home. The panel test swaps in a fixed clock and resets it to nullptr
 * at the end.
 */
#include "foundation/ui/daylight_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QLineEdit>
#include <QTimer>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "support/test_support.h"

using namespace nv;

namespace {

// A zone one hour ahead of UTC with daylight saving on. The tests start from it and change single
// fields.
TTimeZone Berlin() {
    TTimeZone tz;
    TZSetOffsetHours(tz, 1);
    tz.daylightSaving = true;
    tz.clockMode = 0;
    return tz;
}

template <class T>
T* Child(QWidget& w, const char* name) {
    // A missing widget records a failure, so a bare call, as in the loop over names below, only
    // checks that the widget exists.
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The German language table of the build, in a home of its own.
struct GermanTexts {
    GermanTexts() {
        for (const char* f : {"NUBIVANE.De1", "NUBIVANE.De2"})
            QFile::copy(QString(NUBIVANE_BINARY_DIR) + "/lang/" + f, dir.path() + "/" + f);
        // The program home is pointed at the temporary directory holding the copied files before
        // the language is loaded.
        platform::SetHomeDirectory(dir.path().toStdString());
        InitProgramGlobals(dir.path().toStdString() + "/nubivane");
        EXPECT_TRUE(LoadLanguage(Language(), "NUBIVANE", 1));
    }
    ~GermanTexts() {
        // The language files are closed before the home is cleared, and before the member TempDir
        // is destroyed, which happens after this body.
        CloseLanguageFiles(Language());
        platform::SetHomeDirectory({});
    }
    nv::test::TempDir dir;
};

}  // namespace

TEST(DayLightForm, ShowsTheRecordAndGivesBackTheEdits) {
    GermanTexts texts;
    TTimeZone tz = Berlin();
    // The combo boxes count from zero: beginSunday 2 shows as index 1, and endMonth 11 as index
    // 10.
    tz.beginSunday = 2;
    tz.beginHour = 7;
    tz.endMonth = 11;
    TDayLightForm form(tz);

    EXPECT_TRUE(Child<QCheckBox>(form, "SommerzeitBox")->isChecked());
    EXPECT_EQ(Child<QComboBox>(form, "Sunday1Box")->currentIndex(), 1);
    EXPECT_EQ(Child<QComboBox>(form, "Sunday1Box")->itemText(4), "letzten");
    EXPECT_EQ(Child<QGroupBox>(form, "DSTBox")->title(), "Sommerzeit");
    EXPECT_EQ(Child<QCheckBox>(form, "SommerzeitBox")->text(), "Sommerzeit verwenden");
    EXPECT_EQ(Child<QGroupBox>(form, "TimeZoneBox")->title(), "Zeitzone");
    EXPECT_EQ(Child<QComboBox>(form, "Month1Box")->currentIndex(), 2);
    EXPECT_EQ(Child<QComboBox>(form, "Month2Box")->currentIndex(), 10);
    // Hours are shown with two digits, so 7 appears as "07".
    EXPECT_EQ(Child<QSpinBox>(form, "UTC1Edit")->text(), "07");
    EXPECT_DOUBLE_EQ(Child<QDoubleSpinBox>(form, "ZoneSpin")->value(), 1);
    EXPECT_EQ(Child<QPushButton>(form, "CloseBtn")->text(), "OK");
    for (const char* name : {"DSTBox", "TimeZoneBox", "StatusBar", "HelpBtn", "UTC2Edit", "Sunday2Box"})
        Child<QWidget>(form, name);

    Child<QCheckBox>(form, "SommerzeitBox")->setChecked(false);
    Child<QComboBox>(form, "Sunday2Box")->setCurrentIndex(0);
    Child<QComboBox>(form, "Month1Box")->setCurrentIndex(3);
    Child<QSpinBox>(form, "UTC2Edit")->setValue(6);
    Child<QDoubleSpinBox>(form, "ZoneSpin")->setValue(-3.5);
    // Index 0 gives endSunday 1 and index 3 gives beginMonth 4. Fields left untouched keep the
    // record's values.
    const TTimeZone out = form.Values();
    EXPECT_FALSE(out.daylightSaving);
    EXPECT_EQ(out.beginSunday, 2);
    EXPECT_EQ(out.endSunday, 1);
    EXPECT_EQ(out.beginMonth, 4);
    EXPECT_EQ(out.endMonth, 11);
    EXPECT_EQ(out.beginHour, 7);
    EXPECT_EQ(out.endHour, 6);
    // The offset is kept in days, so -3.5 h becomes -3.5 / 24.
    EXPECT_DOUBLE_EQ(out.offset, -3.5 / 24);
}

TEST(DayLightForm, StatusPanelsFollowTheEdits) {
    GermanTexts texts;
    // A July date at 10:20 UTC, at which the Berlin record adds the daylight-saving hour.
    platform::FixedClock clock(QDateTime(QDate(2004, 7, 15), QTime(10, 20), Qt::UTC));
    platform::SetCurrentClock(&clock);
    TDayLightForm form(Berlin());
    const QString pc = QString::fromStdString(TimeToHHNN(GetNow()));
    // the PC clock runs UTC: local time is UTC + 1 h + 1 h daylight saving
    EXPECT_EQ(form.PanelText(0), "  Rechneruhr " + pc);
    EXPECT_EQ(form.PanelText(1), "  Ortszeit " + QString::fromStdString(TimeToHHNN(GetNow() + 2 / 24.0)));
    EXPECT_EQ(form.PanelText(2), " UTC " + pc);
    Child<QCheckBox>(form, "SommerzeitBox")->setChecked(false);
    EXPECT_EQ(form.PanelText(1), "  Ortszeit " + QString::fromStdString(TimeToHHNN(GetNow() + 1 / 24.0)));
    Child<QDoubleSpinBox>(form, "ZoneSpin")->setValue(-5);
    // With the box unchecked, zone -5 gives UTC minus 5 h and no extra hour.
    EXPECT_EQ(form.PanelText(1), "  Ortszeit " + QString::fromStdString(TimeToHHNN(GetNow() - 5 / 24.0)));
    // This restores the real clock for later tests.
    platform::SetCurrentClock(nullptr);
}

// A time zone typed with a decimal comma, as German writes it, is the zone typed,
// as one with a point is; what is no number changes nothing.
TEST(DayLightForm, TheZoneTakesADecimalCommaAsTyped) {
    TDayLightForm form(Berlin());
    auto* zone = Child<QDoubleSpinBox>(form, "ZoneSpin");
    auto* edit = zone->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    const struct {
        const char* typed;
        double hours;
    } cases[] = {{"-5,5", -5.5}, {"5,75", 5.75}, {"-3.5", -3.5}, {"4", 4}, {"x", 9}};
    for (const auto& c : cases) {
        zone->setValue(9);
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        // Return commits the typed text to the spin box.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(zone->value(), c.hours) << c.typed;
        EXPECT_DOUBLE_EQ(form.Values().offset, c.hours / 24) << c.typed;
    }
}

// With the documentation window: DocFormTest.DaylightHelpButtonShowsOnlyWhileTheViewerLives.
TEST(DayLightForm, WithoutTheDocumentationNoHelpButton) {
    TDayLightForm plain(Berlin());
    EXPECT_TRUE(Child<QPushButton>(plain, "HelpBtn")->isHidden());
    EXPECT_EQ(Child<QPushButton>(plain, "CloseBtn")->width(), 300);
}

TEST(DayLightForm, ConfirmingStoresAndWritesTheIniFile) {
    nv::test::TempDir dir;
    TTimeZone tz = Berlin();
    tz.iniFile = dir.filePath("daylight.ini").toStdString();
    // The zero-delay timer fires inside the modal event loop that TZToForm starts, so it can edit
    // the open dialog and confirm it.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TDayLightForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->findChild<QSpinBox*>("UTC1Edit")->setValue(2);
        form->findChild<QPushButton*>("CloseBtn")->click();
    });
    ASSERT_TRUE(TZToForm(tz));
    EXPECT_EQ(tz.beginHour, 2);
    // A fresh record read from the file shows that the edit, the daylight flag and the offset were
    // all written.
    TTimeZone back;
    back.iniFile = tz.iniFile;
    LoadTimeZoneIni(back);
    EXPECT_EQ(back.beginHour, 2);
    EXPECT_TRUE(back.daylightSaving);
    EXPECT_EQ(TZOffsetHours(back), 1);

    // closing without confirming leaves record and file alone
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    TTimeZone before = tz;
    EXPECT_FALSE(TZToForm(tz));
    EXPECT_EQ(tz.beginHour, before.beginHour);
}
