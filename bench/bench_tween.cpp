// Frame cost of the tween package: running tweens per frame, and what a thousand finished ones
// still cost (nothing: they are dropped when they end).
#include <benchmark/benchmark.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "packages/tween/Tweens.h"

using namespace engine;
using pkg::tween::LoopType;
using pkg::tween::Tweens;

namespace {

// A frame with N endless rotations running on N objects.
void BM_RunningTweens(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        Tweens::RotateBy(SceneObject::Create("o"), {0, 1, 0}, 15).SetLoop(LoopType::Restart);
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
    state.counters["ns_per_tween"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunningTweens)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same objects after 1000 one-shot tweens have ended, against none started at all.
void BM_FrameAfterTweensEnded(benchmark::State& state) {
    World world;
    for (int i = 0; i < 1000; ++i) {
        SceneObject* o = SceneObject::Create("o");
        if (state.range(0)) Tweens::ScaleTo(o, {2, 2, 2}, 0.1f);
    }
    for (int i = 0; i < 20; ++i) world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
}
BENCHMARK(BM_FrameAfterTweensEnded)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
