// The shapes models are made of: their size in vertices and triangles, closed where a solid is,
// normals of unit length pointing out; and the builder that places and merges them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "engine/mesh/MeshBuilder.h"
#include "engine/mesh/Patterns.h"
#include "engine/mesh/Shapes.h"

namespace {

using engine::Geometry;
using engine::Vector2;
using engine::Vector3;
namespace shapes = engine::shapes;

using Key = std::tuple<long, long, long>;
// Rounds to a grid of 0.0001, so 0.5 becomes 5000. Vertices doubled for their normals or texture
// coordinates get one key, and tiny float differences between them vanish.
Key Weld(const Vector3& p) {
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

// Closed: with coincident vertices welded, every edge is crossed once each way.
bool Closed(const Geometry& g) {
    // Counts directed edges: a to b and b to a are separate entries.
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t < g.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const Key a = Weld(g.vertices[g.indices[t + k]].position);
            // The remainder wraps the last corner round to the first, giving the edges 0-1, 1-2
            // and 2-0.
            const Key b = Weld(g.vertices[g.indices[t + (k + 1) % 3]].position);
            if (a == b) return false;  // a triangle with a collapsed edge
            ++edges[{a, b}];
        }
    }
    // Two neighbours that face the same way run along their shared edge in opposite directions. A
    // hole leaves an edge without its reverse, and a flipped triangle runs one direction twice. A
    // mesh without triangles counts as closed.
    for (const auto& [edge, count] : edges) {
        auto back = edges.find({edge.second, edge.first});
        if (count != 1 || back == edges.end() || back->second != 1) return false;
    }
    return true;
}

// Adds up the signed tetrahedra between the origin and each triangle. What lies outside the solid
// cancels, so the sum is the volume wherever the origin is, and it is negative if the triangles
// face inwards. It means this only for a closed mesh.
double SignedVolume(const Geometry& g) {
    double v = 0;
    for (size_t t = 0; t < g.indices.size(); t += 3) {
        const Vector3 a = g.vertices[g.indices[t]].position,
                      b = g.vertices[g.indices[t + 1]].position,
                      c = g.vertices[g.indices[t + 2]].position;
        v += Vector3::Dot(a, Vector3::Cross(b, c)) / 6.0;
    }
    return v;
}

// Every normal has unit length and leans the way its triangle faces (counter-clockwise
// seen from outside).
void ExpectNormalsOut(const Geometry& g, const std::string& name) {
    // A failed assert leaves this helper, not the test that called it, so the caller carries on
    // with its next check.
    for (const auto& v : g.vertices) ASSERT_NEAR(v.normal.Magnitude(), 1.0f, 1e-4f) << name;
    for (size_t t = 0; t < g.indices.size(); t += 3) {
        const auto& a = g.vertices[g.indices[t]];
        const auto& b = g.vertices[g.indices[t + 1]];
        const auto& c = g.vertices[g.indices[t + 2]];
        // Its length is twice the triangle's area, so a triangle without area gives 0 below and
        // fails. Only the sign counts there, as the normals of a rounded shape lean away from the
        // flat face.
        const Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
        for (const auto* v : {&a, &b, &c})
            ASSERT_GT(Vector3::Dot(face, v->normal), 0) << name << " triangle " << t / 3;
    }
}

TEST(MeshToolkit, ShapesHaveTheirCountsAreClosedAndFaceOut) {
    // An arm of 3 by 1 and one of 1 by 1 make an area of 4, which extruded by 2 gives the volume
    // 8. Listed backwards, the outline must still give the same solid, facing out.
    const std::vector<Vector2> ell = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::vector<Vector2> clockwiseEll(ell.rbegin(), ell.rend());
    struct Case {
        const char* name;
        std::function<Geometry()> make;
        size_t vertices, triangles;
        bool closed;
        double volume;  // 0: not checked
    };
    // Used for the cylinder's volume, which is that of a prism with 12 sides and not of a round
    // one: the base is 12 / 2 * sin(30 degrees) = 3, times the height 2 is 6.
    const double pi = 3.14159265358979;
    const Case cases[] = {
        {"box",
         [] {
             // Four vertices for each of six faces, since a corner needs a separate normal for
             // every face it touches.
             return shapes::Box({2, 1, 3});
         },
         24, 12, true, 6},
        {"bevelled box",
         [] {
             // The triangles are 12 for the faces, 24 for the twelve edge strips and 8 for the
             // corners. With no vertex shared between them that takes 24 + 48 + 24 = 96.
             return shapes::Box({2, 1, 3}, 0.1f);
         },
         96, 44, true, 0},
        {"bevel past half a side",
         [] {
             // Half a side is 0.5, so a bevel of 5 must be held back. It must also leave the faces
             // some width, as a collapsed edge would fail the closed check.
             return shapes::Box({1, 1, 1}, 5);
         },
         96, 44, true, 0},
        {"cylinder", [] { return shapes::Cylinder(1, 2, 12); }, 52, 48, true,
         12 * std::sin(pi / 6)},
        {"cone", [] { return shapes::Cone(1, 2, 8); }, 33, 16, true, 0},
        {"sphere", [] { return shapes::Sphere(1, 12, 8); }, 117, 168, true, 0},
        {"capsule", [] { return shapes::Capsule(0.5f, 2, 10, 4); }, 110, 160, true, 0},
        {"capsule with no straight part", [] { return shapes::Capsule(0.5f, 1, 10, 4); }, 99, 140,
         true, 0},
        {"concave extrusion", [&] { return shapes::Extrude(ell, 2); }, 36, 20, true, 8},
        {"clockwise outline", [&] { return shapes::Extrude(clockwiseEll, 2); }, 36, 20, true, 8},
        {"plane", [] { return shapes::Plane(4, 6); }, 4, 2, false, 0},
    };
    for (const Case& c : cases) {
        const Geometry g = c.make();
        EXPECT_EQ(g.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(g.TriangleCount(), c.triangles) << c.name;
        EXPECT_EQ(Closed(g), c.closed) << c.name;
        ExpectNormalsOut(g, c.name);
        // The plane is open, so a signed volume would say nothing about which way it faces.
        if (c.closed) {
            EXPECT_GT(SignedVolume(g), 0) << c.name << " is inside out";
        }
        if (c.volume > 0) {
            EXPECT_NEAR(SignedVolume(g), c.volume, 1e-3) << c.name;
        }
    }
    EXPECT_TRUE(shapes::Extrude({{0, 0}, {1, 0}}, 1).indices.empty()) << "no outline, no mesh";
}

TEST(MeshToolkit, BuilderPlacesTintsAndMapsEachPart) {
    engine::MeshBuilder builder;
    engine::Placement stretched;
    stretched.position = {10, 0, 0};
    stretched.rotation = engine::Quaternion::Euler(0, 90, 0);
    stretched.scale = {4, 1, 1};  // 4 along x, turned to lie along z
    builder.Add(shapes::Box({1, 1, 1}), stretched, {1, 0.5f, 0.25f, 1}, {0.5f, 0.5f, 1, 1});
    engine::Placement mirrored;
    // A negative scale on one axis reverses the order of a triangle's corners as seen from
    // outside, so the builder has to turn it back for the normals to agree.
    mirrored.scale = {-1, 1, 1};
    builder.Add(shapes::Cone(1, 1, 6), mirrored, {0, 1, 0, 1});
    const auto mesh = builder.Build();
    // 24 from the box and 25 from the cone, four for each of its 6 sides and one more.
    ASSERT_EQ(mesh->vertices.size(), 24u + 25u);
    Vector3 lo, hi;
    mesh->Bounds(&lo, &hi);
    // The box is stretched before it is turned, so its length of 4 reaches from z -2 to 2 and its
    // width of 1 from x 9.5 to 10.5.
    EXPECT_NEAR(hi.z, 2, 1e-4f);
    EXPECT_NEAR(hi.x, 10.5f, 1e-4f);
    // Parts are appended in the order they were added, so vertex 0 is the box's: its green is the
    // tint's 0.5 and its u lies in the 0.5 to 1 range given for the part.
    const auto& first = mesh->vertices[0];
    EXPECT_FLOAT_EQ(first.color.g, 0.5f);
    EXPECT_GE(first.u, 0.5f);
    EXPECT_LE(first.u, 1.0f);

    Geometry merged;
    merged.vertices = mesh->vertices;
    merged.indices = mesh->indices;
    ExpectNormalsOut(merged, "merged");
    EXPECT_GT(SignedVolume(merged), 0) << "a mirrored part stays outside out";
    // Flat faces stay flat under a stretch: each normal stays square to its triangle, the
    // bevels' included (a normal carried by the scale itself would lean over).
    engine::MeshBuilder bevels;
    // A bevel facing (1, 1, 0) must come out facing about (0.24, 0.97, 0) after a stretch of 4
    // along x; carrying the normal by the scale would give (0.97, 0.24, 0).
    bevels.Add(shapes::Box({1, 1, 1}, 0.2f), engine::Placement{{}, {}, {4, 1, 1}});
    const auto flat = bevels.Build();
    for (size_t t = 0; t < flat->indices.size(); t += 3) {
        const Vector3 a = flat->vertices[flat->indices[t]].position;
        const Vector3 b = flat->vertices[flat->indices[t + 1]].position;
        const Vector3 c = flat->vertices[flat->indices[t + 2]].position;
        const Vector3 face = Vector3::Cross(b - a, c - a).Normalized();
        ASSERT_NEAR(Vector3::Dot(face, flat->vertices[flat->indices[t]].normal), 1, 1e-4f);
    }
}

TEST(MeshToolkit, PatternsAreMadeOnceAndRepeatWithoutASeam) {
    using namespace engine::patterns;
    // Compares addresses, so equal pictures made twice would not pass.
    EXPECT_EQ(WindowGrid().get(), WindowGrid().get());
    for (const auto& t : {WindowGrid(), RoadMarkings(), Asphalt(), Grass()}) {
        // Four bytes a pixel. An assert, as the loop below reads in steps of four.
        ASSERT_EQ(t->rgba.size(), static_cast<size_t>(t->width * t->height * 4));
        std::set<uint32_t> colours;
        for (size_t i = 0; i < t->rgba.size(); i += 4)
            colours.insert(t->rgba[i] << 16 | t->rgba[i + 1] << 8 | t->rgba[i + 2]);
        EXPECT_GT(colours.size(), 8u) << "a picture, not a flat colour";
    }
    // The grass's left and right columns meet as neighbours do inside it.
    const auto grass = Grass();
    // Reads the green byte, row by row, as an int so that differences can go below zero.
    auto at = [&](int x, int y) { return int(grass->rgba[(y * grass->width + x) * 4 + 1]); };
    int seam = 0, inside = 0;
    for (int y = 0; y < grass->height; ++y) {
        seam += std::abs(at(grass->width - 1, y) - at(0, y));
        inside += std::abs(at(1, y) - at(0, y));
    }
    // The step across the seam may be up to twice the step between the first two columns. The
    // extra 4 levels a row keep the limit above zero where those columns are equal.
    EXPECT_LT(seam, 2 * inside + grass->height * 4);
}

}  // namespace
