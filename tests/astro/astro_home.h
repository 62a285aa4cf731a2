/*
 * Builds a temporary home for tests that need language texts and moon pictures. It copies the four
 * compiled language files and the demo bitmaps into it, sets it as the platform home, initialises
 * the program globals and loads the chosen language. The destructor clears the home and closes the
 * language files.
 */
#pragma once
// A temporary home directory with the compiled language tables and the moon pictures.
#include <QDir>
#include <QFile>
#include <string>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "platform/paths.h"
#include "support/test_support.h"

namespace nv::test {

class AstroHome {
public:
    // The program name forms the path given to InitProgramGlobals, so "sunmoon" starts the
    // stand-alone program.
    explicit AstroHome(int language = 1, const std::string& program = "nubivane") {
        path = dir.path().toStdString();
        for (const char* f : {"NUBIVANE.De1", "NUBIVANE.De2", "NUBIVANE.En1", "NUBIVANE.En2"})
            QFile::copy(QString(NUBIVANE_BINARY_DIR) + "/lang/" + f, dir.path() + "/" + f);
        CopyTree(QString(NUBIVANE_SOURCE_DIR) + "/demo/bmp", dir.path() + "/bmp");
        platform::SetHomeDirectory(path);
        InitProgramGlobals(path + "/" + program);
        LoadLanguage(Language(), "NUBIVANE", language);
    }
    ~AstroHome() {
        platform::SetHomeDirectory({});
        CloseLanguageFiles(Language());
    }
    nv::test::TempDir dir;
    std::string path;
};

}  // namespace nv::test
