// What logging an analytics event costs the main thread (the file write is on the writer
// thread). Target: at most 20 us a call, median and p99; the counters report both per call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sdk/analytics/Analytics.h"

namespace {

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "rb-bench-analytics-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
}

void BM_LogEvent(benchmark::State& state) {
    TempFolder folder;
    sdk::Analytics::Reset();
    sdk::Analytics::SetDataDir(folder.path);
    sdk::Analytics::SetCollectionEnabled(true);
    const std::string names[] = {"startlevel03", "completelevel03",
                                 "vehicle_unlock_with_coinsVehicle2", "rewarded_for_DoubleReward"};
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    std::size_t i = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        sdk::Analytics::LogEvent(names[i++ % 4]);
        auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    // Outside the timed loop: the drain is not the main thread's per-event cost.
    sdk::Analytics::Reset();
    ReportPercentiles(state, micros);
}
// A game logs a handful of events a minute; bursts of this size already overstate it.
BENCHMARK(BM_LogEvent)->Iterations(100000)->Repetitions(5)->ReportAggregatesOnly(false);

void BM_LogEventWhileNotCollecting(benchmark::State& state) {
    sdk::Analytics::Reset();
    for (auto _ : state) sdk::Analytics::LogEvent("startlevel03");
}
BENCHMARK(BM_LogEventWhileNotCollecting);

}  // namespace

BENCHMARK_MAIN();
