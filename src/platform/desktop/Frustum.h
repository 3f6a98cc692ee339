// The six planes of a view-projection matrix, for leaving out what the camera (or the sun's
// shadow box) cannot see. Conservative: a shape near a corner may pass though it is outside.
#pragma once

#include "engine/math/Vector3.h"
#include "platform/desktop/Mat4.h"

namespace engine {

class Frustum {
  public:
    Frustum() = default;
    explicit Frustum(const Mat4& viewProj);

    bool SphereVisible(const Vector3& center, float radius) const;
    bool BoxVisible(const Vector3& min, const Vector3& max) const;

  private:
    struct Plane {
        Vector3 n;
        float d = 0;  // n . p + d >= 0 inside
    };
    Plane planes_[6];
};

}  // namespace engine
