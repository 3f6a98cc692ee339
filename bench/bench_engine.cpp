// Frame costs of the engine core: component dispatch, waiting and resuming sequences, an idle
// headless frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class Counter : public Component {
  public:
    int n = 0;
    void Update() override { ++n; }
};

// Per-frame dispatch cost per component (Update and LateUpdate passes over 10,000 components).
void BM_FrameDispatch10k(benchmark::State& state) {
    World world;
    for (int i = 0; i < 10000; ++i) SceneObject::Create("o")->AddComponent<Counter>();
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
    state.counters["ns_per_component"] = benchmark::Counter(
        10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch10k)->Unit(benchmark::kMicrosecond);

class Waiter : public Component {
  public:
    bool real = false;
    void Start() override {
        StartSequence([](bool r) -> Co {
            for (;;) {
                if (r) {
                    co_await WaitRealSeconds{1e6f};
                } else {
                    co_await WaitSeconds{1e6f};
                }
            }
        }(real));
    }
};

// 10,000 sequences waiting on far-off game or real time: the frame should not see them.
void BM_FrameWith10kTimedWaits(benchmark::State& state) {
    World world;
    for (int i = 0; i < 10000; ++i) {
        auto* w = SceneObject::Create("o")->AddComponent<Waiter>();
        w->real = state.range(0) == 1;
    }
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
}
BENCHMARK(BM_FrameWith10kTimedWaits)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

class Resumer : public Component {
  public:
    void Start() override {
        StartSequence([]() -> Co {
            for (;;) co_await WaitSeconds{0};
        }());
    }
};

// Cost of one resume (with its next wait): N sequences that are due every frame. The components
// have no per-frame work of their own beyond the empty dispatch.
void BM_ResumePerFrame(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) SceneObject::Create("o")->AddComponent<Resumer>();
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
    state.counters["ns_per_resume"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumePerFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

class ConditionWaiter : public Component {
  public:
    int* flag = nullptr;
    void Start() override {
        StartSequence([](int* f) -> Co { co_await WaitUntil{[f] { return *f != 0; }}; }(flag));
    }
};

// 10,000 sequences testing a condition once a frame.
void BM_Frame10kConditions(benchmark::State& state) {
    World world;
    static int never = 0;
    for (int i = 0; i < 10000; ++i) {
        SceneObject::Create("o")->AddComponent<ConditionWaiter>()->flag = &never;
    }
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
}
BENCHMARK(BM_Frame10kConditions)->Unit(benchmark::kMicrosecond);

// An idle frame of a small scene: a canvas with a few texts and buttons.
void BM_IdleFrameSmallScene(benchmark::State& state) {
    World world;
    SceneObject* canvas = SceneObject::Create("Canvas");
    for (int i = 0; i < 20; ++i) {
        SceneObject* o = SceneObject::Create("Item", canvas);
        o->AddComponent<Text>()->text = "label";
        o->AddComponent<Button>();
    }
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
}
BENCHMARK(BM_IdleFrameSmallScene)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
