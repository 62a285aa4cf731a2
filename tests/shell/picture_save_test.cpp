// The picture saves of the program next to a bitmap of the picture's name
// that someone else made: each writes its GIF and leaves that bitmap, and
// every other file of the folder, as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <functional>
#include <string>

#include "demo_window_fixture.h"
#include "foundation/display.h"
#include "shell/hardcopy.h"
#include "shell/mapview.h"
#include "shell/termmodel.h"
#include "settings/metini.h"
#include "surface/obsdiagram.h"
#include "test_support.h"
#include "upperair/diagrampage.h"

namespace nv {
namespace {

class PictureSave : public test::DemoWindowTest {
protected:
    // The map of the demo term, drawn.
    static MapView& DrawnMap() {
        MapView& view = CurrentMapView();
        std::string message;
        EXPECT_TRUE(PrepareMap(message)) << message;
        CurrentTerm().TermDateTime = EncodeDate(1993, 3, 12) + 0.5;
        view.dataMode = DataMode::Synop;
        view.surfaceCode = 4011;
        view.RedrawAndStoreMap(true);
        view.RefreshMap();
        return view;
    }
};

TEST_F(PictureSave, AGifLeavesABitmapOfItsNameAsItWas) {
    const std::string dir = tmp.path().toStdString() + "/pictures/";
    struct Case {
        const char* what;
        const char* bitmap;  // the bitmap beside the GIF, which is the bitmap's name with ".gif"
        std::function<bool()> save;
    };
    const Case cases[] = {
        {"diagram page", "skewt.bmp",
         [&] { return DiagramPageToFile(dir + "skewt.gif", 400, 300, 1, TDiagramPage{}); }},
        {"output window", "page.bmp",
         [&] {
             TDisplayForm form;
             form.init(-1, -1, 0xFFFFFF, "", "", "page", 200, 300, 0, 0);
             prompter.files = {dir + "page.gif"};
             return form.Imagecopy(DisplayItem::GIFSave);
         }},
        {"station diagram", "Ship_Weather_course(1).bmp",
         [&] {
             TObsCourseList course;
             for (int h = 0; h < 6; ++h)
                 ObsListAdd(course, 5 + h, 270, 2, 1, 10 + h, 9999, 20, 20, 4, 1010 - h, 54, 7, 34000 + h / 24.0);
             std::string name = "Ship";
             return SaveObsDiagramImages(course, name, dir);
         }},
        {"map copy of a picture that is not RGB32", "1993031212_copy.bmp",
         [&] {
             MapView& view = DrawnMap();
             view.image = view.image.convertToFormat(QImage::Format_Indexed8);
             view.drawnOnce = true;
             Program().hardcopyDir = dir;
             SetProgramParameters({"-D", "copy"});
             std::string failure;
             const std::string gif = MapImageCopy(view, kHardcopyGif, true, &failure);
             EXPECT_EQ(gif, dir + "1993031212_copy.gif") << failure;
             return !gif.empty();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QString::fromStdString(dir)).removeRecursively();
        const std::string bitmap = dir + c.bitmap;
        const std::string theirs = "BM someone else's picture";
        ASSERT_TRUE(test::WriteFileBytes(bitmap, theirs));
        ASSERT_TRUE(c.save());
        EXPECT_EQ(test::ReadFileBytes(bitmap), theirs);
        const std::string gif = bitmap.substr(0, bitmap.size() - 4) + ".gif";
        EXPECT_FALSE(QImage(QString::fromStdString(gif)).isNull());
        // the station diagram has a second page
        QStringList others = QDir(QString::fromStdString(dir)).entryList(QDir::Files);
        others.removeAll(QString::fromStdString(c.bitmap));
        others.removeAll(QString::fromStdString(gif.substr(dir.size())));
        others.removeAll("Ship_Weather_course(2).gif");
        EXPECT_TRUE(others.isEmpty()) << others.join(' ').toStdString();
    }
}

// A picture named in a save dialog is written under that name, letter for
// letter, its extension too, in the format the name asks for, whichever of the
// two saves was chosen; a name of another kind gets the offered format's
// extension after it. Nothing else is written.
TEST_F(PictureSave, TheNameGivenInTheDialogIsKept) {
    const std::string dir = tmp.path().toStdString() + "/pictures/";
    const auto mapSave = [](int destination) {
        return [destination] { return !MapImageCopy(DrawnMap(), destination, false).empty(); };
    };
    const auto pageSave = [](DisplayItem item) {
        return [item] {
            TDisplayForm form;
            form.init(-1, -1, 0xFFFFFF, "", "", "page", 200, 300, 0, 0);
            return form.Imagecopy(item);
        };
    };
    const struct {
        const char* chosen;
        const char* written;
        const char* format;
        std::function<bool()> save;
    } cases[] = {
        {"Chart.GIF", "Chart.GIF", "gif", mapSave(kHardcopyGif)},
        {"Chart.Bmp", "Chart.Bmp", "bmp", mapSave(kHardcopyBmp)},
        {"Chart.bmp", "Chart.bmp", "bmp", mapSave(kHardcopyGif)},
        {"Norman Sonne.gif", "Norman Sonne.gif", "gif", mapSave(kHardcopyBmp)},
        {"Page.GIF", "Page.GIF", "gif", pageSave(DisplayItem::GIFSave)},
        {"Norman Sonne.gif", "Norman Sonne.gif", "gif", pageSave(DisplayItem::BMPSave)},
        {"Norman Sonne.BMP", "Norman Sonne.BMP", "bmp", pageSave(DisplayItem::GIFSave)},
        {"Karte.png", "Karte.png.bmp", "bmp", pageSave(DisplayItem::BMPSave)},
        {"Karte 12.03", "Karte 12.03.gif", "gif", mapSave(kHardcopyGif)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        QDir(QString::fromStdString(dir)).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
        prompter.files = {dir + c.chosen};
        ASSERT_TRUE(c.save());
        EXPECT_EQ(QDir(QString::fromStdString(dir)).entryList(QDir::Files), QStringList{c.written});
        EXPECT_EQ(QImageReader(QString::fromStdString(dir + c.written)).format(), c.format);
    }
}

// The output window proposes its own name in the settings' picture folder.
TEST_F(PictureSave, TheOutputWindowProposesItsNameInThePictureFolder) {
    Program().hardcopyDir = "Bilder\\";
    TDisplayForm form;
    form.init(-1, -1, 0xFFFFFF, "", "", "Norman Sonne und Mond", 200, 300, 0, 0);
    prompter.files = {""};
    EXPECT_FALSE(form.Imagecopy(DisplayItem::BMPSave));
    ASSERT_EQ(prompter.proposals.size(), 1u);
    EXPECT_EQ(prompter.proposals[0], "Norman Sonne und Mond.bmp");
    ASSERT_EQ(prompter.dirs.size(), 1u);
    EXPECT_EQ(QFileInfo(QString::fromStdString(prompter.dirs[0])).canonicalFilePath(),
              QFileInfo(tmp.path() + "/home/bilder").canonicalFilePath());
}

}  // namespace
}  // namespace nv
