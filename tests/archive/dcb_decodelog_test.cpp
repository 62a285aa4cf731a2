// The decode log and the stepping of its progress gauge.
#include <gtest/gtest.h>

#include <string>

#include "archive/decodelog.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "support/test_support.h"

namespace nv {
namespace {

// The fixed clock gives the stamp as day.month.two-digit year and time, two spaces part it from
// the text, and each line ends in CRLF; the home prefix becomes "..\" even when it is written in
// upper case.
TEST(DecodeLog, LinesAreStampedAndTheHomeDirectoryIsShortened) {
    nv::test::TempDir dir;
    const std::string home = dir.path().toStdString() + "/";
    platform::SetHomeDirectory(home);
    platform::FixedClock clock(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
    platform::SetCurrentClock(&clock);
    DecodeLog("opened " + home + "dcb/x.dcb");
    std::string upper = home;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    DecodeLog("again " + upper + "Y");
    platform::SetCurrentClock(nullptr);
    const std::string log = test::ReadFileBytes(DecodeLogFile());
    platform::SetHomeDirectory("");
    EXPECT_EQ(log, "04.03.26 05:06:07  opened ..\\dcb/x.dcb\r\n04.03.26 05:06:07  again ..\\Y\r\n");
}

TEST(DecodeLog, GaugeMovesOnceEveryStepPlusTwoCalls) {
    std::vector<int> positions;
    DecodeGauge gauge;
    gauge.position = [&](int p) { positions.push_back(p); };
    SetDecodeGauge(gauge);
    // With the arguments 10 and 3 the gauge moves once per 12 calls, so 48 calls give four moves,
    // and the positions 1, 2, 0, 1 wrap to zero on reaching 3.
    DecodeStartProgress("sorting", 10, 3);
    for (int i = 0; i < 12 * 4; ++i) DecodeStepProgress();
    DecodeStopProgress();
    SetDecodeGauge({});
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 0, 1}));  // wraps at the maximum
}

}  // namespace
}  // namespace nv
