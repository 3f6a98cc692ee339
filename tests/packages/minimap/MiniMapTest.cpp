// The minimap route follows its start and destination along the roads; the display shows the
// picture of the camera it was given, turned with the carrier's heading.
#include <gtest/gtest.h>

#include "engine/SceneObject.h"
#include "engine/World.h"
#include "packages/minimap/MiniMapCamera.h"
#include "packages/minimap/MiniMapDisplay.h"
#include "packages/minimap/MiniMapRoute.h"

namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

// An L of roads: (0,0) -> (0,200) -> (200,200).
std::shared_ptr<pkg::RoadGraph> LRoads() {
    auto g = std::make_shared<pkg::RoadGraph>();
    int a = g->AddNode({0, 0, 0});
    int b = g->AddNode({0, 0, 200});
    int c = g->AddNode({200, 0, 200});
    g->AddRoad(a, b, 12);
    g->AddRoad(b, c, 12);
    return g;
}

TEST(MiniMapRoute, FollowsTheBusAndTheDestinationAlongTheRoads) {
    engine::World world;
    SceneObject* bus = SceneObject::Create("Bus");
    SceneObject* stop = SceneObject::Create("Stop");
    stop->SetPosition({150, 0, 203});
    SceneObject* holder = SceneObject::Create("MiniMap");
    auto* route = holder->AddComponent<pkg::MiniMapRoute>();
    route->roads = LRoads();
    world.Frame(1.0 / 60);
    EXPECT_TRUE(route->Path().empty()) << "no route before both points are set";

    route->SetStartPoint(bus);
    route->SetDestinationPoint(stop);
    EXPECT_NEAR(route->Length(), 200 + 150 + 3, 1e-3);
    int routes = route->RouteCount();

    bus->SetPosition({0, 0, 2});  // a short move keeps the route, only its first point follows
    world.Frame(1.0 / 60);
    EXPECT_EQ(route->RouteCount(), routes);
    EXPECT_EQ(route->Path().front(), (Vector3{0, 0, 2}));

    bus->SetPosition({0, 0, 100});
    world.Frame(1.0 / 60);
    EXPECT_EQ(route->RouteCount(), routes + 1);
    EXPECT_NEAR(route->Length(), 100 + 150 + 3, 1e-3);

    SceneObject* next = SceneObject::Create("Next");
    next->SetPosition({0, 0, 50});
    route->SetDestinationPoint(next);
    EXPECT_NEAR(route->Length(), 50, 1e-3);
}

TEST(MiniMapDisplay, ShowsTheGivenCameraTurnedWithTheBus) {
    engine::World world;
    SceneObject* bus = SceneObject::Create("Bus");
    bus->SetPosition({0, 0, 100});
    bus->SetRotation(Quaternion::Euler(0, 90, 0));  // heading +X
    auto* cam = SceneObject::Create("MiniMapCamera", bus)->AddComponent<pkg::MiniMapCamera>();
    SceneObject* stop = SceneObject::Create("Stop");
    stop->SetPosition({35, 0, 100});
    auto* route = SceneObject::Create("MiniMap")->AddComponent<pkg::MiniMapRoute>();
    route->roads = LRoads();
    route->SetStartPoint(bus);
    route->SetDestinationPoint(stop);

    SceneObject* screen = SceneObject::Create("MiniMapRenderer");
    screen->SetActive(false);
    auto* display = screen->AddComponent<pkg::MiniMapDisplay>();
    display->camera = cam;
    screen->SetActive(true);
    world.Frame(1.0 / 60);

    EXPECT_TRUE(display->IsSetUp());
    EXPECT_EQ(display->route.Get(), route) << "the set-up finds the scene's route";
    auto picture = display->Current();
    ASSERT_TRUE(picture.hasCamera);
    EXPECT_NEAR(picture.heading, 90, 1e-3);
    EXPECT_TRUE(picture.destinationOnPicture);
    EXPECT_NEAR(picture.destination.x, 0, 1e-4) << "straight ahead is up on the picture";
    EXPECT_NEAR(picture.destination.y, 35 / cam->halfSize, 1e-4);
    EXPECT_GE(picture.route.size(), 2u);
    // The camera hangs above the bus and looks down.
    EXPECT_NEAR(cam->Owner()->Position().y, cam->height, 1e-3);
    EXPECT_NEAR(cam->Owner()->Forward().y, -1, 1e-4);

    route->Owner()->SetActive(false);
    EXPECT_TRUE(display->Current().route.empty()) << "an inactive route is not drawn";
}

TEST(MiniMapDisplay, WithoutACameraShowsNothing) {
    engine::World world;
    auto* display = SceneObject::Create("MiniMapRenderer")->AddComponent<pkg::MiniMapDisplay>();
    world.Frame(1.0 / 60);
    EXPECT_TRUE(display->IsSetUp());
    EXPECT_FALSE(display->Current().hasCamera);
}

}  // namespace
