// City traffic: cars keep to their lanes, stop for what is ahead, come back out of the
// player's sight, and there are none while the traffic object is inactive.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/traffic/TrafficSystem.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// A square block of 300 m sides, roads on all four sides.
std::shared_ptr<pkg::RoadGraph> Block() {
    auto g = std::make_shared<pkg::RoadGraph>();
    int a = g->AddNode({0, 0, 0}), b = g->AddNode({300, 0, 0});
    int c = g->AddNode({300, 0, 300}), d = g->AddNode({0, 0, 300});
    g->AddRoad(a, b, 12);
    g->AddRoad(b, c, 12);
    g->AddRoad(c, d, 12);
    g->AddRoad(d, a, 12);
    return g;
}

struct TrafficRun {
    engine::World world;
    SceneObject* holder = SceneObject::Create("CityTraffic");
    pkg::TrafficSystem* traffic = nullptr;
    explicit TrafficRun(int cars, SceneObject* player = nullptr) {
        holder->SetActive(false);
        traffic = holder->AddComponent<pkg::TrafficSystem>();
        traffic->roads = Block();
        traffic->carCount = cars;
        traffic->player = player;
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) world.Frame(1.0 / 60);
    }
};

// Distance of a car from the lane it should hold: left of its heading, 2 m off the centre line,
// outside the junctions.
float OffLane(const pkg::TrafficSystem::Car& car, const pkg::RoadGraph& g) {
    if (car.connector) return 0;
    Vector3 p = car.object->Position();
    auto spot = g.Nearest(p);
    Vector3 heading = car.object->Forward();
    Vector3 d = p - spot->point;
    float side = d.z * heading.x - d.x * heading.z;  // > 0: left of the heading
    return std::fabs(side - 2.0f);
}

TEST(Traffic, NoCarsWhileInactiveThenEveryCarKeepsItsLane) {
    TrafficRun run(12);
    run.Seconds(0.5);
    EXPECT_EQ(run.holder->ChildCount(), 0u) << "nothing is made before the first activation";
    run.holder->SetActive(true);
    ASSERT_EQ(run.traffic->Cars().size(), 12u);
    std::vector<Vector3> before;
    for (const auto& car : run.traffic->Cars()) before.push_back(car.object->Position());
    run.Seconds(20);
    const auto& g = *run.traffic->roads;
    float moved = 0;
    for (size_t i = 0; i < run.traffic->Cars().size(); ++i) {
        const auto& car = run.traffic->Cars()[i];
        EXPECT_TRUE(car.object->CompareTag("Car"));
        EXPECT_LT(OffLane(car, g), 0.05f) << "car " << i;
        moved += Vector3::Distance(before[i], car.object->Position());
    }
    EXPECT_GT(moved / 12, 50) << "the cars drive";
    for (size_t i = 0; i < run.traffic->Cars().size(); ++i) {
        for (size_t j = i + 1; j < run.traffic->Cars().size(); ++j) {
            EXPECT_GT(Vector3::Distance(run.traffic->Cars()[i].object->Position(),
                                        run.traffic->Cars()[j].object->Position()),
                      3.0f)
                << "cars " << i << " and " << j << " ran into each other";
        }
    }
    run.holder->SetActive(false);
    for (SceneObject* car : run.holder->Children()) EXPECT_FALSE(car->Shown());
}

TEST(Traffic, StopsBehindThePlayerAndKeepsItsDistance) {
    TrafficRun run(1);
    SceneObject* bus = SceneObject::Create("Bus");
    run.traffic->player = bus;
    run.traffic->sightRadius = 0;  // may appear anywhere
    run.holder->SetActive(true);
    const auto& car = run.traffic->Cars()[0];
    ASSERT_TRUE(car.object);
    run.traffic->sightRadius = 1000;  // in sight: a stopped car is not taken away
    // Park the bus on the car's lane 40 m ahead of it.
    Vector3 ahead = car.object->Position() + car.object->Forward() * 40;
    bus->SetPosition(ahead);
    run.Seconds(15);
    float left = Vector3::Distance(car.object->Position(), bus->Position());
    EXPECT_LT(car.speed, 0.1f);
    EXPECT_GT(left, run.traffic->gap);
    EXPECT_LT(left, run.traffic->gap + 10);
    bus->SetPosition({5000, 0, 5000});  // gone: the car drives on
    run.traffic->keepRadius = 1e6f;
    run.Seconds(3);
    EXPECT_GT(car.speed, 3);
}

TEST(Traffic, AFarCarReappearsNearThePlayerButOutOfSight) {
    TrafficRun run(6);
    SceneObject* bus = SceneObject::Create("Bus");
    bus->SetPosition({0, 0, 0});
    run.traffic->player = bus;
    run.traffic->sightRadius = 100;
    run.traffic->keepRadius = 250;
    run.holder->SetActive(true);
    bus->SetPosition({300, 0, 300});  // the far corner: every car is now far from the bus
    run.Seconds(1);
    EXPECT_GT(run.traffic->Respawns(), 0);
    for (const auto& car : run.traffic->Cars()) {
        float d = Vector3::Distance(car.object->Position(), bus->Position());
        EXPECT_GE(d, 100 - 10) << "appeared in sight";
        EXPECT_LE(d, 250 + 10);
    }
}

// Near the bus the cars' bodies are unfrozen (the play scene's follow volume does it): such a
// car is left to physics, rolling on at its lane speed, and once frozen again it drives on from
// where it was pushed to instead of jumping back.
TEST(Traffic, AFreedCarIsLeftToPhysicsAndRejoinsItsLaneWhereItWasPushedTo) {
    TrafficRun run(1);
    SceneObject* floor = SceneObject::Create("Floor");
    floor->SetPosition({150, -0.5f, 150});
    floor->AddComponent<engine::BoxCollider>()->SetSize({800, 1, 800});
    run.holder->SetActive(true);
    run.Seconds(3);
    const auto& car = run.traffic->Cars()[0];
    ASSERT_GT(car.speed, 3);
    auto* body = car.object->GetComponent<engine::Rigidbody>();
    ASSERT_EQ(body->Constraints(), engine::FreezeAll);

    const Vector3 heading = car.object->Forward();
    const float laneSpeed = car.speed;
    body->SetConstraints(engine::ConstraintNone);
    run.Seconds(0.1);
    EXPECT_NEAR(Vector3::Dot(body->Velocity(), heading), laneSpeed, laneSpeed * 0.3f)
        << "rolls on";
    const float sAtFree = car.s;
    run.Seconds(0.5);
    EXPECT_EQ(car.s, sAtFree) << "the traffic no longer places it";

    // Pushed 6 m on along its lane, then frozen again.
    const Vector3 pushedTo = car.object->Position() + heading * 6;
    car.object->SetPosition(pushedTo);
    run.Seconds(0.05);
    body->SetConstraints(engine::FreezeAll);
    run.Seconds(0.05);
    EXPECT_LT(Vector3::Distance(car.object->Position(), pushedTo), 1.5f) << "no jump back";
    run.Seconds(5);
    EXPECT_LT(OffLane(car, *run.traffic->roads), 0.05f);
    EXPECT_GT(car.speed, 3) << "drives on";
}

}  // namespace
