/*
 * Checks that the station catalogue cache kept beside the source file gives back exactly what a
 * parse of the text gives. Load reads through the settings path, where the cache is written and
 * read. Fresh parses a byte copy of the source in an empty directory, so it always parses the text
 * itself. Dump turns every record field, skipped-line message and locator entry into one string,
 * so two loads are compared in full. One test checks that a cached load logs its skipped lines
 * again; the other alters the source or the cache in five ways and expects the cache to be
 * ignored.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

#include "archive/stations.h"
#include "foundation/shellsettings.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "support/test_support.h"

namespace nv {
namespace {

// Every field of the catalogue, skipped lines and locator index included.
std::string Dump(const TStationCatalogue& c) {
    std::string out;
    // Records come first, then messages and locators, each in catalogue order, so a cache that
    // reorders anything shows up as a difference.
    for (const TStationRecord& r : c.records)
        out += FormatStationLine(r) + "|" + std::to_string(r.used) + "|" + std::to_string(r.latitude) + "|" +
               std::to_string(r.longitude) + "|" + std::to_string(r.optionalNumber) + "|" + r.flags + "\n";
    for (const std::string& m : c.messages) out += "message " + m + "\n";
    for (const TLocatorEntry& l : c.locators) out += "locator " + l.locator + " " + std::to_string(l.record) + "\n";
    return out;
}

// The catalogue fixture in a private home; its parse is kept beside it.
class CatalogueCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(test::CopyTree(QString::fromStdString(test::DataPath("catalogue")), home_.path()));
        platform::SetHomeDirectory(home_.path().toStdString() + "/");
        platform::SetCurrentPrompter(&prompter_);
        Settings().WMO_file = "WMO\\STATIONS.WMO";
        Settings().logFile = Path("test.log");
        // source_ is the copied fixture under the private home; cache_ is its path with ".cache"
        // appended, the file the first test expects a load to leave.
        source_ = platform::ResolvePath("WMO\\STATIONS.WMO");
        cache_ = source_ + ".cache";
    }
    void TearDown() override {
        // Settings go back to defaults, not to the values they had before SetUp.
        Settings() = ShellSettings{};
        platform::SetCurrentPrompter(nullptr);
        platform::SetHomeDirectory("");
    }
    std::string Path(const std::string& rel) const { return home_.path().toStdString() + "/" + rel; }
    // The catalogue of the file's text read where no cache is.
    std::string Fresh() {
        // The copy sits in a fresh temporary directory, so its load finds no cache and must parse
        // the text.
        nv::test::TempDir other;
        const std::string copy = other.path().toStdString() + "/STATIONS.WMO";
        EXPECT_TRUE(test::WriteFileBytes(copy, test::ReadFileBytes(source_)));
        TStationCatalogue c;
        LoadStationList(c, copy);
        return Dump(c);
    }
    std::string Load() {
        TStationCatalogue c;
        EXPECT_TRUE(LoadStationList(c, "WMO\\STATIONS.WMO"));
        return Dump(c);
    }

    nv::test::TempDir home_;
    platform::ScriptedPrompter prompter_;
    std::string source_, cache_;
};

TEST_F(CatalogueCacheTest, TheCachedCatalogueIsTheParsedOneAndItsSkippedLinesAreStillLogged) {
    const std::string parsed = Load();
    ASSERT_TRUE(QFile::exists(QString::fromStdString(cache_)));
    // The first load parses the file and logs each skipped line.
    const std::string logAfterFirst = test::ReadFileBytes(Path("test.log"));
    EXPECT_EQ(Load(), parsed);
    const std::string log = test::ReadFileBytes(Path("test.log"));
    // The second load is answered from the cache, yet it must append as many log bytes as the
    // first, so the log doubles in size.
    EXPECT_EQ(log.size(), 2 * logAfterFirst.size()) << log;
    EXPECT_EQ(parsed, Fresh());
}

TEST_F(CatalogueCacheTest, ACacheThatDoesNotMatchItsSourceIsNotTrusted) {
    struct stat before {};
    // keepTime puts back the access and modification times that stat recorded after the previous
    // load, so a check on size and time alone would see no change.
    const auto keepTime = [&] {
        // the source keeps its size and its time: only its content tells
        struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, source_.c_str(), times, 0), 0);
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"source edited, same size and time",
         [&] {
             std::string text = test::ReadFileBytes(source_);
             const std::size_t at = text.find("Berlin");
             ASSERT_NE(at, std::string::npos);
             // Six letters replace six, so the file keeps its size; after keepTime only the
             // content differs.
             text.replace(at, 6, "Bremen");
             ASSERT_TRUE(test::WriteFileBytes(source_, text));
             keepTime();
         }},
        {"source grew", [&] { ASSERT_TRUE(test::WriteFileBytes(source_, test::ReadFileBytes(source_) + "bad line\n")); }},
        {"cache cut short",
         [&] {
             const std::string c = test::ReadFileBytes(cache_);
             // The last nine bytes of the cache are dropped.
             ASSERT_TRUE(test::WriteFileBytes(cache_, c.substr(0, c.size() - 9)));
         }},
        {"cache payload damaged",
         [&] {
             std::string c = test::ReadFileBytes(cache_);
             // XOR with 0x55 flips bits in one byte twenty from the end, leaving the length
             // unchanged.
             c[c.size() - 20] = static_cast<char>(c[c.size() - 20] ^ 0x55);
             ASSERT_TRUE(test::WriteFileBytes(cache_, c));
         }},
        {"cache header damaged",
         [&] {
             std::string c = test::ReadFileBytes(cache_);
             c[5] = 'X';
             ASSERT_TRUE(test::WriteFileBytes(cache_, c));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases run one after another on the same files, so each starts with a load that
        // leaves a cache matching the source as it now is.
        Load();  // leaves a cache of the source as it is
        ASSERT_EQ(::stat(source_.c_str(), &before), 0);
        c.change();
        // The first load after the change must match a fresh parse; the second checks the cache
        // that load wrote in its place.
        EXPECT_EQ(Load(), Fresh());
        EXPECT_EQ(Load(), Fresh()) << "the cache written anew matches";
    }
}

}  // namespace
}  // namespace nv
