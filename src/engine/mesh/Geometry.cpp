/*
 * Grows the two arrays together: each method notes the vertex count before adding, and offsets the
 * new indices by it so they point at the new vertices.
 */
#include "engine/mesh/Geometry.h"

namespace engine {

void Geometry::AddTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void Geometry::Append(const Geometry& other) {
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    indices.reserve(indices.size() + other.indices.size());
    // With 4 vertices already here, the other's index 2 becomes 6.
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

}  // namespace engine
