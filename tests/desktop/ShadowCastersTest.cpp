// The static faces the shadow pass leaves out: undersides with nothing below them that their
// shadow could fall on, and of a large underside the parts that rest on the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/desktop/PrimitiveMesh.h"
#include "platform/desktop/ShadowCasters.h"
#include "platform/desktop/StaticBatch.h"

using namespace engine;

namespace {

const Vector3 kSun = Vector3{0.42f, 0.78f, -0.46f}.Normalized();

// Boxes of the given centre and size: a city block in miniature.
struct Scene {
    Mesh box = PrimitiveMesh::Box();
    std::vector<StaticBatch::Piece> pieces;
    void Add(const Vector3& centre, const Vector3& size) {
        pieces.push_back({&box, Mat4::Translate(centre) * Mat4::Scale(size), Color{}});
    }
};

// A ground slab (top at 0, bottom at -2, x from -50 to 50), a pit to its west whose floor lies
// at -5, a house standing on the ground and a canopy 3 m over it.
Scene Block() {
    Scene s;
    s.Add({0, -1, 0}, {100, 2, 100});
    s.Add({-75, -6, 0}, {50, 2, 100});
    s.Add({0, 5, 0}, {10, 10, 10});
    s.Add({20, 3.1f, 0}, {4, 0.2f, 4});
    return s;
}

const Vector3 kDown{0, -1, 0};

TEST(ShadowCastersTest, AnUndersideCastsOnlyWhereSomethingLiesBelowIt) {
    const Scene s = Block();
    const ShadowCasters casters(s.pieces, kSun);
    struct Case {
        const char* what;
        Vector3 a, b, c, normal;
        bool casts;
    } cases[] = {
        {"the house's floor on the ground", {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, kDown, false},
        {"the canopy's underside", {18, 3, -2}, {22, 3, -2}, {22, 3, 2}, kDown, true},
        {"the ground's underside away from the pit",
         {0, -2, -40},
         {40, -2, -40},
         {40, -2, 40},
         kDown,
         false},
        {"the ground's underside by the pit's edge",
         {-49, -2, -5},
         {-45, -2, -5},
         {-45, -2, 5},
         kDown,
         true},
        {"the pit's own underside", {-90, -7, -5}, {-60, -7, -5}, {-60, -7, 5}, kDown, false},
        {"a wall turned from the sun", {-5, 0, 5}, {-5, 10, 5}, {5, 10, 5}, {0, 0, 1}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(casters.Casts(c.a, c.b, c.c, c.normal), c.casts) << c.what;

    // Nothing receives sunlight below a face with no pieces at all.
    const ShadowCasters none({}, kSun);
    EXPECT_FALSE(none.Casts({18, 3, -2}, {22, 3, -2}, {22, 3, 2}, kDown));
}

TEST(ShadowCastersTest, TheViewKeepsEveryFaceAndTheShadowPassOnlyTheCastingParts) {
    const Scene s = Block();
    const ShadowCasters casters(s.pieces, kSun);
    StaticBatch::Group all;
    for (uint32_t i = 0; i < s.pieces.size(); ++i) all.pieces.push_back({i, false});
    StaticBatch::Chunk chunk = StaticBatch::Fill(all, s.pieces);
    auto triangles = [&](size_t first, size_t count) {
        std::multiset<std::vector<float>> out;
        for (size_t i = first; i < first + count; i += 3) {
            std::vector<float> t;
            for (size_t k = 0; k < 3; ++k) {
                const Vector3& p = chunk.vertices[chunk.indices[i + k]].position;
                t.insert(t.end(), {p.x, p.y, p.z});
            }
            out.insert(t);
        }
        return out;
    };
    const auto before = triangles(0, chunk.indices.size());
    const size_t vertices = chunk.vertices.size();
    const ShadowCasters::Ranges r = casters.Arrange(chunk);

    EXPECT_EQ(r.viewCount, 4 * 36u);
    EXPECT_EQ(triangles(0, r.viewCount), before) << "the view draws the same faces";
    EXPECT_EQ(r.shadowFirst + r.shadowCount, chunk.indices.size());
    EXPECT_LT(r.shadowFirst, r.viewCount);
    // The faces the view draws without lookups take no sun at any corner, and the ones before
    // them that cast take some: the walls turned from the sun are all in the dark range.
    ASSERT_GE(r.darkFirst, r.shadowFirst);
    ASSERT_LE(r.darkFirst, r.viewCount);
    size_t dark = 0;
    for (size_t i = r.shadowFirst; i < r.viewCount; i += 3) {
        bool lit = false, allDark = true;
        for (size_t k = 0; k < 3; ++k) {
            const float facing = Vector3::Dot(chunk.vertices[chunk.indices[i + k]].normal, kSun);
            lit = lit || facing > 0;
            allDark = allDark && facing < -0.05f;
        }
        if (i >= r.darkFirst) {
            EXPECT_FALSE(lit) << i;
            ++dark;
        } else {
            EXPECT_FALSE(allDark) << i;
        }
    }
    EXPECT_GT(dark, 0u);

    // The shadow pass: no house floor; of the ground's underside only squares by the pit.
    bool floor = false, canopy = false, cut = false;
    float cutEast = -1e9f;
    for (size_t i = r.shadowFirst; i < chunk.indices.size(); i += 3) {
        const Vector3 p[3] = {chunk.vertices[chunk.indices[i]].position,
                              chunk.vertices[chunk.indices[i + 1]].position,
                              chunk.vertices[chunk.indices[i + 2]].position};
        const bool flat = p[0].y == p[1].y && p[1].y == p[2].y;
        const float west = std::min({p[0].x, p[1].x, p[2].x});
        const float east = std::max({p[0].x, p[1].x, p[2].x});
        if (flat && p[0].y == 0 && west >= -5 && east <= 5) floor = true;
        if (flat && p[0].y == 3) canopy = true;
        if (flat && p[0].y == -2) {
            cut = true;
            cutEast = std::max(cutEast, east);
        }
    }
    EXPECT_FALSE(floor) << "a floor on the ground casts nothing";
    EXPECT_TRUE(canopy);
    EXPECT_TRUE(cut) << "the edge over the pit still casts";
    EXPECT_LE(cutEast, -50 + 8 + 1e-3f) << "only the squares by the edge";
    EXPECT_GT(chunk.vertices.size(), vertices);
    for (uint32_t i : chunk.indices) ASSERT_LT(i, chunk.vertices.size());
}

}  // namespace
