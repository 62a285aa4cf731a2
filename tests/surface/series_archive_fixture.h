#pragma once
// A station's reports written into a temporary archive of hourly DCB files,
// under a fixed clock, for the tests of what is built from such series.
#include <QDateTime>
#include <gtest/gtest.h>

#include <string>

#include "foundation/dfiles.h"
#include "foundation/dtime.h"
#include "foundation/shellsettings.h"
#include "platform/clock.h"
#include "surface/synopsta.h"
#include "synop_fixture.h"
#include "support/test_support.h"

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
        Settings().datamode = DataMode(dataMode_);
        fixture_.Term().synop.clear();
        platform::SetCurrentClock(&clock_);
    }
    void TearDown() override { platform::SetCurrentClock(nullptr); }

    SynopFixture fixture_;
    nv::test::TempDir home_;
    std::string root_;
    platform::FixedClock clock_{QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC)};
    TSeriesList list_;

private:
    int dataMode_;
};

// The sample home's archive (12 March 1993, 06 to 16 UTC) as the series source, in
// data mode 2 so that no clock decides what is read; climate names the climate file
// under demo/ ("none.clb" for none).
class DemoArchiveTest : public ::testing::Test {
protected:
    void UseDemoArchive(const std::string& climate) {
        const std::string demo = std::string(NUBIVANE_SOURCE_DIR) + "/demo/";
        Settings().DCB_file = demo + "dcb/YYYY/MM/DD/YYYYMMDDHH.dcb";
        Settings().CLB_file = demo + climate;
        Settings().killdubs = false;
        Settings().datamode = DataMode::SynopForecast;
        fixture_.Term().synop.clear();
    }
    void SetUp() override {
        savedAge_ = FileLockAge;
        FileLockAge = 0;
        UseDemoArchive("none.clb");
    }
    void TearDown() override { FileLockAge = savedAge_; }
    // The day's series of a station: 00 to 16 UTC.
    bool BuildDay(TSeriesList& list, const std::string& id) {
        TDateTime end = EncodeDate(1993, 3, 12) + 16 / 24.0, start = EncodeDate(1993, 3, 12);
        return BuildStationSeries(list, fixture_.Term(), id, end, start, 1);
    }
    SynopFixture fixture_;
    int savedAge_ = 0;
};

}  // namespace nv::test
