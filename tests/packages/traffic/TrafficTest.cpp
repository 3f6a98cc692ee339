// City traffic: cars keep to their lanes, stop for what is ahead, come back out of the
// player's sight, and there are none while the traffic object is inactive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/traffic/TrafficSystem.h"
#include "support/PhysicsFloor.h"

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

// A car behind the standing bus stops at its gap, and after a few seconds goes round it by the
// free other lane without touching it, then returns to its own lane.
TEST(Traffic, StopsBehindTheStandingPlayerAtItsGapThenGoesRound) {
    TrafficRun run(1);
    SceneObject* bus = SceneObject::Create("Bus");
    run.traffic->player = bus;
    run.traffic->sightRadius = 0;  // may appear anywhere
    run.holder->SetActive(true);
    const auto& car = run.traffic->Cars()[0];
    ASSERT_TRUE(car.object);
    run.traffic->sightRadius = 1000;  // in sight: a stopped car is not taken away
    run.traffic->PlaceCar(0, 0, true, 20, 9);
    const Vector3 heading = car.object->Forward();
    bus->SetPosition(car.object->Position() + heading * 40);
    bus->SetRotation(car.object->Rotation());
    run.Seconds(run.traffic->overtakeAfter + 3);
    float left = Vector3::Distance(car.object->Position(), bus->Position());
    EXPECT_LT(car.speed, 0.1f);
    EXPECT_GT(left, run.traffic->gap);
    EXPECT_LT(left, run.traffic->gap + 10);
    // Round it: never closer sideways than the two half widths while alongside.
    float closest = 1e9f;
    for (int i = 0; i < 60 * 16; ++i) {
        run.Seconds(1.0 / 60);
        Vector3 d = bus->InverseTransformPoint(car.object->Position());
        if (std::fabs(d.z) < 6.5f + 2.2f) closest = std::min(closest, std::fabs(d.x));
    }
    EXPECT_GT(closest, 1.25f + 0.95f) << "touched the bus going round it";
    EXPECT_GT(Vector3::Dot(car.object->Position() - bus->Position(), heading), 10) << "passed it";
    EXPECT_LT(OffLane(car, *run.traffic->roads), 0.05f) << "back in its lane";
}

// A car standing behind the bus is put back where it stands once something else moves it: a
// hand, or a move of the traffic's own object.
TEST(Traffic, AStandingCarIsPutBackAfterItOrItsParentIsMoved) {
    TrafficRun run(1);
    SceneObject* bus = SceneObject::Create("Bus");
    run.traffic->player = bus;
    run.traffic->sightRadius = 1000;  // in sight: a stopped car is not taken away
    run.traffic->overtakeAfter = 1000;
    run.holder->SetActive(true);
    const auto& car = run.traffic->Cars()[0];
    ASSERT_TRUE(car.object);
    run.traffic->PlaceCar(0, 0, true, 20, 0);
    bus->SetPosition(car.object->Position() + car.object->Forward() * 12);
    bus->SetRotation(car.object->Rotation());
    run.Seconds(1);
    ASSERT_LT(car.speed, 0.1f);
    const Vector3 stands = car.object->Position();
    car.object->SetPosition(stands + Vector3{0, 0, 3});
    run.Seconds(0.1);
    EXPECT_LT(Vector3::Distance(car.object->Position(), stands), 1e-4f) << "after a hand";
    run.holder->SetPosition({5, 0, 0});
    run.Seconds(0.1);
    EXPECT_LT(Vector3::Distance(car.object->Position(), stands), 1e-4f) << "after its parent";
}

// A straight road and a cross junction, small enough to set each car by hand.
std::shared_ptr<pkg::RoadGraph> Straight() {
    auto g = std::make_shared<pkg::RoadGraph>();
    g->AddRoad(g->AddNode({0, 0, 0}), g->AddNode({0, 0, 400}), 12);
    return g;
}

std::shared_ptr<pkg::RoadGraph> Cross() {
    auto g = std::make_shared<pkg::RoadGraph>();
    int c = g->AddNode({0, 0, 0});
    g->AddRoad(g->AddNode({0, 0, -150}), c, 12);  // 0: from the south
    g->AddRoad(g->AddNode({-150, 0, 0}), c, 12);  // 1: from the west
    g->AddRoad(c, g->AddNode({0, 0, 150}), 12);
    g->AddRoad(c, g->AddNode({150, 0, 0}), 12);
    return g;
}

struct LaneCase {
    const char* name;
    float leadS, leadSpeed;  // metres from the lane's start, m/s
    float followS, followSpeed;
    bool busAhead;  // the standing bus 30 m ahead of the lead car
};

// Two cars in one lane never overlap, whatever they start at; behind the bus they queue.
TEST(Traffic, TwoCarsInOneLaneNeverOverlapAndQueue) {
    const LaneCase cases[] = {
        {"fast behind slow", 120, 2, 90, 9, false},
        {"closing on a queue behind the bus", 150, 0, 60, 9, true},
        {"starting close", 40, 0, 30, 9, true},
    };
    for (const LaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrafficRun run(2);
        run.traffic->roads = Straight();
        run.traffic->overtakeAfter = 1e6f;  // only the queue is looked at here
        SceneObject* bus = SceneObject::Create("Bus");
        bus->SetPosition({5000, 0, 5000});
        run.traffic->player = bus;
        run.traffic->sightRadius = 0;
        run.traffic->keepRadius = 1e6f;
        run.holder->SetActive(true);
        run.traffic->sightRadius = 1000;
        run.traffic->PlaceCar(0, 0, true, c.leadS, c.leadSpeed);
        run.traffic->PlaceCar(1, 0, true, c.followS, c.followSpeed);
        const auto& lead = run.traffic->Cars()[0];
        const auto& follow = run.traffic->Cars()[1];
        if (c.busAhead) {
            bus->SetPosition(lead.object->Position() + lead.object->Forward() * 30);
            bus->SetRotation(lead.object->Rotation());
        }
        float closest = 1e9f;
        for (int i = 0; i < 60 * 20; ++i) {
            run.Seconds(1.0 / 60);
            closest = std::min(
                closest, Vector3::Distance(lead.object->Position(), follow.object->Position()));
        }
        EXPECT_GT(closest, 4.3f) << "the two cars overlapped";
        if (c.busAhead) {
            EXPECT_LT(lead.speed, 0.1f);
            EXPECT_LT(follow.speed, 0.1f) << "queued";
            EXPECT_NEAR(Vector3::Distance(lead.object->Position(), follow.object->Position()),
                        run.traffic->gap, 2.5f);
        }
    }
}

// At a junction a car waits at the end of its lane while another crosses, then goes.
TEST(Traffic, ACarWaitsAtAJunctionWhileAnotherCrosses) {
    TrafficRun run(2);
    run.traffic->roads = Cross();
    SceneObject* bus = SceneObject::Create("Bus");
    bus->SetPosition({5000, 0, 5000});
    run.traffic->player = bus;
    run.traffic->sightRadius = 0;
    run.traffic->keepRadius = 1e6f;
    run.holder->SetActive(true);
    run.traffic->sightRadius = 1000;
    // The west car is about to cross; the south car arrives a moment later.
    run.traffic->PlaceCar(0, 1, true, 130, 9);
    run.traffic->PlaceCar(1, 0, true, 125, 9);
    const auto& first = run.traffic->Cars()[0];
    const auto& second = run.traffic->Cars()[1];
    bool waited = false, bothCrossing = false, secondCrossed = false;
    for (int i = 0; i < 60 * 15; ++i) {
        run.Seconds(1.0 / 60);
        if (first.connector && second.connector) bothCrossing = true;
        if (first.connector && !second.connector && second.speed < 0.5f) waited = true;
        if (second.road != 0) secondCrossed = true;
    }
    EXPECT_FALSE(bothCrossing) << "two cars crossed the junction at once";
    EXPECT_TRUE(waited) << "the second car did not wait";
    EXPECT_TRUE(secondCrossed) << "the second car never went on";
    EXPECT_GT(Vector3::Distance(first.object->Position(), second.object->Position()), 4.3f);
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
// car moves under physics, still driving its lane, and once frozen again it drives on from
// where it was pushed to instead of jumping back.
TEST(Traffic, AFreedCarIsLeftToPhysicsAndRejoinsItsLaneWhereItWasPushedTo) {
    TrafficRun run(1);
    testsupport::MakeFloor(800, {150, 0, 150});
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
    EXPECT_NEAR(Vector3::Dot(body->Velocity(), heading), laneSpeed, laneSpeed * 0.3f) << "rolls on";
    const float sAtFree = car.s;
    run.Seconds(0.5);
    EXPECT_GT(car.s, sAtFree + laneSpeed * 0.3f) << "still drives its lane under physics";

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
