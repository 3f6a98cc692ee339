// Cost of one script line against its length: a chain of N "not"s before a condition (more than
// the allowed 16 is refused, which must still take one pass over the line), and a quoted text
// of N characters.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "engine/core/World.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenario/Runner.h"
#include "scenario/ScenarioRegistry.h"

namespace {

void RunLine(benchmark::State& state, const std::string& line) {
    engine::World world;
    engine::HeadlessPlatform platform;
    scenario::ScenarioRegistry registry;
    scenario::RegisterAllCommands(registry);
    for (auto _ : state) {
        std::ostringstream out;
        scenario::Runner runner(world, platform, 1.0 / 60, registry, out);
        benchmark::DoNotOptimize(runner.RunText(line, "bench.scn"));
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}

void BM_NotChain(benchmark::State& state) {
    std::string line = "expect ";
    for (int64_t i = 0; i < state.range(0); ++i) line += "not ";
    RunLine(state, line + "scene Nowhere\n");
}
BENCHMARK(BM_NotChain)->RangeMultiplier(4)->Range(4, 16384)->Complexity(benchmark::oN);

void BM_QuotedText(benchmark::State& state) {
    RunLine(state, "say \"" + std::string(static_cast<size_t>(state.range(0)), 'a') + "\"\n");
}
BENCHMARK(BM_QuotedText)->RangeMultiplier(4)->Range(4, 16384)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
