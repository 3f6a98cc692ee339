// A triangle-mesh collider for static ground and buildings; vertices in the object's frame.
#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// Stores the mesh unscaled and bakes the world scale into a fresh copy on each build, so repeated
// rebuilds never compound it.
class MeshCollider : public Collider {
  public:
    void SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
        vertices_ = std::move(vertices);
        indices_ = std::move(indices);
        Rebuild();
    }
    // Leftover indices that fill no triangle are not counted, and the built shape skips them too:
    // 7 give 2.
    size_t TriangleCount() const { return indices_.size() / 3; }

  protected:
    ShapeDesc Shape(Vector3 scale) const override {
        std::vector<Vector3> v;
        v.reserve(vertices_.size());
        for (const Vector3& p : vertices_) v.push_back(Vector3::Scale(p, scale));
        return ShapeDesc::Mesh(std::move(v), indices_);
    }

  private:
    std::vector<Vector3> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace engine
