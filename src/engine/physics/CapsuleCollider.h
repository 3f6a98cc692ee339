// An upright capsule collider (along the object's Y axis); Height includes both caps.
#pragma once

#include <algorithm>

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  public:
    float Radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        Rebuild();
    }
    float Height() const { return height_; }
    void SetHeight(float height) {
        height_ = height;
        Rebuild();
    }

  protected:
    ShapeDesc Shape(Vector3 s) const override {
        return ShapeDesc::Capsule(radius_ * std::max(s.x, s.z), height_ * s.y);
    }

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

}  // namespace engine
