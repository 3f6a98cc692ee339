// The minimap route follows its start and destination along the roads; the display shows the
// picture of the camera it was given, turned with the carrier's heading, as lines and markers a
// renderer can draw.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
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

namespace {

using engine::VectorPicture;

// The L of roads with a bus on its first road, heading +X, and a stop 35 m east of it.
struct PictureScene {
    engine::World world;
    SceneObject* bus = SceneObject::Create("Bus");
    pkg::MiniMapCamera* cam =
        SceneObject::Create("MiniMapCamera", bus)->AddComponent<pkg::MiniMapCamera>();
    SceneObject* stop = SceneObject::Create("Stop");
    pkg::MiniMapRoute* route = SceneObject::Create("MiniMap")->AddComponent<pkg::MiniMapRoute>();
    pkg::MiniMapDisplay* display =
        SceneObject::Create("MiniMapRenderer")->AddComponent<pkg::MiniMapDisplay>();

    PictureScene() {
        bus->SetPosition({0, 0, 100});
        bus->SetRotation(Quaternion::Euler(0, 90, 0));
        stop->SetPosition({35, 0, 100});
        route->roads = LRoads();
        route->SetStartPoint(bus);
        route->SetDestinationPoint(stop);
        display->camera = cam;
        world.Frame(1.0 / 60);
    }

    VectorPicture Draw() const {
        VectorPicture p;
        EXPECT_TRUE(display->DrawPicture(p));
        return p;
    }
};

const VectorPicture::Marker* Find(const VectorPicture& p, VectorPicture::Shape shape) {
    for (const auto& m : p.markers)
        if (m.shape == shape) return &m;
    return nullptr;
}

void ExpectAt(engine::Vector2 got, engine::Vector2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
}

TEST(MiniMapPicture, RouteRoadsAndMarkersInTheElementsSpace) {
    // With the picture turned or north up, the bus sits in the middle; its arrow points up when
    // the picture turns with it, else along its own heading (clockwise from up, y down).
    struct Case {
        bool turn;
        float yaw;
        float arrow;
        engine::Vector2 stop;  // where the stop 35 m east lands
        bool roadAcross;       // the bus's road runs left to right on the picture
    } cases[] = {
        {true, 90, 0, {0.5f, 0.25f}, true},
        {false, 90, 90, {0.75f, 0.5f}, false},
        {false, -135, -135, {0.75f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turn << " yaw " << c.yaw);
        PictureScene s;
        s.cam->turnWithCarrier = c.turn;
        s.bus->SetRotation(Quaternion::Euler(0, c.yaw, 0));
        VectorPicture p = s.Draw();

        const auto* arrow = Find(p, VectorPicture::Shape::Arrow);
        ASSERT_NE(arrow, nullptr);
        ExpectAt(arrow->at, {0.5f, 0.5f}, "bus");
        EXPECT_NEAR(arrow->heading, c.arrow, 1e-3);
        const auto* dest = Find(p, VectorPicture::Shape::Disc);
        ASSERT_NE(dest, nullptr);
        ExpectAt(dest->at, c.stop, "destination");

        // One road is near enough to show (the other lies 100 m to the side), then the route
        // from the bus to the stop in its own colour over it.
        ASSERT_EQ(p.lines.size(), 2u);
        const auto& road = p.lines[0];
        EXPECT_EQ(road.color, s.display->roadColor);
        EXPECT_NEAR(road.width, 12 / (2 * s.cam->halfSize), 1e-5);
        const bool across = std::fabs(road.from.y - road.to.y) < 1e-4f;
        EXPECT_EQ(across, c.roadAcross);
        const auto& line = p.lines[1];
        EXPECT_EQ(line.color, s.display->routeColor);
        ExpectAt(line.from, {0.5f, 0.5f}, "route start");
        ExpectAt(line.to, c.stop, "route end");
    }
}

TEST(MiniMapPicture, FarDestinationStaysAtTheEdgeAndAHiddenRouteIsLeftOut) {
    PictureScene s;
    s.stop->SetPosition({300, 0, 100});  // 300 m straight ahead
    s.route->SetDestinationPoint(s.stop);
    VectorPicture p = s.Draw();
    const auto* dest = Find(p, VectorPicture::Shape::Disc);
    ASSERT_NE(dest, nullptr);
    EXPECT_NEAR(dest->at.x, 0.5f, 1e-4) << "in the stop's direction";
    EXPECT_GE(dest->at.y - dest->size / 2, 0.0f) << "whole inside the picture";
    EXPECT_LT(dest->at.y, 0.1f);

    s.route->Owner()->SetActive(false);
    p = s.Draw();
    EXPECT_EQ(Find(p, VectorPicture::Shape::Disc), nullptr);
    ASSERT_EQ(p.lines.size(), 1u) << "the roads stay, the route goes";
    EXPECT_EQ(p.lines[0].color, s.display->roadColor);
    EXPECT_NE(Find(p, VectorPicture::Shape::Arrow), nullptr);

    s.display->camera = nullptr;
    VectorPicture none;
    EXPECT_FALSE(s.display->DrawPicture(none)) << "no camera, no picture";
}

}  // namespace
