// The background polygon files of the sample home directory read with the
// program's own parser: usable, without bad records, coasts and borders only.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "surface/polygons.h"
#include "test_support.h"

namespace nv {
namespace {

TEST(DemoBackground, PolygonFilesParseCleanly) {
    struct Case {
        const char* file;
        double west, east, north, south;
    };
    const Case cases[] = {{"world.bln", -180, 180, 89, -89}, {"namerica_europe.bln", -180, 45, 85, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto data = LoadBlnFile(std::string(NUBIVANE_SOURCE_DIR) + "/demo/bln/" + c.file);
        ASSERT_TRUE(data);
        EXPECT_TRUE(data->usable);
        EXPECT_TRUE(data->problems.empty()) << data->problems.front();
        EXPECT_DOUBLE_EQ(data->west, c.west);
        EXPECT_DOUBLE_EQ(data->east, c.east);
        EXPECT_DOUBLE_EQ(data->north, c.north);
        EXPECT_DOUBLE_EQ(data->south, c.south);
        std::set<int> codes;
        for (const BlnPolyline& r : data->records) {
            codes.insert(r.code);
            ASSERT_GE(r.size(), 2);
            for (int i = 0; i < r.size(); ++i) {
                const double lon = r.lonLat[2 * i], lat = r.lonLat[2 * i + 1];
                ASSERT_TRUE(lon >= c.west && lon <= c.east && lat >= -90 && lat <= 90) << lon << " " << lat;
            }
        }
        EXPECT_EQ(codes, (std::set<int>{2, 9}));  // borders and coasts
    }
}

}  // namespace
}  // namespace nv
