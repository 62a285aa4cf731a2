// The map files of the sample home directory read with the program's own
// readers: polygon files without bad records, coasts and borders only; map
// definitions whose pictures load at their stated size.
#include <gtest/gtest.h>

#include "gif/gifcodec.h"
#include <QImage>
#include <set>
#include <string>

#include "foundation/gifservices.h"
#include "gif/gifpicture.h"
#include "platform/paths.h"
#include "surface/mapdefs.h"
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
        const auto data = LoadBlnFile(test::SourceCopy(std::string("demo/bln/") + c.file));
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

TEST(DemoBackground, PictureMapsLoadWithTheirDefinitions) {
    gif::RegisterGifCodec();  // as the program does at start
    platform::SetHomeDirectory(test::SourceCopy("demo") + "/");
    TBitmaps list;
    InitMapList(list);
    LoadMapList(list);
    struct Case {
        const char* name;
        double west, east, north, south;
        int width, height;
    };
    const Case cases[] = {{"North America", -130, -60, 55, 20, 800, 520}, {"World", -180, 180, 90, -90, 800, 400}};
    EXPECT_EQ(list.count(), 2);
    for (std::size_t i = 0; i < std::size(cases) && i < list.maps.size(); ++i) {
        const Case& c = cases[i];
        const TBMPmap& m = list.maps[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m.name, c.name);
        EXPECT_EQ(m.projection, kPlatt);
        EXPECT_DOUBLE_EQ(m.west, c.west);
        EXPECT_DOUBLE_EQ(m.east, c.east);
        EXPECT_DOUBLE_EQ(m.north, c.north);
        EXPECT_DOUBLE_EQ(m.south, c.south);
        QImage picture;
        std::string error;
        ASSERT_TRUE(LoadMapPicture(m.file, picture, error)) << error;
        EXPECT_EQ(picture.width(), c.width);
        EXPECT_EQ(picture.height(), c.height);
        EXPECT_EQ(m.width, c.width);
        EXPECT_EQ(m.height, c.height);
    }
    // The file holds exactly the lines the program writes
    const std::string cfg = test::ReadFileBytes(std::string(NUBIVANE_SOURCE_DIR) + "/demo/map/map.cfg");
    std::string expected;
    for (const Case& c : cases) {
        std::string name = c.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        const std::string picture = c.width == 800 && c.height == 520 ? "namerica" : "world";
        expected += MapDefinitionLine(name, picture, c.west, c.east, c.north, c.south, kPlatt,
                                      c.west == -130 ? -95 : 0, c.width, c.height) +
                    "\r\n";
    }
    EXPECT_EQ(cfg, expected);
    platform::SetHomeDirectory("");
}

}  // namespace
}  // namespace nv
