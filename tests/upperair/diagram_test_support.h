#pragma once
// Fixture of the diagram tests: settings, limits, colours and hooks put back
// after each test; helpers to build a diagram and a sounding.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "foundation/dcolor.h"
#include "foundation/shellsettings.h"
#include "upperair/tdiagram.h"
#include "upperair/tempselect.h"
#include "upperair/ttemps.h"

namespace nv::test {

// Levels (p, T, Td) with heights integrated from the first; winds (p, dd, ff).
inline TTemp MakeSounding(const std::vector<std::array<double, 3>>& levels,
                          const std::vector<std::array<double, 3>>& winds = {}) {
    TTemp t;
    t.Header = "Temp 99999 01.01.00 00 UTC TEST";
    t.Name = "TEST";
    t.Lat = 50;
    for (const auto& l : levels) {
        AddLevelPressure(t, l[0]);
        AddLevelTemp(t, l[1]);
        AddLevelDewpoint(t, l[2]);
    }
    t.LevelCount = static_cast<int>(levels.size());
    for (const auto& w : winds) {
        AddWindPressure(t, w[0]);
        AddWindDir(t, w[1]);
        AddWindSpeed(t, w[2]);
    }
    t.WindCount = static_cast<int>(winds.size());
    ComputeSoundingHeights(t);
    return t;
}

// The diagram state, settings and colours of the program, kept to be put back.
class SavedDiagramWorld {
public:
    SavedDiagramWorld() {
        state_ = DiagramState();
        settings_ = Settings();
        SaveDiagramColors(colours_);
    }
    void Restore() const {
        DiagramState() = state_;
        Settings() = settings_;
        RestoreDiagramColors(colours_);
    }

private:
    TDiagramState state_;
    ShellSettings settings_;
    DiagramColorSet colours_{};
};

class DiagramTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_.emplace();
        DiagramColorSet ignored;
        SetDiagramColors(ignored, Rgb{255, 255, 255});
        DiagramColorRef(0) = Rgb{255, 255, 255};
        Settings().upper_pressure = 100;
        Settings().lower_pressure = 1050;
        Settings().dryAdiabats = true;
        Settings().wetAdiabats = true;
        Settings().windNumeric = false;
        DiagramSelectEntries().clear();
    }
    void TearDown() override {
        DiagramSelectEntries().clear();
        saved_->Restore();
    }
    static TTempDiagram Diagram(int kind, int W, int H, double lower, double upper, int x0 = 0, int y0 = 0) {
        DiagramState().lowerPressure = lower;
        DiagramState().upperPressure = upper;
        TTempDiagram d;
        DiagramSetKind(d, kind);
        DiagramInit(d, x0, y0, H, W);
        return d;
    }
    // The TEMP file the soundings of a test come from.
    void UseDemoFile(const std::string& relative) {
        tempFile_ = std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/" + relative;
    }
    std::string tempFile_;

  private:
    std::optional<SavedDiagramWorld> saved_;
};

}  // namespace nv::test
