// ZIP extraction against Info-ZIP zip/unzip as peers, fixtures of the old
// methods from tests/tools/make_zip_fixtures.py, and hostile archives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include <set>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "platform/prompter.h"
#include "test_support.h"
#include "transfer/unzip.h"
#include "zip_test_util.h"

namespace nv {
namespace {

using ziptest::RawEntry;
using ziptest::RawZip;
using ziptest::RunProgramFor;
using ziptest::Tree;

// Resolves a prepared archive in the test data folder "zip/".
std::string Fixture(const std::string& name) {
    return test::DataPath("zip/" + name);
}

// Each test works in its own temporary folder. It holds "src" as zip's working folder, the
// archives beside it, and "out" as the extraction target.
class UnzipTest : public ::testing::Test {
protected:
    // The scripted prompter collects every message the extractor shows. AbortFlag is cleared
    // because one test sets it.
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        platform::SetCurrentPrompter(&prompter_);
        AbortFlag = false;
        QDir().mkpath(Src());
    }
    void TearDown() override {
        // Unhooks the prompter before the member is destroyed, so no later code reaches a dead
        // object.
        platform::SetCurrentPrompter(nullptr);
        AbortFlag = false;
    }
    QString Dir() const { return tmp_.path(); }
    QString Src() const { return tmp_.path() + "/src"; }
    QString Out() const { return tmp_.path() + "/out"; }
    std::string Path(const QString& rel) const { return (tmp_.path() + "/" + rel).toStdString(); }
    // The target folder is passed with a trailing "/". The result is false as soon as any entry
    // was skipped or failed, even when others were written.
    bool Extract(const std::string& archive) { return ExtractZipFile(archive, Out().toStdString() + "/"); }
    void Write(const QString& rel, const std::string& bytes) {
        ASSERT_TRUE(test::WriteFileBytes((Src() + "/" + rel).toStdString(), bytes));
    }
    // zip run in the source folder; the archive lies beside it.
    std::string Zip(const QString& archive, const QStringList& args, const QByteArray& input = {}) {
        // zip runs inside Src(), so an argument "../x.zip" writes the archive to Path("x.zip"),
        // which is returned.
        const auto r = RunProgramFor("zip", QStringList{"-q"} + args, Src(), input);
        EXPECT_EQ(r.exitCode, 0) << "zip " << args.join(' ').toStdString();
        return Path(archive);
    }
    std::string UnzipP(const std::string& archive, const QString& entry) {
        // "unzip -p" writes the entry to stdout; Info-ZIP's bytes serve as the reference decoding.
        return RunProgramFor("unzip", {"-p", QString::fromStdString(archive), entry}, Dir()).out.toStdString();
    }

    nv::test::TempDir tmp_;
    platform::ScriptedPrompter prompter_;
};

TEST_F(UnzipTest, InfoZipArchivesOfEveryLevelExtractByteExact) {
    Write("text.txt", ziptest::SampleText(300000, 1));
    Write("noise.bin", ziptest::SampleNoise(70000, 2));
    Write("empty.txt", "");
    Write("d1/d2/d3/deep.txt", "three deep\n");
    QDir().mkpath(Src() + "/emptydir");
    // The expected snapshot is taken before any archive exists. The empty folder is checked on its
    // own below.
    const auto expected = Tree(Src());
    for (const QString level : {"-0", "-1", "-9"}) {
        SCOPED_TRACE(level.toStdString());
        // Removes the last archive because zip would otherwise update it in place.
        QFile::remove(Dir() + "/in.zip");
        QDir(Out()).removeRecursively();
        const std::string archive = Zip("in.zip", {"-r", level, "../in.zip", "."});
        prompter_.messages.clear();
        EXPECT_TRUE(Extract(archive));
        EXPECT_TRUE(prompter_.messages.empty());
        EXPECT_EQ(Tree(Out()), expected);
        EXPECT_TRUE(QFileInfo(Out() + "/emptydir").isDir());
    }
}

TEST_F(UnzipTest, StreamedEntriesTakeSizesAndCrcFromTheDirectory) {
    // zip reading a pipe writes descriptors after deflated data
    const std::string data = ziptest::SampleText(100000, 3);
    // "zip - -" reads the data from stdin and writes the archive to stdout. The single entry is
    // therefore named "-", which is the file name checked below.
    const auto r = RunProgramFor("zip", {"-q", "-", "-"}, Src(), QByteArray::fromStdString(data));
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_TRUE(test::WriteFileBytes(Path("piped.zip"), r.out.toStdString()));
    EXPECT_TRUE(Extract(Path("piped.zip")));
    EXPECT_EQ(test::ReadFileBytes((Out() + "/-").toStdString()), data);

    // stored and deflated entries that zipfile wrote to a pipe (flag bit 3)
    EXPECT_TRUE(Extract(Fixture("streamed.zip")));
    // Each entry is compared with what unzip -p gives for the same archive.
    for (const char* name : {"piped.txt", "piped2.txt"})
        EXPECT_EQ(test::ReadFileBytes((Out() + "/" + name).toStdString()), UnzipP(Fixture("streamed.zip"), name));
    EXPECT_TRUE(prompter_.messages.empty());
}

TEST_F(UnzipTest, EncryptedAndUnknownEntriesAreSkippedAndTheRestExtracted) {
    Write("secret.txt", "not for you\n");
    Write("plain.txt", "for everybody\n");
    Write("big.txt", ziptest::SampleText(20000, 4));
    Write("after.txt", "after bzip2\n");
    // -P encrypts only secret.txt. The second call adds plain.txt unencrypted to the same archive.
    const std::string enc = Zip("enc.zip", {"-P", "pw", "../enc.zip", "secret.txt"});
    Zip("enc.zip", {"../enc.zip", "plain.txt"});
    // False because an entry was skipped, yet plain.txt is still extracted.
    EXPECT_FALSE(Extract(enc));
    EXPECT_EQ(prompter_.messages, std::vector<std::string>{"File encrypted, skipped!"});
    EXPECT_FALSE(QFileInfo::exists(Out() + "/secret.txt"));
    EXPECT_TRUE(QFileInfo::exists(Out() + "/plain.txt"));

    prompter_.messages.clear();
    // -Z bzip2 stores method 12, which the extractor does not handle, so only after.txt comes out.
    const std::string bz = Zip("bz.zip", {"-Z", "bzip2", "../bz.zip", "big.txt"});
    Zip("bz.zip", {"../bz.zip", "after.txt"});
    EXPECT_FALSE(Extract(bz));
    EXPECT_EQ(prompter_.messages, std::vector<std::string>{"Unknown pack method 12!"});
    EXPECT_FALSE(QFileInfo::exists(Out() + "/big.txt"));
    EXPECT_EQ(test::ReadFileBytes((Out() + "/after.txt").toStdString()), "after bzip2\n");
}

TEST_F(UnzipTest, SelfExtractorIsRecognisedAndNamesWithoutDotAreNot) {
    Write("inside.txt", "from the self-extractor\n");
    Zip("plain.zip", {"../plain.zip", "inside.txt"});
    // An MZ image of two pages, the last one full (count 0 = 512 bytes).
    std::string stub(1024, '\0');
    stub[0] = 'M';
    stub[1] = 'Z';
    // Two pages make an image of 1024 bytes, exactly the stub's length, so the ZIP data start
    // right at the image's end.
    stub[4] = 2;
    ASSERT_TRUE(test::WriteFileBytes(Path("sfx.exe"), stub + test::ReadFileBytes(Path("plain.zip"))));
    // zip -A adjusts the offsets so that they count from the start of sfx.exe and take the stub in
    // front into account.
    ASSERT_EQ(RunProgramFor("zip", {"-q", "-A", "sfx.exe"}, Dir()).exitCode, 0);
    EXPECT_TRUE(IsZipFile(Path("sfx.exe")));
    EXPECT_TRUE(Extract(Path("sfx.exe")));
    EXPECT_EQ(test::ReadFileBytes((Out() + "/inside.txt").toStdString()), "from the self-extractor\n");

    // an MZ program without ZIP data behind its image
    ASSERT_TRUE(test::WriteFileBytes(Path("prog.exe"), stub + "PK\x03\x04"));
    // The signature starts two bytes after the image's end, which is not where it is looked for.
    ASSERT_TRUE(test::WriteFileBytes(Path("late.exe"), stub + "xxPK\x03\x04"));
    // A valid archive without a dot in its name is refused, so the name matters as well as the
    // contents.
    ASSERT_TRUE(QFile::copy(Dir() + "/plain.zip", Dir() + "/nodot"));
    QDir().mkpath(Dir() + "/folder.zip");
    ASSERT_TRUE(test::WriteFileBytes(Path("text.zip"), "just text"));
    // Accepted on the signature at the image's end alone, with no real archive behind it.
    EXPECT_TRUE(IsZipFile(Path("prog.exe")));
    EXPECT_FALSE(IsZipFile(Path("late.exe")));
    EXPECT_FALSE(IsZipFile(Path("nodot")));
    EXPECT_FALSE(IsZipFile(Path("folder.zip")));
    EXPECT_FALSE(IsZipFile(Path("text.zip")));

    prompter_.messages.clear();
    EXPECT_FALSE(Extract(Path("text.zip")));
    EXPECT_EQ(prompter_.messages, std::vector<std::string>{"Error reading Zipfile!"});
}

TEST_F(UnzipTest, LargeDirectoryAndLongCommentAreWalkedThrough) {
    // 3000 entries: the directory is read in several 64000-byte windows
    for (int i = 0; i < 3000; ++i)
        Write(QString("many/entry_with_a_rather_long_file_name_%1.txt").arg(i, 4, 10, QChar('0')),
              std::to_string(i));
    // a comment of more than 4 KiB moves the end record out of the first search window
    const std::string archive = Zip("many.zip", {"-r", "-z", "../many.zip", "many"},
                                    QByteArray::fromStdString(std::string(6000, 'c')));
    TZipSearchRec rec;
    int count = 0;
    std::set<std::string> names;
    // ZipFindFirst and ZipFindNext give 0 for each entry. Once they stop, the record is closed by
    // itself, as rec.open shows below.
    for (int r = ZipFindFirst(archive, rec); r == 0; r = ZipFindNext(rec)) {
        ++count;
        // Entry names come back with backslash separators, as the lookup below shows.
        names.insert(rec.name);
    }
    EXPECT_FALSE(rec.open);
    EXPECT_EQ(count, 3001);  // the folder entry too
    EXPECT_TRUE(names.count("many\\entry_with_a_rather_long_file_name_2999.txt"));
    EXPECT_TRUE(Extract(archive));
    // 3000 files; the folder entry adds nothing to the Tree.
    EXPECT_EQ(Tree(Out()).size(), 3000u);
    EXPECT_EQ(test::ReadFileBytes((Out() + "/many/entry_with_a_rather_long_file_name_1234.txt").toStdString()),
              "1234");
}

TEST_F(UnzipTest, DirectorySearchResults) {
    struct Case {
        const char* what;
        std::string bytes;
        int expected;
    };
    Write("a.txt", "a");
    const std::string good = test::ReadFileBytes(Zip("good.zip", {"../good.zip", "a.txt"}));
    // -1 comes from an empty, end-less or cut-off file; -2 comes from an end record whose
    // directory cannot be right. The offset case overwrites the 4 bytes in front of the final
    // 2-byte comment length, which is the end record's directory offset, with a position past the
    // end record.
    const std::vector<Case> cases = {
        {"empty file", "", -1},
        {"no end record", std::string(5000, 'x'), -1},
        {"cut in the middle", good.substr(0, good.size() / 2), -1},
        {"end record at the start", std::string("PK\x05\x06", 4) + std::string(18, '\0'), -2},
        {"directory offset past the end record", good.substr(0, good.size() - 6) + std::string("\xF0\xFF\x00\x00", 4) +
                                                     good.substr(good.size() - 2),
         -2},
        {"good", good, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(test::WriteFileBytes(Path("case.zip"), c.bytes));
        TZipSearchRec rec;
        EXPECT_EQ(ZipFindFirst(Path("case.zip"), rec), c.expected);
        // The record is open only after a successful search.
        EXPECT_EQ(rec.open, c.expected == 0);
        ZipFindClose(rec);
    }
    TZipSearchRec closed;
    // A record that was never opened gives -2.
    EXPECT_EQ(ZipFindNext(closed), -2);
}

struct CraftedCase {
    const char* archive;
    std::vector<std::string> messages;
    std::vector<std::string> present;  // relative path -> must exist as a plain file
    std::vector<std::string> absent;
};

TEST_F(UnzipTest, CraftedArchivesGiveTheirCodeAndChangeNothingElse) {
    // A structure error stops the whole archive with these two messages. Entries before it may
    // still have been written.
    const std::vector<std::string> structure = {"Error in Zip file structure!", "Unzipping aborted!"};
    const std::string unsafe = "Unsafe file name skipped!";
    const std::vector<CraftedCase> cases = {
        {"methods.zip",
         {"Format tokenized not supported!", "Unknown pack method 9!", "Unknown pack method 12!"},
         {"b.txt", "d.txt", "f.txt"},
         {"a.txt", "c.txt", "e.txt"}},
        {"badcrc.zip", {"CRC-Error!"}, {"good.txt"}, {"bad.txt"}},
        {"unsafe.zip", std::vector<std::string>(7, unsafe), {"ok.txt", "sub/ok2.txt"}, {}},
        {"localname.zip", {}, {"aaa.txt"}, {"zzz.txt"}},
        {"link.zip", {}, {"link", "after.txt"}, {}},
        {"zip64.zip", structure, {}, {"big.txt", "next.txt"}},
        {"type3.zip", structure, {}, {"cut.txt", "after.txt"}},
        {"pastend.zip", structure, {}, {"short.txt"}},
        {"bomb.zip", structure, {}, {"bomb.txt"}},
        {"names.zip", {}, {"\u00fcber.txt", "\u00fc.txt"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        QDir(Out()).removeRecursively();
        prompter_.messages.clear();
        // Extract is true exactly when no message is expected.
        EXPECT_EQ(Extract(Fixture(c.archive)), c.messages.empty());
        EXPECT_EQ(prompter_.messages, c.messages);
        const auto tree = Tree(Out());
        // The equal count rules out any file beyond the listed ones.
        EXPECT_EQ(tree.size(), c.present.size());
        for (const auto& p : c.present) {
            EXPECT_TRUE(tree.count(p)) << p;
            // Even a link entry must arrive as a plain file, never as a symbolic link.
            EXPECT_FALSE(QFileInfo(Out() + "/" + QString::fromStdString(p)).isSymLink()) << p;
        }
        for (const auto& p : c.absent) EXPECT_FALSE(QFileInfo::exists(Out() + "/" + QString::fromStdString(p))) << p;
        // nothing beside the target
        QStringList beside = QDir(Dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        beside.removeAll("out");
        EXPECT_EQ(beside, QStringList({"src"}));
    }
}

TEST_F(UnzipTest, LinkEntryBecomesAPlainFileAndReplacesNoLink) {
    // a link planted where an entry goes is replaced, not followed
    QDir().mkpath(Out());
    ASSERT_TRUE(test::WriteFileBytes(Path("victim.txt"), "untouched"));
    // Plants a symbolic link at the place where the archive's after.txt goes, pointing at a file
    // outside the target.
    ASSERT_TRUE(QFile::link(Dir() + "/victim.txt", Out() + "/after.txt"));
    EXPECT_TRUE(Extract(Fixture("link.zip")));
    // The link entry's stored target path is written as ordinary file contents.
    EXPECT_EQ(test::ReadFileBytes((Out() + "/link").toStdString()), "/etc/passwd");
    EXPECT_FALSE(QFileInfo(Out() + "/after.txt").isSymLink());
    EXPECT_EQ(test::ReadFileBytes((Out() + "/after.txt").toStdString()), "after\n");
    // The victim is unchanged, so the planted link was replaced and not written through.
    EXPECT_EQ(test::ReadFileBytes(Path("victim.txt")), "untouched");
}

TEST_F(UnzipTest, DosAttributesAndTimeAreApplied) {
    EXPECT_TRUE(Extract(Fixture("dos.zip")));
    struct stat st {};
    ASSERT_EQ(::stat((Out() + "/ro.txt").toLocal8Bit().constData(), &st), 0);
    // The read-only DOS attribute clears every write bit, and no execute bits are set.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    EXPECT_EQ(st.st_mode & 0111, 0u);
    ASSERT_EQ(::stat((Out() + "/rw.txt").toLocal8Bit().constData(), &st), 0);
    EXPECT_NE(st.st_mode & 0200, 0u);
    EXPECT_TRUE(QFileInfo(Out() + "/dir").isDir());
    // QDateTime here is local time, so the entry's DOS time is applied as local time.
    EXPECT_EQ(QFileInfo(Out() + "/ro.txt").lastModified(), QDateTime(QDate(2020, 5, 17), QTime(13, 45, 30)));
}

TEST_F(UnzipTest, WriteErrorSkipsTheEntryOnly) {
    Write("a/b.txt", "under a\n");
    Write("c.txt", "c\n");
    // -D stores no folder entries, so "a" must be made as a folder while a/b.txt is extracted. The
    // plain file placed at out/a blocks this, and only that entry fails.
    const std::string archive = Zip("w.zip", {"-D", "../w.zip", "a/b.txt", "c.txt"});
    ASSERT_TRUE(test::WriteFileBytes((Out() + "/a").toStdString(), "a file where a folder should be"));
    EXPECT_FALSE(Extract(archive));
    EXPECT_EQ(prompter_.messages, std::vector<std::string>{"Write error!"});
    EXPECT_EQ(test::ReadFileBytes((Out() + "/c.txt").toStdString()), "c\n");
}

TEST_F(UnzipTest, OldMethodsMatchThePlainTextAndInfoZip) {
    const std::string legacy = Fixture("legacy.zip");
    EXPECT_TRUE(Extract(legacy));
    EXPECT_TRUE(prompter_.messages.empty());
    const auto tree = Tree(Out());
    const std::string text = tree.at("text.txt");
    ASSERT_EQ(text.size(), 20000u);
    // Each old-method entry must equal the plain text and also Info-ZIP's own decoding of it.
    for (const char* name : {"text.shrunk", "text.imploded4k2", "text.imploded4k3", "text.imploded8k2",
                             "text.imploded8k3"}) {
        EXPECT_EQ(tree.at(name), text) << name;
        EXPECT_EQ(tree.at(name), UnzipP(legacy, name)) << name;
    }
    EXPECT_EQ(tree.at("noise.shrunk"), tree.at("noise.bin"));
    EXPECT_EQ(tree.at("noise.shrunk"), UnzipP(legacy, "noise.shrunk"));
    EXPECT_EQ(tree.at("empty.shrunk"), "");

    QDir(Out()).removeRecursively();
    // The reduced entries are compared with text.txt from the same archive.
    EXPECT_TRUE(Extract(Fixture("reduced.zip")));
    const auto reduced = Tree(Out());
    for (const char* name : {"text.reduced1", "text.reduced2", "text.reduced3", "text.reduced4"})
        EXPECT_EQ(reduced.at(name), reduced.at("text.txt")) << name;
}

TEST_F(UnzipTest, ReducedStreamsDecodedByHand) {
    // 256 follower sets, each a 6-bit count; all empty here but set 0 = {'a'} in the last case.
    const std::string noSets(192, '\0');
    std::string dleTail = "bc\x90";
    std::string longMatch;
    // 45 copies of "bc" plus DLE give 135 bytes, the 127 + 5 + 3 of the long match. After
    // "abcabcabc" and DLE, the three bytes at distance 3 are "b", "c" and DLE, repeated.
    for (int i = 0; i < 45; ++i) longMatch += dleTail;
    struct Golden {
        const char* what;
        int method;
        std::string stream;
        std::string plain;
    };
    const std::vector<Golden> cases = {
        // "abc", DLE V=3 C=2: 3+3 bytes from distance 3; DLE 0: a literal DLE;
        // DLE V=0x7F, 5, C=2: length 127+5+3 from distance 3
        {"factor 1", 2, noSets + "abc\x90\x03\x02\x90" + std::string(1, '\0') + "\x90\x7F\x05\x02",
         "abcabcabc\x90" + longMatch},
        // V=0x11: high distance bits 1 -> distance 257, before the start: zeros
        {"factor 4", 5, noSets + "xyz\x90\x11" + std::string(1, '\0'), std::string("xyz") + std::string(4, '\0')},
        // set 0 = {'a'}: bit 0 + index bit 0 gives 'a', then 'b' as 8 bits
        {"follower set", 2, std::string(191, '\0') + "\x04\x61\x88\x01", "ab"},
    };
    std::vector<RawEntry> entries;
    for (const auto& g : cases)
        entries.push_back({std::string(g.what) + ".out", static_cast<std::uint16_t>(g.method), 0, g.stream, g.plain});
    ASSERT_TRUE(test::WriteFileBytes(Path("golden.zip"), RawZip(entries)));
    EXPECT_TRUE(Extract(Path("golden.zip")));
    EXPECT_TRUE(prompter_.messages.empty());
    for (const auto& g : cases)
        EXPECT_EQ(test::ReadFileBytes((Out() + "/" + g.what + ".out").toStdString()), g.plain) << g.what;
}

TEST_F(UnzipTest, BadImplodeTreesAndTruncatedStreamsAreStructureErrors) {
    // trees: 64 lengths of 6 bits (complete), then over-subscribed and incomplete sets
    const std::string complete = std::string("\x03", 1) + "\xF5\xF5\xF5\xF5";           // 4 x 16 x 6 bits
    const std::string tooFew = std::string("\x02", 1) + "\xF5\xF5\xF5";                 // 48 lengths
    const std::string overSub = std::string("\x03", 1) + "\xF4\xF5\xF5\xF5";            // 16 x 5 + 48 x 6 bits
    const std::string incomplete = std::string("\x03", 1) + "\xF6\xF5\xF5\xF5";          // 16 x 7 + 48 x 6 bits
    const std::string body(40, '\xFF');  // all literals (raw bytes 0x7F..)
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"too few lengths", tooFew + complete + body},
        {"over-subscribed", overSub + complete + body},
        {"incomplete", complete + incomplete + body},
        {"data end early", complete + complete + std::string(4, '\xFF')},
    };
    for (const auto& [what, stream] : cases) {
        SCOPED_TRACE(what);
        prompter_.messages.clear();
        // Method 6 is implode. The declared plain text is 20 'x' bytes, which the stream cannot
        // yield.
        ASSERT_TRUE(test::WriteFileBytes(Path("bad.zip"), RawZip({{"x.out", 6, 0, stream, std::string(20, 'x')}})));
        EXPECT_FALSE(Extract(Path("bad.zip")));
        EXPECT_EQ(prompter_.messages, (std::vector<std::string>{"Error in Zip file structure!", "Unzipping aborted!"}));
        // No partial output is left after a structure error.
        EXPECT_FALSE(QFileInfo::exists(Out() + "/x.out"));
    }
}

TEST_F(UnzipTest, SecondExtractionDuringAPumpIsRefused) {
    Write("a.txt", ziptest::SampleText(50000, 5));
    const std::string archive = Zip("a.zip", {"../a.zip", "a.txt"});
    bool inner = false;
    // The timer fires while the outer Extract pumps events, so the inner call starts during a
    // running extraction and is refused.
    QTimer::singleShot(0, [&] { inner = ExtractZipFile(archive, (Out() + "/inner/").toStdString()); });
    EXPECT_TRUE(Extract(archive));
    EXPECT_FALSE(inner);
    EXPECT_EQ(prompter_.messages,
              (std::vector<std::string>{"DLL already in use, try later or use pkunzip!", "Unzipping aborted!"}));
    // The outer extraction still completes with the full text.
    EXPECT_EQ(test::ReadFileBytes((Out() + "/a.txt").toStdString()), ziptest::SampleText(50000, 5));
}

TEST_F(UnzipTest, EscapeOrTheAbortFlagStopAndDeleteThePartialOutput) {
    Write("big.bin", ziptest::SampleNoise(200000, 6));
    Write("next.txt", "next\n");
    const std::string archive = Zip("a.zip", {"-0", "../a.zip", "big.bin", "next.txt"});
    QObject receiver;
    // The Escape press is queued before Extract and handled during its event pumping.
    QCoreApplication::postEvent(&receiver, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(Extract(archive));
    const std::vector<std::string> aborted = {"Aborted by user!", "Unzipping aborted!"};
    EXPECT_EQ(prompter_.messages, aborted);
    // Tree is empty: the partial big.bin was deleted and next.txt was never written.
    EXPECT_TRUE(Tree(Out()).empty());

    prompter_.messages.clear();
    // A preset AbortFlag stops extraction with the same two messages.
    AbortFlag = true;
    EXPECT_FALSE(Extract(archive));
    EXPECT_EQ(prompter_.messages, aborted);
    EXPECT_TRUE(Tree(Out()).empty());
}

// Archives that would write more than they hold, or in the wrong place, or
// over a good file: refused whole, or the good copy kept.
TEST_F(UnzipTest, NamesOverlapsBoundsAndDuplicates) {
    // Restores the global bounds when the test ends, including when an ASSERT returns early.
    struct Restore {
        ZipBounds saved = ZipExtractionBounds();
        ~Restore() { ZipExtractionBounds() = saved; }
    } restore;
    // With a 1 MiB floor and a 3 MiB maximum, both size cases stay small.
    ZipExtractionBounds().floorBytes = 1 << 20;  // small archives, the program's ratio
    ZipExtractionBounds().maxBytes = 3 << 20;
    // Method 0 with the compressed bytes equal to the plain bytes.
    auto stored = [](const std::string& name, const std::string& plain) { return RawEntry{name, 0, 0, plain, plain}; };
    // A copy of an entry whose bytes do not give its CRC.
    RawEntry corrupt = stored("twice.txt", "second copy");
    corrupt.compressed = "SECOND COPY";
    std::string overlapping = RawZip({stored("one.txt", "same"), stored("two.txt", "same")});
    // The second directory entry points at the first local header.
    const size_t second = overlapping.rfind("PK\x01\x02");
    // Zeroes the directory entry's 4-byte local-header offset at byte 42, so two.txt points at
    // one.txt's header at offset 0.
    for (int i = 0; i < 4; ++i) overlapping[second + 42 + i] = 0;
    // The directory's lengths keep the entries apart; the first local header's
    // extra field runs over the second header, so its data are the second's.
    std::string hidden = RawZip({stored("one.txt", "same"), stored("two.txt", "same")});
    // Byte 28 is the first local header's extra-length field. The value 41 = 4 data bytes + 30
    // header bytes + 7 name bytes, so one.txt's data begin where two.txt's data begin.
    hidden[28] = static_cast<char>(4 + 30 + 7);
    // The directory loses its last entry; the end record still counts three.
    std::string cut = RawZip({stored("a.txt", "a"), stored("b.txt", "b"), stored("c.txt", "c")});
    const size_t third = cut.rfind("PK\x01\x02");
    // Erases the third directory entry up to the end record.
    cut.erase(third, cut.rfind("PK\x05\x06") - third);
    const std::string longName = std::string(246, 'n') + ".txt";  // 250 bytes, as long as a folder takes
    const std::string zeros(4 << 20, '\0');
    Write("zeros.bin", zeros);
    const std::string ratio = Zip("ratio.zip", {"-9", "../ratio.zip", "zeros.bin"});
    // 3 MiB of noise plus one byte stored gives 3145729 bytes, one more than maxBytes. The ratio
    // archive instead holds 4 MiB of zeros compressed at -9.
    Write("noise.bin", ziptest::SampleNoise(3 << 20, 9) + "x");
    const std::string absolute = Zip("absolute.zip", {"-0", "../absolute.zip", "noise.bin"});
    struct Case {
        const char* what;
        std::string archive;  // a path, or the bytes of a raw archive
        std::vector<std::string> messages;
        std::map<std::string, std::string> tree;
    };
    // Size refusals are matched by the prefix of text 6601 only.
    auto refusedBySize = [](const std::string& m) { return m.rfind(GetLangText(6601), 0) == 0; };
    const std::vector<Case> cases = {
        {"unflagged UTF-8 names", RawZip({stored("\xc3\xbc" "ber.txt", "u"), stored("\xe6\xb0\x94.txt", "k")}), {},
         {{"\u00fcber.txt", "u"}, {"\u6c14.txt", "k"}}},
        {"overlapping entries", overlapping, {GetLangText(6600)}, {}},
        {"overlap by the local header's lengths", hidden, {GetLangText(6600)}, {}},
        {"an entry named like a temporary file of the next",
         RawZip({stored("x.txt.~nvunzip", "first"), stored("x.txt", "second")}), {},
         {{"x.txt.~nvunzip", "first"}, {"x.txt", "second"}}},
        {"duplicate with a bad CRC", RawZip({stored("twice.txt", "first copy"), corrupt}), {"CRC-Error!"},
         {{"twice.txt", "first copy"}}},
        {"directory shorter than its count", cut, {"Error in Zip file structure!"}, {}},
        {"name of 250 bytes", RawZip({stored(longName, "long")}), {}, {{longName, "long"}}},
        {"high ratio", ratio, {"size"}, {}},
        {"absolute size", absolute, {"size"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(Out()).removeRecursively();
        prompter_.messages.clear();
        std::string archive = c.archive;
        // Cases that give a path start with Dir(). Any other value is raw archive bytes and is
        // written to raw.zip first.
        if (archive.rfind(Dir().toStdString(), 0) != 0) {
            archive = Path("raw.zip");
            ASSERT_TRUE(test::WriteFileBytes(archive, c.archive));
        }
        EXPECT_EQ(Extract(archive), c.messages.empty());
        // "size" stands for a single refusal message checked by its prefix.
        if (!c.messages.empty() && c.messages[0] == "size") {
            ASSERT_EQ(prompter_.messages.size(), 1u);
            EXPECT_TRUE(refusedBySize(prompter_.messages[0])) << prompter_.messages[0];
        } else {
            EXPECT_EQ(prompter_.messages, c.messages);
        }
        // The tree must match exactly. For the bad-CRC duplicate this means the good first copy
        // survives.
        EXPECT_EQ(Tree(Out()), c.tree);
    }
}

TEST_F(UnzipTest, EntryNameSafety) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"a.txt", true},       {"a\\b\\c.txt", true}, {"a\\..b\\c", true},         {"dir\\", true},
        {"", false},           {"..\\x", false},      {"a\\..\\..\\x", false},     {"\\x", false},
        {"/x", false},         {"C:\\x", false},      {"a\\b/../../x", false},     {"a\x1f.txt", false},
        {std::string(259, 'n'), true},                {std::string(260, 'n'), false},
    };
    // Backslash and slash both act as separators. A ".." component, a leading separator, a drive,
    // a control byte, an empty name and 260 or more bytes are refused. "..b" as a part and 259
    // bytes pass.
    for (const auto& [name, safe] : cases) EXPECT_EQ(IsSafeZipEntryName(name), safe) << name;
}

}  // namespace
}  // namespace nv
