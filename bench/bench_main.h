#pragma once
// The main() of a benchmark program: a Qt application without a screen, then
// Google Benchmark.
#include <benchmark/benchmark.h>

#include <cstdlib>

template <class App>
int RunBenchmarks(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
