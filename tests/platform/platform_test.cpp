#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/nativefile.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/prompter.h"
#include "support/test_support.h"

using namespace nv;
using namespace nv::platform;

namespace {

struct HomeGuard {
    explicit HomeGuard(const QString& dir) { SetHomeDirectory(dir.toStdString()); }
    ~HomeGuard() { SetHomeDirectory({}); }
};

void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

}  // namespace

TEST(PathResolver, MatchesComponentsWithoutCaseAndKeepsHomeCase) {
    nv::test::TempDir tmp;
    const QString home = tmp.path() + "/MixedCase Home";
    Touch(home + "/icn/small.icb");
    Touch(home + "/DCB/1993/03/12/1993031212.DCB");
    HomeGuard guard(home);
    const std::string h = (home + "/").toStdString();
    EXPECT_EQ(HomeDirectory(), h);

    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"ICN\\SMALL.ICB", h + "icn/small.icb"},
        {"\\icn\\Small.Icb", h + "icn/small.icb"},
        {"dcb\\1993\\03\\12\\1993031212.dcb", h + "DCB/1993/03/12/1993031212.DCB"},
        {"new\\Folder\\x.txt", h + "new/Folder/x.txt"},  // not there: kept as written
        {"icn\\", h + "icn/"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.in), c.out) << c.in;
    // A native absolute path stays where it is.
    const std::string abs = (tmp.path() + "/MixedCase Home/icn/small.icb").toStdString();
    EXPECT_EQ(ResolvePath(abs), abs);
    EXPECT_EQ(ToProgramPath(h + "icn/small.icb"), "icn\\small.icb");
}

// Settings hold cp1252 text, file names are UTF-8: a path setting finds its
// folder whether that was named in UTF-8 or (copied from elsewhere) in cp1252
// bytes, under a home whose own name is outside ASCII, and turns back into the
// text it came from.
TEST(PathResolver, NamesOutsideAsciiFromSettingsFindTheirFolders) {
    nv::test::TempDir tmp;
    const QString home = tmp.path() + QString::fromUtf8("/h3 Küste");
    const std::string h = home.toStdString() + "/";
    HomeGuard guard(home);
    const char* names[] = {"Daten Küste", "Wärme Karte", "Crème brûlée", "Ærø Øst", "Straße", "Œuvre €5"};
    for (const char* utf8 : names) {
        const QString name = QString::fromUtf8(utf8);
        const std::string text = ToCp1252(name);
        SCOPED_TRACE(utf8);
        ASSERT_NE(text, std::string(utf8));  // the case holds a letter outside ASCII
        EXPECT_EQ(FileNameOfText(text), utf8);
        EXPECT_EQ(FileNameOfText(utf8), utf8) << "a native name stays as it is";
        EXPECT_EQ(TextOfFileName(utf8), text);
        EXPECT_EQ(ToProgramPath(h + utf8 + "/1993/X.DCB"), text + "\\1993\\X.DCB");

        // On disk in UTF-8: found, in the case found there.
        Touch(home + "/" + name + "/1993/x.dcb");
        EXPECT_EQ(ResolvePath(text + "\\1993\\X.DCB"), h + utf8 + "/1993/x.dcb");
        ASSERT_TRUE(std::filesystem::remove_all(h + utf8));
        // On disk in cp1252 bytes: found in those bytes, and the file opens.
        std::filesystem::create_directories(h + text + "/1993");
        std::ofstream(h + text + "/1993/x.dcb") << "data";
        QString upper = name;  // letter by letter, as a case-blind file system matches
        for (QChar& c : upper) c = c.toUpper();
        const std::string found = ResolvePath(ToCp1252(upper) + "\\1993\\x.dcb");
        EXPECT_EQ(found, h + text + "/1993/x.dcb");
        std::string read;
        std::ifstream(found) >> read;
        EXPECT_EQ(read, "data");
        EXPECT_EQ(TextOfFileName(found), TextOfFileName(h) + text + "/1993/x.dcb");
        ASSERT_TRUE(std::filesystem::remove_all(h + text));
    }
    // Letters cp1252 cannot hold keep the name in UTF-8 instead of turning it into "?".
    EXPECT_EQ(TextOfFileName("Łódź/x"), "Łódź/x");
    EXPECT_EQ(FileNameOfText(TextOfFileName("Łódź/x")), "Łódź/x");
}

TEST(PathResolver, HomeFromEnvironment) {
    nv::test::TempDir tmp;
    qputenv("NUBIVANE_HOME", tmp.path().toLocal8Bit());
    EXPECT_EQ(HomeDirectory(), (tmp.path() + "/").toStdString());
    qunsetenv("NUBIVANE_HOME");
}

TEST(Cp1252, RoundTripOfTheHighHalf) {
    std::string all;
    for (int c = 0x20; c < 0x100; ++c) all.push_back(static_cast<char>(c));
    EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
    EXPECT_EQ(FromCp1252("\x80\xE4\xDF"), QString::fromUtf8("€äß"));
    EXPECT_EQ(ToCp1252(QString::fromUtf8("Ωx")), "?x");
}

// Text with a name that cp1252 cannot hold (kept in UTF-8) shows every letter as it reads.
TEST(Cp1252, ShownTextShowsNamesAsTheyRead) {
    const struct {
        std::string text;
        const char* shown;
    } cases[] = {
        {"Gr\xf6\xdf" "e: W\xe4rme Karte.ini", "Größe: Wärme Karte.ini"},
        {"Gr\xf6\xdf" "e: /home/\xc5\x81\xc3\xb3" "d\xc5\xba.ini", "Größe: /home/Łódź.ini"},
        {"kann nicht gelesen werden: /h/K\xfcste/W\xc3\xa4rme \xc5\x81\xc3\xb3" "d\xc5\xba.ini (leer)",
         "kann nicht gelesen werden: /h/Küste/Wärme Łódź.ini (leer)"},
        {"fav/\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0.ini", "fav/Москва.ini"},
        {"Wetter\xf0\x9f\x8c\xa7 ist da", "Wetter🌧 ist da"},
        {"\x80 5 \xe4", "€ 5 ä"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShownText(c.text), QString::fromUtf8(c.shown)) << c.shown;
}

// A name in cp1252 bytes (a folder copied from another system) is found, opened,
// listed, named in an address and removed like any other.
TEST(NativeFiles, EveryNameIsTakenInItsBytes) {
    nv::test::TempDir tmp;
    const std::string root = tmp.path().toStdString() + "/K\xfcste Ordner/";
    ASSERT_TRUE(MakeNativeDirs(root + "Unter \xc4/"));
    EXPECT_TRUE(IsNativeDir(root + "Unter \xc4"));
    for (const std::string name : {"Nord.ini", "W\xe4rme.INI", "\xc5\x81\xc3\xb3" "d\xc5\xba.ini"}) {
        SCOPED_TRACE(ShownName(name).toStdString());
        const std::string path = root + name;
        QFile out;
        ASSERT_TRUE(OpenNativeFile(out, path, QIODevice::WriteOnly));
        ASSERT_EQ(out.write("[NUBIVANE]\n"), 11);
        out.close();
        const NativeFileInfo info = FileInfoOf(path);
        EXPECT_TRUE(info.exists && info.isFile && !info.isDir);
        EXPECT_EQ(info.size, 11);
        QFile in;
        ASSERT_TRUE(OpenNativeFile(in, path, QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), "[NUBIVANE]\n");
        EXPECT_EQ(NativeEntries(root, EntryKind::Files, {"*.ini"}), std::vector<std::string>{name});
        EXPECT_EQ(NativeOfFileUrl(NativeFileUrl(path)), path);
        EXPECT_TRUE(SameNativeFile(path, root + "Unter \xc4/../" + name));
        EXPECT_TRUE(RemoveNativeFile(path));
        EXPECT_FALSE(FileInfoOf(path).exists);
    }
    EXPECT_EQ(NativeEntries(root, EntryKind::Dirs), std::vector<std::string>{"Unter \xc4"});
    EXPECT_TRUE(RemoveNativeTree(root));
    EXPECT_FALSE(FileInfoOf(root).exists);

    // A home named so keeps its bytes.
    qputenv("NUBIVANE_HOME", QByteArray::fromStdString(root + "./"));
    EXPECT_EQ(HomeDirectory(), root);
    qunsetenv("NUBIVANE_HOME");
}

TEST(ClockTest, FixedClockIsInstalledAndRemoved) {
    FixedClock fixed(QDateTime(QDate(1993, 3, 12), QTime(12, 0), Qt::UTC));
    SetCurrentClock(&fixed);
    EXPECT_EQ(CurrentClock().NowUtc().date(), QDate(1993, 3, 12));
    fixed.AdvanceSeconds(3600);
    EXPECT_EQ(CurrentClock().NowUtc().time(), QTime(13, 0));
    SetCurrentClock(nullptr);
    EXPECT_GT(CurrentClock().NowUtc().date().year(), 2000);
}

TEST(PrompterTest, BatchTakesDefaultsAndLogs) {
    std::vector<std::string> log;
    BatchPrompter p([&](const std::string& l) { log.push_back(l); });
    EXPECT_EQ(p.Ask("Save?", Answer::No, false), Answer::No);
    EXPECT_EQ(p.ChooseFile("Open", "/", "", false, ""), "");
    p.Message("disk full", MessageKind::Error);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "question: Save? -> no");
    EXPECT_EQ(log[2], "error: disk full");
}

TEST(PrompterTest, ScriptedAnswersInOrder) {
    ScriptedPrompter p;
    p.answers = {Answer::Yes, Answer::Cancel};
    p.files = {"/tmp/a.txt"};
    EXPECT_EQ(p.Ask("a", Answer::No, true), Answer::Yes);
    EXPECT_EQ(p.Ask("b", Answer::No, true), Answer::Cancel);
    EXPECT_EQ(p.Ask("c", Answer::No, true), Answer::No);
    EXPECT_EQ(p.ChooseFile("", "", "", false, ""), "/tmp/a.txt");
    EXPECT_EQ(p.ChooseFile("", "", "", false, ""), "");
    EXPECT_EQ(p.questions.size(), 3u);
}

TEST(CanvasTest, RecordingCanvasListsPrimitivesWithPens) {
    RecordingCanvas c(100, 100);
    c.SetPen(Rgb{255, 0, 0}, 2);
    c.MoveTo(1, 2);
    c.LineTo(10, 20);
    c.SetBrush(Rgb{0, 0, 255});
    c.Polygon({{0, 0}, {5, 0}, {5, 5}});
    c.SetFont(FontSpec{"Arial", 9});
    c.TextOut(3, 4, "1013");
    ASSERT_EQ(c.primitives.size(), 3u);
    EXPECT_EQ(c.primitives[0].kind, Primitive::Kind::Line);
    EXPECT_EQ(c.primitives[0].points, (std::vector<Point>{{1, 2}, {10, 20}}));
    EXPECT_EQ(c.primitives[0].pen.width, 2);
    EXPECT_EQ(c.primitives[1].brush.color, (Rgb{0, 0, 255}));
    EXPECT_EQ(c.primitives[2].text, "1013");
    EXPECT_EQ(c.PenPos(), (Point{10, 20}));
    EXPECT_EQ(c.TextWidth("1013"), 4 * 12 * 6 / 10);
}

TEST(CanvasTest, ImageCanvasPaints) {
    ImageCanvas c(40, 30, Rgb{255, 255, 255});
    c.SetPen(Rgb{0, 0, 0});
    c.Line(0, 5, 39, 5);
    c.SetBrush(Rgb{0, 128, 0});
    c.FillRect(10, 10, 20, 20);
    EXPECT_EQ(c.GetPixel(20, 5), (Rgb{0, 0, 0}));
    EXPECT_EQ(c.GetPixel(15, 15), (Rgb{0, 128, 0}));
    EXPECT_EQ(c.GetPixel(20, 20), (Rgb{255, 255, 255}));  // right and bottom are exclusive
    c.SetFont(FontSpec{"DejaVu Sans", 12});
    c.TextOut(0, 0, "W");
    EXPECT_GT(c.TextWidth("WW"), c.TextWidth("W"));
    EXPECT_EQ(Rgb::FromBgr(0x00FF8000), (Rgb{0x00, 0x80, 0xFF}));
    EXPECT_EQ((Rgb{1, 2, 3}).ToBgr(), 0x030201u);
}

// A text drawn again comes from its kept glyphs: the same pixels as the first drawing,
// in every font the map uses, opaque or transparent, decorated or not.
TEST(CanvasTest, RepeatedTextPaintsLikeTheFirst) {
    for (const bool opaque : {false, true})
        for (const bool underline : {false, true}) {
            ImageCanvas c(200, 3 * 30, Rgb{200, 220, 240});
            FontSpec f{"DejaVu Sans", 9};
            f.color = Rgb{10, 20, 30};
            f.underline = underline;
            c.SetFont(f);
            c.SetBrush(Rgb{250, 250, 0});
            c.SetTextTransparent(!opaque);
            for (int row = 0; row < 3; ++row) c.TextOut(3, row * 30 + 2, "1013.5 -12 Wg\xE4");
            const QImage& img = c.Image();
            for (int row = 1; row < 3; ++row)
                EXPECT_EQ(img.copy(0, row * 30, 200, 30), img.copy(0, 0, 200, 30))
                    << "row " << row << (opaque ? " opaque" : " transparent") << (underline ? " underlined" : "");
        }
}

// One painter over many primitives; a copy taken in between keeps what it showed.
TEST(CanvasTest, BatchPaintsLikeSeparatePaintersAndLeavesCopiesAlone) {
    const auto paint = [](ImageCanvas& c, QImage* between) {
        c.SetPen(Rgb{0, 0, 0});
        c.Line(0, 5, 39, 5);
        if (between) *between = c.Image();
        c.SetPen(Rgb{255, 0, 0});
        c.SetPenMode(RasterOp::Xor);
        c.Line(0, 10, 39, 10);
        c.SetPenMode(RasterOp::Copy);
        c.SetFont(FontSpec{"DejaVu Sans", 12});
        c.TextOut(0, 12, "W");
    };
    ImageCanvas c(40, 30, Rgb{255, 255, 255});
    QImage before;
    {
        const CanvasBatch batch(c);
        paint(c, &before);
    }
    EXPECT_EQ(c.GetPixel(20, 5), (Rgb{0, 0, 0}));
    EXPECT_EQ(c.GetPixel(20, 10), (Rgb{0, 255, 255}));  // red xor white
    EXPECT_EQ(before.pixel(20, 5), qRgb(0, 0, 0));
    EXPECT_EQ(before.pixel(20, 10), qRgb(255, 255, 255));
    ImageCanvas separate(40, 30, Rgb{255, 255, 255});
    paint(separate, nullptr);
    EXPECT_EQ(c.Image(), separate.Image());
}

// What a canvas keeps from one primitive to the next (pens built, the font's shaped
// texts) follows every change of pen, font and text colour: the same primitives,
// each by a fresh canvas over a picture, paint the same pixels. Ten colours share
// fewer slots than that; dashes, widths and sizes change in between.
TEST(CanvasTest, KeptPensAndFontFollowEveryChange) {
    const std::vector<Rgb> colours = {{200, 0, 0},   {0, 150, 0},   {0, 0, 200},  {120, 120, 0}, {0, 120, 120},
                                      {120, 0, 120}, {60, 60, 60},  {250, 120, 0}, {0, 60, 250}, {200, 0, 0}};
    const auto step = [&](ImageCanvas& c, std::size_t i) {
        const int y = 8 + 16 * static_cast<int>(i);
        // pairs of lines alike but for the dashes
        c.SetPen(colours[i / 2], 1 + static_cast<int>(i / 2 % 3), i % 2 ? PenStyle::Dash : PenStyle::Solid);
        c.Line(2, y, 60, y);
        FontSpec f{"DejaVu Sans", i % 2 ? 8 : 11};
        f.color = colours[i];
        c.SetFont(f);
        c.TextOut(66, y - 7, "1013");
        c.SetFontColor(colours[(i + 3) % colours.size()]);
        c.TextOut(110, y - 7, "1013");
    };
    ImageCanvas kept(160, 170, Rgb{255, 255, 255});
    {
        const CanvasBatch batch(kept);
        for (std::size_t i = 0; i < colours.size(); ++i) step(kept, i);
    }
    ImageCanvas fresh(160, 170, Rgb{255, 255, 255});
    for (std::size_t i = 0; i < colours.size(); ++i) {
        ImageCanvas c(&fresh.Image());
        step(c, i);
    }
    EXPECT_EQ(kept.Image(), fresh.Image());
}

TEST(ProcessTest, ArgumentsAreNotInterpretedByAShell) {
    ProcessResult r = RunProgram("/bin/echo", {"a;b", "$HOME", "*"}, 5000);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "a;b $HOME *\n");
    EXPECT_FALSE(RunProgram("/nonexistent/program", {}, 1000).started);
}

TEST(ProcessTest, StandardInputIsFedAndClosed) {
    const std::string big(300000, 'x');  // more than a pipe holds at once
    ProcessResult r = RunProgram("/bin/cat", {}, 10000, {}, "line 1\n" + big);
    ASSERT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out, "line 1\n" + big);
    r = RunProgram("/bin/cat", {}, 10000);  // no input: the end is seen at once
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out, "");
}

TEST(ProcessTest, TimeLimitKills) {
    ProcessResult r = RunProgram("/bin/sleep", {"10"}, 300);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
}
