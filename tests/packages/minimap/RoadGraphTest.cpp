// Shortest routes along the road graph: the way the minimap draws and the autopilot drives.
#include <gtest/gtest.h>

#include "packages/minimap/RoadGraph.h"

namespace {

using engine::Vector3;
using pkg::RoadGraph;

//  D(0,100) ---- C(100,100)
//    |             |
//  A(0,0) ------ B(100,0) ---- E(200,0)        F(500,500) ---- G(600,500)
struct Town {
    RoadGraph g;
    int A, B, C, D, E, F, G;
    Town() {
        A = g.AddNode({0, 0, 0});
        B = g.AddNode({100, 0, 0});
        C = g.AddNode({100, 0, 100});
        D = g.AddNode({0, 0, 100});
        E = g.AddNode({200, 0, 0});
        F = g.AddNode({500, 0, 500});
        G = g.AddNode({600, 0, 500});
        g.AddRoad(A, B, 12);
        g.AddRoad(B, C, 12);
        g.AddRoad(C, D, 12);
        g.AddRoad(D, A, 12);
        // The spur to E is the one road marked as carrying no traffic. Routes still use it, and
        // the flag lets the nearest-spot test recognise the road it got back.
        g.AddRoad(B, E, 12, false);
        g.AddRoad(F, G, 12);
    }
};

bool Near(const Vector3& a, const Vector3& b) { return Vector3::Distance(a, b) < 1e-3f; }

// Ends and length alone could match a wrong way round, so the junctions passed are compared as
// well, in order.
TEST(RoadGraph, ShortestRouteAlongTheRoads) {
    Town t;
    struct Case {
        const char* what;
        Vector3 from, to;
        float length;                    // including the steps on and off the road
        std::vector<Vector3> junctions;  // the nodes passed, in order
    };
    // Lengths add the step onto the road, the way along it and the step off. From the spur: 3 to
    // the road, 50 to B, 100 to A and 80 up gives 233. On the short side 10 + 100 + 20 is 130,
    // while the way by B and C would take 270.
    const Case cases[] = {
        {"same road, no junction", {10, 0, 5}, {90, 0, -5}, 90, {}},
        {"round one corner", {0, 0, 50}, {50, 0, 100}, 100, {{0, 0, 100}}},
        {"the short side of the square", {10, 0, 0}, {20, 0, 100}, 130, {{0, 0, 0}, {0, 0, 100}}},
        {"from a spur back round", {150, 0, 3}, {0, 0, 80}, 233, {{100, 0, 0}, {0, 0, 0}}},
        {"off the end of a road: joins at E",
         {230, 0, 0},
         {100, 0, 40},
         170,
         {{200, 0, 0}, {100, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto path = t.g.Route(c.from, c.to);
        ASSERT_GE(path.size(), 2u);
        EXPECT_TRUE(Near(path.front(), c.from));
        EXPECT_TRUE(Near(path.back(), c.to));
        EXPECT_NEAR(RoadGraph::Length(path), c.length, 1e-3f);
        std::vector<Vector3> nodes;
        for (const Vector3& p : path) {
            for (int n = 0; n < t.g.NodeCount(); ++n) {
                // The path also holds points in the middle of a road, so only those lying on a
                // node are kept. No case starts or ends on a node, which would count as a junction
                // here.
                if (Near(p, t.g.Node(n))) nodes.push_back(p);
            }
        }
        ASSERT_EQ(nodes.size(), c.junctions.size());
        for (size_t i = 0; i < nodes.size(); ++i) EXPECT_TRUE(Near(nodes[i], c.junctions[i]));
    }
}

TEST(RoadGraph, NoRouteBetweenUnconnectedPartsOrWithoutRoads) {
    Town t;
    // Both points have a road close by, but no road joins F and G to the square.
    EXPECT_TRUE(t.g.Route({10, 0, 0}, {550, 0, 505}).empty());
    RoadGraph empty;
    EXPECT_TRUE(empty.Route({0, 0, 0}, {10, 0, 0}).empty());
    EXPECT_FALSE(empty.Nearest({0, 0, 0}));
}

TEST(RoadGraph, NearestSpotClampsToTheRoadEnds) {
    Town t;
    auto spot = t.g.Nearest({260, 0, 5});
    ASSERT_TRUE(spot);
    EXPECT_TRUE(Near(spot->point, {200, 0, 0}));
    EXPECT_NEAR(spot->distance, std::hypot(60.0f, 5.0f), 1e-3f);
    // Measured from B, the end named first in AddRoad, so the far end of the 100 m spur is 100.
    EXPECT_NEAR(spot->along, 100, 1e-3f);
    EXPECT_FALSE(t.g.Roads()[spot->road].traffic);
}

TEST(RoadGraph, RejectsRoadsThatAreNoRoads) {
    RoadGraph g;
    int a = g.AddNode({0, 0, 0});
    int b = g.AddNode({10, 0, 0});
    // Refused in turn: both ends on one node, a node index that does not exist, and a width of
    // zero.
    EXPECT_EQ(g.AddRoad(a, a, 12), -1);
    EXPECT_EQ(g.AddRoad(a, 7, 12), -1);
    EXPECT_EQ(g.AddRoad(a, b, 0), -1);
    // Index 0 shows that the refused calls used up no slot.
    EXPECT_EQ(g.AddRoad(a, b, 12), 0);
    EXPECT_EQ(g.RoadsAt(b).size(), 1u);
}

}  // namespace
