// The test scripts' copy of the sample home: copy_demo_home FOLDER copies demo/
// as git keeps it and the language tables of this build into FOLDER.
#include <cstdio>

#include <QString>

#include "test_support.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    if (!nv::test::CopyDemoHome(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "%s: cannot copy the sample home to %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
