#pragma once
// Whole-process pairs: a small program of ours (bench/wholefile/) and its
// peer, each started as a process of its own and timed from start to exit,
// in turn, pair by pair; the order within a pair alternates, so that neither
// always finds the caches the other warmed.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// wholefile/ beside the running benchmark program.
inline std::string WholeFileDir() {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "wholefile/";
    std::string path(self, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + "wholefile/";
}

// Seconds from start to exit; -1 when it could not start or did not exit with 0.
// A program name without "/" is looked up in PATH.
inline double RunSeconds(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// One pair per iteration: prepare() (untimed) before each run, then ours and
// the peer in turn. The counters: ours_ms and peer_ms (medians) and ratio, the
// median of the pairs' ratios ours/peer; the iteration time is ours.
inline void RunWholeProcessPairs(benchmark::State& state, const std::vector<std::string>& ours,
                                 const std::vector<std::string>& peer, const std::function<void()>& prepare) {
    std::vector<double> a, b, ratios;
    bool oursFirst = true;
    for (auto _ : state) {
        double t[2] = {0, 0};  // ours, peer
        for (int k = 0; k < 2; ++k) {
            const bool runOurs = (k == 0) == oursFirst;
            prepare();
            t[runOurs ? 0 : 1] = RunSeconds(runOurs ? ours : peer);
        }
        if (t[0] < 0 || t[1] < 0) {
            state.SkipWithError(t[0] < 0 ? "our program failed" : "the peer failed");
            return;
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(t[0]);
        a.push_back(t[0]);
        b.push_back(t[1]);
        ratios.push_back(t[0] / t[1]);
    }
    state.counters["ours_ms"] = Median(a) * 1000;
    state.counters["peer_ms"] = Median(b) * 1000;
    state.counters["ratio"] = Median(ratios);
}

}  // namespace bench
