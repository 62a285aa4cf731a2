#include "foundation/shellservices.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "foundation/gifservices.h"
#include "platform/paths.h"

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
    const TermModel savedTerm = CurrentTerm();
    Settings().timestep = 1.0 / 24;
    CurrentTerm().TermDateTime = At(12, 0);
    CurrentTerm().ShowFileMN = false;
    EXPECT_TRUE(WithinTimeRange(kDay, At(11, 50) - kDay));
    EXPECT_TRUE(WithinTimeRange(kDay, At(12, 40) - kDay));
    EXPECT_FALSE(WithinTimeRange(kDay, At(12, 46) - kDay));
    EXPECT_FALSE(WithinTimeRange(kDay + 1, At(12, 0) - kDay));
    CurrentTerm().ShowFileMN = true;  // all terms shown
    EXPECT_TRUE(WithinTimeRange(kDay + 1, At(12, 0) - kDay));
    Settings() = savedSettings;
    CurrentTerm() = savedTerm;
}

TEST(ShellServices, HooksDefaultToNothingAndCallWhenInstalled) {
    const ShellHooks saved = Hooks();
    Hooks() = ShellHooks{};
    Progress(5, 10);
    ProcessPendingMessages();
    ShiftScrollbars(50, 10);
    BeginStationSearch(false, "10384", 0);
    std::string file = "x.dcb";
    FetchServerFiles(file, "DCB\\YYYYMMDDHH.DCB", "", 0, 1, 0, 1);
    EXPECT_EQ(file, "x.dcb");
    EXPECT_EQ(ForecastSourceDir(ForecastSource{"srv", "", ""}), "");
    EXPECT_FALSE(DocFormActive());
    EXPECT_EQ(UpperAirWindLevel, 0);

    std::vector<std::pair<int, int>> progress;
    Hooks().progress = [&](int p, int m) { progress.emplace_back(p, m); };
    Progress(3, 7);
    Progress(0, 0);
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{3, 7}, {0, 0}}));
    Hooks() = saved;
}

TEST(ShellServices, HelpPageAnchorAndCaptions) {
    const ShellHooks saved = Hooks();
    std::vector<std::string> shown;
    Hooks().showHelpPage = [&](const std::string& page, bool) { shown.push_back(page); };
    std::string anchor;
    ShowHelpPage(anchor, "", false);
    ShowHelpPage(anchor, "synseek.htm#top", true);
    ShowHelpPage(anchor, "", false);
    EXPECT_EQ(anchor, "synseek.htm#top");
    EXPECT_EQ(shown, (std::vector<std::string>{"index.htm", "synseek.htm#top", "synseek.htm#top"}));
    Hooks() = saved;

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

TEST(GifServices, FailClearlyUntilTheCodecIsRegistered) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString() + "/Pic";
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(QString::fromStdString(base + ".bmp"), "BMP"));

    const GifCodecHooks saved = GifCodec();
    GifCodec() = GifCodecHooks{};
    QImage out;
    EXPECT_TRUE(LoadGifOrBmp(base, out));  // a bitmap needs no codec
    EXPECT_EQ(out.size(), QSize(4, 3));
    EXPECT_THROW(ConvertBmpToGif(base), GifError);
    EXPECT_THROW(LoadGifFile(out, base), GifError);
    QImage untouched;
    EXPECT_FALSE(LoadGifOrBmp(dir.path().toStdString() + "/none", untouched));
    EXPECT_TRUE(untouched.isNull());

    // With a codec: the GIF wins over the bitmap and the conversion writes it.
    GifCodec().encode = [](const QImage& p, const std::string& path,
                           const std::function<void(int)>& progress) {
        progress(100);
        return p.save(QString::fromStdString(path), "PNG");
    };
    GifCodec().decode = [](const std::string& path) {
        QImage i;
        if (!i.load(QString::fromStdString(path), "PNG")) throw GifError("bad " + path);
        return i.scaled(8, 6);
    };
    EXPECT_TRUE(ConvertBmpToGif(base));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(base + ".bmp")));
    EXPECT_TRUE(LoadGifOrBmp(base, out));
    EXPECT_EQ(out.size(), QSize(8, 6));
    GifCodec() = saved;
}
