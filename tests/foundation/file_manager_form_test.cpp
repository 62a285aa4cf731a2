#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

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
    QTemporaryDir home_;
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
