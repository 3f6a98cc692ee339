// Triangles being assembled by code: the vertex and index arrays a Mesh is built from, without
// a mesh's identity, so shapes can be made, copied and merged freely before one Mesh is made.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

struct Geometry {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // counter-clockwise seen from outside

    size_t TriangleCount() const { return indices.size() / 3; }
    // Adds a triangle of three new vertices (flat: they share the face's normal).
    void AddTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c);
    // Appends another geometry's vertices and triangles as they are.
    void Append(const Geometry& other);
};

}  // namespace engine
