// The autopilot on its own: on a straight road it drives its lane to the destination and stops
// there; a car standing in its lane ahead holds it up at a distance, one in the other lane does
// not; and it drives only through the controller's inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/vehicle/Autopilot.h"
#include "packages/vehicle/VehicleController.h"
#include "support/PhysicsScene.h"

using namespace engine;
using namespace pkg;
using testsupport::PhysicsScene;

namespace {

// A bus at the start of a straight two-way road along +z; its kerb-side lane (driving on the
// left) is 2 m left of the centre line, at x = -2.
struct Road : PhysicsScene {
    SceneObject* bus = nullptr;
    VehicleController* controller = nullptr;
    Autopilot* pilot = nullptr;
    SceneObject* traffic = SceneObject::Create("Traffic");

    Road() {
        floor->GetComponent<BoxCollider>()->SetSize({400, 1, 4000});
        auto roads = std::make_shared<RoadGraph>();
        roads->AddRoad(roads->AddNode({0, 0, -20}), roads->AddNode({0, 0, 600}), 12);
        bus = SceneObject::Create("Bus");
        bus->SetPosition({-2, 1.2f, 0});
        bus->AddComponent<Rigidbody>();
        auto* body = bus->AddComponent<BoxCollider>();
        body->SetSize({2.5f, 2.8f, 11});
        body->SetCenter({0, 1.6f, 0.3f});
        controller = bus->AddComponent<VehicleController>();
        controller->SetTuning(VehicleSpec::FromRatings(0.4f, 0.3f, 0.3f, 0.3f));
        controller->SetSemiAutomatic(true);
        pilot = bus->AddComponent<Autopilot>();
        pilot->roads = roads;
        pilot->traffic = traffic;
        Seconds(1, 0.02);
    }
    SceneObject* StandingCar(float x, float z) {
        SceneObject* car = SceneObject::Create("Car", traffic);
        car->SetTag("Car");
        car->SetPosition({x, 0, z});
        return car;
    }
};

TEST(Autopilot, DrivesItsLaneToTheDestinationAndStopsThere) {
    Road road;
    road.pilot->SetDestination({-3, 0, 250});
    float worstLane = 0;
    for (int i = 0; i < 50 * 60 && !road.pilot->Arrived(); ++i) {
        road.Seconds(0.02, 0.02);
        if (road.bus->Position().z > 20 && road.bus->Position().z < 200)
            worstLane = std::max(worstLane, std::fabs(road.bus->Position().x + 2));
    }
    EXPECT_TRUE(road.pilot->Arrived());
    EXPECT_LT(Vector3::Distance({road.bus->Position().x, 0, road.bus->Position().z}, {-3, 0, 250}),
              3.5f);
    EXPECT_LT(worstLane, 0.6f) << "kept to the kerb-side lane";
    road.Seconds(3, 0.02);
    EXPECT_LT(std::fabs(road.controller->ForwardSpeed()), 0.2f) << "stays stopped";
}

struct CarCase {
    const char* name;
    float x;       // of the standing car, at z = 120
    bool holdsUp;  // the bus stops behind it
};

TEST(Autopilot, KeepsItsDistanceToACarStandingInItsLane) {
    const CarCase cases[] = {
        {"in its lane", -2, true},
        {"in the other lane", 2.2f, false},
    };
    for (const CarCase& c : cases) {
        SCOPED_TRACE(c.name);
        Road road;
        SceneObject* car = road.StandingCar(c.x, 120);
        road.pilot->SetDestination({-3, 0, 300});
        float closest = 1e9f;
        for (int i = 0; i < 50 * 22; ++i) {  // up to it, and waiting a while
            road.Seconds(0.02, 0.02);
            if (std::fabs(car->Position().x - road.bus->Position().x) < 2.2f)
                closest = std::min(closest, car->Position().z - road.bus->Position().z);
        }
        const float busFrontToCarRear = closest - 5.75f - 2.2f;
        if (c.holdsUp) {
            EXPECT_LT(std::fabs(road.controller->ForwardSpeed()), 0.2f) << "waits behind it";
            EXPECT_GT(busFrontToCarRear, 1.0f) << "kept a gap";
            EXPECT_LT(busFrontToCarRear, road.pilot->stopGap + 3) << "closed up to it";
            // The car drives off: the bus goes on.
            car->SetPosition({c.x, 0, 5000});
            road.Seconds(20, 0.02);
            EXPECT_GT(road.bus->Position().z, 200);
        } else {
            EXPECT_GT(road.bus->Position().z, 150) << "passed it";
        }
    }
}

}  // namespace
