// The wheel vehicle on the physics handles: it stands on its springs, drives on its wheels, never
// sees its own chassis, and outlives its chassis body harmlessly.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelVehicle.h"

using namespace engine;

namespace {

// A 1 t box chassis over a floor on four wheels, their suspension `mount` metres above its centre.
struct Rig {
    PhysicsWorld world;
    BodyId chassis;
    WheelVehicle car;
    float drive = 0;
    int steps = 0;

    explicit Rig(float height, bool kinematic = false, float mount = -0.2f)
        : chassis(Chassis(world, height, kinematic)), car(world, chassis) {
        world.CreateCollider({}, {ShapeDesc::Box({50, 0.5f, 50}), {{0, -0.5f, 0}, {}}});
        std::vector<WheelVehicle::Wheel> wheels;
        for (float z : {1.5f, -1.5f}) {
            for (float x : {-0.9f, 0.9f}) {
                WheelVehicle::Wheel w;
                w.connection = {x, mount, z};
                w.restLength = 0.4f;
                w.radius = 0.35f;
                w.front = z > 0;
                w.maxForce = 40000;
                wheels.push_back(w);
            }
        }
        car.SetWheels(wheels);
        car.SetStepHandler([this](float step) {
            ++steps;
            for (int i = 0; i < car.WheelCount(); ++i)
                car.SetEngineForce(i, car.IsFront(i) ? 0 : drive);
            car.Simulate(step);
        });
    }

    static BodyId Chassis(PhysicsWorld& world, float height, bool kinematic) {
        BodyDesc d;
        d.pose.position = {0, height, 0};
        d.mass = 1000;
        d.kinematic = kinematic;
        BodyId id = world.CreateBody(d);
        world.CreateCollider(id, {ShapeDesc::Box({1, 0.4f, 2.2f}), {}});
        return id;
    }

    int OnGround() const {
        int n = 0;
        for (int i = 0; i < car.WheelCount(); ++i) n += car.InContact(i) ? 1 : 0;
        return n;
    }
    void Run(int n) {
        for (int i = 0; i < n; ++i) world.Step();
    }
};

TEST(WheelVehicle, StandsOnItsSpringsThenDrivesOnItsRearWheels) {
    Rig rig(1.2f);
    rig.Run(150);
    EXPECT_EQ(rig.OnGround(), 4);
    EXPECT_NEAR(rig.car.ForwardSpeed(), 0, 0.05f);
    const float rest = rig.world.BodyPose(rig.chassis).position.y;
    EXPECT_GT(rest, 0.5f);  // held up by the springs, not lying on the floor
    for (int i = 0; i < 4; ++i) EXPECT_GT(rig.car.SuspensionForce(i), 0) << i;
    EXPECT_NEAR(Vector3::Dot(rig.car.Up(), {0, 1, 0}), 1, 1e-3f);

    rig.drive = 3000;
    rig.Run(100);
    EXPECT_GT(rig.car.ForwardSpeed(), 2);
    EXPECT_GT(rig.world.BodyPose(rig.chassis).position.z, 1);
    EXPECT_GT(rig.car.WheelPose(0).position.z, rig.car.WheelPose(2).position.z);  // front ahead
}

TEST(WheelVehicle, TheRaysNeverSeeTheChassisItself) {
    // Mounted above the box, each ray crosses the chassis; high in the air it reaches nothing else.
    Rig rig(30, false, 0.6f);
    rig.Run(1);
    EXPECT_EQ(rig.steps, 1);
    EXPECT_EQ(rig.OnGround(), 0);
}

TEST(WheelVehicle, AKinematicOrDestroyedChassisIsLeftAlone) {
    Rig placed(1.2f, true);
    EXPECT_FALSE(placed.car.ChassisDynamic());
    EXPECT_TRUE(placed.car.HasChassis());

    Rig rig(1.2f);
    EXPECT_TRUE(rig.car.ChassisDynamic());
    rig.Run(5);
    rig.world.DestroyBody(rig.chassis);
    const int before = rig.steps;
    rig.Run(5);  // the world no longer calls it
    EXPECT_EQ(rig.steps, before);
    EXPECT_FALSE(rig.car.HasChassis());
    EXPECT_FALSE(rig.car.ChassisDynamic());
    EXPECT_EQ(rig.car.ForwardSpeed(), 0);
    rig.car.Simulate(0.02f);
    rig.car.SetWheels({{}});  // ignored without a body
    EXPECT_EQ(rig.car.WheelCount(), 4);
}

}  // namespace
