/*
 * Tests how a data mode, a parameter code and the page already shown are turned into a help page.
 * One test runs modes 1 to 5 against codes 0 to 10013 and requires each result to appear in
 * HelpAnchors(). Another checks HelpAnchorOfCode code by code, where an empty string means no
 * anchor. A last test checks that GetHelpContext keeps the given page for a code without an anchor
 * and gives climate mode its own page.
 */
#include "shell/helpcontext.h"
#include "foundation/datamode.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace nv {
namespace {

// Linear search for an exact match, fragment included, so "synmap.htm" would not count as listed
// when only "synmap.htm#tair" is.
bool Listed(const std::string& page) {
    const auto& all = HelpAnchors();
    return std::find(all.begin(), all.end(), page) != all.end();
}

TEST(HelpContext, EveryPageTheWindowOpensIsListed) {
    // About 50,000 combinations; ASSERT stops at the first unlisted page and prints its mode, code
    // and page.
    for (int mode = 1; mode <= 5; ++mode)
        for (int code = 0; code <= 10013; ++code) {
            const std::string page = GetHelpContext(DataMode(mode), code, "welcome.htm");
            ASSERT_TRUE(Listed(page)) << mode << " " << code << " " << page;
        }
    // The climate year page is also checked by name.
    EXPECT_TRUE(Listed("synclimat.htm#jahr"));
}

TEST(HelpContext, AnchorsOfCodes) {
    struct Case {
        int code;
        const char* page;
    } cases[] = {
        {131, "tlmap.htm#gold"},
        {143, "tlmap.htm#maxwind"},
        {144, "tlmap.htm#maxwind"},
        {164, "tlmap.htm#indices"},
        {221, "tlmap.htm#standard"},
        {235, "tlmap.htm#standard"},
        {245, "tlmap.htm#standard"},
        {252, "tlmap.htm#lowcl"},
        {1005, "nvstatinfo.htm#sname"},
        {1009, "nvstatinfo.htm#sname"},
        {1022, "nvstatinfo.htm#shoehe"},
        {1023, "nvstatinfo.htm#sobsart"},
        {1024, "nvstatinfo.htm#shoehe"},
        {3003, "synmap.htm#wind"},
        {4037, "synmap.htm#wind"},
        {4015, "synmap.htm#druck"},
        {4017, "synmap.htm#kombi"},
        {7021, "synmap.htm#kombi"},
        {5044, "synmap.htm#humid"},
        {5053, "synmap.htm#mtw"},
        {7007, "synmap.htm#WPict"},
        {7019, "synmap.htm#wcig"},
        {9007, "synmap.htm#snow"},
        {9107, "synmap.htm#ssd"},
        // no anchor
        {132, ""},
        {236, ""},
        {1006, ""},
        {1021, ""},
        {4013, ""},
        {7018, ""},
        {8001, ""},
        {9201, ""},
    };
    // Neighbouring codes can differ: 143 and 144 share "#maxwind", while 132, next to 131, has
    // none.
    for (const auto& c : cases) EXPECT_EQ(HelpAnchorOfCode(c.code), c.page) << c.code;
}

TEST(HelpContext, ACodeWithoutAnchorKeepsThePageAndClimateHasItsOwn) {
    // 8001 has no anchor, so the page passed in comes back unchanged.
    EXPECT_EQ(GetHelpContext(DataMode::Synop, 8001, "synmap.htm#tair"), "synmap.htm#tair");
    EXPECT_EQ(GetHelpContext(DataMode::Synop, 5001, "welcome.htm"), "synmap.htm#tair");
    EXPECT_EQ(GetHelpContext(DataMode::Temp, 1024, "welcome.htm"), "nvstatinfo.htm#shoehe");
    // In climate mode, 10004 gives the bare "synclimat.htm" page, not the welcome page passed in.
    EXPECT_EQ(GetHelpContext(DataMode::Climate, 10004, "welcome.htm"), "synclimat.htm");
}

}  // namespace
}  // namespace nv
