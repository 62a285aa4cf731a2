#include <gtest/gtest.h>

#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>

#include "foundation/dfiles.h"
#include "foundation/dtime.h"
#include "foundation/filedialogs.h"
#include "foundation/ui/file_manager_form.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "support/test_support.h"

using namespace nv;
using nv::test::WriteFileBytes;

namespace nv {
void PrintTo(const DateiName& r, std::ostream* os) {
    *os << '{' << r.dir << '|' << r.name << '|' << r.ext << '}';
}
}  // namespace nv

namespace {

class Picker : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        platform::SetHomeDirectory(home_.path().toStdString());
        platform::SetCurrentPrompter(&prompter_);
        SetDateLanguage(2);
        for (const char* f : {"dcb/2004030407.dcb", "dcb/2004030408.DCB", "dcb/notes.dcb", "dcb/other.txt"})
            ASSERT_TRUE(WriteFileBytes(H(f), "x"));
    }
    void TearDown() override {
        platform::SetHomeDirectory({});
        platform::SetCurrentPrompter(nullptr);
        SetDateLanguage(1);
    }
    std::string H(const std::string& rel) const { return home_.path().toStdString() + "/" + rel; }
    nv::test::TempDir home_;
    platform::ScriptedPrompter prompter_;
};

QStringList Shown(const TFileManagerForm& form) {
    QStringList l;
    auto* list = form.findChild<QListWidget*>("ListBox");
    for (int i = 0; i < list->count(); ++i) l << list->item(i)->text();
    return l;
}

}  // namespace

TEST_F(Picker, ListsDatedNamesAndPicksAFile) {
    TFileManagerForm form("Archiv", DateiName{"DCB\\", "*", ".DCB"}, false);
    EXPECT_EQ(Shown(form), (QStringList{"Notes", "THU 04.03.04 08:00:00 UTC", "THU 04.03.04 07:00:00 UTC"}));
    EXPECT_TRUE(form.findChild<QLineEdit*>("FileEdit")->isEnabled()) << "an open picker takes a typed name too";
    auto* list = form.findChild<QListWidget*>("ListBox");
    emit list->itemClicked(list->item(1));
    EXPECT_EQ(form.findChild<QLineEdit*>("FileEdit")->text(), "2004030408");
    form.findChild<QPushButton*>("OKBtn")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Chosen(), (DateiName{"dcb\\", "2004030408", ".DCB"}));

    TFileManagerForm missing("Archiv", DateiName{"dcb\\", "none", ".DCB"}, false);
    missing.findChild<QPushButton*>("OKBtn")->click();
    EXPECT_NE(missing.result(), QDialog::Accepted) << "an open picker accepts only existing files";
    ASSERT_EQ(prompter_.messages.size(), 1u) << "and says so";
    EXPECT_NE(prompter_.messages[0].find(H("dcb/none.DCB")), std::string::npos) << prompter_.messages[0];

    struct {
        const char* name;
        const char* shown;
    } names[] = {{"20040304", "THU 04.03.04"}, {"040304", "THU 04.03.04"}, {"19791231", "19791231"},
                 {"wetter_karte", "Wetter_Karte"}};
    for (const auto& n : names) EXPECT_EQ(TFileManagerForm::DisplayName(n.name), n.shown) << n.name;
}

// A folder that is not there yet starts the picker at the home directory with its
// folders listed; a full path typed is taken, and a typed folder that is not there is said.
TEST_F(Picker, StartsAtHomeAndTakesATypedFullPath) {
    TFileManagerForm form("Archiv", DateiName{"new\\YYYY\\MM\\", "*", ".dcb"}, false);
    auto* folders = form.findChild<QListWidget*>("DirectoryListBox");
    ASSERT_FALSE(folders->findItems("dcb", Qt::MatchExactly).isEmpty());
    auto* edit = form.findChild<QLineEdit*>("FileEdit");
    edit->setText(QString::fromStdString(H("gone/2004030407.dcb")));
    form.findChild<QPushButton*>("OKBtn")->click();
    EXPECT_NE(form.result(), QDialog::Accepted);
    ASSERT_EQ(prompter_.messages.size(), 1u);
    EXPECT_NE(prompter_.messages[0].find(H("gone")), std::string::npos) << prompter_.messages[0];
    edit->setText(QString::fromStdString(H("dcb/2004030407.dcb")));
    form.findChild<QPushButton*>("OKBtn")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Chosen(), (DateiName{"dcb\\", "2004030407", ".dcb"}));
}

// A filter entry of several masks ("*.icb;*.ica", as the icon-file chooser has it)
// lists the files of every mask, in the picker window and in the system's dialog.
TEST_F(Picker, AFilterOfSeveralMasksListsEach) {
    for (const char* f : {"icn/small.icb", "icn/colour.ICA", "icn/readme.txt"}) ASSERT_TRUE(WriteFileBytes(H(f), "x"));
    TFileManagerForm form("Icons|*.icb;*.ica", DateiName{"icn\\", "*", ".icb"}, false);
    QStringList shown = Shown(form);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Colour", "Small"}));

    DateiName rec{"icn\\", "*", ".icb"};
    prompter_.files = {H("icn/colour.ICA")};
    ASSERT_TRUE(FileSelectDialog("Icons|*.icb;*.ica", rec));
    ASSERT_EQ(prompter_.filters.size(), 1u);
    EXPECT_EQ(prompter_.filters[0], "Icons (*.icb *.ica)");
    EXPECT_EQ(rec, (DateiName{"icn\\", "colour", ".ICA"}));
}

// A file to write keeps the name and extension typed, letter for letter; the
// name proposed (shown as text) stays the name it was.
TEST_F(Picker, SaveModeCleansTheNameAndAsksBeforeOverwriting) {
    const struct {
        const char* typed;  // nullptr: the proposal as shown
        DateiName chosen;
    } cases[] = {
        {"Karte 12:00.gif", {"dcb\\", "Karte 12-00", ".gif"}},
        {"SkewT.GIF", {"dcb\\", "SkewT", ".GIF"}},
        {nullptr, {"dcb\\", "skewt_72357", ".gif"}},
    };
    for (const auto& c : cases) {
        TFileManagerForm form("Bild", DateiName{"dcb\\", "skewt_72357", ".gif"}, true);
        auto* edit = form.findChild<QLineEdit*>("FileEdit");
        if (c.typed) edit->setText(c.typed);
        form.findChild<QPushButton*>("OKBtn")->click();
        EXPECT_EQ(form.Chosen(), c.chosen) << (c.typed ? c.typed : "proposal");
    }

    // The core dialogs go through the prompter when no picker window is installed.
    DateiName rec{"dcb\\", "x", ".DCB"};
    prompter_.files = {H("dcb/notes.dcb")};
    prompter_.answers = {platform::Answer::No};
    EXPECT_EQ(FileSaveDialog("Archiv", rec), 1);
    EXPECT_EQ(rec, (DateiName{"dcb\\", "notes", ".dcb"}));  // as the dialog names it
    prompter_.files = {H("dcb/notes.dcb")};
    prompter_.answers = {platform::Answer::Yes};
    EXPECT_EQ(FileSaveDialog("Archiv", rec), 0);
    prompter_.files = {H("dcb/new.dcb")};
    EXPECT_EQ(FileSaveDialog("Archiv", rec), 0);
    prompter_.files = {""};
    EXPECT_EQ(FileSaveDialog("Archiv", rec), -1);
    DateiName any{"", "", ".*"};
    prompter_.files = {H("dcb/other.txt")};
    ASSERT_TRUE(FileSelectDialog("Alles|*.*", any));
    EXPECT_EQ(any, (DateiName{"dcb\\", "other", ".txt"}));
}

TEST_F(Picker, PrintsATextFileOverSeveralPages) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "Zeile " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(WriteFileBytes(H("out/list.txt"), text));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(H("out/list.pdf")));
    ASSERT_TRUE(PrintTextFile("out\\list.txt", &printer));
    EXPECT_GT(nv::test::ReadFileBytes(H("out/list.pdf")).size(), 1000u);
    EXPECT_FALSE(PrintTextFile("out\\missing.txt", &printer));
}

// The name field shows a dated name whole, beside a long folder name.
TEST_F(Picker, TheNameFieldShowsTheWholeDatedName) {
    const std::string deep = "dcb/a_folder_with_a_rather_long_name/1993/03/12/";
    ASSERT_TRUE(WriteFileBytes(H(deep + "1993031212.dcb"), "x"));
    TFileManagerForm form("Archiv", DateiName{deep, "1993031212", ".DCB"}, false);
    form.show();
    QApplication::processEvents();
    auto* edit = form.findChild<QLineEdit*>("FileEdit");
    EXPECT_EQ(edit->text(), "1993031212");
    const QMargins m = edit->textMargins() + edit->contentsMargins();
    EXPECT_GE(edit->width() - m.left() - m.right() - 4, edit->fontMetrics().horizontalAdvance(edit->text()));
}

// Names as typed, whatever their letters: a file to write takes the name typed
// (its letters beyond Windows-1252 kept), and the list shows every file as it is
// named on disk, in UTF-8 or in Windows-1252 bytes from another system.
TEST_F(Picker, NamesAreWrittenAndListedAsTyped) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(H("fav"))));
    const char* const names[] = {"Nord", "W\u00e4rme Karte", "Stra\u00dfe", "\u0141\u00f3d\u017a", "W\u0105chock",
                                 "\u041c\u043e\u0441\u043a\u0432\u0430", "Wetter\U0001F327"};
    for (const char* typed : names) {
        SCOPED_TRACE(typed);
        TFileManagerForm form("INI|*.ini", DateiName{"fav\\", "*", ".ini"}, true);
        form.findChild<QLineEdit*>("FileEdit")->setText(QString::fromUtf8(typed));
        form.findChild<QPushButton*>("OKBtn")->click();
        ASSERT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(platform::FileNameOfText(form.Chosen().name), typed);
        EXPECT_EQ(form.Chosen().ext, ".ini");
        ASSERT_TRUE(nv::test::WriteRawNamedFile(NativePath(form.Chosen().Path()), "[NUBIVANE]\n"));
    }
    ASSERT_TRUE(nv::test::WriteRawNamedFile(H("fav/K\xfcste.ini"), "[NUBIVANE]\n"));  // named by another system
    TFileManagerForm list("INI|*.ini", DateiName{"fav\\", "*", ".ini"}, false);
    QStringList shown = Shown(list);
    shown.sort();
    QStringList expected{"K\u00fcste"};
    for (const char* typed : names) expected << QString::fromUtf8(typed);
    expected.sort();
    EXPECT_EQ(shown, expected);
    // Each listed file is the one chosen.
    auto* box = list.findChild<QListWidget*>("ListBox");
    for (int row = 0; row < box->count(); ++row) {
        TFileManagerForm open("INI|*.ini", DateiName{"fav\\", "*", ".ini"}, false);
        auto* rows = open.findChild<QListWidget*>("ListBox");
        emit rows->itemDoubleClicked(rows->item(row));
        ASSERT_EQ(open.result(), QDialog::Accepted) << rows->item(row)->text().toStdString();
        EXPECT_TRUE(FileExists(open.Chosen().Path())) << rows->item(row)->text().toStdString();
        EXPECT_EQ(QString::fromStdString(platform::FileNameOfText(open.Chosen().name)), rows->item(row)->text());
    }
}

// A full path typed into the picker reaches a folder with an umlaut, whether its
// name is in UTF-8 or in Windows-1252 bytes.
TEST_F(Picker, ATypedFullPathWithAnUmlautIsTaken) {
    for (const std::string& folder : {std::string("Archiv K\xc3\xbcste"), std::string("Archiv K\xfcste")}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(nv::test::WriteRawNamedFile(H(folder + "/dcb/1993031212.dcb"), "x"));
        TFileManagerForm form("Archiv", DateiName{"dcb\\", "*", ".dcb"}, false);
        form.findChild<QLineEdit*>("FileEdit")->setText(
            QString::fromStdString(home_.path().toStdString() + "/Archiv K\xc3\xbcste/dcb/1993031212.dcb"));
        form.findChild<QPushButton*>("OKBtn")->click();
        ASSERT_EQ(form.result(), QDialog::Accepted) << ::testing::PrintToString(prompter_.messages);
        EXPECT_EQ(NativePath(form.Chosen().Path()), H(folder + "/dcb/1993031212.dcb"));
        // out of the way of the next folder, which the same typed path names
        ASSERT_EQ(::rename(H(folder).c_str(), H("done" + std::to_string(folder.size())).c_str()), 0);
    }
}
