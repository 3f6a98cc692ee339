/*
 * Generates the unit shapes as triangle lists and turns them into meshes. Each builder collects
 * bare corner positions, three to a triangle, and hands them to Flat, which alone decides winding,
 * normals and indices. The builders therefore need not care which way round a triangle is listed,
 * but a shape must be convex with the origin inside, or else pass a fixed normal.
 */
#include "platform/desktop/PrimitiveMesh.h"

#include <cmath>
#include <vector>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

using Triangles = std::vector<Vector3>;

// Split along the diagonal from a to c, so the corners must be given in order around the edge, in
// either direction.
void Quad(Triangles& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    out.insert(out.end(), {a, b, c, a, c, d});
}

// One flat-shaded face per triangle, turned so that its normal points away from `inside`
// (every primitive is convex around its centre) or along `fixedNormal` when one is given.
Mesh Flat(const Triangles& tris, const Vector3* fixedNormal = nullptr) {
    Mesh mesh;
    mesh.vertices.reserve(tris.size());
    mesh.indices.reserve(tris.size());
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        Vector3 a = tris[i], b = tris[i + 1], c = tris[i + 2];
        Vector3 n = Vector3::Cross(b - a, c - a);
        // The cross product is twice the triangle's area in length. A sliver has no dependable
        // direction to normalise, so it is dropped.
        if (n.SqrMagnitude() < 1e-12f) continue;
        // With the origin inside a convex shape, the triangle's centroid, read as a vector, points
        // outwards.
        const Vector3 out = fixedNormal ? *fixedNormal : (a + b + c) / 3;
        if (Vector3::Dot(n, out) < 0) {
            // Swapping two corners reverses the cross product, so n is negated with it to keep
            // winding and normal in agreement.
            std::swap(b, c);
            n = -n;
        }
        n = n.Normalized();
        for (const Vector3& p : {a, b, c}) {
            mesh.indices.push_back(static_cast<uint32_t>(mesh.vertices.size()));
            mesh.vertices.push_back({p, n, Color{}, 0, 0});
        }
    }
    return mesh;
}
}  // namespace

Mesh PrimitiveMesh::Box() {
    Triangles out;
    const float h = 0.5f;
    Vector3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                    {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    Quad(out, p[0], p[1], p[2], p[3]);  // back (-z)
    Quad(out, p[5], p[4], p[7], p[6]);  // front (+z)
    Quad(out, p[4], p[0], p[3], p[7]);  // left
    Quad(out, p[1], p[5], p[6], p[2]);  // right
    Quad(out, p[3], p[2], p[6], p[7]);  // top
    Quad(out, p[4], p[5], p[1], p[0]);  // bottom
    return Flat(out);
}

// Each segment adds a side quad and one triangle to each cap, so the default 20 segments give 80
// triangles. Fewer than 3 segments enclose no volume.
Mesh PrimitiveMesh::Cylinder(int segments) {
    Triangles out;
    const float r = 0.5f, h = 0.5f;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        Vector3 b0{r * std::cos(a0), -h, r * std::sin(a0)},
            b1{r * std::cos(a1), -h, r * std::sin(a1)};
        Vector3 t0{b0.x, h, b0.z}, t1{b1.x, h, b1.z};
        Quad(out, b0, b1, t1, t0);
        out.insert(out.end(), {Vector3{0, h, 0}, t0, t1});
        out.insert(out.end(), {Vector3{0, -h, 0}, b1, b0});
    }
    return Flat(out);
}

// Rings run from the top pole to the bottom one, and at least 2 are needed: with 1, each triangle
// would have two corners at the same pole and be dropped. The defaults give 2 * 16 pole triangles
// and 8 * 16 quads, 288 triangles in all.
Mesh PrimitiveMesh::Sphere(int segments, int rings) {
    Triangles out;
    const float r = 0.5f;
    auto at = [&](int ring, int seg) {
        float phi = kPi * ring / rings;  // from the top
        float th = 2 * kPi * seg / segments;
        return Vector3{r * std::sin(phi) * std::cos(th), r * std::cos(phi),
                       r * std::sin(phi) * std::sin(th)};
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int seg = 0; seg < segments; ++seg) {
            Vector3 a = at(ring, seg), b = at(ring, seg + 1), c = at(ring + 1, seg + 1),
                    d = at(ring + 1, seg);
            // In the first ring a and b are both the top pole, and in the last c and d are both
            // the bottom one, so one triangle fills the cell.
            if (ring == 0) {
                out.insert(out.end(), {a, c, d});
            } else if (ring == rings - 1) {
                out.insert(out.end(), {a, b, d});
            } else {
                Quad(out, a, b, c, d);
            }
        }
    }
    return Flat(out);
}

Mesh PrimitiveMesh::Plane() {
    Triangles out;
    const float h = 0.5f;
    Quad(out, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h});
    // The plane passes through the origin, so its centroids lie in it and can't tell up from down.
    // As listed, the corners' cross product is (0, -1, 0), and Flat turns both triangles over.
    const Vector3 up = Vector3::Up();
    return Flat(out, &up);
}

}  // namespace engine
