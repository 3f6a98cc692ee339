// The exhaust smoke follows the engine and the gas: thick from 0.35 throttle, thin below, and
// stopped within the frame the engine stops.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEmitter.h"
#include "game/play/VehicleExhaust.h"
#include "packages/vehicle/VehicleController.h"
#include "support/GameTestContext.h"
#include "support/PhysicsFloor.h"

namespace {

using engine::ParticleEmitter;
using engine::SceneObject;

// A bus on a floor with two exhaust pipes: limits 4 (thin) and 14 (thick).
struct ExhaustRig {
    testsupport::GameTestContext ctx;
    SceneObject* bus = nullptr;
    pkg::VehicleController* car = nullptr;
    VehicleExhaust* exhaust = nullptr;
    ParticleEmitter* pipes[2] = {};

    ExhaustRig() {
        testsupport::MakeFloor(500);
        bus = SceneObject::Create("Bus");
        bus->SetActive(false);
        bus->SetPosition({0, 1.2f, 0});
        bus->AddComponent<engine::Rigidbody>();
        bus->AddComponent<engine::BoxCollider>()->SetSize({2.5f, 2, 11});
        car = bus->AddComponent<pkg::VehicleController>();
        for (int i = 0; i < 2; ++i) {
            SceneObject* pipe = SceneObject::Create("Exhaust" + std::to_string(i), bus);
            pipes[i] = pipe->AddComponent<ParticleEmitter>();
            pipes[i]->emissionRate = 60;
        }
        exhaust = bus->AddComponent<VehicleExhaust>();
        for (auto* p : pipes) exhaust->SmokeParticle.emplace_back(p);
        exhaust->MinimumParticles = 4;
        exhaust->MaximumParticles = 14;
        bus->SetActive(true);
    }
    void Throttle(float t) {
        pkg::DriverInput in;
        in.throttle = t;
        in.brake = 0;
        car->HoldInputs(in);
        ctx.Frames(1, 0.02);  // the controller takes the input in its step
    }
};

TEST(VehicleExhaust, TheCarControllerIsFoundOnItsOwnObject) {
    ExhaustRig rig;
    EXPECT_EQ(rig.exhaust->carController.Get(), rig.car);
}

TEST(VehicleExhaust, ThrottleFrom035GivesTheMaximumLimitBelowItTheMinimum) {
    struct Case {
        float throttle;
        int limit;
    };
    const Case cases[] = {{0, 4}, {0.2f, 4}, {0.34f, 4}, {0.35f, 14}, {0.6f, 14}, {1, 14}};
    ExhaustRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE("throttle " + std::to_string(c.throttle));
        rig.Throttle(c.throttle);
        ASSERT_FLOAT_EQ(rig.car->ThrottleInput(), c.throttle);
        for (auto* p : rig.pipes) {
            EXPECT_TRUE(p->IsPlaying());
            EXPECT_EQ(p->MaxParticles(), c.limit);
        }
    }
    // Held, the thick smoke fills the limit, and easing off thins it at once.
    rig.Throttle(1);
    rig.ctx.Frames(30);
    EXPECT_EQ(rig.pipes[0]->ParticleCount(), 14);
    rig.Throttle(0.1f);
    EXPECT_LE(rig.pipes[0]->ParticleCount(), 4);
}

TEST(VehicleExhaust, StoppingTheEngineStopsAllSmokeInOneFrameAndRestartingStartsIt) {
    ExhaustRig rig;
    rig.Throttle(0.5f);
    ASSERT_TRUE(rig.pipes[0]->IsPlaying() && rig.pipes[1]->IsPlaying());
    rig.car->StopEngine();
    rig.ctx.Frames(1);
    for (auto* p : rig.pipes) EXPECT_FALSE(p->IsPlaying());
    rig.ctx.Frames(90);  // what was out has blown away; nothing new came
    for (auto* p : rig.pipes) EXPECT_EQ(p->ParticleCount(), 0);
    rig.car->StartEngine();
    rig.ctx.Frames(1);
    for (auto* p : rig.pipes) EXPECT_TRUE(p->IsPlaying());
    rig.ctx.Frames(10);
    for (auto* p : rig.pipes) EXPECT_GT(p->ParticleCount(), 0);
}

}  // namespace
