#pragma once
// A temporary home for archive files, a scripted prompter, no lock files, and
// the settings as they were before the test.
#include <gtest/gtest.h>

#include <string>

#include "foundation/dfiles.h"
#include "foundation/shellsettings.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "support/test_support.h"

namespace nv::test {

class ArchiveHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        platform::SetHomeDirectory(dir.path().toStdString() + "/");
        platform::SetCurrentPrompter(&prompter);
        FileLockAge = 0;
        saved = Settings();
    }
    void TearDown() override {
        Settings() = saved;
        platform::SetCurrentPrompter(nullptr);
        platform::SetHomeDirectory("");
        FileLockAge = 0;
    }
    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

    nv::test::TempDir dir;
    platform::ScriptedPrompter prompter;
    ShellSettings saved;
};

}  // namespace nv::test
