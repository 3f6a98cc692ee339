// Per-frame cost of the small behaviours over many objects: 30 traffic cars driving around a
// block with the bus's follow volume freeing and freezing those it meets (against the same
// street without the volume), and the bus's exhaust smoke at full throttle.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEmitter.h"
#include "game/play/Gameplay.h"
#include "game/play/TrafficHandler.h"
#include "game/play/VehicleExhaust.h"
#include "packages/traffic/TrafficSystem.h"
#include "packages/vehicle/VehicleController.h"

using namespace engine;

namespace {

// Drives its kinematic body round the block's lanes at 10 m/s, meeting the traffic.
class RoundTheBlock : public Component {
  public:
    void FixedUpdate() override {
        s_ += 10 * 0.02f;
        const float side = 280, lap = 4 * side;
        float t = s_ - lap * static_cast<float>(static_cast<int>(s_ / lap));
        Vector3 p;
        // On a lane, 2 m off each road's centre line.
        if (t < side)
            p = {10 + t, 1.2f, 2};
        else if (t < 2 * side)
            p = {298, 1.2f, 10 + (t - side)};
        else if (t < 3 * side)
            p = {290 - (t - 2 * side), 1.2f, 298};
        else
            p = {2, 1.2f, 290 - (t - 3 * side)};
        Owner()->GetComponent<Rigidbody>()->MovePosition(p);
    }

  private:
    float s_ = 0;
};

struct Block {
    std::unique_ptr<World> world = std::make_unique<World>();
    pkg::TrafficSystem* traffic = nullptr;

    explicit Block(bool volume) {
        SceneObject* ground = SceneObject::Create("Ground");
        ground->SetPosition({150, -0.5f, 150});
        ground->AddComponent<BoxCollider>()->SetSize({800, 1, 800});
        auto roads = std::make_shared<pkg::RoadGraph>();
        int a = roads->AddNode({0, 0, 0}), b = roads->AddNode({300, 0, 0});
        int c = roads->AddNode({300, 0, 300}), d = roads->AddNode({0, 0, 300});
        roads->AddRoad(a, b, 12);
        roads->AddRoad(b, c, 12);
        roads->AddRoad(c, d, 12);
        roads->AddRoad(d, a, 12);

        SceneObject* bus = SceneObject::Create("Bus");
        bus->SetTag("Player");
        bus->SetPosition({10, 1.2f, 2});
        auto* body = bus->AddComponent<Rigidbody>();
        body->SetKinematic(true);
        bus->AddComponent<BoxCollider>()->SetSize({2.5f, 3, 11.5f});
        bus->AddComponent<Gameplay>();
        bus->AddComponent<RoundTheBlock>();

        SceneObject* holder = SceneObject::Create("CityTraffic");
        holder->SetActive(false);
        traffic = holder->AddComponent<pkg::TrafficSystem>();
        traffic->roads = roads;
        traffic->carCount = 30;
        traffic->sightRadius = 0;  // cars may appear anywhere on the block
        traffic->keepRadius = 1e6f;
        traffic->player = bus;
        holder->SetActive(true);

        if (volume) {
            SceneObject* o = SceneObject::Create("TrafficHandler");
            auto* box = o->AddComponent<BoxCollider>();
            box->SetSize({4.5f, 4, 16.5f});
            box->SetCenter({0, 0.82f, 0});
            box->SetTrigger(true);
            o->AddComponent<TrafficHandler>();
        }
        for (int i = 0; i < 200; ++i) world->Frame(0.02);
    }
    int Free() const {
        int n = 0;
        for (const auto& car : traffic->Cars()) {
            auto* rb = car.object->GetComponent<Rigidbody>();
            n += rb && rb->Constraints() != FreezeAll ? 1 : 0;
        }
        return n;
    }
};

// One frame with one physics step; the argument says whether the follow volume is there.
void BM_TrafficFrame(benchmark::State& state) {
    Block block(state.range(0) != 0);
    int freeFrames = 0;
    for (auto _ : state) {
        block.world->Frame(0.02);
        freeFrames += block.Free() > 0 ? 1 : 0;
    }
    state.counters["shareOfFramesWithFreeCars"] =
        benchmark::Counter(freeFrames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TrafficFrame)
    ->ArgName("volume")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The exhaust's frame: engine and throttle read, limits set, 14 puffs moved.
void BM_ExhaustFrame(benchmark::State& state) {
    auto world = std::make_unique<World>();
    SceneObject* bus = SceneObject::Create("Bus");
    bus->SetActive(false);
    bus->AddComponent<Rigidbody>();
    bus->AddComponent<BoxCollider>()->SetSize({2.5f, 3, 11.5f});
    auto* car = bus->AddComponent<pkg::VehicleController>();
    auto* smoke = SceneObject::Create("Exhaust", bus)->AddComponent<ParticleEmitter>();
    auto* exhaust = bus->AddComponent<VehicleExhaust>();
    exhaust->SmokeParticle.emplace_back(smoke);
    exhaust->MinimumParticles = 4;
    exhaust->MaximumParticles = 14;
    bus->SetActive(true);
    car->HoldInputs({1, 0, 0, false});
    for (int i = 0; i < 100; ++i) world->Frame(1.0 / 60);
    for (auto _ : state) {
        exhaust->LateUpdate();
        smoke->Update();
        benchmark::DoNotOptimize(smoke->ParticleCount());
    }
    state.counters["particles"] = smoke->ParticleCount();
}
BENCHMARK(BM_ExhaustFrame)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
