// Merges placed, tinted parts into one Mesh: a model's static pieces become one draw instead of
// many objects. Normals follow each part's rotation and scale.
#pragma once

#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/mesh/Geometry.h"

namespace engine {

struct Texture;

// Where a part sits in the merged mesh: scaled, then rotated, then moved.
struct Placement {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::One();
};

// The part of the mesh's texture a part's 0..1 coordinates land in (an atlas cell). The full
// rectangle passes repeating coordinates through unchanged.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class MeshBuilder {
  public:
    // Off when no renderer will draw (a headless run): parts are then only counted and built
    // meshes carry no triangles, so the same objects are made without their geometry.
    static void SetGeometryWanted(bool wanted);
    static bool GeometryWanted();

    // The part's vertex colours are multiplied by `color`.
    MeshBuilder& Add(const Geometry& part, const Placement& at = {}, Color color = {},
                     UvRect rect = {});
    // Shorthand: a part moved to `at`, rotated by `rotation`.
    MeshBuilder& Add(const Geometry& part, Vector3 at, Color color,
                     Quaternion rotation = Quaternion::Identity());

    bool Empty() const { return geometry_.indices.empty() && uncounted_ == 0; }
    const Geometry& Data() const { return geometry_; }
    void Clear() {
        geometry_ = {};
        uncounted_ = 0;
    }

    // A new mesh of everything added so far, drawing `texture` if one is given.
    std::shared_ptr<Mesh> Build(std::shared_ptr<const Texture> texture = nullptr) const&;
    // The same, handing the arrays over instead of copying them; the builder is left empty.
    std::shared_ptr<Mesh> Build(std::shared_ptr<const Texture> texture = nullptr) &&;

  private:
    Geometry geometry_;
    size_t uncounted_ = 0;  // indices of the parts added while geometry is not wanted
};

}  // namespace engine
