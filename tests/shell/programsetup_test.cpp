#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/ui/programsetup.h"

using namespace nv;

// The set-up both programs run at start leaves no way up unset: an unset one
// would stop the start.
TEST(ProgramSetup, TheShippedSetUpLeavesNoUpwardHookUnset) {
    InstallUpwardHooks();
    EXPECT_EQ(UnsetUpwardHooks(), std::vector<std::string>{});
}
