#pragma once
// The real main window's world: a copy of the sample home at 1993-03-12 12 UTC,
// a fixed clock half an hour later and scripted answers.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTime>

#include "foundation/dlingua.h"
#include "foundation/shellservices.h"
#include "foundation/dstring.h"
#include "gif/ui/convertform.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "shell/mapview.h"
#include "shell/metini.h"
#include "shell/sethelpers.h"
#include "shell/startup.h"
#include "shell/ui/upperairsetup.h"
#include "surface/synopmap.h"
#include "test_support.h"

namespace nv::test {

class DemoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CopyTree(QString(NUBIVANE_SOURCE_DIR) + "/demo", tmp.path() + "/home"));
        platform::SetHomeDirectory((tmp.path() + "/home").toStdString());
        InitProgramGlobals((tmp.path() + "/home/nubivane").toStdString());
        ProgramName = "NUBIVANE";
        platform::SetCurrentClock(&clock);
        platform::SetCurrentPrompter(&prompter);
        gif::RegisterGifCodec();  // as the program does at start
        SetProgramParameters({"-T", "199303121200", "-K", "4011"});
        LoadLanguage(Language(), ProgramName, 1);
        InitSettingsUnit();
        InstallMapSettingsHooks();
        InstallUpperAirWindowRoutines();
        LoadStartupSettings();
        OBSPlotter().LastCode = 0;
    }
    void TearDown() override {
        SetProgramParameters({});
        platform::SetCurrentPrompter(nullptr);
        platform::SetCurrentClock(nullptr);
        platform::SetHomeDirectory({});
    }
    QTemporaryDir tmp;
    platform::FixedClock clock{QDateTime(QDate(1993, 3, 12), QTime(12, 30), Qt::UTC)};
    platform::ScriptedPrompter prompter;
};

}  // namespace nv::test
