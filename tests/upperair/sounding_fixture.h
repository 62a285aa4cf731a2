#pragma once
// Soundings of the upper-air tests: a fixture file's first entry, or a column
// of (p, T, Td) levels with integrated heights and standard levels.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>

#include "support/test_support.h"
#include "upperair/ttemps.h"

namespace nv::test {

inline TTemp ReadFixture(const std::string& name) {
    TTempFile f;
    TTemp t;
    EXPECT_TRUE(TempFileOpen(f, DataPath("upperair/" + name)));
    EXPECT_TRUE(TempFileFindNext(f, "", t));
    TempFileClose(f);
    return t;
}

inline TTemp Build(std::initializer_list<std::array<double, 3>> levels) {
    TTemp t;
    for (const auto& l : levels) {
        AddLevelPressure(t, l[0]);
        AddLevelTemp(t, l[1]);
        AddLevelDewpoint(t, l[2]);
    }
    t.LevelCount = static_cast<int>(levels.size());
    ComputeSoundingHeights(t);
    StandardLevels(t);
    t.SurfaceDewpoint = GetLevelDewpoint(t, 1);
    return t;
}

}  // namespace nv::test
