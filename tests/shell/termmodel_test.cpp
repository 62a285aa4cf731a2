#include <gtest/gtest.h>

#include "foundation/dtime.h"
#include "foundation/shellservices.h"
#include "shell/termmodel.h"

using namespace nv;

namespace {
TDateTime At(int y, int m, int d, int h, int n = 0) { return EncodeDate(y, m, d) + (h * 60 + n) / 1440.0; }
std::string Key(TDateTime t) { return DateTimeToYYYYMMDDhhnn(t); }
}  // namespace

TEST(TermModel, SlotsOfObservations) {
    struct {
        int h, n;
        double step;
        const char* slot;
    } cases[] = {{11, 46, 1.0 / 24, "199303121200"}, {11, 44, 1.0 / 24, "199303121100"},
                 {11, 56, 1.0 / 144, "199303121200"}, {11, 54, 1.0 / 144, "199303121150"},
                 {23, 50, 1.0 / 24, "199303130000"}};
    for (auto& c : cases) EXPECT_EQ(Key(GetAssignedDate(At(1993, 3, 12, c.h, c.n), c.step)), c.slot) << c.h << ":" << c.n;
}

TEST(TermModel, Stepping) {
    struct {
        TDateTime from;
        double dir, step;
        const char* to;
    } cases[] = {
        {At(1993, 3, 12, 7), 1, 0.25, "199303121200"},   // between slots: forward to the next slot
        {At(1993, 3, 12, 7), -1, 0.25, "199303120600"},  // and back to the previous one
        {At(1993, 3, 12, 12), 1, 0.25, "199303121800"},
        {At(1993, 3, 12, 12), -1, 1.0 / 24, "199303121100"},
        {At(1993, 3, 12, 23), 1, 1.0 / 24, "199303130000"},
        {At(1993, 3, 12, 12, 10), 1, 1.0 / 144, "199303121220"},
        {At(1993, 3, 12, 12, 30), 1, 1, "199303131200"},
        {At(1993, 3, 31, 6), 1, 30, "199304300600"},     // 31st into a 30-day month: its last day
        {At(1993, 1, 15, 6), -1, 30, "199212150600"},
        {At(1992, 2, 29, 6), 1, 365, "199302280600"},
        {At(1993, 3, 12, 6), 0.00001, 1.0 / 24, "199303120600"},
    };
    for (auto& c : cases) EXPECT_EQ(Key(StepDateTime(c.from, c.dir, c.step)), c.to) << Key(c.from) << " " << c.dir;
}

TEST(TermModel, NowSlotDataModesAndNowButton) {
    const TDateTime now = At(1993, 3, 12, 12, 47);
    EXPECT_EQ(Key(NowSlot(now, 1.0 / 24)), "199303121200");
    EXPECT_EQ(Key(NowSlot(now, 1.0 / 48)), "199303121230");
    EXPECT_EQ(Key(NowSlot(now, 1.0 / 144)), "199303121240");
    EXPECT_EQ(Key(NowSlot(now, 0)), "199303121200");

    EXPECT_EQ(DataModeForTerm(1, now + 29.0 / 1440, now), 1);
    EXPECT_EQ(DataModeForTerm(1, now + 31.0 / 1440, now), 2);
    EXPECT_EQ(DataModeForTerm(2, now - 1, now), 1);
    EXPECT_EQ(DataModeForTerm(3, now + 1, now), 4);
    EXPECT_EQ(DataModeForTerm(5, now + 1, now), 5);

    EXPECT_TRUE(NowButtonDown(At(1993, 3, 12, 12), now, 1.0 / 24));
    EXPECT_FALSE(NowButtonDown(At(1993, 3, 12, 11), now, 1.0 / 24));
    EXPECT_TRUE(NowButtonDown(At(1993, 3, 12, 12), now, 0.25));  // steps above an hour count as one hour
    EXPECT_FALSE(NowButtonDown(At(1993, 3, 12, 13), now, 1.0 / 24));

    // The term follows the clock while the Now button is down.
    EXPECT_EQ(Key(FollowClock(At(1993, 3, 12, 11), now, 1.0 / 24, true)), "199303121200");
    EXPECT_EQ(Key(FollowClock(At(1993, 3, 12, 11), now, 1.0 / 24, false)), "199303121100");
    EXPECT_EQ(Key(FollowClock(At(1993, 3, 12, 12), now, 1.0 / 24, true)), "199303121200");
}

TEST(TermModel, TimeStepMenuAndHints) {
    EXPECT_EQ(TimeStepMenu().size(), 13u);
    for (const TimeStepItem& it : TimeStepMenu()) EXPECT_EQ(TimeStepMenuItemFor(it.step), it.name);
    EXPECT_EQ(TimeStepMenuItemFor(0.0000001), "autoTimeScrollMN");
    EXPECT_EQ(TimeStepMenuItemFor(0.3), "");
    struct {
        double step;
        const char* panel;
    } cases[] = {{0, "auto"}, {1.0 / 144, "<10>"}, {1.0 / 48, "<30>"}, {7, "<7 d>"},
                 {30, "<1 M>"}, {365, "<1 Y>"}, {0.25, "< 6 h>"}, {0.5, "<12 h>"}};
    for (auto& c : cases) EXPECT_EQ(MakeTimeScrollHint(c.step).panel, c.panel) << c.step;
    EXPECT_EQ(MakeTimeScrollHint(0.25).decHint.substr(0, 3), "- 6");
}

