// A vehicle model's moving pieces: wheels roll by the distance driven over their radius and the
// front ones steer as the vehicle's controller does; the door stands open while workers board.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/mesh/MeshBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/play/PlayRig.h"
#include "packages/vehicle/VehicleController.h"
#include "scenes/models/BusModels.h"
#include "scenes/models/VehicleRig.h"
#include "support/PhysicsScene.h"

namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;
using scenes::VehicleRig;

// The angle a wheel is turned about its axle, from where its top has gone.
float RollDegrees(const SceneObject* wheel) {
    // Turning Up by an angle about x leaves it at (0, cos, sin), so atan2 of z over y gives the
    // angle back, positive when the top has gone towards +z. The result lies within half a turn
    // either way, so a caller can compare it directly only with a roll below 180 degrees.
    const Vector3 top = wheel->LocalRotation() * Vector3::Up();
    return std::atan2(top.z, top.y) * Quaternion::kRadToDeg;
}

TEST(VehicleRig, WheelsTurnByTheDistanceDrivenOverTheirRadius) {
    struct Case {
        const char* what;
        float heading;  // degrees
        Vector3 step;   // moved each frame
        float along;    // metres along the heading in all
    };
    // The last figure is 30 frames times the part of the step along the heading: 30 * 0.05 = 1.5 m
    // forward, 30 * -0.04 = -1.2 m backward, and 0 for a step at right angles to the heading.
    const Case cases[] = {
        {"forward", 0, {0, 0, 0.05f}, 1.5f},
        {"forward, heading east", 90, {0.05f, 0, 0}, 1.5f},
        {"backward", 0, {0, 0, -0.04f}, -1.2f},
        {"sideways does not roll", 0, {0.05f, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        SceneObject* bus = SceneObject::Create("Bus");
        bus->SetRotation(Quaternion::Euler(0, c.heading, 0));
        const scenes::BusModelParts parts = scenes::AddBusModel(bus, 0, -1.18f);
        world.Frame(0.02);
        for (int i = 0; i < 30; ++i) {
            bus->SetPosition(bus->Position() + c.step);
            world.Frame(0.02);
        }
        // Placed somewhere else (the level start, a stop): no roll.
        bus->SetPosition(bus->Position() + bus->Forward() * 40);
        // The jump goes along the heading, so counting it would add 40 m of roll. The expected
        // value leaves it out, which makes this frame part of the check for every case.
        world.Frame(0.02);
        // Distance over radius is the roll in radians. It is compared with the rig's own count and
        // with the pose of the wheels, since either could be right without the other.
        const float expected = c.along / parts.rig->WheelRadius * Quaternion::kRadToDeg;
        EXPECT_NEAR(parts.rig->SpinDegrees(), expected, 0.05f);
        for (const VehicleRig::Wheel& w : parts.rig->Wheels)
            EXPECT_NEAR(RollDegrees(w.object.Get()), expected, 0.05f);
    }
}

TEST(VehicleRig, FrontWheelsSteerWithTheController) {
    testsupport::PhysicsScene scene;
    SceneObject* bus = SceneObject::Create("Bus");
    bus->SetPosition({0, 1.2f, 0});
    bus->AddComponent<engine::Rigidbody>();
    auto* chassis = bus->AddComponent<engine::BoxCollider>();
    chassis->SetSize({2.5f, 2.8f, 11});
    chassis->SetCenter({0, 1.6f, 0});
    auto* controller = bus->AddComponent<pkg::VehicleController>();
    const scenes::BusModelParts parts = scenes::AddBusModel(bus, 2, -1.18f);
    // The model is built without a controller, so the rig has to be given one before the first
    // frame that should steer.
    parts.rig->Controller = controller;
    scene.Seconds(0.5);
    // Zero comes last, after a turn each way, so the wheels must come back to straight and not
    // merely start there.
    for (float steer : {1.0f, -0.5f, 0.0f}) {
        SCOPED_TRACE(steer);
        controller->HoldInputs({0.2f, 0, steer, false});
        scene.Seconds(0.6);
        const float angle = controller->SteerAngleDeg();
        // With no steer input there is no least angle to ask for; that pass only checks that the
        // rig agrees with the controller.
        if (steer != 0) {
            EXPECT_GT(std::fabs(angle), 5) << "the controller turned its wheels";
        }
        EXPECT_FLOAT_EQ(parts.rig->SteerDegrees(), angle);
        for (const VehicleRig::Wheel& w : parts.rig->Wheels) {
            const float yaw = w.object->LocalRotation().Yaw();
            // Wheels not marked as steered must keep a yaw of 0 while the others turn. The yaw is
            // recovered from a quaternion, hence a tolerance where the angle above has to match as
            // a float.
            EXPECT_NEAR(yaw, w.steered ? angle : 0, 0.01f);
        }
    }
}

TEST(VehicleRig, TheDoorIsOpenExactlyWhileWorkersBoard) {
    testsupport::PlayRig rig;
    const scenes::BusModelParts parts = scenes::AddBusModel(rig.bus, 0, -1.18f);
    // The door follows the boarding state of this object, so it is linked before any frame runs.
    parts.rig->Bus = rig.play;
    rig.ctx.Frames(2);
    EXPECT_FALSE(parts.rig->DoorOpen());
    EXPECT_EQ(parts.rig->DoorOpening(), 0);
    ASSERT_GT(rig.StayUntilPickUp(rig.picks[0]), 0);
    int boardingFrames = 0;
    float widest = 0;
    // The 240 frames have to cover the whole boarding and the closing after it: more than 120 must
    // be spent boarding, and the door must be shut again by the last one.
    for (int frame = 0; frame < 60 * 4; ++frame) {
        rig.ctx.Frames(1);
        ASSERT_EQ(parts.rig->DoorOpen(), rig.play->Boarding()) << "frame " << frame;
        if (rig.play->Boarding()) ++boardingFrames;
        // The opening is back at 0 when the loop ends, so the largest value is gathered along the
        // way.
        widest = std::max(widest, parts.rig->DoorOpening());
    }
    EXPECT_GT(boardingFrames, 60 * 2) << "boarding took its seconds";
    EXPECT_FLOAT_EQ(widest, 1) << "the leaves swung fully open";
    EXPECT_EQ(parts.rig->DoorOpening(), 0) << "and shut again once the bus was released";
    const float leafYaw = parts.rig->Door.front().object->LocalRotation().Yaw();
    EXPECT_NEAR(leafYaw, 0, 1e-3f);
}

// A headless run draws nothing: the rig keeps its count of the roll but leaves the pieces where
// they are, and once frames are drawn again the next one shows the kept roll.
TEST(VehicleRig, PiecesArePosedOnlyWhileFramesAreDrawn) {
    engine::World world;
    SceneObject* bus = SceneObject::Create("Bus");
    const scenes::BusModelParts parts = scenes::AddBusModel(bus, 0, -1.18f);
    world.Frame(0.02);
    const Quaternion before = parts.rig->Wheels.front().object->LocalRotation();
    // This switch is static and outlives the test, so it has to be turned on again below. The
    // checks in between are EXPECTs, which do not leave the test early when they fail.
    engine::MeshBuilder::SetGeometryWanted(false);
    for (int i = 0; i < 20; ++i) {
        bus->SetPosition(bus->Position() + Vector3{0, 0, 0.05f});
        world.Frame(0.02);
    }
    const float expected = 1.0f / parts.rig->WheelRadius * Quaternion::kRadToDeg;
    EXPECT_NEAR(parts.rig->SpinDegrees(), expected, 0.05f) << "the roll is counted";
    EXPECT_EQ(parts.rig->Wheels.front().object->LocalRotation(), before) << "but not shown";
    engine::MeshBuilder::SetGeometryWanted(true);
    // The bus does not move before this frame, so the roll the wheels now show can only come from
    // the count kept while nothing was drawn: 20 * 0.05 = 1 m.
    world.Frame(0.02);
    for (const VehicleRig::Wheel& w : parts.rig->Wheels)
        EXPECT_NEAR(RollDegrees(w.object.Get()), expected, 0.05f);
}

}  // namespace
