// The 3D pass's parts that need no GPU: what each quality level draws, the primitives' shapes,
// the view's culling, and the merge of static scenery.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "platform/desktop/BlockOrder.h"
#include "platform/desktop/DrawList.h"
#include "platform/desktop/Frustum.h"
#include "platform/desktop/KeptShadowGrid.h"
#include "platform/desktop/PrimitiveMesh.h"
#include "platform/desktop/RenderQuality.h"
#include "platform/desktop/StaticBatch.h"

using namespace engine;

namespace {

TEST(KeptShadowGridTest, TheNextMapIsDueWellBeforeTheBoxLeavesTheOld) {
    // With these numbers a position snaps to the nearest multiple of 128 (63 to 0, 64 to 128).
    // Seen from a map at 0, the next one is due beyond 80, while the old one still covers up to
    // 192. That leaves 112 units in which to prepare the new map.
    const KeptShadowGrid grid{128, 192, 16};
    struct Case {
        long at, snapped;
        bool due, covered;
    } cases[] = {
        {0, 0, false, true},       {63, 0, false, true},    {64, 128, false, true},
        {80, 128, false, true},    {81, 128, true, true},   {-81, -128, true, true},
        {192, 256, true, true},    {193, 256, true, false}, {-200, -256, true, false},
        {1000, 1024, true, false},
    };
    // Each position is tried on one axis with the other at zero, so a check that looked at a
    // single axis would fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(grid.Snap(c.at), c.snapped);
        EXPECT_EQ(grid.Due(0, 0, c.at, 0), c.due);
        EXPECT_EQ(grid.Due(0, 0, 0, c.at), c.due);
        EXPECT_EQ(grid.Covers(0, 0, c.at, 0), c.covered);
        EXPECT_EQ(grid.Covers(0, 0, 0, c.at), c.covered);
        // Once due, the map for the grid point it snaps to is not due at once again: a box
        // wavering about the middle does not flip between two maps.
        if (c.due && c.covered) {
            // For example, 81 is due from the map at 0 but lies only 47 from the map at 128, well
            // inside the 80 that makes a new one due.
            EXPECT_FALSE(grid.Due(c.snapped, 0, c.at, 0));
        }
    }
}

TEST(KeptShadowGridTest, SlicesCoverEveryIndexOnceOnWholeTriangles) {
    // The totals include nothing at all, a single triangle, and 3003 indices, where a twelfth is
    // 250.25 and so has to be rounded to whole triangles without needing a thirteenth slice.
    for (size_t total : {size_t(0), size_t(3), size_t(30), size_t(3 * 1001)}) {
        SCOPED_TRACE(total);
        size_t done = 0;
        int frames = 0;
        while (done < total) {
            const size_t next = KeptShadowGrid::NextSlice(done, total, 12);
            // A slice that made no progress would keep this loop running for ever, so the test
            // stops here instead.
            ASSERT_GT(next, done);
            EXPECT_EQ(next % 3, 0u);
            done = next;
            ++frames;
        }
        EXPECT_EQ(done, total);
        EXPECT_LE(frames, 12);
        // A finished run stays finished: asking again gives the total. For a total of 0 this is
        // the only call made, as the loop is never entered.
        EXPECT_EQ(KeptShadowGrid::NextSlice(total, total, 12), total);
    }
}

TEST(RenderQualityTest, EachLevelDrawsMoreThanTheOneBelow) {
    struct Case {
        int level;
        int expectLevel, shadowSize, taps, samples;
        float distance, scale;
        // Levels outside 0 to 2 are clamped: -3 gives the values of 0, and 7 those of 2. The
        // hiding order is not a matter of more or less, since only the middle level uses it.
        bool smooth, hiding;
    } cases[] = {
        {-3, 0, 0, 0, 0, 0.55f, 0.6f, false, false}, {0, 0, 0, 0, 0, 0.55f, 0.6f, false, false},
        {1, 1, 1024, 1, 0, 0.8f, 0.7f, false, true}, {2, 2, 1536, 4, 2, 1.0f, 1.0f, true, false},
        {7, 2, 1536, 4, 2, 1.0f, 1.0f, true, false},
    };
    for (const Case& c : cases) {
        const RenderQuality q = RenderQuality::ForLevel(c.level);
        EXPECT_EQ(q.level, c.expectLevel) << c.level;
        EXPECT_EQ(q.shadowMapSize, c.shadowSize) << c.level;
        EXPECT_EQ(q.shadowFilterTaps, c.taps) << c.level;
        EXPECT_EQ(q.samples, c.samples) << c.level;
        EXPECT_FLOAT_EQ(q.distanceFactor, c.distance) << c.level;
        EXPECT_FLOAT_EQ(q.renderScale, c.scale) << c.level;
        EXPECT_EQ(q.smoothTextures, c.smooth) << c.level;
        EXPECT_EQ(q.hidingOrder, c.hiding) << c.level;
        // The shadow radius has no exact value here, but it must be positive exactly when there is
        // a shadow map.
        EXPECT_EQ(q.shadowRadius > 0, c.shadowSize > 0) << c.level;
    }
}

// Edges of a triangle soup keyed by their rounded end points, each way round.
using Edge = std::tuple<long, long, long, long, long, long>;
// Faces with different normals keep separate vertices at the same place, so edges are matched by
// position, rounded to 1/10000, and not by index. The order of the ends counts: a to b and b to a
// are different keys.
Edge Key(const Vector3& a, const Vector3& b) {
    auto r = [](float v) { return std::lround(v * 1e4f); };
    return {r(a.x), r(a.y), r(a.z), r(b.x), r(b.y), r(b.z)};
}

TEST(PrimitiveMeshTest, ShapesAreClosedWithUnitNormalsPointingOut) {
    struct Case {
        const char* name;
        Mesh mesh;
        size_t triangles;
        // The counts follow from the arguments: a cylinder of 20 sides has 40 side triangles and
        // 20 in each cap; a sphere of 16 by 10 has 16 at each pole and 8 bands of 32 between, 288
        // in all. The plane has open edges, so it skips the checks for closed shapes.
        bool closed;
    } cases[] = {
        {"box", PrimitiveMesh::Box(), 12, true},
        {"cylinder", PrimitiveMesh::Cylinder(20), 80, true},
        {"sphere", PrimitiveMesh::Sphere(16, 10), 16 * 2 + 16 * 8 * 2, true},
        {"plane", PrimitiveMesh::Plane(), 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mesh.TriangleCount(), c.triangles);
        EXPECT_EQ(WindingOf(c.mesh), Winding::Outward);
        std::map<Edge, int> edges;
        for (size_t i = 0; i < c.mesh.indices.size(); i += 3) {
            const MeshVertex* v[3];
            for (int k = 0; k < 3; ++k) v[k] = &c.mesh.vertices[c.mesh.indices[i + k]];
            const Vector3 mid = (v[0]->position + v[1]->position + v[2]->position) / 3;
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(v[k]->normal.Magnitude(), 1, 1e-4);
                if (c.closed) {
                    // The closed shapes are convex round the origin, so a normal that points out
                    // makes a positive dot product with the middle of its triangle.
                    EXPECT_GT(Vector3::Dot(v[k]->normal, mid), 0);
                }
                ++edges[Key(v[k]->position, v[(k + 1) % 3]->position)];
            }
        }
        if (!c.closed) continue;
        // Closed and consistently wound: every edge is met once the other way round.
        for (const auto& [e, n] : edges) {
            const auto& [ax, ay, az, bx, by, bz] = e;
            auto back = edges.find({bx, by, bz, ax, ay, az});
            ASSERT_NE(back, edges.end());
            EXPECT_EQ(back->second, n);
        }
    }
}

TEST(FrustumTest, OnlyWhatTheCameraCanSeePasses) {
    // At the origin looking along +z, 60 degrees high, drawn from 0.3 to 100 m.
    const Frustum f(Mat4::Perspective(60, 1, 0.3f, 100) * Mat4::View({}, Quaternion::Identity()));
    // The sphere at z -1 with radius 1.5 reaches 0.5, past the near plane at 0.3, and the one at
    // 105 with radius 10 reaches back to 95. At 20 m the view is about 11.5 m high on each side of
    // the axis; the centre at height 30 is 16 m outside the slanted top plane, so radius 1 fails
    // and 25 passes.
    struct Case {
        Vector3 center;
        float radius;
        bool visible;
    } cases[] = {
        {{0, 0, 10}, 1, true},    {{0, 0, -10}, 1, false}, {{0, 0, -1}, 1.5f, true},
        {{0, 0, 150}, 10, false}, {{0, 0, 105}, 10, true}, {{40, 0, 10}, 1, false},
        {{0, 30, 20}, 1, false},  {{0, 30, 20}, 25, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.SphereVisible(c.center, c.radius), c.visible)
            << c.center.x << "," << c.center.y << "," << c.center.z << " r " << c.radius;
        // The check goes one way only: the box is larger than its sphere, so it may pass where the
        // sphere is culled.
        const Vector3 half{c.radius, c.radius, c.radius};
        // A box round the sphere passes at least where the sphere does.
        if (c.visible) {
            EXPECT_TRUE(f.BoxVisible(c.center - half, c.center + half));
        }
    }
    EXPECT_FALSE(f.BoxVisible({-1, -1, -20}, {1, 1, -10}));
}

TEST(BlockOrderTest, TheHidingOrderPutsTheLowBlocksLastAndTheNearerCentredFirst) {
    // A city like the game's: the eye 5 m up over a road that lies on the grass, which dips
    // into a river bed; houses and trees stand on the ground, and the bounds of the hills and
    // of the street lamps reach round the eye.
    struct Block {
        const char* name;
        Vector3 min, max;
    };
    // From an eye at (0, 5, 0) the hills and lamps are 0 m away, as their bounds hold the eye. The
    // trees are 4 m off, the grass and road 4.9 m below, the river bed about 40.6 m away and the
    // far houses about 85 m.
    const Block blocks[] = {
        {"grass", {-300, -7, -300}, {300, 0.1f, 300}},
        {"far houses", {60, 0, 60}, {90, 30, 90}},
        {"river bed", {-300, -2, -50}, {300, -2, -40}},
        {"road", {-10, 0, -300}, {10, 0.1f, 300}},
        {"near trees", {-20, 0.1f, 4}, {20, 6.3f, 40}},
        {"hills", {-1400, -2, -1400}, {1400, 77, 600}},
        {"lamps", {-30, 0, -30}, {30, 6.3f, 30}},
    };
    auto order = [&](const Vector3& eye, bool hiding) {
        std::vector<BlockOrder> keys;
        // The loop index goes into the key twice over: it settles ties in the plain order and
        // leads back to the block's name after sorting.
        for (uint32_t i = 0; i < std::size(blocks); ++i)
            keys.push_back(BlockOrder::Of(blocks[i].min, blocks[i].max, eye, i, hiding));
        std::sort(keys.begin(), keys.end());
        std::vector<std::string> names;
        for (const BlockOrder& k : keys) names.push_back(blocks[k.index].name);
        return names;
    };
    using Names = std::vector<std::string>;
    // Lamps and hills tie at distance 0, and the lamps win because their middle is about 2 m from
    // the eye while that of the hills is over 400 m away. Among the low blocks the road beats the
    // grass the same way, its middle being 4.95 m off against 8.45 m.
    EXPECT_EQ(order({0, 5, 0}, true),
              (Names{"lamps", "hills", "near trees", "far houses", "road", "grass", "river bed"}));
    // The plain order (Low and High): near to far, blocks as near as each other as merged.
    EXPECT_EQ(order({0, 5, 0}, false),
              (Names{"hills", "lamps", "near trees", "grass", "road", "river bed", "far houses"}));
    // An eye down at the road: only the river bed lies below it.
    EXPECT_EQ(order({0, 0.3f, 0}, true),
              (Names{"lamps", "hills", "road", "grass", "near trees", "far houses", "river bed"}));
}

// A single triangle wound against its normal, with one index past the end.
Mesh InwardTriangle() {
    // The corners run so that their cross product points to +z while the normals say -z. Index 9
    // has no vertex behind it, so a merge that did not check its indices would read past the
    // array.
    Mesh m;
    const Vector3 n{0, 0, -1};
    m.vertices = {{{0, 0, 0}, n, Color{}, 0, 0},
                  {{1, 0, 0}, n, Color{}, 0, 0},
                  {{0, 1, 0}, n, Color{}, 0, 0}};
    m.indices = {0, 1, 2, 0, 1, 9};
    return m;
}

TEST(StaticBatchTest, PiecesMergePerTextureAndCellIntoWorldSpaceWoundOutward) {
    const Mesh box = PrimitiveMesh::Box();
    Mesh textured = PrimitiveMesh::Box();
    // The texture stays empty, since it only has to set this piece apart and be recognised by its
    // pointer in the last check.
    textured.texture = std::make_shared<Texture>();
    const Mesh inward = InwardTriangle();
    std::vector<StaticBatch::Piece> pieces = {
        {&box, Mat4::Translate({1, 0, 1}), Color{1, 0, 0, 1}},
        {&box, Mat4::Translate({5, 0, 5}), Color{}},
        {&box, Mat4::Translate({70, 0, 1}), Color{}},  // the next cell
        {&textured, Mat4::Translate({2, 0, 2}), Color{}},
        {&box, Mat4::Translate({3, 0, 3}) * Mat4::Scale({-1, 1, 1}), Color{}},  // mirrored
        {&inward, Mat4::Translate({4, 0, 4}), Color{}},
    };
    // In cells of 64, the pieces at x 1 to 5 fall together and the one at 70 falls in the next.
    // The textured box shares the first cell but not the texture, which makes three chunks.
    const auto chunks = StaticBatch::Build(pieces, 64);
    ASSERT_EQ(chunks.size(), 3u);
    size_t triangles = 0;
    for (const auto& c : chunks) {
        triangles += c.indices.size() / 3;
        EXPECT_FALSE(c.twoSided);
        Mesh check;
        check.vertices = c.vertices;
        check.indices = c.indices;
        EXPECT_EQ(WindingOf(check), Winding::Outward) << "mirrored and inward pieces turned";
    }
    // Five boxes of 12 triangles and the one good inward triangle make 61.
    EXPECT_EQ(triangles, 12u * 5 + 1) << "the broken triangle is left out";
    const auto& first = chunks[0];
    // Three plain boxes, the mirrored one among them, bring 36 vertices each, three for every
    // triangle, and the inward piece brings 3.
    EXPECT_EQ(first.vertices.size(), 36u * 3 + 3);
    // The first piece is pure red, so its green must come out as 0 whatever colour the box itself
    // has.
    EXPECT_FLOAT_EQ(first.vertices[0].color.g, 0) << "the piece's colour is multiplied in";
    // The bounds are in world space: a unit box at x 1 begins at 0.5, and the one at x 5 ends at
    // 5.5.
    EXPECT_NEAR(first.min.x, 0.5f, 1e-5);
    EXPECT_NEAR(first.max.x, 5.5f, 1e-5);
    EXPECT_NEAR(chunks[1].min.x, 69.5f, 1e-5);
    EXPECT_EQ(chunks[2].texture, textured.texture);
}

TEST(DrawListTest, StaticPiecesAreKeptApartAndTheirSetIsFingerprinted) {
    // The world stands before any object is made: Create is given no world, yet the list built
    // from this one has to find them.
    World world;
    SceneObject* house = SceneObject::Create("House");
    auto* r = house->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box, Vector3{4, 6, 4},
                                                Color{0.7f, 0.6f, 0.5f, 1});
    r->staticGeometry = true;
    // Tree and car share one mesh, so what separates them in the list is the static flag and not
    // the geometry.
    auto mesh = std::make_shared<Mesh>(PrimitiveMesh::Box());
    SceneObject* tree = SceneObject::Create("Tree");
    auto* t = tree->AddComponent<MeshRenderer>();
    t->mesh = mesh;
    t->staticGeometry = true;
    SceneObject* glass = SceneObject::Create("Glass");
    auto* g = glass->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box, Vector3::One(),
                                                Color{1, 1, 1, 0.4f});
    g->staticGeometry = true;  // see-through: drawn with the others, not merged
    SceneObject* car = SceneObject::Create("Car");
    car->AddComponent<MeshRenderer>()->mesh = mesh;
    SceneObject::Create("Eye")->AddComponent<Camera>();

    DrawList list;
    list.Build(world);
    // House and tree are the static pieces. The house is a built-in shape and has no mesh pointer,
    // while the tree carries its own. The opaque boxes stay empty because the house must not be
    // drawn a second time there.
    ASSERT_EQ(list.statics.size(), 2u);
    EXPECT_EQ(list.statics[0].mesh, nullptr);
    EXPECT_EQ(list.statics[1].mesh, mesh.get());
    EXPECT_EQ(list.meshes.size(), 1u);
    EXPECT_EQ(list.transparent[DrawList::kBox].size(), 1u);
    EXPECT_TRUE(list.opaque[DrawList::kBox].empty());

    // The static signature tells whether the merged scenery is still valid, and the fingerprint
    // whether the frame changed at all. Building again into the same list must repeat both, so
    // nothing left from the last build may count.
    const uint64_t statics = list.staticSignature, frame = list.Fingerprint();
    list.Build(world);
    EXPECT_EQ(list.staticSignature, statics);
    EXPECT_EQ(list.Fingerprint(), frame) << "nothing moved";
    // A moving car changes the frame but must leave the static signature alone, or traffic would
    // force a new merge on every frame.
    car->SetPosition({0, 0, 3});
    list.Build(world);
    EXPECT_EQ(list.staticSignature, statics);
    EXPECT_NE(list.Fingerprint(), frame) << "a car moved";
    house->SetActive(false);
    list.Build(world);
    EXPECT_NE(list.staticSignature, statics) << "a piece hidden is merged again";
    // The house is shown again before it moves, so its position is the only difference from the
    // first signature.
    house->SetActive(true);
    house->SetPosition({0, 0, 1});
    list.Build(world);
    EXPECT_NE(list.staticSignature, statics) << "a piece moved while the scene was built";
}

}  // namespace
