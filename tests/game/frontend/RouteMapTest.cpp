// A level card's route map: the roads and the way between the stops along them, the city kept
// in its shape whatever the card's proportions, and a locked level's map greyed.
#include <gtest/gtest.h>

#include <cmath>

#include "game/frontend/RouteMap.h"
#include "packages/minimap/RoadGraph.h"

namespace {

// An L of two roads: 200 m east, then 100 m north.
std::shared_ptr<const pkg::RoadGraph> LRoads() {
    auto g = std::make_shared<pkg::RoadGraph>();
    const int a = g->AddNode({0, 0, 0}), b = g->AddNode({200, 0, 0}), c = g->AddNode({200, 0, 100});
    g->AddRoad(a, b, 8);
    g->AddRoad(b, c, 8);
    return g;
}

TEST(RouteMap, StopsKeepTheCitysShapeAndALockedMapIsGrey) {
    for (float aspect : {0.5f, 1.0f, 1.6f}) {
        SCOPED_TRACE(aspect);
        RouteMap map;
        map.roads = LRoads();
        map.stops = {{0, 0, 0}, {200, 0, 0}, {200, 0, 100}};
        map.aspect = aspect;
        const engine::VectorPicture& p = map.Picture();
        ASSERT_EQ(p.markers.size(), 3u);
        // Two roads and at least one route segment per leg.
        EXPECT_GE(p.lines.size(), 4u);
        for (const auto& m : p.markers) {
            EXPECT_GE(m.at.x, 0);
            EXPECT_LE(m.at.x, 1);
            EXPECT_GE(m.at.y, 0);
            EXPECT_LE(m.at.y, 1);
        }
        // In pixels of a card 100 wide, the east leg is twice the north one; north is up.
        const float east = (p.markers[1].at.x - p.markers[0].at.x) * 100;
        const float north = (p.markers[1].at.y - p.markers[2].at.y) * 100 * aspect;
        EXPECT_NEAR(east / north, 2, 1e-3f);
        EXPECT_NEAR(p.markers[0].at.y, p.markers[1].at.y, 1e-5f);
        // The start, a pick-up and the drop point are told apart.
        EXPECT_FALSE(p.markers[0].color == p.markers[1].color);
        EXPECT_FALSE(p.markers[1].color == p.markers[2].color);

        map.dimmed = true;
        for (const auto& m : map.Picture().markers) {
            EXPECT_FLOAT_EQ(m.color.r, m.color.g);
            EXPECT_FLOAT_EQ(m.color.g, m.color.b);
        }
    }
    // No roads and no stops: only the background.
    RouteMap empty;
    EXPECT_TRUE(empty.Picture().lines.empty());
    EXPECT_TRUE(empty.Picture().markers.empty());
}

}  // namespace
