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

    size_t TriangleCount() const { return released_ ? releasedTriangles_ : indices.size() / 3; }
    // Axis-aligned bounds of the positions (both zero for an empty mesh).
    void Bounds(Vector3* min, Vector3* max) const;

    // Only drawn, never read or changed after it is made (the city, the models the game keeps
    // for the run): a window lets go of the arrays once it holds its own copy, merged or
    // uploaded, and keeps that copy while it lives. Set by the mesh's maker.
    bool drawOnly = false;
    // Lets go of the arrays, whose copy `holder` keeps; the id, version and triangle count stay,
    // so the scene still reads as drawing the same. For a mesh made as a non-const object (as
    // every builder makes them).
    void ReleaseArrays(uint64_t holder) const;
    bool Released() const { return released_; }
    // Released by a holder that has closed since (a window gone): the mesh has to be made again.
    bool Lost() const;
    // A holder of merged copies (a window's renderer) is open from OpenHolder to CloseHolder.
    static uint64_t OpenHolder();
    static void CloseHolder(uint64_t holder);
    // For a mesh kept until the program ends (a model shared by every figure or car of a
    // shape): a handle to it that shares no count, so the thousand renderers of a scene take
    // and drop it without an atomic operation each. The mesh is never freed, not even when a
    // cache makes it again.
    static std::shared_ptr<const Mesh> KeepForTheRun(std::shared_ptr<const Mesh> mesh);

  private:
    uint64_t id_;
    uint32_t version_ = 0;
    mutable bool released_ = false;
    mutable size_t releasedTriangles_ = 0;
    mutable uint64_t holder_ = 0;
};

}  // namespace engine
