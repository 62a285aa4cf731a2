#pragma once
// A home directory of its own, a scripted prompter, a fixed clock and the
// settings at their defaults for every test of the settings unit.
#include <gtest/gtest.h>

#include <QDateTime>
#include <string>

#include "foundation/dstring.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "settings/metini.h"
#include "upperair/settingsfile.h"
#include "surface/dmaps.h"
#include "surface/polygons.h"
#include "support/test_support.h"

namespace nv::test {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedProgram_ = ProgramName;
        savedHome_ = HomeDir;
        root_ = home_.path().toStdString() + "/";
        platform::SetHomeDirectory(root_);
        HomeDir = home_.path().toStdString() + "\\";
        ProgramName = "NUBIVANE";
        ProductBuildFlag = false;
        DecoderBuildFlag = false;
        BatchKeyword.clear();
        platform::SetCurrentPrompter(&prompter_);
        platform::SetCurrentClock(&clock_);
        SetProgramParameters({});
        SetDefaultSettings();
        InitMapConfig(CurrentPolygons(), CurrentMap(), true);  // the map's start values, as at start-up
    }
    void TearDown() override {
        SetDefaultSettings();  // while the test's home is still the home
        SetProgramParameters({});
        BatchKeyword.clear();
        platform::SetCurrentPrompter(nullptr);
        platform::SetCurrentClock(nullptr);
        ProgramName = savedProgram_;
        HomeDir = savedHome_;
        platform::SetHomeDirectory({});
    }
    // Native path of a file under the test's home directory.
    std::string Native(const std::string& rel) const { return root_ + rel; }

    TempDir home_;
    std::string root_;
    platform::ScriptedPrompter prompter_;
    platform::FixedClock clock_{QDateTime(QDate(2024, 3, 15), QTime(12, 30), Qt::UTC)};

private:
    std::string savedProgram_, savedHome_;
};

}  // namespace nv::test
