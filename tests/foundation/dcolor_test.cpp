/*
 * Checks the colour helpers: turning colours into hex or decimal text and back, the scheme built
 * from a background colour, the value-to-colour scales at their thresholds, ramp and diagram
 * colours, and the picture helpers. The scheme and the diagram colours are global state. Tests
 * that need a given background therefore open a SchemeGuard, which records the background in force
 * and puts it back when the scope ends. Scale expectations are read from CurrentColors() after the
 * guard is in place, so they compare against the live tables of that scheme rather than against
 * literal values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/dcolor.h"

using namespace nv;

namespace {

// Builds an Rgb from plain int literals so the tables below stay short; each component is narrowed
// by static_cast, so arguments must lie in 0..255 (256 would wrap to 0).
constexpr Rgb C(int r, int g, int b) {
    return Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// Hex text of a colour, streamed after failed expectations and used in the scale test to compare
// colours as strings, so a mismatch prints readably.
std::string Show(Rgb c) { return ColorToHex(c); }

// Sets a scheme for the test and restores the previous background afterwards.
struct SchemeGuard {
    // Background in force before the guard, filled by GetColorScheme in the constructor.
    Rgb old{};
    // The old background must be read before SetColorScheme replaces it, or the destructor would
    // restore the new one; the previous background that SetColorScheme reports is thrown away
    // because old already holds it.
    explicit SchemeGuard(Rgb bg) {
        GetColorScheme(old);
        Rgb ignored{};
        SetColorScheme(ignored, bg);
    }
    // Runs on scope exit even after a failed EXPECT, so the next case or test starts with the
    // background that was there before.
    ~SchemeGuard() {
        Rgb ignored{};
        SetColorScheme(ignored, old);
    }
};

}  // namespace

// Every sample must survive ColorToHex followed by either parser, and StrToColorValue must also
// accept the same colour written as three decimal numbers separated by spaces.
TEST(ColorText, HexAndDecimal) {
    EXPECT_EQ(ColorToHex(C(255, 127, 0)), "FF7F00");
    EXPECT_EQ(HexToColor("ff7f00"), C(255, 127, 0));
    EXPECT_EQ(ByteToHex(10), "0A");
    EXPECT_EQ(HexByteToInt("7F"), 127);
    // A non-hex digit gives 0 rather than an error, so the result alone cannot tell "G1" from
    // "00".
    EXPECT_EQ(HexByteToInt("G1"), 0);
    for (Rgb c : {C(0, 0, 0), C(255, 255, 255), C(1, 2, 3), C(171, 205, 239), C(16, 0, 255)}) {
        EXPECT_EQ(HexToColor(ColorToHex(c)), c);
        EXPECT_EQ(StrToColorValue(ColorToHex(c)), c);
        const std::string dec = std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
        EXPECT_EQ(StrToColorValue(dec), c) << dec;
    }
    // StrToColorValue gives nullopt for out-of-range or negative components, too few or too many
    // numbers, empty text and a six-character string with a non-hex digit; extra spaces around and
    // between the numbers are accepted, and "1 2 34" is read as decimal.
    struct {
        const char* in;
        std::optional<Rgb> out;
    } cases[] = {
        {"0 128 255", C(0, 128, 255)},
        {"0 x 255", std::nullopt},
        {"1 2 34", C(1, 2, 34)},  // six characters, but not all hexadecimal digits
        {"ff7f00", C(255, 127, 0)},
        {"FF7F0G", std::nullopt},
        {"256 0 0", std::nullopt},
        {"-1 0 0", std::nullopt},
        {"1 2", std::nullopt},
        {"1 2 3 4", std::nullopt},
        {"", std::nullopt},
        {"  10   20  30 ", C(10, 20, 30)},
    };
    for (auto& c : cases) EXPECT_EQ(StrToColorValue(c.in), c.out) << c.in;
    // ColorListHas compares the colour against hex strings; the first list holds FF7F00, the hex
    // text of the colour looked for.
    EXPECT_TRUE(ColorListHas({"000000", "FF7F00"}, C(255, 127, 0)));
    EXPECT_FALSE(ColorListHas({"000000"}, C(255, 127, 0)));
}

// ColorBrightnessClass puts a background into a class from 0 to 3: pure white is 3, white with one
// channel lowered by one drops to 2, and a dark red is 0. The scheme then follows from the class,
// not from the exact colour.
TEST(ColorScheme, FollowsTheBackgroundClass) {
    const auto& b = BaseColors();
    EXPECT_EQ(b.orange, C(255, 127, 0));
    EXPECT_EQ(b.purple, C(127, 0, 255));
    EXPECT_EQ(ColorBrightnessClass(C(255, 255, 255)), 3);
    EXPECT_EQ(ColorBrightnessClass(C(254, 255, 255)), 2);
    EXPECT_EQ(ColorBrightnessClass(C(254, 0, 0)), 0);
    EXPECT_TRUE(IsGreyColor(C(7, 7, 7)));
    EXPECT_FALSE(IsGreyColor(C(7, 7, 8)));

    // Each row fixes a background and the foreground, accent and three palette slots the scheme
    // must give; the blue and light grey rows expect the same values. The second argument of
    // PaletteColor is a fallback that these valid indices never return.
    struct {
        Rgb bg;
        Rgb fg, accent, slot0, slot9, slot14;
    } cases[] = {
        {C(0, 0, 0), b.white, b.red, b.black, b.blue, b.yellow},
        {C(0, 0, 255), b.grey, b.red, b.white, b.lime, b.yellow},
        {C(191, 191, 191), b.grey, b.red, b.white, b.lime, b.yellow},
        {C(255, 255, 255), b.black, b.maroon, b.white, b.navy, b.darkRed},
    };
    for (auto& c : cases) {
        SchemeGuard g(c.bg);
        const auto& s = CurrentColors();
        EXPECT_EQ(s.foreground, c.fg) << Show(c.bg);
        EXPECT_EQ(s.accent, c.accent) << Show(c.bg);
        EXPECT_EQ(PaletteColor(0, C(1, 1, 1)), c.slot0) << Show(c.bg);
        EXPECT_EQ(PaletteColor(9, C(1, 1, 1)), c.slot9) << Show(c.bg);
        EXPECT_EQ(PaletteColor(14, C(1, 1, 1)), c.slot14) << Show(c.bg);
    }
    // Indices outside the palette, here 16 and -1, return the fallback colour unchanged.
    EXPECT_EQ(PaletteColor(16, C(1, 2, 3)), C(1, 2, 3));
    EXPECT_EQ(PaletteColor(-1, C(1, 2, 3)), C(1, 2, 3));

    // Bright scale variant for classes 0 and 1, dark for 2 and 3.
    {
        SchemeGuard g(C(0, 0, 255));
        EXPECT_EQ(CurrentColors().t[0], C(0, 127, 255));
        EXPECT_EQ(CurrentColors().q[3], C(255, 128, 0));
        EXPECT_EQ(CurrentColors().beaufort[2], C(0, 191, 255));
    }
    {
        SchemeGuard g(C(191, 191, 191));
        EXPECT_EQ(CurrentColors().t[0], C(0, 0, 127));
        EXPECT_EQ(CurrentColors().u[0], C(191, 64, 0));
        EXPECT_EQ(CurrentColors().beaufort[4], C(0, 0, 0));
    }

    // The old background is handed back only when it changes.
    Rgb old = C(9, 9, 9);
    // The guard sets black now and, when the test ends, puts back the background it found, undoing
    // the white set below as well.
    SchemeGuard g(C(0, 0, 0));
    // Setting the black that is already in force is no change, so old keeps its sentinel 9,9,9.
    SetColorScheme(old, C(0, 0, 0));
    EXPECT_EQ(old, C(9, 9, 9));
    // Changing to white hands back the previous black through old.
    SetColorScheme(old, C(255, 255, 255));
    EXPECT_EQ(old, C(0, 0, 0));
    Rgb cur{};
    // The argument is the assignment expression, so ReapplyColorScheme receives cur already set to
    // white; GetColorScheme then reads white back.
    ReapplyColorScheme(cur = C(255, 255, 255));
    GetColorScheme(cur);
    EXPECT_EQ(cur, C(255, 255, 255));
    // ResetColorScheme reports the background it replaces (white) and leaves white in force, which
    // is why slot 5 and the wind colour at 70 come out black.
    ResetColorScheme(old);
    EXPECT_EQ(old, C(255, 255, 255));
    EXPECT_EQ(CurrentColors().background, C(255, 255, 255));
    EXPECT_EQ(PaletteColor(5, C(1, 1, 1)), C(0, 0, 0));
    EXPECT_EQ(WindSpeedColor(70), C(0, 0, 0));
}

// SetColorProductBuild(false) selects another set of beaufort colours, checked under black, blue
// and white backgrounds; the flag is global, so the test sets it back to true at the end.
TEST(ColorScheme, BeaufortColoursOfOtherProgramNames) {
    SetColorProductBuild(false);
    {
        SchemeGuard g(C(0, 0, 0));
        EXPECT_EQ(WindSpeedColor(10), BaseColors().lime);
        EXPECT_EQ(WindSpeedColor(16), BaseColors().aqua);
    }
    {
        SchemeGuard g(C(0, 0, 255));
        EXPECT_EQ(WindSpeedColor(16), BaseColors().blue);
    }
    {
        SchemeGuard g(C(255, 255, 255));
        EXPECT_EQ(WindSpeedColor(16), BaseColors().navy);
        EXPECT_EQ(WindSpeedColor(64), BaseColors().maroon);
    }
    SetColorProductBuild(true);
}

// Each scale is probed on and just beside its thresholds, so moving a bound between < and <=
// changes the band. For WindSpeedColor, 6 still gives B[1] while 6.01 gives B[2], so that bound is
// inclusive, and -5 falls into B[0].
TEST(ColorScales, AtAndAroundEveryThreshold) {
    SchemeGuard g(C(0, 0, 0));
    const auto& s = CurrentColors();
    using Fn = std::function<Rgb(double)>;
    struct Scale {
        const char* name;
        Fn fn;
        // value -> expected colour
        std::vector<std::pair<double, Rgb>> points;
    };
    // References into the tables of the current scheme; the guard keeps a black background for the
    // whole test.
    const auto& B = s.beaufort;
    const auto& T = s.t;
    const auto& P = s.p;
    const auto& H = s.h;
    // Plain palette slots are copied because some scales answer with them instead of a table
    // entry, e.g. ColorScale250To2750 gives slot 7 at 9999 and ColorScale35To70 gives slot 7 below
    // 35.
    const Rgb pal7 = s.palette[7], pal11 = s.palette[11], pal12 = s.palette[12], pal14 = s.palette[14],
              pal15 = s.palette[15];
    // Several scales switch at half units: ColorScaleMinus19To35 keeps T[2] at -9.49 but gives
    // T[1] at -9.5, and ColorScaleMinus10To10 keeps T[4] from -0.5 to 0.5.
    const Scale scales[] = {
        {"WindSpeedColor", WindSpeedColor,
         {{3, B[0]}, {3.5, B[1]}, {6, B[1]}, {6.01, B[2]}, {10, B[2]}, {16, B[3]}, {21, B[4]}, {27, B[5]},
          {33, B[6]}, {40, B[7]}, {47, B[8]}, {55, B[9]}, {63, B[10]}, {63.01, B[11]}, {-5, B[0]}}},
        {"ColorScale1To12", ColorScale1To12,
         {{0.99, B[1]}, {1, B[3]}, {1.99, B[3]}, {2, B[4]}, {4, B[6]}, {6, B[7]}, {8, B[8]}, {10, B[9]},
          {11.99, B[9]}, {12, B[11]}}},
        {"ColorScalePercent", [](double v) { return ColorScalePercent(static_cast<int>(v)); },
         {{-3, B[1]}, {9, B[1]}, {10, B[2]}, {19, B[2]}, {20, B[3]}, {39, B[4]}, {50, B[6]}, {89, B[9]},
          {90, B[10]}, {99, B[10]}, {100, B[11]}, {250, B[11]}}},
        {"ColorScale250To2750", [](double v) { return ColorScale250To2750(static_cast<int>(v), false); },
         {{249, H[1]}, {250, H[2]}, {749, H[2]}, {750, H[3]}, {1250, H[4]}, {1750, H[5]}, {2250, H[6]},
          {2749, H[6]}, {2750, H[7]}, {9998, H[7]}, {9999, pal7}}},
        {"ColorScale5To30", ColorScale5To30,
         {{-0.01, T[2]}, {0, T[3]}, {5, T[4]}, {10, T[5]}, {15, T[6]}, {20, T[7]}, {24.99, T[7]}, {25, T[8]},
          {27, T[9]}, {29.99, T[9]}, {30, T[10]}}},
        {"ColorScaleMinus19To35", ColorScaleMinus19To35,
         {{35, T[10]}, {34.9, T[9]}, {30, T[9]}, {25, T[8]}, {20, T[7]}, {15, T[6]}, {10, T[5]}, {5, T[4]},
          {0, T[3]}, {-0.1, T[2]}, {-9.49, T[2]}, {-9.5, T[1]}, {-19.49, T[1]}, {-19.5, T[0]}}},
        {"ColorScaleMinus10To10", ColorScaleMinus10To10,
         {{10.01, T[10]}, {10, T[9]}, {8, T[8]}, {6, T[7]}, {4, T[6]}, {2, T[5]}, {0.51, T[5]}, {0.5, T[4]},
          {-0.5, T[4]}, {-0.51, T[3]}, {-2, T[3]}, {-2.01, T[2]}, {-4, T[2]}, {-6, T[1]}, {-6.01, T[0]}}},
        {"ColorScale10To95", ColorScale10To95,
         {{95.5, T[10]}, {95.4, T[9]}, {90.5, T[9]}, {80.5, T[8]}, {70.5, T[7]}, {60.5, T[6]}, {50.5, T[5]},
          {40.5, T[4]}, {32.5, T[3]}, {32.4, T[2]}, {20.5, T[2]}, {10.5, T[1]}, {10.4, T[0]}}},
        {"TemperatureColor", TemperatureColor,
         {{70, T[10]}, {69.9, T[9]}, {60, T[9]}, {50, T[8]}, {40, T[7]}, {30, T[6]}, {20, T[5]}, {10, T[4]},
          {0, T[3]}, {-0.1, T[2]}, {-10.49, T[2]}, {-10.5, T[1]}, {-20.49, T[1]}, {-20.5, T[0]}}},
        {"ColorScaleMinus5To25", ColorScaleMinus5To25,
         {{25, T[10]}, {24.9, T[8]}, {20, T[8]}, {15, T[7]}, {10, T[6]}, {5, T[5]}, {4.9, T[3]}, {0, T[3]},
          {-0.1, T[2]}, {-5.49, T[2]}, {-5.5, T[0]}}},
        {"ColorScale10To76", ColorScale10To76,
         {{9.9, s.q[0]}, {10, s.q[1]}, {25.9, s.q[1]}, {26, s.q[2]}, {51, s.q[3]}, {75.9, s.q[3]}, {76, s.q[4]}}},
        {"ColorScale0To19", ColorScale0To19,
         {{0.49, pal7}, {0.5, s.r[0]}, {9.49, s.r[0]}, {9.5, s.r[1]}, {19.49, s.r[1]}, {19.5, s.r[2]}}},
        {"PressureColor", PressureColor,
         {{1020, P[5]}, {1019.9, P[4]}, {1010, P[4]}, {1000, P[3]}, {990, P[2]}, {980, P[1]}, {979.9, P[0]}}},
        {"ColorScaleInt", [](double v) { return ColorScaleInt(static_cast<int>(v)); },
         {{1, P[5]}, {0, P[2]}, {-1, P[1]}}},
        {"ColorScale2700To3200", ColorScale2700To3200,
         {{3200.1, P[6]}, {3200, P[5]}, {3100, P[4]}, {3000, P[3]}, {2900, P[2]}, {2800, P[1]}, {2700.1, P[1]},
          {2700, P[0]}}},
        {"ColorScale1300To1550", ColorScale1300To1550,
         {{1550.1, P[6]}, {1550, P[5]}, {1500, P[4]}, {1450, P[3]}, {1400, P[2]}, {1350, P[1]}, {1300, P[0]}}},
        {"ColorScale50To90", ColorScale50To90,
         {{90.1, s.u[3]}, {90, s.u[2]}, {70.1, s.u[2]}, {70, s.u[1]}, {50.1, s.u[1]}, {50, s.u[0]}}},
        {"ColorScale1To10", ColorScale1To10,
         {{1, s.v[0]}, {1.01, s.v[1]}, {5.99, s.v[1]}, {6, s.v[2]}, {9.99, s.v[2]}, {10, s.v[3]}}},
        {"ColorScale35To70", ColorScale35To70, {{34.9, pal7}, {35, pal15}, {69.9, pal15}, {70, pal14}}},
        {"ColorOfPair2", ColorOfPair2, {{1.01, pal11}, {1, pal12}, {0.01, pal12}, {0, pal14}}},
        {"ColorScale1To50", ColorScale1To50,
         {{0.99, s.w[0]}, {1, s.w[1]}, {9.99, s.w[1]}, {10, s.w[2]}, {49.99, s.w[2]}, {50, s.w[3]}}},
        {"ColorScaleCode", [](double v) { return ColorScaleCode(static_cast<int>(v)); },
         {{991, s.c[0]}, {990, s.c[5]}, {10, s.c[1]}, {11, s.c[2]}, {50, s.c[2]}, {51, s.c[3]}, {100, s.c[3]},
          {101, s.c[4]}, {300, s.c[4]}, {301, s.c[5]}}},
    };
    // A mismatch is reported with the scale name and the probe value.
    for (const auto& sc : scales)
        for (const auto& [v, want] : sc.points) EXPECT_EQ(Show(sc.fn(v)), Show(want)) << sc.name << "(" << v << ")";
    // The flag is probed once: 100 with true gives H[0], a band the table's calls with false never
    // reach.
    EXPECT_EQ(ColorScale250To2750(100, true), H[0]);
    // ColorOfPair(2,1) and ColorOfPair(1,1) give slots 11 and 12, the same colours ColorOfPair2
    // gives for 1.01 and 1.
    EXPECT_EQ(ColorOfPair(2, 1), pal11);
    EXPECT_EQ(ColorOfPair(1, 1), pal12);
}

// The second argument of RampColor is a background: on black, index 0 is pure blue, while on white
// it is 0,0,191. Index 11 and -1 both give 255,0,255 on black, and index 12 gives 191,0,191 on
// white.
TEST(ColorRamps, RampRatingAndDiagramColours) {
    EXPECT_EQ(RampColor(0, C(0, 0, 0)), C(0, 0, 255));
    EXPECT_EQ(RampColor(10, C(0, 0, 0)), C(255, 0, 127));
    EXPECT_EQ(RampColor(11, C(0, 0, 0)), C(255, 0, 255));
    EXPECT_EQ(RampColor(-1, C(0, 0, 0)), C(255, 0, 255));
    EXPECT_EQ(RampColor(0, C(255, 255, 255)), C(0, 0, 191));
    EXPECT_EQ(RampColor(12, C(255, 255, 255)), C(191, 0, 191));

    {
        SchemeGuard g(C(0, 0, 0));
        EXPECT_NE(RatingColor1(), RatingColor5());
        EXPECT_EQ(RatingColor1(), C(0, 255, 0));
    }

    // before keeps the diagram colours in force at the start, so the last line can restore them
    // for later tests.
    DiagramColorSet before, saved;
    SaveDiagramColors(before);
    // SetDiagramColors hands back the set it replaces, which must equal what SaveDiagramColors
    // captured.
    SetDiagramColors(saved, C(255, 255, 255));
    EXPECT_EQ(saved, before);
    EXPECT_EQ(MixingRatioColor(), C(0, 0, 127));
    EXPECT_EQ(DiagramColor(kDiagramBackground), C(255, 255, 255));
    EXPECT_EQ(DiagramColor(3), C(100, 100, 100));
    DiagramColorSet light;
    SetDiagramColors(light, C(0, 0, 0));
    EXPECT_EQ(MixingRatioColor(), C(0, 0, 255));
    EXPECT_EQ(DiagramColor(1), BaseColors().yellow);
    // On a black diagram background the label font colour is white.
    EXPECT_EQ(DiagramColor(kLabelFontColorIndex), C(255, 255, 255));
    DiagramColorSet dark;
    // After ClearDiagramColors, slot 0 is white and the mixing ratio colour black; the set it
    // filled is restored before MonoDiagramColors turns slots into greys and black.
    ClearDiagramColors(dark);
    EXPECT_EQ(DiagramColor(0), C(255, 255, 255));
    EXPECT_EQ(MixingRatioColor(), C(0, 0, 0));
    RestoreDiagramColors(dark);
    MonoDiagramColors();
    EXPECT_EQ(DiagramColor(1), C(0, 0, 0));
    EXPECT_EQ(DiagramColor(3), C(180, 180, 180));
    RestoreDiagramColors(before);
}

// Blue covers most of the 40x30 canvas, so DominantCanvasColor returns it and repaints the
// picture: pixels of that colour become white, and the red rectangle and the green corner pixel
// become black.
TEST(ColorPictures, DominantColourBecomesWhite) {
    ImageCanvas canvas(40, 30, C(0, 0, 255));
    canvas.SetBrush(C(255, 0, 0));
    canvas.FillRect(5, 5, 15, 12);
    canvas.SetPixel(39, 29, C(0, 255, 0));
    EXPECT_EQ(DominantCanvasColor(canvas, 40, 30), C(0, 0, 255));
    EXPECT_EQ(canvas.GetPixel(0, 0), C(255, 255, 255));
    EXPECT_EQ(canvas.GetPixel(10, 8), C(0, 0, 0));
    EXPECT_EQ(canvas.GetPixel(39, 29), C(0, 0, 0));
    EXPECT_EQ(canvas.GetPixel(20, 20), C(255, 255, 255));

    // DrawColorLine records one primitive with the given pen colour and leaves the pen at the end
    // point, 5,6.
    RecordingCanvas rec(10, 10);
    rec.MoveTo(1, 1);
    DrawColorLine(rec, C(1, 2, 3), 5, 6);
    ASSERT_EQ(rec.primitives.size(), 1u);
    EXPECT_EQ(rec.primitives[0].pen.color, C(1, 2, 3));
    EXPECT_EQ(rec.PenPos(), (Point{5, 6}));

    SchemeGuard g(C(0, 0, 0));
    // ColorFromSpec reads a leading palette index and ignores text after it; 16 is past the
    // palette, a bare name has no index, and "00012" is refused even though its value is 12.
    EXPECT_EQ(ColorFromSpec("12"), PaletteColor(12, C(1, 1, 1)));
    EXPECT_EQ(ColorFromSpec("3 red"), PaletteColor(3, C(1, 1, 1)));
    EXPECT_EQ(ColorFromSpec("16"), std::nullopt);
    EXPECT_EQ(ColorFromSpec("red"), std::nullopt);
    EXPECT_EQ(ColorFromSpec("00012"), std::nullopt);
}
