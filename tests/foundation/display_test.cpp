/*
 * Unit tests for the non-widget side of the display code: TDisplayForm as a model of stored text
 * lines, drawn items, memo geometry, paging indices and the page picture with its saving, plus the
 * print-settings reader and writer and the value-editing helpers. Most tests build a fresh
 * TDisplayForm, feed it through StoreText, ShowMemo, ShowText or init, then read back Items,
 * MemoLines, Geometry or Page. File questions and messages go to a scripted prompter installed by
 * PrompterGuard, and the screen size comes from ScreenGuard, so no desktop or user is involved.
 */
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>

#include <sstream>

#include "foundation/display.h"
#include "foundation/dprint.h"
#include "foundation/editvalues.h"
#include "platform/prompter.h"
#include "test_support.h"

using namespace nv;

namespace {

// Fixes the screen size that TDisplayForm sizing uses for one scope; the destructor sets an empty
// QSize so later tests see no fixed size.
struct ScreenGuard {
    explicit ScreenGuard(QSize s) { TDisplayForm::SetScreenSizeForTests(s); }
    ~ScreenGuard() { TDisplayForm::SetScreenSizeForTests(QSize()); }
};

// Installs p as the current prompter for one scope and clears it on destruction, so a
// ScriptedPrompter on the stack is never used after its test ends.
struct PrompterGuard {
    explicit PrompterGuard(platform::Prompter* p) { platform::SetCurrentPrompter(p); }
    ~PrompterGuard() { platform::SetCurrentPrompter(nullptr); }
};

}  // namespace

TEST(DisplayModel, LinesArePositionedWithTheLineDistance) {
    TDisplayForm d;
    d.SetLineDist(2);
    d.StoreText("first", 0x0000FF);
    d.StoreText("second", 0);
    d.StoreText("third", 0);
    // Worked layout with line distance 2: the first item sits at Y 4 and each next one a text
    // height plus 2 lower, so with h 15 the items lie at 4, 21 and 38.
    const int h = d.CanvasTH();
    ASSERT_EQ(d.Items().size(), 3u);
    EXPECT_EQ(d.Items()[0].Y, 4);
    EXPECT_EQ(d.Items()[1].Y, 4 + h + 2);
    EXPECT_EQ(d.Items()[2].Y, 4 + 2 * (h + 2));
    EXPECT_EQ(d.Items()[0].X, 4);
    EXPECT_EQ(d.Items()[0].Color, 0x0000FFu);
    EXPECT_EQ(d.LineCount(), 3);
    // LongestLine counts characters, so "second" gives 6, while WidestLine is in pixels and is
    // only checked to exceed 4.
    EXPECT_EQ(d.LongestLine(), 6);
    EXPECT_GT(d.WidestLine(), 4);
}

TEST(DisplayModel, InsertionIndexAndCleanedTexts) {
    TDisplayForm d;
    d.StoreText("a", 0);
    d.StoreText("d", 0);
    // Index 1 makes the next memo lines go before "d"; the drawn items still grow at the end, as
    // the checks below show.
    d.SetInsertIndex(1);
    d.StoreText("b", 0);
    d.StoreText(std::string("c\0c", 3), 0);  // the 0 character goes
    // An index past the end makes storing append again; the empty text becomes " ", and AppendText
    // then adds "+" to that same line, giving " +" and an item on the blank's Y.
    d.SetInsertIndex(999);
    d.StoreText("", 0);  // an empty line is stored as a blank
    d.AppendText("+", 0);
    EXPECT_EQ(d.MemoLines(), (std::vector<std::string>{"a", "b", "cc", "d", " +"}));
    // The bitmap list keeps the order of storing.
    ASSERT_EQ(d.Items().size(), 6u);
    EXPECT_EQ(d.Items()[1].Text, "d");
    EXPECT_EQ(d.Items()[2].Text, "b");
    EXPECT_EQ(d.Items()[5].Text, "+");
    EXPECT_EQ(d.Items()[5].Y, d.Items()[4].Y);
}

TEST(DisplayModel, FontStyleIsHonoured) {
    TDisplayForm d;
    // An empty font name falls back to Courier New, and the size and style are copied onto each
    // item stored afterwards.
    d.SetFont("", 2, fsItalic);
    EXPECT_EQ(d.FontName(), "Courier New");
    d.StoreText("x", 0);
    EXPECT_EQ(d.Items()[0].FontStyle, fsItalic);
    EXPECT_EQ(d.Items()[0].FontSize, 2);
}

TEST(DisplayModel, PagingIndices) {
    TDisplayForm d;
    struct {
        int button, direction, index, page, expected;
    } cases[] = {{pbHome, 1, 50, 25, 1}, {pbLeft, 1, 10, 25, 1},   {pbLeft, 1, 60, 25, 35},
                 {pbStop, 1, 10, 25, -1}, {pbRight, 1, 10, 25, 35}, {pbEnd, 1, 10, 25, 9999},
                 {pbRight, -1, 60, 25, 35}};
    // Each case gives the button last pressed, the direction, the start index, the page length and
    // the index expected back: Home gives 1; Left steps back a page (60 to 35) but not below 1 (10
    // to 1); Right steps on (10 to 35); Stop gives -1 and End 9999; direction -1 turns Right into
    // a step back (60 to 35).
    for (auto& c : cases) {
        d.SetLastPagingButton(c.button);
        int index = c.index;
        d.ReturnStartIndex(index, c.page, c.direction);
        EXPECT_EQ(index, c.expected) << c.button << " " << c.direction;
    }
}

TEST(DisplayModel, MemoSizingRules) {
    ScreenGuard screen(QSize(1200, 900));
    TDisplayForm d;
    for (int i = 0; i < 3; ++i) d.StoreText("0123456789", 0);
    // Under the 1200 by 900 test screen the memo font is 12 points, and the sizes below are
    // multiples of it.
    const int fs = d.FontSizePoints();
    EXPECT_EQ(fs, 12);

    // Negative sizes divide the screen: -2 gives 1200 / 2 = 600 wide and -3 gives 900 / 3 = 300
    // high.
    d.ShowMemo(-1, -1, -2, -3, "c", "", "");  // fractions of the screen, modal
    EXPECT_EQ(d.Geometry().memoWidth, 600);
    EXPECT_EQ(d.Geometry().memoHeight, 300);
    EXPECT_TRUE(d.Geometry().modal);

    // With zero sizes the memo fits the text: ten characters at 12 give 120 wide, three lines give
    // 12 * 3 * 2 = 72 high, and the given left of 10 is kept.
    d.ShowMemo(10, 20, 0, 0, "", "", "");  // sized to the text
    EXPECT_EQ(d.Geometry().memoWidth, fs * 10);
    EXPECT_EQ(d.Geometry().memoHeight, fs * 3 * 2);
    EXPECT_FALSE(d.Geometry().hScroll);
    EXPECT_FALSE(d.Geometry().modal);
    EXPECT_EQ(d.Geometry().left, 10);

    // A width of 4 gives 12 * 4 * 3 / 2 = 72; 2000 lines exceed half of the 900 screen, so the
    // height stops at 450 and a vertical scroll bar is needed.
    d.ShowMemo(-1, 5, 4, 2000, "", "", "");  // lines, then capped at half the screen
    EXPECT_EQ(d.Geometry().memoWidth, fs * 4 * 3 / 2);
    EXPECT_EQ(d.Geometry().memoHeight, 450);
    EXPECT_TRUE(d.Geometry().vScroll);
    EXPECT_EQ(d.Geometry().left, -1);  // centred
}

TEST(DisplayModel, PictureSizesAndBitmapSave) {
    nv::test::TempDir tmp;
    TDisplayForm d;
    // Zero picture sizes fall back to a 200 by 200 page; the second call passes height 120 before
    // width 300, giving a 300 by 120 page.
    d.init(0, 0, 0x00FFFF, "", "", "pic", 0, 0, 0, 0);
    EXPECT_EQ(d.Page().size(), QSize(200, 200));
    d.init(-1, -1, 0x00FFFF, "", "", "pic", 120, 300, 50, 0);
    ASSERT_EQ(d.Page().size(), QSize(300, 120));
    EXPECT_EQ(d.Page().pixel(5, 5) & 0xFFFFFF, 0xFFFF00u);  // BGR 00FFFF is yellow
    EXPECT_TRUE(d.Geometry().vScroll);
    // A blue square is painted so the saved file can be checked at pixel 15,15.
    d.PageCanvas().SetBrush(Rgb{0, 0, 255});
    d.PageCanvas().FillRect(10, 10, 20, 20);

    platform::ScriptedPrompter p;
    PrompterGuard guard(&p);
    // A name of another kind keeps its letters and gets the format's extension.
    p.files = {(tmp.path() + "/out.xyz").toStdString()};
    ASSERT_TRUE(d.Imagecopy(DisplayItem::BMPSave));
    QImage back(tmp.path() + "/out.xyz.bmp");
    // The reloaded file keeps the page size and the painted blue.
    ASSERT_EQ(back.size(), QSize(300, 120));
    EXPECT_EQ(back.pixel(15, 15) & 0xFFFFFF, 0x0000FFu);
    // A cancelled dialog does nothing.
    EXPECT_FALSE(d.Imagecopy(DisplayItem::TextSave));
}

// A save question proposes a name (the window's own, else the folder's next free
// number), never the bare extension; a chosen name without a base saves nothing and says so.
TEST(DisplayModel, SavesProposeANameAndRefuseABareExtension) {
    nv::test::TempDir tmp;
    const std::string dir = tmp.path().toStdString() + "/";
    // A file numbered 7 already lies in the folder, so the BMP proposal moves on to 8, while GIF
    // and text, with no files of their kind there, start at 1.
    ASSERT_TRUE(nv::test::WriteFileBytes(dir + "00000007.bmp", "x"));
    TDisplayForm d;
    d.init(0, 0, 0, "", "", "", 10, 10, 0, 0);
    d.StoreText("line", 0);
    d.Set_GRF_file(dir, "", ".bmp");
    d.Set_TXT_file(dir, "", ".txt");
    platform::ScriptedPrompter p;
    PrompterGuard guard(&p);
    const struct {
        DisplayItem item;
        const char* proposed;
        const char* bare;
    } cases[] = {{DisplayItem::BMPSave, "00000008.bmp", ".bmp"},
                 {DisplayItem::GIFSave, "00000001.gif", ".gif"},
                 {DisplayItem::TextSave, "00000001.txt", ".txt"}};
    for (const auto& c : cases) {
        p.proposals.clear();
        p.messages.clear();
        // The scripted answer is the folder plus the bare extension; Imagecopy must return false,
        // create no such file and leave exactly one message naming it.
        p.files = {dir + c.bare};
        EXPECT_FALSE(d.Imagecopy(c.item)) << c.bare;
        ASSERT_EQ(p.proposals.size(), 1u);
        EXPECT_EQ(p.proposals[0], c.proposed);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(dir + c.bare))) << c.bare;
        ASSERT_EQ(p.messages.size(), 1u) << c.bare;
        EXPECT_NE(p.messages[0].find(c.bare), std::string::npos) << p.messages[0];
    }
    // With a window name set, that name plus the extension is proposed instead of a number; the
    // empty answer list then acts as a cancel.
    d.Set_GRF_file(dir, "chart", ".bmp");
    p.files = {};
    d.Imagecopy(DisplayItem::BMPSave);
    EXPECT_EQ(p.proposals.back(), "chart.bmp");
}

TEST(DisplayModel, GifSaveWithoutCodecLeavesNothingBehind) {
    nv::test::TempDir tmp;
    TDisplayForm d;
    d.init(0, 0, 0, "", "", "", 10, 10, 0, 0);
    platform::ScriptedPrompter p;
    PrompterGuard guard(&p);
    p.files = {(tmp.path() + "/pic.gif").toStdString()};
    // Imagecopy reports failure with one message, and neither pic.bmp nor pic.gif is left in the
    // folder.
    EXPECT_FALSE(d.Imagecopy(DisplayItem::GIFSave));
    EXPECT_FALSE(QFile::exists(tmp.path() + "/pic.bmp"));
    EXPECT_FALSE(QFile::exists(tmp.path() + "/pic.gif"));
    EXPECT_EQ(p.messages.size(), 1u);
}

TEST(DisplayModel, TextSavedExactlyAndLoadedBack) {
    nv::test::TempDir tmp;
    const std::string path = (tmp.path() + "/list.txt").toStdString();
    TDisplayForm d;
    d.StoreText("Station  T  Td", 0);
    d.StoreText("\xE4\xF6\xFC 12.5", 0);
    // Mode 0 writes each line with a newline: 15 bytes for the first line and 9 for the second, 24
    // in all, with the second line's bytes unchanged.
    ASSERT_TRUE(d.SaveToFile(path, 0));
    EXPECT_EQ(nv::test::ReadFileBytes(path), "Station  T  Td\n\xE4\xF6\xFC 12.5\n");
    // Mode 1 adds to the existing file instead of replacing it, so the 24 bytes appear twice (48)
    // and loading gives four lines.
    ASSERT_TRUE(d.SaveToFile(path, 1));
    EXPECT_EQ(nv::test::ReadFileBytes(path).size(), 2 * 24u);
    TDisplayForm e;
    ASSERT_TRUE(e.MemoLoadFromFile(path));
    EXPECT_EQ(e.MemoLines().size(), 4u);
    EXPECT_EQ(e.MemoLines()[1], "\xE4\xF6\xFC 12.5");
    // Loading a file that does not exist and saving into a folder that does not exist both return
    // false.
    EXPECT_FALSE(e.MemoLoadFromFile((tmp.path() + "/none.txt").toStdString()));
    EXPECT_FALSE(d.SaveToFile((tmp.path() + "/no/dir/x.txt").toStdString(), 0));
}

TEST(DisplayModel, ShowTextDrawsTheItemsOnAPage) {
    TDisplayForm d;
    d.StoreText("WWWWWWWW", 0x0000FF);
    d.StoreText("WWWW", 0x0000FF);
    const int widest = d.WidestLine();
    // ShowText draws the stored items onto a page 11/10 as wide as the widest line, e.g. 200
    // pixels give 220, and then empties Items; the colour 0x0000FF is in BGR order, so the scan
    // counts strongly red pixels.
    d.ShowText(0, 0, 0xFFFFFF, "text");
    EXPECT_FALSE(d.TextMode());
    EXPECT_EQ(d.Page().width(), widest * 11 / 10);
    EXPECT_TRUE(d.Items().empty());  // drawn and freed
    int red = 0;
    for (int y = 0; y < d.Page().height(); ++y)
        for (int x = 0; x < d.Page().width(); ++x) red += qRed(d.Page().pixel(x, y)) > 200 && qBlue(d.Page().pixel(x, y)) < 100;
    EXPECT_GT(red, 20);
}

TEST(PrintSettings, SectionsAndKeys) {
    TPrintSettings g;
    // Kind 2 writes the picture keys (Pen_Width, relative_size) and kind 1 the font keys; both
    // begin with dialog and orientation.
    InitPrintSettings(g, 2);
    std::ostringstream out;
    WritePrintSettings(out, g);
    EXPECT_EQ(out.str(), "dialog=on\norientation=portrait\nPen_Width=-1\nrelative_size=-100\n");

    TPrintSettings t;
    InitPrintSettings(t, 1);
    std::ostringstream tout;
    WritePrintSettings(tout, t);
    EXPECT_EQ(tout.str(), "dialog=on\norientation=portrait\nFont_Name=Courier New\nFont_Size=10\nFont_Style=[]\n");

    struct {
        const char* key;
        const char* value;
        int orientation, mono;
    } cases[] = {{"orientation", "Landscape", 2, -1}, {"orientation", "x", 1, -1}, {"color", "poly", 1, 0},
                 {"color", "1", 1, 1},                 {"color", "MONO", 1, 1}};
    // Each case sets one key on fresh picture settings: orientation is read regardless of case and
    // an unknown word leaves portrait (1); color "poly" gives 0, "1" or any case of "mono" gives
    // 1, and -1 means not set.
    for (auto& c : cases) {
        TPrintSettings s;
        InitPrintSettings(s, 2);
        ReadPrintSetting(s, c.key, c.value);
        EXPECT_EQ(s.Orientation, c.orientation) << c.key << "=" << c.value;
        EXPECT_EQ(s.Mono, c.mono) << c.key << "=" << c.value;
    }
    TPrintSettings s;
    InitPrintSettings(s, 2);
    // The keys are read in another order than they are written; the output order stays fixed, and
    // color and vertial_center appear only once they have been set.
    for (auto [k, v] : {std::pair{"relative_size", "80"}, {"vertial_center", "1"}, {"dialog", "off"}, {"color", "mono"}})
        ReadPrintSetting(s, k, v);
    std::ostringstream back;
    WritePrintSettings(back, s);
    EXPECT_EQ(back.str(), "dialog=off\norientation=portrait\nPen_Width=-1\ncolor=mono\nvertial_center=1\nrelative_size=80\n");
    // TriStateToBool maps 1 to false and 2 to true whatever the default, and 0 to the default
    // given.
    EXPECT_FALSE(TriStateToBool(1, true));
    EXPECT_TRUE(TriStateToBool(2, false));
    EXPECT_TRUE(TriStateToBool(0, true));
}

TEST(PrintSettings, PrinterListHasTheCurrentPrinterOnce) {
    // The current printer comes first; the listed "HP" is not repeated after "HP on LPT1", a
    // listed name equal to the current one is dropped, and no names at all give an empty text.
    EXPECT_EQ(PrinterListText("HP on LPT1", {"Canon", "HP", "PDF"}), "HP on LPT1\nCanon\nPDF\n");
    EXPECT_EQ(PrinterListText("PDF", {"PDF", "Canon"}), "PDF\nCanon\n");
    EXPECT_EQ(PrinterListText("", {}), "");
}

TEST(EditValues, RealEditorRules) {
    struct {
        double step;
        int decimals;
    } decimals[] = {{0.25, 2}, {0.1, 1}, {5, 0}, {1, 0}, {0.005, 3}, {0.000000001, 0}};
    // DecimalsForStep gives as many decimals as the step needs: 0.25 gives 2, 0.005 gives 3, whole
    // steps 0, and a step as small as 1e-9 also 0.
    for (auto& c : decimals) EXPECT_EQ(RealEditModel::DecimalsForStep(c.step), c.decimals) << c.step;

    // By the checks below the arguments are value 10, maximum 12, minimum 0 and step 0.5, and the
    // step 0.5 shows one decimal, "10.0".
    RealEditModel m(10, 12, 0, 0.5);
    EXPECT_EQ(m.Text(), "10.0");
    EXPECT_FALSE(m.Read("12.4"));  // clipped to the maximum
    EXPECT_EQ(m.Text(), "12.0");
    EXPECT_FALSE(m.Read("abc"));  // the last valid value stays
    EXPECT_EQ(m.Value(), 12.0);
    EXPECT_TRUE(m.Read("12.2"));  // within half a step: taken, but kept inside the bounds
    EXPECT_EQ(m.Value(), 12.0);
    // Up at the maximum stays at 12, Down steps 0.5 to 11.5, and a value below the minimum is
    // refused yet clipped to 0.
    m.Up();
    EXPECT_EQ(m.Value(), 12.0);
    m.Down();
    EXPECT_EQ(m.Value(), 11.5);
    EXPECT_FALSE(m.Read("-3"));
    EXPECT_EQ(m.Value(), 0.0);
    EXPECT_TRUE(m.Read("7,5"));  // a decimal comma, as German writes it
    EXPECT_EQ(m.Value(), 7.5);

    int v = 5;
    // A value outside 0..10 returns false and leaves v unchanged; the bound 10 itself is taken.
    EXPECT_FALSE(AcceptIntegerValue(11, 0, 10, v));
    EXPECT_EQ(v, 5);
    EXPECT_TRUE(AcceptIntegerValue(10, 0, 10, v));
    EXPECT_EQ(v, 10);
}

TEST(EditValues, TimeStepsAndGauge) {
    struct {
        int hours, index, back;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 3}, {6, 3, 6}, {12, 4, 12}, {24, 5, 24}, {48, 2, 3}};
    // Each case gives hours, the index chosen and the hours that index stands for: 2 hours map to
    // index 2, which stands for 3 hours, and 48 also maps to index 2.
    for (auto& c : cases) {
        EXPECT_EQ(TimeStepIndexForHours(c.hours), c.index) << c.hours;
        EXPECT_EQ(TimeStepHoursForIndex(c.index), c.back) << c.hours;
    }
    EXPECT_EQ(std::string(kTimeStepNames[TimeStepIndexForHours(2)]), "3h");
    GaugeCounter g;
    // After Start(10, 3), Step returns true on every 11th call, so 50 calls advance four times,
    // and after the fourth advance the position reads 0.
    g.Start(10, 3);
    std::vector<int> advanced;
    for (int call = 1; call <= 50; ++call)
        if (g.Step()) advanced.push_back(call);
    EXPECT_EQ(advanced, (std::vector<int>{11, 22, 33, 44}));
    EXPECT_EQ(g.Position(), 0);  // back to 0 after its maximum
}
