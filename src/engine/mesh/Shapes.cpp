/*
 * Generates the vertices and triangles of boxes, round solids, extruded outlines and planes. A
 * shape first writes vertices with outward normals, then goes through WindOutward, so its loops
 * may list corners in either direction. Vertices are repeated where surfaces meet at a hard edge
 * or the texture has a seam, since one vertex holds one normal and one pair of coordinates. Sphere
 * and Capsule only describe rows and leave the meshing to Revolve, while Extrude cuts its caps
 * with Triangulate. Segment and ring counts that are too small are raised, not refused.
 */
#include "engine/mesh/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::shapes {

namespace {

constexpr float kPi = 3.14159265358979f;

MeshVertex V(Vector3 p, Vector3 n, float u = 0, float v = 0) {
    MeshVertex m;
    m.position = p;
    m.normal = n;
    m.u = u;
    m.v = v;
    return m;
}

// Reaching components by number lets Box run the same code for all three directions.
float Axis(const Vector3& v, int a) { return a == 0 ? v.x : (a == 1 ? v.y : v.z); }
void SetAxis(Vector3& v, int a, float value) { (a == 0 ? v.x : (a == 1 ? v.y : v.z)) = value; }

// Every shape sets its normals outward first; the triangles are then wound to agree with them,
// so no shape has to get its index order right by hand.
void WindOutward(Geometry& g) {
    for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
        const MeshVertex& a = g.vertices[g.indices[t]];
        const MeshVertex& b = g.vertices[g.indices[t + 1]];
        const MeshVertex& c = g.vertices[g.indices[t + 2]];
        const Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
        // The sum of the three normals serves smooth surfaces as well, where no single normal
        // matches the face. A triangle without area gives 0 and keeps its order.
        if (Vector3::Dot(face, a.normal + b.normal + c.normal) < 0)
            std::swap(g.indices[t + 1], g.indices[t + 2]);
    }
}

// A flat convex polygon as a fan, its normal pointing away from the shape's centre (origin).
void AddFlatFace(Geometry& g, const std::vector<Vector3>& pts, const Vector3& half, UvTile tile) {
    // The points must go round the polygon in order, in either direction, and its plane must not
    // pass through the origin, or the outward side cannot be told.
    Vector3 n;
    for (size_t i = 0; i < pts.size(); ++i) {  // Newell's normal: robust for any convex polygon
        const Vector3& p = pts[i];
        const Vector3& q = pts[(i + 1) % pts.size()];
        n.x += (p.y - q.y) * (p.z + q.z);
        n.y += (p.z - q.z) * (p.x + q.x);
        n.z += (p.x - q.x) * (p.y + q.y);
    }
    Vector3 centre;
    for (const Vector3& p : pts) centre += p;
    // The sum is not divided by the count because only the sign of the product matters.
    if (Vector3::Dot(n, centre) < 0) n = -n;
    n = n.Normalized();
    // Coordinates from the face's dominant direction: sides read across and up, top and
    // bottom across and along.
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // On a tie up or down wins, then x.
    const int dominant = ay >= ax && ay >= az ? 1 : (ax >= az ? 0 : 2);
    // A face along x reads z across and y up, one along y reads x and z, and one along z reads x
    // and y.
    const int ua = dominant == 0 ? 2 : 0;
    const int va = dominant == 1 ? 2 : 1;
    const auto base = static_cast<uint32_t>(g.vertices.size());
    for (const Vector3& p : pts) {
        // The lower limit keeps the division below valid for a box with no thickness.
        const float hu = std::max(Axis(half, ua), 1e-6f), hv = std::max(Axis(half, va), 1e-6f);
        // Adding the half size makes coordinates start at 0 on the box's edge. For a side 2 long,
        // a tile of 0.5 gives 0 to 4, and a tile of 0 stretches the picture once, 0 to 1.
        const float u = Axis(p, ua) + hu, v = Axis(p, va) + hv;
        g.vertices.push_back(V(p, n, tile.u > 0 ? u / tile.u : u / (2 * hu),
                               tile.v > 0 ? v / tile.v : v / (2 * hv)));
    }
    // Four points give the triangles 0, 1, 2 and 0, 2, 3.
    for (uint32_t i = 1; i + 1 < pts.size(); ++i)
        g.indices.insert(g.indices.end(), {base, base + i, base + i + 1});
}

// A flat round cap at height y facing up (facingY 1) or down (-1): a fan of n segments around
// its centre, wound later by WindOutward with the rest of the shape.
void AddDisc(Geometry& g, float radius, float y, float facingY, int n) {
    // The cap has a rim of its own, because the side's vertices carry sideways normals and sharing
    // them would blur the edge.
    const auto centre = static_cast<uint32_t>(g.vertices.size());
    const Vector3 normal{0, facingY, 0};
    g.vertices.push_back(V({0, y, 0}, normal, 0.5f, 0.5f));
    for (int i = 0; i < n; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        // Maps the rim to the circle that just fits inside the 0..1 square.
        g.vertices.push_back(V({radius * std::cos(t), y, radius * std::sin(t)}, normal,
                               0.5f + 0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)));
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
        // The last segment closes on the first rim vertex: with 8 segments, 7 is followed by 0.
        const uint32_t next = (i + 1) % static_cast<uint32_t>(n);
        g.indices.insert(g.indices.end(), {centre, centre + 1 + i, centre + 1 + next});
    }
}

}  // namespace

Geometry Box(Vector3 size, float bevel, UvTile tile) {
    const Vector3 h = size * 0.5f;
    // Staying under half the shortest side leaves a thin flat strip on each face, so opposite
    // bevels never cross: a 1 x 2 x 4 box asked for 0.6 gets 0.49. A negative bevel becomes 0.
    const float b = std::clamp(bevel, 0.0f, 0.49f * std::min({size.x, size.y, size.z}));
    // The point of corner (sx, sy, sz) that lies on the face across `full`.
    auto corner = [&](int sx, int sy, int sz, int full) {
        const int s[3] = {sx, sy, sz};
        Vector3 p;
        // With half sizes of 1 and a bevel of 0.1, corner (1, 1, 1) on face 0 is (1, 0.9, 0.9):
        // full size along the face's axis, drawn in along the other two.
        for (int a = 0; a < 3; ++a)
            SetAxis(p, a, static_cast<float>(s[a]) * (a == full ? Axis(h, a) : Axis(h, a) - b));
        return p;
    };
    // Takes axis and sign pairs in any order; a, c and d must be three different axes, or an entry
    // of s stays unset.
    auto at = [&](int a, int sa, int c, int sc, int d, int sd, int full) {
        int s[3];
        s[a] = sa;
        s[c] = sc;
        s[d] = sd;
        return corner(s[0], s[1], s[2], full);
    };
    Geometry g;
    for (int a = 0; a < 3; ++a) {
        // The other two axes follow in a cycle, and the signs below walk round the rectangle
        // without crossing it.
        const int o1 = (a + 1) % 3, o2 = (a + 2) % 3;
        for (int sa : {-1, 1}) {
            AddFlatFace(g,
                        {at(a, sa, o1, -1, o2, -1, a), at(a, sa, o1, 1, o2, -1, a),
                         at(a, sa, o1, 1, o2, 1, a), at(a, sa, o1, -1, o2, 1, a)},
                        h, tile);
        }
    }
    // Without a bevel the edge strips and corner triangles would have no area, and so no usable
    // normal.
    if (b <= 0) {
        WindOutward(g);
        return g;
    }
    for (int a = 0; a < 3; ++a) {
        // The axis numbers add up to 3, so the remaining one is found by subtraction: a = 2 and c
        // = 0 leave d = 1. Three pairs with four sign choices make the 12 edges.
        const int c = (a + 1) % 3, d = 3 - a - c;  // the edge runs along d
        for (int sa : {-1, 1})
            for (int sc : {-1, 1})
                AddFlatFace(g,
                            {at(a, sa, c, sc, d, -1, a), at(a, sa, c, sc, d, 1, a),
                             at(a, sa, c, sc, d, 1, c), at(a, sa, c, sc, d, -1, c)},
                            h, tile);
    }
    // Each corner has one point on each of its three faces, and they form the triangle closing the
    // gap. A bevelled box comes to 12 + 24 + 8 = 44 triangles.
    for (int sx : {-1, 1})
        for (int sy : {-1, 1})
            for (int sz : {-1, 1})
                AddFlatFace(g,
                            {corner(sx, sy, sz, 0), corner(sx, sy, sz, 1), corner(sx, sy, sz, 2)},
                            h, tile);
    WindOutward(g);
    return g;
}

Geometry Cylinder(float radius, float height, int segments) {
    const int n = std::max(segments, 3);
    const float y = height / 2;
    Geometry g;
    // Runs to n inclusive: the last column repeats the first position with u = 1, otherwise the
    // final segment would squeeze the whole picture backwards.
    for (int i = 0; i <= n; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        const Vector3 dir{std::cos(t), 0, std::sin(t)};
        const float u = static_cast<float>(i) / static_cast<float>(n);
        g.vertices.push_back(V(dir * radius + Vector3{0, -y, 0}, dir, u, 0));
        g.vertices.push_back(V(dir * radius + Vector3{0, y, 0}, dir, u, 1));
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
        // Columns are stored as bottom and top pairs, so segment 1 uses vertices 2, 3, 4 and 5.
        const uint32_t b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        g.indices.insert(g.indices.end(), {b0, t0, b1, b1, t0, t1});
    }
    for (float side : {-1.0f, 1.0f}) AddDisc(g, radius, side * y, side, n);
    WindOutward(g);
    return g;
}

Geometry Cone(float radius, float height, int segments) {
    const int n = std::max(segments, 3);
    const float y = height / 2;
    Geometry g;
    const Vector3 tip{0, y, 0};
    for (int i = 0; i < n; ++i) {
        const float t0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        const float t1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(n);
        const Vector3 a{radius * std::cos(t0), -y, radius * std::sin(t0)};
        const Vector3 b{radius * std::cos(t1), -y, radius * std::sin(t1)};
        // Each side triangle is flat with a normal of its own, since the tip has no single
        // direction that would suit all sides.
        Vector3 n3 = Vector3::Cross(b - a, tip - a).Normalized();
        // The origin lies inside the cone, so a + b points out through the base edge and shows
        // which side is outward.
        if (Vector3::Dot(n3, a + b) < 0) n3 = -n3;
        g.AddTriangle(V(a, n3, 0, 0), V(b, n3, 1, 0), V(tip, n3, 0.5f, 1));
    }
    AddDisc(g, radius, -y, -1, n);
    WindOutward(g);
    return g;
}

namespace {

// Rows of a round surface from its top down, each `segments` + 1 vertices (the seam twice, for
// the texture); neighbouring rows are joined, a row of one point (a pole) by triangles only.
struct Row {
    float y, ringRadius;
    Vector3 normalUp;  // the normal's y and the radial scale: (sin, cos) of the latitude
    // Set by the caller instead of tested from the radius, because sin(pi) in floats is not
    // exactly 0.
    bool pole;
};

// Needs at least two rows, as the texture's v divides by the row count less one; Sphere and
// Capsule both pass three or more.
Geometry Revolve(const std::vector<Row>& rows, int segments) {
    const int n = std::max(segments, 3);
    Geometry g;
    for (size_t j = 0; j < rows.size(); ++j) {
        for (int i = 0; i <= n; ++i) {
            const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
            const float c = std::cos(t), s = std::sin(t);
            const Row& r = rows[j];
            const Vector3 normal{r.normalUp.x * c, r.normalUp.y, r.normalUp.x * s};
            g.vertices.push_back(V({r.ringRadius * c, r.y, r.ringRadius * s}, normal.Normalized(),
                                   static_cast<float>(i) / static_cast<float>(n),
                                   static_cast<float>(j) / static_cast<float>(rows.size() - 1)));
        }
    }
    const auto stride = static_cast<uint32_t>(n + 1);
    for (uint32_t j = 0; j + 1 < rows.size(); ++j) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
            // a and b are neighbours on the upper row, c and d lie below them.
            const uint32_t a = j * stride + i, b = a + 1, c = a + stride, d = c + 1;
            // At a pole one edge of the quad shrinks to a point, so only the other triangle is
            // kept. A sphere of 8 segments and 4 rings has 8 + 16 + 16 + 8 = 48 triangles.
            if (!rows[j].pole) g.indices.insert(g.indices.end(), {a, c, b});
            if (!rows[j + 1].pole) g.indices.insert(g.indices.end(), {b, c, d});
        }
    }
    WindOutward(g);
    return g;
}

}  // namespace

Geometry Sphere(float radius, int segments, int rings) {
    const int r = std::max(rings, 2);
    std::vector<Row> rows;
    for (int j = 0; j <= r; ++j) {
        // The angle runs from 0 at the top to pi at the bottom, so row 0 is the upper pole.
        const float phi = kPi * static_cast<float>(j) / static_cast<float>(r);
        rows.push_back({radius * std::cos(phi),
                        radius * std::sin(phi),
                        {std::sin(phi), std::cos(phi), 0},
                        j == 0 || j == r});
    }
    return Revolve(rows, segments);
}

Geometry Capsule(float radius, float height, int segments, int rings) {
    const int r = std::max(rings, 1);
    // The height includes both round ends: height 2 with radius 0.5 puts their centres at 0.5 and
    // -0.5. A height below twice the radius gives a full sphere of that radius.
    const float middle = std::max(height - 2 * radius, 0.0f) / 2;
    std::vector<Row> rows;
    for (int half = 0; half < 2; ++half) {
        for (int j = 0; j <= r; ++j) {
            // With a straight part, both halves keep their equator row and the band between the
            // two is the side; without one the rows would coincide.
            if (half == 1 && j == 0 && middle < 1e-6f) continue;  // no straight part to join
            const float phi =
                kPi / 2 *
                (static_cast<float>(half) + static_cast<float>(j) / static_cast<float>(r));
            const float centre = half == 0 ? middle : -middle;
            rows.push_back({centre + radius * std::cos(phi),
                            radius * std::sin(phi),
                            {std::sin(phi), std::cos(phi), 0},
                            (half == 0 && j == 0) || (half == 1 && j == r)});
        }
    }
    return Revolve(rows, segments);
}

namespace {

// Twice the signed area of the triangle, positive when o, a, b turn counter-clockwise: (0,0),
// (1,0), (0,1) gives 1.
float Cross2(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // Needs a counter-clockwise triangle; a point on an edge counts as inside.
    return Cross2(a, b, p) >= 0 && Cross2(b, c, p) >= 0 && Cross2(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise outline: triangles as index triples into it.
std::vector<uint32_t> Triangulate(const std::vector<Vector2>& pts) {
    std::vector<uint32_t> left(pts.size()), out;
    for (size_t i = 0; i < pts.size(); ++i) left[i] = static_cast<uint32_t>(i);
    while (left.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < left.size(); ++i) {
            const uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                           ic = left[(i + 1) % left.size()];
            // Corners on a straight line are skipped too, as their triangle would have no area.
            if (Cross2(pts[ia], pts[ib], pts[ic]) <= 0) continue;  // a reflex corner
            bool empty = true;
            for (uint32_t k : left) {
                if (k == ia || k == ib || k == ic) continue;
                // Another outline point inside means the cut could cover ground outside the shape,
                // so this corner has to wait.
                if (InTriangle(pts[k], pts[ia], pts[ib], pts[ic])) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            // The search starts afresh, because removing a corner changes its neighbours and may
            // turn them into ears.
            break;
        }
        if (!clipped) break;  // a broken outline: fan the rest rather than loop for ever
    }
    // Normally three points remain and give one last triangle, so an outline of 6 points yields 4
    // in all.
    for (size_t i = 1; i + 1 < left.size(); ++i)
        out.insert(out.end(), {left[0], left[i], left[i + 1]});
    return out;
}

}  // namespace

Geometry Extrude(const std::vector<Vector2>& outline, float depth) {
    Geometry g;
    if (outline.size() < 3) return g;
    std::vector<Vector2> pts = outline;
    float area = 0;
    // The sum is twice the signed area, and its sign tells which way the outline runs.
    for (size_t i = 0; i < pts.size(); ++i)
        area += Cross2({0, 0}, pts[i], pts[(i + 1) % pts.size()]);
    // Both Triangulate and the side normals below depend on counter-clockwise order.
    if (area < 0) std::reverse(pts.begin(), pts.end());
    const float z = depth / 2;
    Vector2 lo = pts[0], hi = pts[0];
    for (const Vector2& p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const float w = std::max(hi.x - lo.x, 1e-6f), h = std::max(hi.y - lo.y, 1e-6f);
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vector2 a = pts[i], b = pts[(i + 1) % pts.size()];
        // This is the edge turned a quarter clockwise, which points outward: the bottom edge from
        // (0,0) to (1,0) gives (0,-1).
        const Vector3 n = Vector3{b.y - a.y, a.x - b.x, 0}.Normalized();
        // Each side has four vertices of its own, so it shades flat and takes the picture's full
        // width.
        const auto base = static_cast<uint32_t>(g.vertices.size());
        g.vertices.push_back(V({a.x, a.y, z}, n, 0, 1));
        g.vertices.push_back(V({b.x, b.y, z}, n, 1, 1));
        g.vertices.push_back(V({b.x, b.y, -z}, n, 1, 0));
        g.vertices.push_back(V({a.x, a.y, -z}, n, 0, 0));
        g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Both caps reuse these triples; WindOutward later turns the ones at the back.
    const std::vector<uint32_t> cap = Triangulate(pts);
    for (float side : {1.0f, -1.0f}) {
        const auto base = static_cast<uint32_t>(g.vertices.size());
        for (const Vector2& p : pts)
            g.vertices.push_back(
                V({p.x, p.y, side * z}, {0, 0, side}, (p.x - lo.x) / w, (p.y - lo.y) / h));
        for (uint32_t i : cap) g.indices.push_back(base + i);
    }
    WindOutward(g);
    return g;
}

Geometry Plane(float width, float length, UvTile tile) {
    Geometry g;
    const float x = width / 2, z = length / 2;
    const Vector3 up{0, 1, 0};
    // A width of 10 with a tile of 2 repeats the picture 5 times; a tile of 0 stretches it once.
    const float u1 = tile.u > 0 ? width / tile.u : 1, v1 = tile.v > 0 ? length / tile.v : 1;
    g.vertices = {V({-x, 0, -z}, up, 0, 0), V({x, 0, -z}, up, u1, 0), V({x, 0, z}, up, u1, v1),
                  V({-x, 0, z}, up, 0, v1)};
    g.indices = {0, 2, 1, 0, 3, 2};
    WindOutward(g);
    return g;
}

}  // namespace engine::shapes
