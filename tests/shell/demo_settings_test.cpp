// The settings file of the sample home directory read with the program's
// settings reader: the keys it sets take effect and none is refused.
#include <gtest/gtest.h>

#include <QString>
#include <map>
#include <string>

#include "foundation/dfiles.h"
#include "foundation/shellsettings.h"
#include "settings_fixture.h"
#include "surface/dmaps.h"
#include "surface/polygons.h"
#include "test_support.h"

namespace nv {
namespace {

class DemoSettings : public test::SettingsTest {};

std::string Lower(const std::string& s) { return QString::fromStdString(s).toLower().toStdString(); }

TEST_F(DemoSettings, OpenSurfaceObservationsOverNorthAmerica) {
    // a copy, so that reading never touches the committed file
    const std::string text = test::ReadFileBytes(std::string(NUBIVANE_SOURCE_DIR) + "/demo/nubivane.ini");
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(test::WriteFileBytes(Native("nubivane.ini"), text));
    FileLockAge = 99;
    LoadSettings();

    EXPECT_EQ(Program().language, 2);
    EXPECT_EQ(Program().auto_update, 0);  // no jump to the present
    EXPECT_EQ(FileLockAge, 0);
    EXPECT_EQ(Settings().datamode, DataMode::Synop);
    EXPECT_DOUBLE_EQ(Settings().timestep, 1.0 / 24.0);
    EXPECT_EQ(Lower(Settings().DCB_file), "dcb\\yyyy\\mm\\dd\\yyyymmddhh.dcb");
    EXPECT_EQ(Lower(Program().TLP_file), "tlp\\yyyy\\mm\\dd\\yyyymmddhh.tlp");
    // The map's own reader took the [MAP] section.
    EXPECT_NE(Lower(CurrentPolygons().polygonFile).find("namerica_europe.bln"), std::string::npos)
        << CurrentPolygons().polygonFile;
    EXPECT_EQ(CurrentMap().west(), -130.0);
    EXPECT_EQ(CurrentMap().north(), 55.0);
    EXPECT_EQ(CurrentMap().projection(), 0);
    EXPECT_FALSE(CurrentPolygons().autoChoice);
}

}  // namespace
}  // namespace nv
