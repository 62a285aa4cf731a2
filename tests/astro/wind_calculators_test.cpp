#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <cmath>

#include "astro/ui/mfetch.h"
#include "astro/ui/mwindprof.h"
#include "astro/windcalc.h"
#include "astro_home.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "platform/cp1252.h"

using namespace nv;

TEST(WindProfile, NeutralProfileAndReferenceHeight) {
    for (int cls = 0; cls < kSurfaceClassCount; ++cls)
        for (int zr : {5, 10, 37, 100})
            for (int kt : {0, 3, 12, 40, 95}) {
                const double z0 = SurfaceRoughness(cls, kt, zr);
                EXPECT_EQ(ProfileMeanWind(zr, z0, zr, 0, kt), kt) << cls << " " << zr << " " << kt;
                for (int h : kProfileHeights)
                    EXPECT_EQ(ProfileMeanWind(h, z0, zr, 0, kt),
                              std::max(0, RoundHalfEven(kt * std::log(h / z0) / std::log(zr / z0), 0)))
                        << cls << " " << zr << " " << kt << " " << h;
            }
}

TEST(WindProfile, AgreesWithPublishedRelations) {
    // Charnock over the sea at 10 m/s: z0 about 2.7e-4 m, and a drag coefficient within
    // 20 % of Smith (1980), (0.61 + 0.063 U) 1e-3.
    const double z0 = SurfaceRoughness(1, MpsToKt(10), 10.0);
    EXPECT_NEAR(z0, 2.7e-4, 0.2e-4);
    const double drag = std::pow(0.4 / std::log(10.0 / z0), 2.0);
    const double smith = (0.61 + 0.063 * 10.0) * 1e-3;
    EXPECT_NEAR(drag / smith, 1.0, 0.2);
    EXPECT_EQ(CharnockRoughness(0, 10.0), 2e-05);  // calm keeps the start value

    // Open pasture (z0 = 0.03 m) follows the 1/7 power law within 5 % from 10 to 100 m.
    for (int h : {10, 20, 30, 40, 50, 75, 100}) {
        const int u = ProfileMeanWind(h, SurfaceRoughness(3, 100, 10.0), 10.0, 0, 100);
        EXPECT_NEAR(u / (100.0 * std::pow(h / 10.0, 1.0 / 7.0)), 1.0, 0.05) << h;
    }
}

TEST(WindProfile, GustsAndStratification) {
    for (int s : {-1, 0, 1})
        for (int kt = 0; kt <= 80; kt += 1)
            for (int h : kProfileHeights) {
                const double z0 = SurfaceRoughness(5, kt, 10.0);
                const int u = ProfileMeanWind(h, z0, 10.0, s, kt);
                const int g = ProfileGust(u, h, z0, s);
                EXPECT_GE(u, 0);
                EXPECT_GE(g, u) << s << " " << kt << " " << h;
                if (u < 5) {
                    EXPECT_EQ(g, u);
                }
            }
    // Stable air: more shear above the reference height than neutral; unstable: less.
    const double z0 = SurfaceRoughness(5, 20, 10.0);
    EXPECT_GT(ProfileMeanWind(200, z0, 10, 1, 20), ProfileMeanWind(200, z0, 10, 0, 20));
    EXPECT_LT(ProfileMeanWind(200, z0, 10, -1, 20), ProfileMeanWind(200, z0, 10, 0, 20));
    // An undefined profile gives no table.
    std::vector<std::string> lines;
    EXPECT_FALSE(WindProfileLines(lines, 20, 5.0, 9, 2));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(WindProfileLines(lines, -20, 10.0, 5, 0));
    EXPECT_TRUE(lines.empty());
}

// Near the roughness length the profile is refused: ln(zr / z0) - s must reach 1.
TEST(WindProfile, RefusedCloseToTheRoughnessLength) {
    struct {
        double zr;
        int cls, s;
        double divisor;  // ln(zr / z0) - s
        bool table;
    } cases[] = {
        {5, 9, 1, 0.139, false},  // conurbation, stable: was 550 kt at 200 m
        {10, 9, 1, 0.833, false}, {12, 9, 1, 1.015, true}, {5, 9, 0, 1.139, true},
        {5, 9, -1, 2.139, true},  {5, 8, 1, 0.833, false}, {6, 8, 1, 1.015, true},
    };
    for (const auto& c : cases) {
        const double z0 = SurfaceRoughness(c.cls, 20, c.zr);
        EXPECT_NEAR(std::log(c.zr / z0) - c.s, c.divisor, 0.001) << c.zr << " " << c.cls;
        std::vector<std::string> lines;
        EXPECT_EQ(WindProfileLines(lines, 20, c.zr, c.cls, c.s), c.table) << c.zr << " " << c.cls << " " << c.s;
        if (!c.table) continue;
        // The 200 m wind stays within the profile's own reach: (ln(200 / z0) - s) / divisor times the input.
        const int top = ProfileMeanWind(200, z0, c.zr, c.s, 20);
        EXPECT_LE(top, 20 * (std::log(200 / z0) - c.s) / c.divisor + 200 / 150.0 + 1) << c.zr << " " << c.cls;
        EXPECT_LT(top, 100) << c.zr << " " << c.cls;
    }
}

TEST(WindProfile, Window) {
    test::AstroHome home;
    TWindProfilForm form;
    EXPECT_EQ(form.HEdit->minimum(), 5);
    EXPECT_EQ(form.HEdit->maximum(), 100);
    form.HEdit->setValue(1);
    EXPECT_EQ(form.HEdit->value(), 5);
    form.HEdit->setValue(150);
    EXPECT_EQ(form.HEdit->value(), 100);
    form.HEdit->setValue(10);

    form.FormShow();
    EXPECT_EQ(form.windowTitle().toStdString(), GetLangText(1722));
    EXPECT_EQ(form.ZnullBox->currentIndex(), 5);
    EXPECT_EQ(form.ZnullBox->itemText(0), QString::fromUtf8("Glatte Wasserflächen"));
    EXPECT_EQ(form.ZnullBox->itemText(9), QString::fromUtf8("Ballungsraum "));

    // 20 kt at 10 m, neutral: the 10 m row holds the input in every unit.
    form.ktBtn->setChecked(true);
    form.UEdit->setText("20");
    QStringList rows = form.Memo->toPlainText().split('\n');
    ASSERT_EQ(rows.size(), 14);
    EXPECT_EQ(rows[0].toStdString(), GetLangText(1711));
    EXPECT_EQ(rows[1], " m      km/h      m/s      kt      mph");
    const int u = 20, g = ProfileGust(20, 10, 0.1, 0);
    const std::string ten = "  10" + Int2Str(KtToKmh(u), 5) + "/" + Int2Str(KtToKmh(g), 3) + Int2Str(KtToMps(u), 5) +
                            "/" + Int2Str(KtToMps(g), 3) + Int2Str(u, 5) + "/" + Int2Str(g, 3) +
                            Int2Str(KtToMph(u), 5) + "/" + Int2Str(KtToMph(g), 3);
    EXPECT_EQ(rows[11].toStdString(), ten);
    EXPECT_EQ(rows[3].left(4), " 200");

    // The unit buttons convert the typed speed: 37 km/h are 20 kt.
    form.kmbtn->setChecked(true);
    form.UEdit->setText("37");
    EXPECT_EQ(form.Memo->toPlainText().split('\n')[11].toStdString(), ten);

    // No number: a message, no table.
    form.UEdit->setText("zwanzig");
    EXPECT_FALSE(form.Memo->toPlainText().contains("km/h"));

    // A decimal comma reads as the point, and the decimal counts: 20.4 kt reach 34 kt at
    // 200 m where 20 kt reach 33; a negative speed is refused with a word.
    form.ktBtn->setChecked(true);
    form.UEdit->setText("20,4");
    rows = form.Memo->toPlainText().split('\n');
    EXPECT_EQ(rows.value(11).toStdString(), ten);
    EXPECT_EQ(rows.value(3).mid(22, 5).trimmed(), QString::number(ProfileMeanWind(200, 0.1, 10, 0, 20.4)));
    EXPECT_EQ(ProfileMeanWind(200, 0.1, 10, 0, 20.4), 34);
    EXPECT_EQ(ProfileMeanWind(200, 0.1, 10, 0, 20), 33);
    form.UEdit->setText("-20");
    EXPECT_EQ(form.Memo->toPlainText(), platform::FromCp1252(GetLangText(9600)));
    // Speeds no wind on earth reaches are refused with a word, in any unit; 300 kt is a table.
    for (auto [button, text] : {std::pair{form.ktBtn, "301"}, std::pair{form.kmbtn, "560"},
                                std::pair{form.msbtn, "155"}, std::pair{form.mlbtn, "1000000"}}) {
        button->setChecked(true);
        form.UEdit->setText(text);
        EXPECT_EQ(form.Memo->toPlainText(), platform::FromCp1252(GetLangText(9341))) << text;
    }
    form.ktBtn->setChecked(true);
    form.UEdit->setText("300");
    EXPECT_TRUE(form.Memo->toPlainText().contains("km/h"));

    // 20 kt at 5 m over a conurbation in stable air: no table, the reason instead.
    form.UEdit->setText("20");
    form.HEdit->setValue(5);
    form.ZnullBox->setCurrentIndex(9);
    form.StabilBtn->setChecked(true);
    EXPECT_EQ(form.Memo->toPlainText(), platform::FromCp1252(GetLangText(9601)));
    form.NeutralBtn->setChecked(true);
    EXPECT_TRUE(form.Memo->toPlainText().contains("km/h"));
    form.HEdit->setValue(10);
    form.ZnullBox->setCurrentIndex(5);

    ShowWindProfileForm(30, "Helgoland");
    TWindProfilForm& shared = WindProfilForm();
    EXPECT_TRUE(shared.ktBtn->isChecked());
    EXPECT_EQ(shared.windowTitle(), "Helgoland");
    shared.close();
    EXPECT_TRUE(shared.caption.empty());
    shared.show();
    EXPECT_EQ(shared.windowTitle().toStdString(), GetLangText(1722));
    shared.close();
}

TEST(WindSea, WindowResultsAndFetchSteps) {
    test::AstroHome home;
    TFetchForm form;
    form.FormShow();
    EXPECT_EQ(form.windowTitle().toStdString(), GetLangText(1723));
    EXPECT_EQ(form.Label6->text().toStdString(), GetLangText(1729) + " :");

    // Rows of the tables where the fetch does not limit.
    form.FetchSpin->setValue(4000);
    const struct {
        int wind, hours;
        const char* height;
    } rows[] = {{60, 12, "12.0m"}, {60, 6, "8.0m"}, {50, 24, "11.5m"}, {50, 96, "15.0m"}};
    for (const auto& r : rows) {
        form.SetFF(r.wind);
        form.WinddauerSpin->setValue(r.hours);
        double h = 0, p = 0;
        ASSERT_TRUE(WaveFromFetch(h, p, 4000, r.hours, r.wind));
        EXPECT_EQ(form.WHedit->text().toStdString(), r.height) << r.wind << " " << r.hours;
        EXPECT_EQ(form.WPedit->text().toStdString(), std::to_string(RoundHalfEven(p, 0)) + "s");
    }
    // Below 10 kt there is no result, not the one of the earlier input.
    form.SetFF(9);
    EXPECT_EQ(form.WHedit->text(), "-");
    EXPECT_EQ(form.WPedit->text(), "-");

    // Steps after a move up or down.
    form.SetFF(20);
    const struct {
        int from, to, step;
    } steps[] = {{45, 50, 10}, {15, 10, 5}, {900, 1000, 500}, {110, 100, 10}, {90, 100, 20}, {1500, 1000, 100}};
    for (const auto& s : steps) {
        form.FetchSpin->setValue(s.from);
        form.FetchSpin->setValue(s.to);
        EXPECT_EQ(form.FetchSpin->singleStep(), s.step) << s.from << " -> " << s.to;
    }
    form.FetchSpin->setValue(100);
    form.FetchSpin->setValue(110);
    form.FetchSpin->setValue(100);
    form.FetchSpin->stepDown();
    EXPECT_EQ(form.FetchSpin->value(), 90);
    form.FetchSpin->setValue(80);
    form.FetchSpin->setValue(100);
    form.FetchSpin->stepUp();
    EXPECT_EQ(form.FetchSpin->value(), 120);

    // 0 km becomes 5 km, with a result for 5 km.
    form.FetchSpin->setValue(0);
    EXPECT_EQ(form.FetchSpin->value(), 5);
    EXPECT_NE(form.WHedit->text(), "-");
    EXPECT_EQ(form.FetchSpin->singleStep(), 5);
}
