// A pile-up: one physics step with 30 traffic cars pressed against the standing bus, beside the
// step of the same scene with the cars standing apart; and the city traffic queueing behind the
// standing bus, its own logic included.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "packages/traffic/TrafficSystem.h"

using namespace engine;

namespace {

// Drives its body towards a point every step: a car that keeps pushing.
class Press : public Component {
  public:
    Vector3 towards;
    void FixedUpdate() override {
        auto* rb = Owner()->GetComponent<Rigidbody>();
        Vector3 d = towards - Owner()->Position();
        d.y = 0;
        Vector3 v = d.Normalized() * 3.0f;
        rb->SetVelocity({v.x, rb->Velocity().y, v.z});
    }
};

SceneObject* Ground() {
    SceneObject* ground = SceneObject::Create("Ground");
    ground->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({800, 1, 800});
    return ground;
}

SceneObject* StandingBus(const Vector3& at) {
    SceneObject* bus = SceneObject::Create("Bus");
    bus->SetTag("Player");
    bus->SetPosition(at);
    auto* rb = bus->AddComponent<Rigidbody>();
    rb->SetMass(9000);
    auto* box = bus->AddComponent<BoxCollider>();
    box->SetSize({2.5f, 2.8f, 11.5f});
    box->SetCenter({0, 1.4f, 0});
    return bus;
}

struct PileUp {
    std::unique_ptr<World> world = std::make_unique<World>();

    explicit PileUp(bool pressed) {
        Ground();
        SceneObject* bus = StandingBus({0, 0.05f, 0});
        // Three columns of ten behind and beside the bus's tail, bumper to bumper.
        for (int i = 0; i < 30; ++i) {
            SceneObject* c = SceneObject::Create("Car");
            c->SetTag("Car");
            const float x = -2.2f + 2.2f * float(i % 3);
            const float z = pressed ? -8.2f - 4.4f * float(i / 3) : -30.0f - 12.0f * float(i / 3);
            c->SetPosition({pressed ? x : x * 3, 0.05f, z});
            c->AddComponent<Rigidbody>()->SetMass(1200);
            auto* box = c->AddComponent<BoxCollider>();
            box->SetSize({1.9f, 1.5f, 4.3f});
            box->SetCenter({0, 0.75f, 0});
            if (pressed) c->AddComponent<Press>()->towards = bus->Position();
        }
        for (int i = 0; i < 100; ++i) world->Frame(0.02);  // the pile settles against the bus
    }
};

void BM_PileUpStep(benchmark::State& state) {
    PileUp scene(state.range(0) == 1);
    PhysicsWorld& physics = PhysicsSystem::Get().Physics();
    for (auto _ : state) {
        scene.world->Frame(0.02);  // exactly one fixed step per frame
        benchmark::DoNotOptimize(physics.StepCount());
    }
    state.SetLabel(state.range(0) == 1 ? "30 cars pressed against the bus" : "30 cars apart");
}
BENCHMARK(BM_PileUpStep)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The city traffic of 30 cars on one long road, the bus standing in their lane: they queue.
void BM_TrafficQueueStep(benchmark::State& state) {
    auto world = std::make_unique<World>();
    Ground();
    auto roads = std::make_shared<pkg::RoadGraph>();
    roads->AddRoad(roads->AddNode({0, 0, -390}), roads->AddNode({0, 0, 390}), 12);
    SceneObject* holder = SceneObject::Create("CityTraffic");
    holder->SetActive(false);
    auto* traffic = holder->AddComponent<pkg::TrafficSystem>();
    traffic->roads = roads;
    traffic->carCount = 30;
    traffic->sightRadius = 0;
    traffic->keepRadius = 1e6f;
    traffic->overtakeAfter = 1e6f;
    SceneObject* bus = StandingBus({2, 0.05f, 300});
    traffic->player = bus;
    holder->SetActive(true);
    for (int i = 0; i < 30; ++i) traffic->PlaceCar(i, 0, true, 20.0f + 9.0f * float(i), 9);
    for (int i = 0; i < 3000; ++i) world->Frame(0.02);  // a minute: all queued up
    for (auto _ : state) {
        world->Frame(0.02);
        benchmark::DoNotOptimize(traffic->Cars().size());
    }
}
BENCHMARK(BM_TrafficQueueStep)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
