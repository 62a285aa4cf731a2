// "archive folder": the whole archive extracted into the folder as the update
// installation does it (ExtractZipFile: the directory judged first, every
// entry through a file beside its target), run as a process of its own so that
// it can be timed against "unzip -o -q -d". Exit code 0 when no entry failed.
#include <cstdio>
#include <string>
#include <vector>

#include "transfer/unzip.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s archive folder\n", argv[0]);
        return 2;
    }
    std::vector<std::string> problems;  // collected, never shown in a window
    const bool ok = nv::ExtractZipFile(argv[1], std::string(argv[2]) + "/", &problems);
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    return ok ? 0 : 1;
}
