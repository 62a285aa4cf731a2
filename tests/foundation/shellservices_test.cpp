#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "foundation/termfiles.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>

#include "foundation/gifservices.h"
#include "platform/paths.h"
#include "support/test_support.h"

using namespace nv;

namespace {
constexpr double kDay = 45000.0;
double At(int h, int m, int s = 0) {
    return kDay + (h * 3600 + m * 60 + s) / 86400.0;
}
}  // namespace

TEST(ShellServices, AssignedTermSlot) {
    struct {
        double step;
        double t;
        double slot;
    } cases[] = {
        {1.0 / 24, At(10, 45), At(11, 0)},      // 15 minutes early belongs to the hour
        {1.0 / 24, At(10, 44, 58), At(10, 0)},  // earlier: the hour before
        {1.0 / 24, At(11, 44), At(11, 0)},
        {1.0 / 24, At(23, 50), kDay + 1},    // across midnight
        {1.0 / 144, At(10, 55), At(11, 0)},  // 10-minute steps lead by 5 minutes
        {1.0 / 144, At(10, 54, 58), At(10, 50)},
        {1.0 / 48, At(10, 15), At(10, 30)},
        {1.0 / 48, At(10, 14, 58), At(10, 0)},
        {0.125, At(10, 50), At(11, 0)},  // long steps keep hourly slots
        {0.0, At(10, 50), At(11, 0)},    // auto
        {0.0416566667, At(10, 50), At(11, 0)},
    };
    for (auto& c : cases) EXPECT_NEAR(GetAssignedDate(c.t, c.step), c.slot, 1e-9) << c.step << " " << c.t;
}

TEST(ShellServices, WithinTimeRangeOfTheCurrentTerm) {
    const ShellSettings savedSettings = Settings();
    Settings().timestep = 1.0 / 24;
    TermFiles term;
    term.term = At(12, 0);
    term.allTimes = false;
    EXPECT_TRUE(WithinTimeRange(term, kDay, At(11, 50) - kDay));
    EXPECT_TRUE(WithinTimeRange(term, kDay, At(12, 40) - kDay));
    EXPECT_FALSE(WithinTimeRange(term, kDay, At(12, 46) - kDay));
    EXPECT_FALSE(WithinTimeRange(term, kDay + 1, At(12, 0) - kDay));
    term.allTimes = true;  // all terms shown
    EXPECT_TRUE(WithinTimeRange(term, kDay + 1, At(12, 0) - kDay));
    Settings() = savedSettings;
}

// Long loops let waiting window messages through only while the main window allows it.
TEST(ShellServices, PendingMessagesPassOnlyWhileAllowed) {
    int delivered = 0;
    QTimer::singleShot(0, [&delivered] { ++delivered; });
    SetPendingMessagesProcessed(false);
    ProcessPendingMessages();
    EXPECT_EQ(delivered, 0);
    SetPendingMessagesProcessed(true);
    ProcessPendingMessages();
    SetPendingMessagesProcessed(false);
    EXPECT_EQ(delivered, 1);
}

TEST(ShellServices, HelpPageAnchorAndCaptions) {
    // A page is kept as the anchor; an empty one keeps the anchor as it was.
    std::string anchor;
    ShowHelpPage(anchor, "synseek.htm#top", true);
    ShowHelpPage(anchor, "", false);
    EXPECT_EQ(anchor, "synseek.htm#top");

    std::string v = "keep";
    AssignIfNotEmpty(v, "");
    EXPECT_EQ(v, "keep");
    AssignIfNotEmpty(v, "new");
    EXPECT_EQ(v, "new");

    const ForecastSource src;
    EXPECT_EQ(ForecastSourceCaption(src, 'D', 6), " DWD-Direct Model Output T+006h");
    EXPECT_EQ(ForecastSourceCaption(src, 'M', 120), " DWD-Model Output Statistics T+120h");
    EXPECT_EQ(ForecastSourceCaption(src, 'X', 6), "");
}
