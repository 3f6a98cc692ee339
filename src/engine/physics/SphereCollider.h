// A sphere collider; the largest axis of the object's scale scales the radius.
#pragma once

#include <algorithm>

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  public:
    float Radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        Rebuild();
    }

  protected:
    ShapeDesc Shape(Vector3 s) const override {
        return ShapeDesc::Sphere(radius_ * std::max({s.x, s.y, s.z}));
    }

  private:
    float radius_ = 0.5f;
};

}  // namespace engine
