// A box collider; Size is the full edge lengths in the object's frame.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    Vector3 Size() const { return size_; }
    void SetSize(Vector3 size) {
        size_ = size;
        Rebuild();
    }

  protected:
    ShapeDesc Shape(Vector3 scale) const override {
        return ShapeDesc::Box(Vector3::Scale(size_, scale) * 0.5f);
    }

  private:
    Vector3 size_ = Vector3::One();
};

}  // namespace engine
