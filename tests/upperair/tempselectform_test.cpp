// The selection window with a scripted prompter: the file in use comes back
// however the window closes, and a fourth pick is refused with a message.
#include <gtest/gtest.h>


#include "foundation/dlingua.h"
#include "platform/prompter.h"
#include "support/test_support.h"
#include "upperair/ui/tempselectform.h"

namespace nv {
namespace {

// One sounding entry, written to both files, so either file yields exactly one header.
const char* kText =
    "Temp 10410 01.01.93 00 UTC ESSEN\r\n0000\r\n  51.40    6.97  150 199301010000\r\n1111\r\n"
    "1000 100.0 5.0 1.0\r\n850 1500.0 -1.0 -5.0\r\n9999\r\n";

// Each test gets two identical TEMP files, the scripted prompter installed as the current one, and
// an empty shared selection list.
class SelectWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        a_ = dir_.path().toStdString() + "/a.tlp";
        b_ = dir_.path().toStdString() + "/b.tlp";
        ASSERT_TRUE(test::WriteFileBytes(a_, kText));
        ASSERT_TRUE(test::WriteFileBytes(b_, kText));
        // The prompter is installed before any form exists so its dialogs use the script; TearDown
        // removes it again, since prompter_ dies with the fixture.
        platform::SetCurrentPrompter(&prompter_);
        // SelectEntries is static and shared by every form, so it is cleared on both ends to keep
        // picks from leaking between tests.
        TTempSelectForm::SelectEntries().clear();
    }
    void TearDown() override {
        platform::SetCurrentPrompter(nullptr);
        TTempSelectForm::SelectEntries().clear();
    }
    nv::test::TempDir dir_;
    std::string a_, b_;
    platform::ScriptedPrompter prompter_;
};

TEST_F(SelectWindowFixture, CurrentFileRestoredByEveryWayOut) {
    // way 0 leaves by OK, 1 by Cancel, 2 by close; each pass uses a fresh form that starts on a_.
    for (int way = 0; way < 3; ++way) {
        TTempSelectForm form;
        form.SetTempFile(a_);
        form.FormShow();
        EXPECT_EQ(form.Headers().size(), 1u);
        // The scripted answer to the open-file dialog is b_, so OpenFileBtnClick moves the form
        // off a_.
        prompter_.files = {b_};
        form.OpenFileBtnClick();
        EXPECT_NE(form.TempFile(), a_) << way;
        if (way == 0) form.OKBtnClick();
        if (way == 1) form.CancelBtnClick();
        if (way == 2) form.close();
        EXPECT_EQ(form.TempFile(), a_) << way;
    }
}

TEST_F(SelectWindowFixture, FourthPickShowsTheMessage) {
    TTempSelectForm form;
    form.SetTempFile(a_);
    form.FormShow();
    // Three picks fill the list; after UpdateSelectList the selection must still hold three and
    // the last message must be text 626.
    for (const char* h : {"10410 01.01.93 00 UTC A", "10410 01.01.93 00 UTC B", "10410 01.01.93 00 UTC C"})
        EXPECT_TRUE(form.AddToSelectList(h, a_));
    form.UpdateSelectList();
    EXPECT_EQ(form.Selection().size(), 3u);
    ASSERT_FALSE(prompter_.messages.empty());
    EXPECT_EQ(prompter_.messages.back(), GetLangText(626));
    form.CancelBtnClick();
}

}  // namespace
}  // namespace nv
