// The vertex as uploaded: colours, normals and indices packed smaller must read back as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/desktop/GpuVertex.h"

using namespace engine;

// Each packed form is read back through its own decoder and compared with what went in. Half
// floats, normals and index narrowing are tested alone with tables of cases. The last test then
// sends a whole vertex through PackVertices and reads it with the same FloatOfHalf and
// UnpackNormal, so it relies on what the earlier tests establish.
TEST(GpuVertexTest, HalfFloatsKeepColoursAndTheirRange) {
    const struct {
        float in;
        float tolerance;  // relative
    } cases[] = {
        {0, 0},         {1, 0},     {0.5f, 0},  {1.05f, 1e-3f}, {0.333f, 1e-3f},
        {0.82f, 1e-3f}, {-2.5f, 0}, {65504, 0}, {3e-6f, 0.02f}, {0.999f, 1e-3f},
    };
    for (const auto& c : cases) {
        const float back = FloatOfHalf(HalfOf(c.in));
        // A tolerance of 0 demands an exact result, which fits values a half represents exactly,
        // such as 0.5 or 65504. Near zero the steps are coarse: 3e-6 comes back as about 2.98e-6,
        // hence the 2% allowed there.
        EXPECT_NEAR(back, c.in, std::fabs(c.in) * c.tolerance) << c.in;
    }
    EXPECT_TRUE(std::isinf(FloatOfHalf(HalfOf(1e6f)))) << "too large for a half";
    EXPECT_EQ(HalfOf(1.0f), 0x3c00) << "the bit pattern GL reads";
    EXPECT_EQ(HalfOf(-2.0f), 0xc000);
}

TEST(GpuVertexTest, PackedNormalsKeepTheirDirection) {
    const Vector3 cases[] = {{0, 1, 0},       {0, -1, 0}, {1, 0, 0},
                             {-1, 0, 0},      {0, 0, -1}, {0.577f, 0.577f, -0.577f},
                             {0.6f, -0.8f, 0}};
    for (const Vector3& n : cases) {
        const uint32_t packed = PackNormal(n);
        EXPECT_EQ(packed >> 30, 0u) << "the fourth field stays clear";
        const Vector3 back = UnpackNormal(packed);
        EXPECT_NEAR(back.x, n.x, 2e-3f);
        EXPECT_NEAR(back.y, n.y, 2e-3f);
        EXPECT_NEAR(back.z, n.z, 2e-3f);
    }
}

TEST(GpuVertexTest, IndicesNarrowOnlyWhenEveryVertexCanBeNamed) {
    const struct {
        size_t vertices;
        bool wide;
    } cases[] = {{3, false}, {65536, false}, {65537, true}};
    for (const auto& c : cases) {
        // The list names the last vertex because the highest index decides the width: 65536
        // vertices end at index 65535, which fits 16 bits, while 65537 end at 65536, which would
        // wrap to 0.
        const std::vector<uint32_t> indices = {0, static_cast<uint32_t>(c.vertices - 1), 1};
        std::vector<uint16_t> narrow;
        bool wide = false;
        const size_t bytes =
            NarrowIndices(indices.data(), indices.size(), c.vertices, narrow, &wide);
        EXPECT_EQ(wide, c.wide) << c.vertices;
        EXPECT_EQ(bytes, indices.size() * (c.wide ? 4 : 2));
        if (!c.wide) {
            // Stops here on a wrong size, since the loop below would read past the end of a
            // shorter result.
            ASSERT_EQ(narrow.size(), indices.size());
            for (size_t i = 0; i < indices.size(); ++i) EXPECT_EQ(narrow[i], indices[i]);
        }
    }
}

TEST(GpuVertexTest, PackingKeepsPositionsAndTextureCoordinates) {
    const std::vector<MeshVertex> in = {
        {{1.5f, -2, 300}, {0, 1, 0}, Color{0.2f, 0.4f, 1.05f, 0.82f}, 12.25f, -3.5f}};
    std::vector<GpuVertex> out;
    PackVertices(in, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].position[0], 1.5f);
    EXPECT_EQ(out[0].position[2], 300.0f);
    EXPECT_EQ(out[0].u, 12.25f);
    EXPECT_EQ(out[0].v, -3.5f);
    EXPECT_NEAR(FloatOfHalf(out[0].color[2]), 1.05f, 1e-3f) << "a colour past 1 is kept";
    EXPECT_NEAR(FloatOfHalf(out[0].color[3]), 0.82f, 1e-3f);
    EXPECT_NEAR(UnpackNormal(out[0].normal).y, 1.0f, 1e-3f);
}
