// A triangle mesh built by code: positions, normals, per-vertex colours and texture coordinates,
// indexed. A MeshRenderer that names one draws it instead of its primitive shape; the desktop
// backend uploads it once and again only when its version changes. The headless backend only
// keeps it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Texture;

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Color color;         // white by default
    float u = 0, v = 0;  // into the mesh's texture; ignored when it has none
};

class Mesh {
  public:
    Mesh();

    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle, counter-clockwise seen from outside
    // Optional picture the texture coordinates read; its colour multiplies the vertex colour.
    std::shared_ptr<const Texture> texture;

    // Unique for the mesh's life, so a backend can key its GPU copy by it.
    uint64_t Id() const { return id_; }
    // Bumped by MarkChanged() after the arrays are edited in place.
    uint32_t Version() const { return version_; }
    void MarkChanged() { ++version_; }

    size_t TriangleCount() const { return indices.size() / 3; }
    // Axis-aligned bounds of the positions (both zero for an empty mesh).
    void Bounds(Vector3* min, Vector3* max) const;

  private:
    uint64_t id_;
    uint32_t version_ = 0;
};

}  // namespace engine
