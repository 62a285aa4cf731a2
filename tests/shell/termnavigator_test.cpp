#include <gtest/gtest.h>

#include "foundation/dtime.h"
#include "shell/termnavigator.h"

namespace nv {
namespace {

TDateTime NavAt(int h, int n = 0) { return EncodeDate(1993, 3, 12) + (h * 60 + n) / 1440.0; }

}  // namespace

// One request at a time: the timer's is dropped, of the users' the latest runs afterwards, once.
TEST(TermNavigator, KeepsTheLatestUserRequestWhileBusy) {
    TermNavigator n;
    ASSERT_TRUE(n.Begin(TermRequest::NowBtn));
    EXPECT_FALSE(n.Begin(TermRequest::incTimeBtn));
    EXPECT_FALSE(n.Begin(TermRequest::decTimeBtn));
    EXPECT_FALSE(n.Begin(TermRequest::Timer));
    EXPECT_TRUE(n.Busy());
    EXPECT_EQ(n.End(), TermRequest::decTimeBtn);
    EXPECT_FALSE(n.Busy());
    ASSERT_TRUE(n.Begin(TermRequest::Timer));
    EXPECT_FALSE(n.Begin(TermRequest::Timer));
    EXPECT_EQ(n.End(), std::nullopt);
}

TEST(TermNavigator, StepsAndServerPeriods) {
    const TDateTime now = NavAt(12, 30);
    const double hour = 1.0 / 24;
    // a step out of the future into the past goes to Now; a step inside the past or future does not
    EXPECT_TRUE(StepTerm(NavAt(13), -1, hour, now).toNow);
    EXPECT_FALSE(StepTerm(NavAt(12), -1, hour, now).toNow);
    EXPECT_FALSE(StepTerm(NavAt(14), -1, hour, now).toNow);
    EXPECT_NEAR(StepTerm(NavAt(14), -1, hour, now).term, NavAt(13), 1e-9);
    // the 12-hour step: from hour to hour on the surface map, onto 00 and 12 UTC on the upper-air map
    const struct {
        int from, dir;
        bool upperAir;
        TDateTime to;
    } twelve[] = {{13, 1, false, NavAt(25)}, {13, -1, false, NavAt(1)},   {13, 1, true, NavAt(24)},
                  {13, -1, true, NavAt(12)}, {12, 1, true, NavAt(24)},   {12, -1, true, NavAt(0)},
                  {23, 1, true, NavAt(24)},  {1, -1, true, NavAt(0)}};
    for (const auto& c : twelve)
        EXPECT_NEAR(StepTerm(NavAt(c.from), c.dir, 0.5, now, c.upperAir).term, c.to, 1e-9)
            << c.from << " " << c.dir << " " << c.upperAir;

    const ServerPeriod one = ServerPeriodFor(TermRequest::ServerSingleDateMN, NavAt(15), 3 * hour);
    EXPECT_EQ(one.from, NavAt(15));
    EXPECT_EQ(one.to, NavAt(15));
    EXPECT_EQ(one.hourStep, 0);
    const ServerPeriod span = ServerPeriodFor(TermRequest::ServerTimeSpanMN, NavAt(15), 3 * hour);
    EXPECT_EQ(span.from, NavAt(0));
    EXPECT_EQ(span.to, NavAt(15));
    EXPECT_EQ(span.hourStep, 3);
    EXPECT_EQ(ServerPeriodFor(TermRequest::ServerTimeSpanMN, NavAt(15), 10.0 / 1440).hourStep, 1);
}

}  // namespace nv
