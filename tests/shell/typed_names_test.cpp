// Names whatever their letters, on the roads a user names a file or a folder:
// the program's picker saving a favourite, a path of the settings page and
// "Delete old data". Each name is written, found and shown as typed, or
// refused with the letters the settings file (Windows-1252) cannot hold.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include <unistd.h>

#include "demo_window_fixture.h"
#include "foundation/dfiles.h"
#include "foundation/filedialogs.h"
#include "foundation/ui/file_manager_form.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "shell/iconsetup.h"
#include "shell/ui/configdlg.h"
#include "shell/ui/metview.h"

namespace nv {
namespace {

class TypedNames : public test::DemoWindowTest {
protected:
    std::string Home(const std::string& rel) const { return (tmp.path() + "/home/").toStdString() + rel; }
    // Raw bytes: a name in Windows-1252 bytes too.
    static bool OnDisk(const std::string& native) { return ::access(native.c_str(), F_OK) == 0; }
};

// Saved from the main window through the program's picker, a favourite is the
// file of the name typed, in UTF-8 on disk.
TEST_F(TypedNames, AFavouriteSavedThroughThePickerHasTheNameTyped) {
    SetFilePicker(&RunFileManagerForm);
    TMetViewForm w;
    w.show();
    w.FormShow();
    for (const char* typed : {"W\u00e4rme Karte", "Stra\u00dfe", "\u0141\u00f3d\u017a", "\u041c\u043e\u0441\u043a\u0432\u0430",
                              "Wetter\U0001F327"}) {
        SCOPED_TRACE(typed);
        bool asked = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TFileManagerForm*>(top); d && d->isVisible()) {
                    asked = true;
                    d->findChild<QLineEdit*>("FileEdit")->setText(QString::fromUtf8(typed));
                    d->findChild<QPushButton*>("OKBtn")->click();
                }
        });
        w.findChild<QAction*>("SaveFavoriteMN")->trigger();
        ASSERT_TRUE(asked);
        EXPECT_EQ(NativePath(Program().ini.Path()), Home("fav/") + typed + ".ini");
        EXPECT_TRUE(FileExists(Program().ini.Path()));
    }
    SetFilePicker(nullptr);
    w.close();
}

// "Delete old data" finds an archive whose folder has an umlaut, named in UTF-8 or
// in Windows-1252 bytes, as the map finds it, and takes a ".gz" twin with its day.
TEST_F(TypedNames, DeleteOldDataFindsTheArchiveAsTheMapDoes) {
    InstallConfigDialog(nullptr);
    TConfigDlg* d = ConfigDlg();
    const struct {
        const char* onDisk;  // the archive's folder as it lies on disk
        const char* typed;   // the pattern's folder as the page holds it
    } cases[] = {
        {"Archiv K\xc3\xbcste", "Archiv K\u00fcste"},
        {"Archiv K\xfcste", "Archiv K\u00fcste"},
        {"Archiv Stra\xc3\x9f" "e", "Archiv Stra\u00dfe"},
        {"K\xc3\xbcste/Archiv", "K\u00fcste\\Archiv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onDisk);
        const std::string root = Home(c.onDisk);
        for (const char* f : {"/1993/03/01/1993030112.dcb", "/1993/03/01/1993030113.dcb.gz", "/1993/03/12/1993031212.dcb"})
            ASSERT_TRUE(test::WriteRawNamedFile(root + f, "x"));
        d->FormShow();
        d->DCBFileEdit->setText(QString::fromUtf8(c.typed) + "\\YYYY\\MM\\DD\\YYYYMMDDHH.dcb");
        d->DCBServerEdit->clear();
        d->TLPFileEdit->clear();
        d->findChild<QSpinBox*>("DeleteTimeBox")->setValue(3);
        prompter.questions.clear();
        prompter.answers = {platform::Answer::Yes};
        d->findChild<QPushButton*>("DeleteOldBtn")->click();
        ASSERT_EQ(prompter.questions.size(), 1u) << ::testing::PrintToString(prompter.messages);
        const std::string& question = prompter.questions[0];
        EXPECT_NE(question.find(platform::TextOfFileName(root)), std::string::npos) << question;
        EXPECT_EQ(question.find(GetLangText(9551)), std::string::npos) << question;
        EXPECT_NE(question.find(GetLangText(8254) + ": 2"), std::string::npos) << question;
        EXPECT_FALSE(OnDisk(root + "/1993/03/01"));
        EXPECT_TRUE(OnDisk(root + "/1993/03/12/1993031212.dcb"));
        ::rename(root.c_str(), Home("done" + std::to_string(&c - cases)).c_str());
        d->CancelBtnClick();
    }
    RemoveConfigDialog();
}

// A path the settings file cannot hold is refused on the settings page with its
// letters; one with letters Windows-1252 has is taken.
TEST_F(TypedNames, ASettingsPathIsTakenOrRefusedWithItsLetters) {
    InstallConfigDialog(nullptr);
    TConfigDlg* d = ConfigDlg();
    const struct {
        const char* typed;
        const char* letters;  // refused with these; nullptr: taken
    } cases[] = {
        {"K\u00fcste\\YYYY\\MM\\DD\\YYYYMMDDHH.dcb", nullptr},
        {"\u0141\u00f3d\u017a\\YYYY\\MM\\DD\\YYYYMMDDHH.dcb", "U+0141 U+017A"},
        {"Archiv \u0105\\YYYY\\MM\\DD\\YYYYMMDDHH.dcb", "U+0105"},
        {"\u041c\u043e\u0441\u043a\u0432\u0430\\YYYY\\MM\\DD\\YYYYMMDDHH.dcb", "U+041C U+043E U+0441 U+043A U+0432 U+0430"},
        {"Wetter\U0001F327\\YYYY\\MM\\DD\\YYYYMMDDHH.dcb", "U+1F327"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        d->FormShow();
        d->PageControl->setCurrentWidget(d->Dateipfade);
        d->DCBFileEdit->setText(QString::fromUtf8(c.typed));
        prompter.messages.clear();
        const bool taken = d->OKBtnClick();
        EXPECT_EQ(taken, c.letters == nullptr);
        if (c.letters) {
            ASSERT_FALSE(prompter.messages.empty());
            EXPECT_EQ(prompter.messages.front(), GetLangText(9461) + " " + c.letters);
            d->CancelBtnClick();
        } else {
            EXPECT_EQ(Settings().DCB_file, "K\xfcste\\YYYY\\MM\\DD\\YYYYMMDDHH.dcb");
        }
    }
    RemoveConfigDialog();
}

// Every other chooser whose choice goes into the settings file refuses a name
// with letters Windows-1252 lacks, and the setting stays as it was.
TEST_F(TypedNames, ChoosersIntoTheSettingsRefuseWhatTheFileCannotHold) {
    InstallConfigDialog(nullptr);
    TConfigDlg* d = ConfigDlg();
    d->FormShow();
    const std::string lodz = Home("\xc5\x81\xc3\xb3" "d\xc5\xba");
    ASSERT_TRUE(test::WriteFileBytes(lodz + "/own.icb", "x"));
    const struct {
        const char* road;
        std::string chosen;
        std::function<void()> choose;
        std::function<std::string()> setting;
    } cases[] = {
        {"folder of the picture maps", lodz, [d] { QTest::mouseClick(d->BMPPathPanel, Qt::LeftButton); },
         [] { return MapList().file.dir; }},
        {"icon file of the settings page", lodz + "/own.icb", [d] { d->ICNBtnClick(); },
         [d] { return platform::ToCp1252(d->ICNLabel->text()); }},
        {"icon set asked for at the start", lodz + "/own.icb",
         [] { LoadIconSets(true); },
         [] { return Program().ICB_file; }},
    };
    Program().ICB_file = "icn\\missing.icb";  // asked for at the start
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        const std::string before = c.setting();
        prompter.messages.clear();
        prompter.files = {c.chosen};
        c.choose();
        EXPECT_EQ(c.setting(), before);
        ASSERT_FALSE(prompter.messages.empty());
        EXPECT_EQ(prompter.messages.front(), GetLangText(9461) + " U+0141 U+017A");
    }
    RemoveConfigDialog();
}

}  // namespace
}  // namespace nv
