/*
 * Bakes each part's placement, tint and texture rectangle into its vertices and collects them in
 * one Geometry, which Build copies or moves into a new Mesh. A process-wide switch makes Add count
 * indices instead, so Empty still tells whether anything was added.
 */
#include "engine/mesh/MeshBuilder.h"

#include <atomic>
#include <cmath>

namespace engine {

namespace {
// Shared by all builders; atomic, so one thread may set it while others are adding parts.
std::atomic<bool> gGeometryWanted{true};
}  // namespace

void MeshBuilder::SetGeometryWanted(bool wanted) { gGeometryWanted = wanted; }
bool MeshBuilder::GeometryWanted() { return gGeometryWanted; }

MeshBuilder& MeshBuilder::Add(const Geometry& part, const Placement& at, Color color, UvRect rect) {
    if (!gGeometryWanted) {
        // Dividing first drops an incomplete last triangle, just as the loop below does: 8 indices
        // count as 6.
        uncounted_ += part.indices.size() / 3 * 3;
        return *this;
    }
    const auto base = static_cast<uint32_t>(geometry_.vertices.size());
    // Normals go by the inverse scale, so a flattened sphere still lights as a flattened one.
    auto inverse = [](float s) { return std::fabs(s) > 1e-9f ? 1.0f / s : 0.0f; };
    // An axis scaled to almost nothing gets 0 here rather than a division by zero.
    const Vector3 inv{inverse(at.scale.x), inverse(at.scale.y), inverse(at.scale.z)};
    geometry_.vertices.reserve(geometry_.vertices.size() + part.vertices.size());
    // Taken by value, so the part stays unchanged and can be added again elsewhere.
    for (MeshVertex v : part.vertices) {
        v.position = at.rotation * Vector3::Scale(v.position, at.scale) + at.position;
        v.normal = (at.rotation * Vector3::Scale(v.normal, inv)).Normalized();
        v.color = {v.color.r * color.r, v.color.g * color.g, v.color.b * color.b,
                   v.color.a * color.a};
        // In a rectangle from 0.25 to 0.5, a u of 0.5 lands on 0.375; a rectangle of no size sends
        // all vertices to one point.
        v.u = rect.u0 + v.u * (rect.u1 - rect.u0);
        v.v = rect.v0 + v.v * (rect.v1 - rect.v0);
        geometry_.vertices.push_back(v);
    }
    // A mirroring scale turns the triangles inside out unless their order is turned too.
    const bool mirrored = at.scale.x * at.scale.y * at.scale.z < 0;
    geometry_.indices.reserve(geometry_.indices.size() + part.indices.size());
    for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        geometry_.indices.push_back(base + part.indices[t]);
        // Swapping the last two corners reverses the winding: 0, 1, 2 becomes 0, 2, 1.
        geometry_.indices.push_back(base + part.indices[mirrored ? t + 2 : t + 1]);
        geometry_.indices.push_back(base + part.indices[mirrored ? t + 1 : t + 2]);
    }
    return *this;
}

MeshBuilder& MeshBuilder::Add(const Geometry& part, Vector3 at, Color color, Quaternion rotation) {
    return Add(part, Placement{at, rotation, Vector3::One()}, color);
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::shared_ptr<const Texture> texture) const& {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = geometry_.vertices;
    mesh->indices = geometry_.indices;
    mesh->texture = std::move(texture);
    return mesh;
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::shared_ptr<const Texture> texture) && {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = std::move(geometry_.vertices);
    mesh->indices = std::move(geometry_.indices);
    mesh->texture = std::move(texture);
    // Moved-from vectors hold no promised contents, so both members are reset to make the builder
    // empty and reusable.
    geometry_ = {};
    uncounted_ = 0;
    return mesh;
}

}  // namespace engine
