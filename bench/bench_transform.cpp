// World placement reads: an object six levels deep read several times per move of its root (as
// the traffic and the physics sync read a car placed once per step), and read with nothing moving.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Arg: reads of the deepest object per move of the root; 0 = the root never moves.
void BM_DeepObjectReads(benchmark::State& state) {
    World world;
    SceneObject* root = SceneObject::Create("o");
    SceneObject* at = root;
    for (int i = 0; i < 5; ++i) {
        at = SceneObject::Create("o", at);
        at->SetLocalPosition({1, 0.5f, 2});
        at->SetLocalRotation(Quaternion::Euler(5, 10 * float(i), 0));
    }
    const int reads = state.range(0) == 0 ? 10 : int(state.range(0));
    float x = 0;
    for (auto _ : state) {
        if (state.range(0) != 0) root->SetPosition({x += 0.01f, 0, 0});
        for (int i = 0; i < reads; ++i) {
            benchmark::DoNotOptimize(at->Position());
            benchmark::DoNotOptimize(at->Rotation());
            benchmark::DoNotOptimize(at->TransformPoint({0, 0.75f, 0}));
        }
    }
    state.counters["ns_per_read"] = benchmark::Counter(
        double(reads), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DeepObjectReads)->Arg(0)->Arg(1)->Arg(10)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
