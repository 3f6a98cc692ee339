// One physics step of a busy street: the bus driving, 30 traffic cars, 60 walkers, 20 zones.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "packages/vehicle/VehicleController.h"

using namespace engine;

namespace {

// Walks back and forth by setting its body's velocity, as a boarding worker does.
class Pace : public Component {
  public:
    // Adds one 0.02 s step to the clock, matching the Frame(0.02) calls, and turns round every 3
    // s: at 2.9 s int(t_ / 3) is 0 and the walker heads for +z, at 3.1 s it is 1 and the walker
    // comes back. The vertical speed is passed through so that falling is not cancelled. The owner
    // must have a Rigidbody, as the pointer is used unchecked.
    void FixedUpdate() override {
        auto* rb = Owner()->GetComponent<Rigidbody>();
        t_ += 0.02f;
        float dir = (int(t_ / 3) % 2) ? -1.0f : 1.0f;
        rb->SetVelocity({0, rb->Velocity().y, 1.5f * dir});
    }

  private:
    float t_ = 0;
};

// Counts trigger calls so the dispatch is not optimised away.
class Count : public Component {
  public:
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerEnter(Collider&) override { ++enters; }
    long stays = 0, enters = 0;
};

struct Street {
    std::unique_ptr<World> world = std::make_unique<World>();

    // The world member is initialised before this body runs, so it already exists when the first
    // object is created.
    Street() {
        SceneObject* ground = SceneObject::Create("Ground");
        ground->SetPosition({0, -0.5f, 0});
        // One unit thick and centred at -0.5, which puts the top surface at y = 0.
        ground->AddComponent<BoxCollider>()->SetSize({600, 1, 600});

        SceneObject* bus = SceneObject::Create("Bus");
        bus->SetPosition({0, 1.2f, -60});
        bus->AddComponent<Rigidbody>();
        auto* body = bus->AddComponent<BoxCollider>();
        body->SetSize({2.5f, 2.8f, 11});
        body->SetCenter({0, 1.6f, 0.3f});
        auto* car = bus->AddComponent<pkg::VehicleController>();
        car->SetTuning(pkg::VehicleSpec::FromRatings(0.5f, 0.4f, 0.45f, 0.5f));
        car->SetSemiAutomatic(true);
        car->HoldInputs({0.6f, 0, 0.4f, false});

        for (int i = 0; i < 30; ++i) {
            SceneObject* c = SceneObject::Create("Car");
            c->SetTag("Car");
            // Two rows of 15, 8 m apart: car 17 stands at x = -60 + 8 * 2 = -44, z = 20.
            c->SetPosition({-60.0f + 8.0f * float(i % 15), 0.8f, -20.0f + 40.0f * float(i / 15)});
            c->AddComponent<Rigidbody>()->SetMass(1200);
            c->AddComponent<BoxCollider>()->SetSize({1.8f, 1.5f, 4.2f});
        }
        for (int i = 0; i < 60; ++i) {
            SceneObject* w = SceneObject::Create("Worker");
            w->SetTag("Protestor");
            w->SetPosition({-30.0f + 2.0f * float(i % 30), 1.0f, 10.0f + 3.0f * float(i / 30)});
            auto* rb = w->AddComponent<Rigidbody>();
            rb->SetMass(70);
            // Keeps the capsules upright while Pace pushes them along.
            rb->SetConstraints(FreezeRotation);
            auto* cap = w->AddComponent<CapsuleCollider>();
            cap->SetRadius(0.35f);
            cap->SetHeight(1.8f);
            w->AddComponent<Pace>();
        }
        for (int i = 0; i < 20; ++i) {
            SceneObject* z = SceneObject::Create("Zone");
            z->SetTag(i % 2 ? "PickPoint" : "Water");
            // Two rows of ten at z = -5 and z = 25. The boxes are 8 wide and 10 apart, so
            // neighbours do not overlap. The second row covers z 21 to 29 and the cars at z = 20
            // reach 22.1, so some of them start inside a zone.
            z->SetPosition({-50.0f + 10.0f * float(i % 10), 1, float(i / 10) * 30.0f - 5});
            auto* box = z->AddComponent<BoxCollider>();
            box->SetSize({8, 2, 8});
            box->SetTrigger(true);
            z->AddComponent<Count>();
        }
        for (int i = 0; i < 100; ++i) world->Frame(0.02);  // settle, the bus under way
    }
};

// The library may call this function several times, and every call builds and settles its own
// Street before timing starts.
void BM_PhysicsStep(benchmark::State& state) {
    Street street;
    PhysicsWorld& physics = PhysicsSystem::Get().Physics();
    for (auto _ : state) {
        street.world->Frame(0.02);  // exactly one fixed step per frame
        benchmark::DoNotOptimize(physics.StepCount());
    }
    state.counters["steps"] = double(physics.StepCount());
}
BENCHMARK(BM_PhysicsStep)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
