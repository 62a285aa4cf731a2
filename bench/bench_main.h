#pragma once
// The main() of a benchmark program: the program's memory setting, a Qt
// application without a screen, then Google Benchmark.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>

// A file as the archive holds it, last written a minute ago: the rewrites
// leave a file alone that changed in the last seconds (a decoder at work).
inline void AgeFile(const std::string& path) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;
    times[1] = st.st_mtim;
    times[1].tv_sec -= 60;
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

#include "platform/process.h"

// beforeExit runs while the application still exists (windows go before it).
template <class App>
int RunBenchmarks(int argc, char** argv, const std::function<void()>& beforeExit = {}) {
    nv::platform::KeepFreedMemory();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit) beforeExit();
    return 0;
}
