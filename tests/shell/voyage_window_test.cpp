/*
 * Opens the main window on the sample home and checks the voyage statistics the menu makes from
 * the current 12 UTC file. The statistics entry shows only once the current file is shown, then it
 * is triggered with a ship name for the prompt. The test reads back the written .SWA report for
 * counts, times and English weather words, checks that .WAV and .DCH files exist and that the
 * display window names the report and its pictures, and checks that both GIF pages open at the
 * expected size. Pictures and reports are copied into the test output folder.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>

#include "foundation/display.h"
#include "shell/termmodel.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "shell/ui/metview.h"
#include "demo_window_fixture.h"
#include "test_support.h"

using namespace nv;

namespace {

class VoyageWindowTest : public nv::test::DemoWindowTest {};

// Both decoders of the build machine read the picture, with the size we wrote.
void ExpectReadableGif(const std::string& path, const QSize& size, const std::string& work) {
    // Checks the file with two external decoders. With -1, gif2rgb writes a single file of raw
    // RGB, three bytes per pixel. PIL must fully load the picture and print its width and height.
    const std::string rgb = work + "/g.rgb";
    auto r = platform::RunProgram("gif2rgb", {"-1", "-o", rgb, path}, 30000);
    ASSERT_TRUE(r.started && r.exitCode == 0) << r.err;
    // Only the byte count is checked. For the 630 by 900 pages of the test, that is 630 * 900 * 3
    // = 1,701,000 bytes.
    EXPECT_EQ(nv::test::ReadFileBytes(rgb).size(), static_cast<std::size_t>(size.width() * size.height() * 3));
    r = platform::RunProgram("/usr/bin/python3",
                             {"-c", "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
                                    "print(im.size[0], im.size[1])",
                              path},
                             30000);
    // A failing import of PIL or a broken picture both fail here, with Python's error output
    // shown.
    ASSERT_TRUE(r.started && r.exitCode == 0) << r.err;
    EXPECT_EQ(Trim(r.out), std::to_string(size.width()) + " " + std::to_string(size.height()));
}

}  // namespace

// The demo's 12 UTC file taken as a voyage: the counts of the wind-direction and
// weather blocks are those tests/tools/voyage_reference.py computes from the
// public data the demo archive was made of.
TEST_F(VoyageWindowTest, ReportOfTheCurrentFileFromTheMenu) {
    // The picture sizes checked further down are derived from this screen height of 1000.
    TDisplayForm::SetScreenSizeForTests(QSize(1280, 1000));
    TMetViewForm w;
    w.show();
    w.FormShow();
    QAction* showFile = w.findChild<QAction*>("ShowFileMN");
    QAction* voyage = w.findChild<QAction*>("SeeReiseStatMN");
    ASSERT_TRUE(showFile && voyage);
    // The voyage entry stays hidden until the current file is shown.
    EXPECT_FALSE(voyage->isVisible());
    showFile->trigger();
    EXPECT_TRUE(CurrentTerm().ShowFileMN);
    EXPECT_TRUE(showFile->isChecked());
    EXPECT_TRUE(voyage->isVisible());

    // The report files are written next to this file, so its folder decides where the test looks
    // for them.
    const std::string dcb = platform::ResolvePath(CurrentTerm().CurrentSynopFile);
    ASSERT_NE(dcb.find("1993031212"), std::string::npos);
    // The queued answer is the ship name. The report is expected to contain it, and it also begins
    // the picture file names.
    prompter.files.push_back("ABCD MARINER");
    voyage->trigger();

    // The folder keeps its trailing slash, so the stem and the picture names can be appended to it
    // directly.
    const std::string dir = dcb.substr(0, dcb.find_last_of('/') + 1);
    const std::string stem = dir + "1993031212";
    const std::string swa = nv::test::ReadFileBytes(stem + ".SWA");
    ASSERT_FALSE(swa.empty());
    EXPECT_NE(swa.find("ABCD MARINER"), std::string::npos);
    EXPECT_NE(swa.find("     Number of obs          956 obs"), std::string::npos);
    EXPECT_NE(swa.find("     First obs            12.03.1993 1"), std::string::npos);
    EXPECT_NE(swa.find("     Last obs             12.03.1993 1"), std::string::npos);
    EXPECT_NE(swa.find("   339   177    76    39    27    39    82   166     0    11 ABS"), std::string::npos);
    EXPECT_NE(swa.find("    28    12    15     0     2    54    31    12   802 ABS"), std::string::npos);
    EXPECT_FALSE(nv::test::ReadFileBytes(stem + ".WAV").empty());
    EXPECT_FALSE(nv::test::ReadFileBytes(stem + ".DCH").empty());
    EXPECT_EQ(DisplayForm().Caption(), "Voyage statistics " + stem + ".SWA");  // the demo runs in English
    // the pictures named in English too, and the weather words English (the demo's English weather texts)
    EXPECT_EQ(DisplayForm().Status1(), "Time series in " + dir + "ABCD_Weather_course(1,2).gif");
    for (const char* word : {"overcast", "clear"}) EXPECT_NE(swa.find(word), std::string::npos) << word;
    for (const char* word : {"bedeckt", "wolkenlos"}) EXPECT_EQ(swa.find(word), std::string::npos) << word;

    // The height is 90 % of the screen height and the width is 21/30 of that: 1000 * 9 / 10 = 900
    // and 900 * 21 / 30 = 630.
    const int h = 1000 * 9 / 10, wd = h * 21 / 30;
    const std::string out = nv::test::OutputPath("voyage");
    QDir().mkpath(QString::fromStdString(out));
    for (const char* page : {"(1)", "(2)"}) {
        const std::string gif = dir + "ABCD_Weather_course" + page + ".gif";
        ASSERT_TRUE(QFile::exists(QString::fromStdString(gif))) << gif;
        ExpectReadableGif(gif, QSize(wd, h), tmp.path().toStdString());
        // QFile::copy does not overwrite an existing file, so the copy of an earlier run is
        // removed first.
        QFile::remove(QString::fromStdString(out + "/ABCD_Weather_course" + page + ".gif"));
        QFile::copy(QString::fromStdString(gif), QString::fromStdString(out + "/ABCD_Weather_course" + page + ".gif"));
    }
    // Only GIF pictures may be left in the data folder; no bitmap files.
    EXPECT_TRUE(QDir(QString::fromStdString(dir)).entryList({"*.bmp"}).isEmpty());
    for (const char* ext : {".SWA", ".WAV", ".DCH"}) {
        QFile::remove(QString::fromStdString(out + "/1993031212" + ext));
        QFile::copy(QString::fromStdString(stem + ext), QString::fromStdString(out + "/1993031212" + ext));
    }
    // The display window is closed directly before the main window closes.
    DisplayForm().CloseNow();
    w.close();
}
