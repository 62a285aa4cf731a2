#pragma once
// The main() of a benchmark program: the program's memory setting, a Qt
// application without a screen, then Google Benchmark.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/process.h"

template <class App>
int RunBenchmarks(int argc, char** argv) {
    nv::platform::KeepFreedMemory();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
