#include "shell/menutexts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/dlingua.h"
#include "platform/paths.h"
#include "shell/paramtable.h"

namespace nv {
namespace {

TEST(MenuTexts, EveryTextExistsInBothLanguages) {
    platform::SetHomeDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
    TLanguage de, en;
    ASSERT_TRUE(LoadLanguage(de, "NUBIVANE", 1));
    ASSERT_TRUE(LoadLanguage(en, "NUBIVANE", 2));
    platform::SetHomeDirectory({});
    ASSERT_EQ(en.number, 2);
    std::set<int> numbers;
    for (const auto& t : MenuTexts()) {
        EXPECT_TRUE(numbers.insert(t.text).second) << t.objectName << " shares text " << t.text;
        // the window's block, and the blocks the upper-air side, the tools and the side
        // buttons added after it was full
        EXPECT_TRUE((t.text >= 157 && t.text <= 605) || (t.text >= 1900 && t.text <= 1999) ||
                    (t.text >= 6000 && t.text <= 6899) || (t.text >= 8620 && t.text <= 8649))
            << t.objectName;
        EXPECT_FALSE(GetLangText(de, t.text).empty()) << t.objectName;
        EXPECT_FALSE(GetLangText(en, t.text).empty()) << t.objectName;
    }
    EXPECT_FALSE(GetLangText(de, kNotAvailableText).empty());
    EXPECT_FALSE(GetLangText(en, kNotAvailableText).empty());
    EXPECT_EQ(GetLangText(en, MenuTextNumber("SSDMN", TextRole::Caption)), "Sunshine duration");
}

// Every parameter item gets a caption, either translated or a fixed label,
// and never both.
TEST(MenuTexts, EveryParameterItemHasOneCaption) {
    std::set<std::string> fixed;
    for (const auto& f : FixedLabels()) EXPECT_TRUE(fixed.insert(f.objectName).second) << f.objectName;
    for (const auto& i : ParamItems()) {
        if (i.family != ParamFamily::SurfaceItem && i.family != ParamFamily::UpperAirItem &&
            i.family != ParamFamily::ClimateItem)
            continue;
        const std::string name = i.objectName;
        const bool translated = MenuTextNumber(name, TextRole::Caption) != 0;
        const bool label = fixed.count(name) != 0;
        if (name == "SPECIpanel") continue;  // a panel: label and hint
        EXPECT_NE(translated, label) << name;
    }
}

}  // namespace
}  // namespace nv
