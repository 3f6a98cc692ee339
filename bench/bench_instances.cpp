// Cost of reading a single instance through the world's registry (what every X::Instance() call
// does), against reading a weak handle held in a static, with a dozen classes registered.
#include <benchmark/benchmark.h>

#include <utility>

#include "engine/core/Instances.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

template <int N>
class Service : public Component {};

template <int... N>
void RegisterAll(std::integer_sequence<int, N...>) {
    (SetInstance(SceneObject::Create("Service")->AddComponent<Service<N>>()), ...);
}

void BM_RegistryLookup(benchmark::State& state) {
    World world;
    RegisterAll(std::make_integer_sequence<int, 12>{});
    for (auto _ : state) benchmark::DoNotOptimize(FindInstance<Service<7>>());
}
BENCHMARK(BM_RegistryLookup);

void BM_StaticHandleRead(benchmark::State& state) {
    World world;
    static Ref<Service<0>> handle;
    handle = SceneObject::Create("Service")->AddComponent<Service<0>>();
    for (auto _ : state) benchmark::DoNotOptimize(handle.Get());
    handle.Reset();
}
BENCHMARK(BM_StaticHandleRead);

}  // namespace

BENCHMARK_MAIN();
