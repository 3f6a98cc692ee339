// Frame costs of the engine core: component dispatch, waiting and resuming sequences, an idle
// headless frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace engine;

// The floor of that dispatch: a plain loop of virtual calls over the same count of objects. A
// second class with its own Update keeps the compiler from turning the call into a test of one
// known class, which no dispatch over many kinds could do.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainCounter : PlainBase {
    int n = 0;
    void Update() override { ++n; }
};
struct PlainOther : PlainBase {
    int n = 0;
    void Update() override { n += 2; }
};

namespace {

class Counter : public Component {
  public:
    int n = 0;
    void Update() override { ++n; }
};

// Per-frame dispatch cost per component (one frame's passes over N components that update),
// at 10,000 and 100,000: the cost per component should not grow with the count.
void BM_FrameDispatch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    for (int i = 0; i < n; ++i) SceneObject::Create("o")->AddComponent<Counter>();
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
    state.counters["ns_per_component"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_PlainVirtualLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<PlainBase>> items;
    for (int i = 0; i < n; ++i) items.push_back(std::make_unique<PlainCounter>());
    PlainOther other;
    benchmark::DoNotOptimize(&other);
    for (auto _ : state) {
        for (auto& item : items) item->Update();
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_component"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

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
