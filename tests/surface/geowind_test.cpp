#include <gtest/gtest.h>

#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <cmath>

#include "foundation/dlingua.h"
#include "foundation/dmath.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/paths.h"
#include "surface/dnav.h"
#include "surface/geowind.h"
#include "surface/ui/gradwind.h"

namespace nv {
namespace {

// Stations on a pressure plane p = p0 + a x + b y around 54 N 8 E.
void AddPlane(TGeoWindFit& fit, double a, double b, int n, double radiusNm) {
    for (int i = 0; i < n; ++i) {
        double lat = 0, lon = 0;
        PointAtCourseDistance(lat, lon, fit.centreLatitude, fit.centreLongitude, radiusNm * (0.5 + 0.05 * i), 37.0 * i + 10);
        const double x = CosD((lat + fit.centreLatitude) / 2) * (lon - fit.centreLongitude) * 111120.0;
        const double y = (lat - fit.centreLatitude) * 111120.0;
        GeoWindAddObs(fit, lat, lon, (101300.0 + a * x + b * y) / 100.0);
    }
}

TEST(GeostrophicFit, PlaneGivesItsGeostrophicWind) {
    const double a = 0.0012, b = -0.0007;  // Pa per metre east and north
    for (int n : {3, 5, 10, 14}) {
        TGeoWindFit fit;
        GeoWindInit(fit, 54.0, 8.0, 10.0, 300.0);
        AddPlane(fit, a, b, n, 250.0);
        EXPECT_EQ(fit.count, std::min(n, 10));
        double u = 3.0, v = -4.0;
        ASSERT_TRUE(GeoWindSolve(fit, u, v)) << n;
        EXPECT_NEAR(u, -b / fit.rhoF, 1e-9) << n;
        EXPECT_NEAR(v, a / fit.rhoF, 1e-9) << n;
        EXPECT_NEAR(fit.meanPressure, 101300.0, 1e-6);
        EXPECT_NEAR(GeoWindResidual(fit, fit.meanPressure, fit.gradientY, fit.gradientX), 0.0, 1e-6);
    }
    // The ring: stations just outside it are left out, those just inside kept.
    TGeoWindFit fit;
    GeoWindInit(fit, 54.0, 8.0, 50.0, 100.0);
    double lat = 0, lon = 0;
    for (double d : {49.99, 100.01}) {
        PointAtCourseDistance(lat, lon, 54.0, 8.0, d, 90.0);
        GeoWindAddObs(fit, lat, lon, 1010);
    }
    EXPECT_EQ(fit.count, 0);
    for (double d : {50.01, 99.99}) {
        PointAtCourseDistance(lat, lon, 54.0, 8.0, d, 90.0);
        GeoWindAddObs(fit, lat, lon, 1010);
    }
    EXPECT_EQ(fit.count, 2);
}

TEST(GeostrophicFit, NoResultWithoutAPlane) {
    double u = 0, v = 0;
    TGeoWindFit two;
    GeoWindInit(two, 54.0, 8.0, 10.0, 300.0);
    AddPlane(two, 0.001, 0.0, 2, 200.0);
    EXPECT_FALSE(GeoWindSolve(two, u, v));
    TGeoWindFit equator;
    GeoWindInit(equator, 0.0, 8.0, 10.0, 300.0);
    AddPlane(equator, 0.001, 0.0, 5, 200.0);
    EXPECT_FALSE(GeoWindSolve(equator, u, v));
    TGeoWindFit line;  // stations on one meridian
    GeoWindInit(line, 54.0, 8.0, 10.0, 300.0);
    for (double lat : {52.0, 53.0, 55.0, 56.0}) GeoWindAddObs(line, lat, 8.0, 1000 + lat);
    EXPECT_EQ(line.count, 4);
    EXPECT_FALSE(GeoWindSolve(line, u, v));
    TGeoWindFit none;
    GeoWindInit(none, 54.0, 8.0, 10.0, 300.0);
    GeoWindFirstGuess(none, 0, 0);
    EXPECT_EQ(none.meanPressure, 100000.0);
    EXPECT_EQ(GeoWindResidual(none, 1, 2, 3), 0.0);
}

TEST(GradientWind, CalculatorByHand) {
    platform::SetHomeDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
    ASSERT_TRUE(LoadLanguage(Language(), "NUBIVANE", 1));
    TGradientWindForm form;
    form.CalcBtnClick();
    EXPECT_EQ(form.GeoEdit->text(), "68 kt");  // 67.8 kt
    EXPECT_EQ(form.GradEdit->text(), "67.8 kt");
    const TGradientWind straight = ComputeGradientWind(45, 5, 10, 60, 1015, 0);
    EXPECT_NEAR(straight.geostrophic.value_or(0), 67.8, 0.05);
    form.RadiusSpin->setValue(5);
    EXPECT_EQ(form.GradEdit->text(), "47.5 kt");
    EXPECT_EQ(form.CurveLabel->text(), "zyklonal");
    form.RadiusSpin->setValue(-5);
    // No anticyclonic flow holds this gradient: no gradient wind and no 10 m winds.
    EXPECT_EQ(form.GradEdit->text(), ui::LangText(9602));
    EXPECT_EQ(form.CurveLabel->text(), "antizyklonal");
    const TGradientWind anti = ComputeGradientWind(45, 5, 10, 60, 1015, -5);
    EXPECT_FALSE(anti.gradient);
    EXPECT_FALSE(anti.sea);
    EXPECT_FALSE(anti.land);
    EXPECT_EQ(form.SeaEdit->text(), "/");
    EXPECT_EQ(form.LandEdit->text(), "/");
    // A gentler gradient has an anticyclonic solution, and 10 m winds from it.
    form.DruckSpin->setValue(1);
    EXPECT_TRUE(form.GradEdit->text().endsWith(" kt")) << form.GradEdit->text().toStdString();
    const TGradientWind gentle = ComputeGradientWind(45, 1, 10, 60, 1015, -5);
    ASSERT_TRUE(gentle.gradient && gentle.geostrophic && gentle.land);
    EXPECT_GT(*gentle.gradient, *gentle.geostrophic);
    EXPECT_EQ(gentle.land, RoundHalfEven(0.4 * *gentle.gradient, 0));
    EXPECT_EQ(form.LandEdit->text(), QString::number(*gentle.land) + " kt");
    form.DruckSpin->setValue(5);
    EXPECT_EQ(straight.land, 27);
    // The southern hemisphere has the same speeds; within 5 degrees of the equator the
    // calculator refuses as the map's fit does, with the same words, and shows no winds.
    const TGradientWind south = ComputeGradientWind(-45, 5, 10, 60, 1015, 0);
    EXPECT_EQ(south.geostrophic, straight.geostrophic);
    EXPECT_EQ(south.land, straight.land);
    for (double lat : {4.9, -4.9, 1.0}) {
        const TGradientWind near = ComputeGradientWind(lat, 5, 10, 60, 1015, 0);
        EXPECT_TRUE(near.nearEquator && !near.geostrophic && !near.gradient && !near.sea && !near.land) << lat;
    }
    EXPECT_FALSE(ComputeGradientWind(5, 5, 10, 60, 1015, 0).nearEquator);
    form.LatSpin->setValue(4);
    EXPECT_EQ(form.GeoEdit->text(), ui::LangText(9340));
    for (QLabel* out : {form.GradEdit, form.SeaEdit, form.LandEdit}) EXPECT_EQ(out->text(), "/");
    form.LatSpin->setValue(45);
    EXPECT_EQ(form.GeoEdit->text(), "68 kt");
    // Beyond 200 kt a wind is still of Beaufort 12: the sea factor holds on at 0.56.
    for (double kt : {150.0, 199.9, 200.0, 300.0}) EXPECT_NEAR(SeaWindFactor(kt), 0.56, 1e-9) << kt;
    EXPECT_EQ(form.LatSpin->minimum(), 1);
    EXPECT_EQ(form.DistSpin->maximum(), 480);
    EXPECT_EQ(form.MeanPressSpin->singleStep(), 10);

    // Title, row captions and the curvature in the language of the session.
    ASSERT_TRUE(LoadLanguage(Language(), "NUBIVANE", 2));
    form.show();
    auto caption = [&form](QWidget* field) {
        auto* label = qobject_cast<QLabel*>(static_cast<QFormLayout*>(form.layout())->labelForField(field));
        return label ? label->text() : QString("(none)");
    };
    EXPECT_EQ(form.windowTitle(), "Gradient wind");
    EXPECT_EQ(caption(form.DruckSpin), "Pressure difference [hPa]");
    EXPECT_EQ(caption(form.GeoEdit), "Geostrophic wind");
    EXPECT_EQ(caption(form.LandEdit), "10 m over land");
    EXPECT_EQ(form.CurveLabel->text(), "anticyclonic");
    form.hide();
    platform::SetHomeDirectory({});
    Language() = TLanguage{};
}

}  // namespace
}  // namespace nv
