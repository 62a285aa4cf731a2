/*
 * Exercises the search, index and welcome-page builders of the documentation on a temporary
 * folder. DocFolderTest writes a small set of pages in SetUp. SearchDocs returns hits whose target
 * and text feed SeekPage, and KeywordPage and WelcomePage read the same folder. Free tests check
 * DocFolder for both languages, SafeDocPage's refusal of paths that leave the folder, and the add,
 * save and load rules of the search history.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "foundation/dstring.h"
#include "platform/paths.h"
#include "shell/docsearch.h"
#include "test_support.h"

using namespace nv;

namespace {

// A small documentation folder: two pages, the files the search leaves out,
// a binary file and a page without title and with an unclosed anchor.
class DocFolderTest : public ::testing::Test {
protected:
    // A section starts at an <a name> and ends at the next anchor or at the top-link picture.
    // synmap.htm has a font-size-4 heading over druck; notitle.htm has no title and an anchor that
    // is never closed.
    void SetUp() override {
        Put("synmap.htm",
            "<html><head>\n<title>Boden &amp; Karte</title>\n</head><body>\n"
            "<a name=\"top\">Bodenkarte</a>\n<p>Die Karte der Stationen.</p>\n"
            "<img src=\"images/top.gif\">\n"
            "<p><font size=\"4\"><b>\n<a name=\"druck\">Der <b>Luftdruck</b></a>\n</b></font></p>\n"
            "<p>Luftdruck auf Meereshöhe, Tief über Würzburg.</p>\n"
            "<a name=\"tend\">Tendenz</a>\n<p>Änderung des Drucks.</p>\n"
            "<img src=\"images/top.gif\">\n<p>Luftdruck Wind außerhalb jedes Abschnitts.</p>\n"
            "<a name=\"wind\">Wind</a>\n<p>Wind und Böen im Tief.</p>\n<img src=\"images/top.gif\">\n");
        Put("general.htm",
            "<title>Allgemeines</title>\n<a name=\"timezone\">Die Zeitzone</a>\n<p>Sommerzeit.</p>\n"
            "<img src=\"images/top.gif\">\n");
        Put("notitle.htm", "<p>\n<a name=\"open\">Offen <i>ohne Ende\n<p>Luftdruck im offenen Abschnitt.</p>\n");
        // The skipped names and binary.htm hold every search word, so any hit from them would show
        // up in the results below.
        for (const char* skipped : {"seek.htm", "welcome.htm", "keywords.htm", "vorlage.htm", "welcome0.htm"})
            Put(skipped, "<title>x</title>\n<a name=\"a\">A</a>\nluftdruck wind tief\n");
        std::string binary = "<title>b</title>\n<a name=\"a\">A</a>\nluftdruck tief wind\n";
        binary += std::string(3, '\0');
        Put("binary.htm", binary);
        // Folders are passed with a trailing slash, as DocFolder returns them.
        folder = dir.path() + "/";
    }
    void Put(const std::string& name, const std::string& text) {
        ASSERT_TRUE(test::WriteFileBytes((dir.path() + "/").toStdString() + name, text));
    }
    QStringList Targets(const QString& text) {
        QStringList t;
        for (const DocHit& h : SearchDocs(folder, text)) t << h.target;
        return t;
    }
    nv::test::TempDir dir;
    QString folder;
};

// A section is a hit only when it holds every word, matched case-blind. For example, luftdruck
// tief leaves out notitle.htm#open, which lacks tief, and words split over two pages give nothing.
// A hit on the top anchor is named by the page alone.
TEST_F(DocFolderTest, SearchFindsSectionsHoldingEveryWord) {
    const struct {
        const char* text;
        QStringList targets;
    } cases[] = {
        {"Tief", {"synmap.htm#druck", "synmap.htm#wind"}},
        {"luftdruck tief", {"synmap.htm#druck"}},
        {"WÜRZBURG", {"synmap.htm#druck"}},      // umlauts match case-blind
        {"ÄNDERUNG", {"synmap.htm#tend"}},
        {"stationen", {"synmap.htm"}},           // "#top" removed
        {"luftdruck", {"synmap.htm#druck", "notitle.htm#open"}},
        {"außerhalb", {}},                       // text after the top-link picture belongs to no section
        {"wind sommerzeit", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        QStringList got = Targets(QString::fromUtf8(c.text));
        QStringList want = c.targets;
        // Hit order is not checked, so both lists are sorted.
        got.sort();
        want.sort();
        EXPECT_EQ(got, want) << c.text;
    }
}

TEST_F(DocFolderTest, HitTextsAreEscapedAndTheResultPageHasItsHead) {
    const std::vector<DocHit> hits = SearchDocs(folder, "würzburg");
    ASSERT_EQ(hits.size(), 1u);
    // The hit text is the page title, then " : ", then the section heading with its tags removed;
    // the entity &amp; stays escaped.
    EXPECT_EQ(hits[0].text, "Boden &amp; Karte : Der Luftdruck");

    // The arguments are the caption, the style sheet, the hits, the results title and the text
    // shown when there are no hits.
    const QString page = SeekPage("Nubivane-Dokumentation", "nubivane.css", hits, "Suchergebnisse", "Nichts gefunden.");
    EXPECT_TRUE(page.startsWith("<HTML><HEAD></style>\n"));
    for (const char* part : {"index.htm?seek.htm", "<TITLE>Suchergebnisse</TITLE>", "TEXT=\"#000000\"",
                             "LINK=\"#000080\"", "VLINK=\"#008000\"", "ALINK=\"#FF0000\"", "HREF=\"nubivane.css\"",
                             "<FONT SIZE=\"5\">Nubivane-Dokumentation</FONT>", "<FONT SIZE=\"3\">Suchergebnisse",
                             "images/stroke.gif\" WIDTH=\"547\" HEIGHT=\"15\"",
                             "<B><a href=\"synmap.htm#druck\">Boden &amp; Karte : Der Luftdruck</a></B><br>"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(part))) << part;
    EXPECT_TRUE(page.trimmed().endsWith("</BODY></HTML>"));
    EXPECT_FALSE(page.contains("Nichts gefunden."));
    // Without a hit the page says so.
    const QString none = SeekPage("Doku", "nubivane.css", SearchDocs(folder, "xyzzy"), "Search results", "Nothing found.");
    EXPECT_TRUE(none.contains("<TITLE>Search results</TITLE>"));
    EXPECT_TRUE(none.contains("<P>Nothing found.</P>"));
}

TEST_F(DocFolderTest, KeywordIndexSortsWithoutArticlesAndTagsAndNamesHeadings) {
    const QString page = KeywordPage(folder, "Doku", "nubivane.css");
    EXPECT_TRUE(page.contains("index.htm?keywords.htm"));
    EXPECT_TRUE(page.contains("<TITLE>INDEX</TITLE>"));
    // The anchor under the font-size-4 heading is a heading; the next anchors carry its text.
    EXPECT_TRUE(page.contains("<a href=\"synmap.htm#tend\">Der <b>Luftdruck</b> \\ Tendenz</a> (Boden &amp; Karte)"));
    EXPECT_TRUE(page.contains("<a href=\"general.htm#timezone\">Die Zeitzone</a> (Allgemeines)"));
    const QStringList order = {"<p><b>B</b></p>", "synmap.htm#top", "<p><b>L</b></p>", "synmap.htm#druck",
                               "synmap.htm#tend", "synmap.htm#wind", "<p><b>O</b></p>", "notitle.htm#open",
                               "<p><b>Z</b></p>", "general.htm#timezone"};
    // Each string is searched from the last position found; a missing one gives -1 and fails, and
    // at never moves back.
    qsizetype at = 0;
    for (const QString& s : order) {
        const qsizetype next = page.indexOf(s, at);
        EXPECT_GE(next, at) << s.toStdString();
        at = std::max(at, next);
    }
    // Generated pages and the binary file never enter the index.
    for (const char* never : {"seek.htm", "welcome.htm#", "binary.htm"})
        EXPECT_FALSE(page.contains(never)) << never;
}

// WelcomePage copies welcome0.htm and replaces the block from <!--INSERT to INSERT//--> with a
// link to the target, worded in the folder's language. A target that leaves the folder, or the
// welcome page itself in any case or with an anchor, links index.htm instead; a folder without the
// template gives an empty string.
TEST_F(DocFolderTest, WelcomePageReplacesTheInsertBlockInTheFolderLanguage) {
    Put("welcome0.htm", "<title>W</title>\nvorher\n<!--INSERT alt\nalte Zeile\nINSERT//-->\nnachher\n");
    const QString german = WelcomePage(folder, "synmap.htm#druck");
    EXPECT_EQ(german, "<title>W</title>\nvorher\n<p><font size=\"4\"><b><a href=\"synmap.htm#druck\">Hilfethema.</a>"
                      "</b></font></p>\nnachher\n");
    EXPECT_TRUE(WelcomePage(folder, "../../etc/passwd").contains("href=\"index.htm\""));
    // Asked for itself (the contents, the documentation run), the page leads to the contents.
    for (const char* self : {"welcome.htm", "WELCOME.HTM#top", "welcome0.htm"})
        EXPECT_TRUE(WelcomePage(folder, self).contains("href=\"index.htm\">Hilfethema.")) << self;

    QDir(dir.path()).mkdir("doce");
    ASSERT_TRUE(test::WriteFileBytes((dir.path() + "/doce/welcome0.htm").toStdString(), "<!--INSERT\nINSERT//-->\n"));
    EXPECT_TRUE(WelcomePage(dir.path() + "/doce/", "general.htm").contains(">help topic.</a>"));
    EXPECT_TRUE(WelcomePage(dir.path() + "/nothing/", "general.htm").isEmpty());
}

// HomeDir is a global, so it is saved and put back. Language 1 maps to doc and 2 to doce, and only
// doc counts as German.
TEST(DocFolder, FolderFollowsTheLanguage) {
    nv::test::TempDir home;
    QDir(home.path()).mkdir("doc");
    QDir(home.path()).mkdir("doce");
    const std::string saved = HomeDir;
    HomeDir = (home.path() + "/").toStdString();
    EXPECT_EQ(DocFolder(1), home.path() + "/doc/");
    EXPECT_EQ(DocFolder(2), home.path() + "/doce/");
    EXPECT_TRUE(GermanDocFolder(DocFolder(1)));
    EXPECT_FALSE(GermanDocFolder(DocFolder(2)));
    HomeDir = saved;
}

// Refused are empty names, parent steps with either slash, drive and root paths, network shares
// and web addresses; subfolders such as images/ are allowed.
TEST(DocFolder, PagesOutsideTheFolderAreRefused) {
    for (const char* ok : {"synmap.htm#druck", "index.htm", "images/top.gif"}) EXPECT_TRUE(SafeDocPage(ok)) << ok;
    for (const char* bad : {"", "../x.htm", "a/../../x.htm", "..\\x.htm", "c:\\x.htm", "/etc/passwd",
                            "\\\\server\\x.htm", "http://example.org/x.htm"})
        EXPECT_FALSE(SafeDocPage(bad)) << bad;
}

// Adding returns false for a repeated or blank text. Loading keeps each line once and drops empty
// lines, lines with control bytes and the 5000-character line, so only gut and Luftdruck remain; a
// missing file loads as empty.
TEST(DocFolder, SearchHistoryKeepsEachTextOnceAndOnlySaneLines) {
    QStringList history;
    EXPECT_TRUE(AddToSearchHistory(history, "Luftdruck"));
    EXPECT_FALSE(AddToSearchHistory(history, "Luftdruck"));
    EXPECT_FALSE(AddToSearchHistory(history, "  "));
    EXPECT_TRUE(AddToSearchHistory(history, "Böen"));
    nv::test::TempDir dir;
    const QString path = dir.path() + "/search.txt";
    ASSERT_TRUE(SaveSearchHistory(path, history));
    EXPECT_EQ(LoadSearchHistory(path), history);

    ASSERT_TRUE(test::WriteFileBytes(path.toStdString(), std::string("gut\nbin\1\2\3\n") + std::string(5000, 'x') +
                                                             "\nLuftdruck\ngut\n\n"));
    EXPECT_EQ(LoadSearchHistory(path), QStringList({"gut", "Luftdruck"}));
    EXPECT_TRUE(LoadSearchHistory(dir.path() + "/missing.txt").isEmpty());
}

}  // namespace
