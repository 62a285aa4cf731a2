#pragma once
// A station's reports written into a temporary archive of hourly DCB files,
// under a fixed clock, for the tests of what is built from such series.
#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

#include "foundation/shellservices.h"
#include "platform/clock.h"
#include "surface/synopsta.h"
#include "synop_fixture.h"

namespace nv::test {

class SeriesArchiveTest : public ::testing::Test {
protected:
    explicit SeriesArchiveTest(int dataMode) : dataMode_(dataMode) {}
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        root_ = home_.path().toStdString() + "/";
        Settings().DCB_file = root_ + "YYYYMMDDHH.dcb";
        Settings().CLB_file = root_ + "none.clb";
        Settings().killdubs = false;
        Settings().datamode = dataMode_;
        CurrentTerm().CurrentSynopFile.clear();
        platform::SetCurrentClock(&clock_);
    }
    void TearDown() override { platform::SetCurrentClock(nullptr); }

    SynopFixture fixture_;
    QTemporaryDir home_;
    std::string root_;
    platform::FixedClock clock_{QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC)};
    TSeriesList list_;

private:
    int dataMode_;
};

}  // namespace nv::test
