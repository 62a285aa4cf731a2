// The map hardcopy keeps what its header line asks for: the legend (the map's
// title) with "Legend" ticked, and the whole of a long line on a narrow map.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "demo_window_fixture.h"
#include "shell/batch.h"
#include "shell/hardcopy.h"
#include "settings/metini.h"
#include "shell/paramtable.h"
#include "shell/ui/metview.h"
#include "shell/ui/printoption.h"
#include "test_support.h"
#include "shell/termmodel.h"

namespace nv {
namespace {

// Dark pixels of a band of rows counted from the bottom of a picture, inside its frame.
int InkInRows(const QImage& image, int fromBottom, int rows, int x1 = 6, int x2 = -1) {
    if (x2 < 0) x2 = image.width() - 6;
    int n = 0;
    for (int y = std::max(6, image.height() - fromBottom - rows); y < std::min(image.height() - 6, image.height() - fromBottom); ++y)
        for (int x = x1; x < x2; ++x) n += qGray(image.pixel(x, y)) < 100;
    return n;
}

int StampLineHeight() {
    QFont big("Arial");
    big.setPixelSize(20 * 96 / 72);
    return QFontMetrics(big).height();
}

class HardcopyLegendTest : public test::DemoWindowTest {
protected:
    // The map as a GIF from the File menu's print item, "Legend" ticked or not.
    QImage Hardcopy(TMetViewForm& w, bool legend, const std::string& name) {
        Program().mapPrint.PrintDestination = kHardcopyGif;
        const std::string file = (tmp.path() + "/" + QString::fromStdString(name) + ".gif").toStdString();
        prompter.files = {file};
        QTimer::singleShot(0, [legend] {
            auto* box = dynamic_cast<PrintOptionBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            box->PrintHdrTxtBtn->setChecked(legend);
            box->PrintOKBtn->click();
        });
        w.findChild<QAction*>("PrintMN")->trigger();
        return QImage(QString::fromStdString(file));
    }
};

TEST_F(HardcopyLegendTest, TheLegendTickedPutsTheMapsTitleOnTheGif) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    const int th = StampLineHeight();
    struct Case {
        const char* what;
        std::function<void()> show;
    } cases[] = {
        {"surface map", [] {}},
        {"upper-air map",
         [&] {
             clock.AdvanceSeconds(2 * 86400);
             CurrentTerm().TermDateTime = EncodeDate(1993, 3, 14);
             w.TempBtn->click();
             for (const auto& i : ParamItems())
                 if (i.family == ParamFamily::UpperAirItem && i.value == 225) w.TempMNClick(i.objectName);
         }},
        {"climate map", [&] { w.KlimaMNClick(10004); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.show();
        const QImage without = Hardcopy(w, false, "plain" + std::to_string(n));
        const QImage with = Hardcopy(w, true, "legend" + std::to_string(n++));
        ASSERT_FALSE(without.isNull());
        ASSERT_FALSE(with.isNull());
        // The title follows the date (or stands alone on a climate map): more ink in the
        // lines at the bottom, left of the station count.
        const int inkWith = InkInRows(with, 0, 2 * th, 6, with.width() / 2);
        const int inkWithout = InkInRows(without, 0, 2 * th, 6, without.width() / 2);
        EXPECT_GT(inkWith, inkWithout + 300) << inkWith << " " << inkWithout;
    }
}

TEST(HardcopyStamp, ALineWiderThanTheMapIsBrokenNotCut) {
    const std::string stamp =
        "SUN 14.03.1993 00:00 UTC  925 hPa (ISA 79 gpm 13\xB0" "C) Wind / Temperature / Geopotential";
    const auto stamped = [&](int width, const std::string& count) {
        QImage map(width, 400, QImage::Format_RGB32);
        map.fill(qRgb(200, 230, 255));
        StampHardcopy(map, stamp, count, "Nubivane", qRgb(200, 230, 255));
        return map;
    };
    const int th = StampLineHeight();
    const QImage wide = stamped(3000, ""), narrow = stamped(420, ""), counted = stamped(420, " 64/68 ");
    // On one line on the wide map; on several lines on the narrow one, with every glyph.
    EXPECT_EQ(InkInRows(wide, th, 3 * th), 0);
    EXPECT_GT(InkInRows(narrow, 2 * th, th), 0);
    const int allInk = InkInRows(wide, 0, th);
    EXPECT_NEAR(InkInRows(narrow, 0, 5 * th), allInk, allInk / 50);
    // The count does not cover the stamp: every glyph pixel of it stays.
    int covered = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 420; ++x)
            covered += qGray(narrow.pixel(x, y)) < 100 && counted.pixel(x, y) != narrow.pixel(x, y);
    EXPECT_EQ(covered, 0);
    EXPECT_NE(narrow, counted);
}

TEST(HardcopyStamp, TheBatchMapKeepsItsWholeCaption) {
    test::TempDir tmp;
    const QString home = tmp.path() + "/home";
    ASSERT_TRUE(test::CopyTree(QString(NUBIVANE_SOURCE_DIR) + "/demo", home));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NUBIVANE_HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    // A legend longer than the map is wide.
    p.start(QString(NUBIVANE_BINARY_DIR) + "/app/nubivane",
            {"-X", "synop", "-K", "4011", "-T", "199303121200", "-P", "GIF", "-D", "long", "-Legend",
             "Pressure reduced to mean sea level on the morning the storm of the century reached the east coast"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), kBatchDone);
    const QImage map(home + "/out/1993031212_long.gif");
    ASSERT_FALSE(map.isNull());
    const int th = StampLineHeight();
    // Two lines of text at the bottom left, both on their white ground.
    EXPECT_GT(InkInRows(map, 0, th, 6, 300), 200);
    EXPECT_GT(InkInRows(map, th, th, 6, 300), 200);
}

}  // namespace
}  // namespace nv
