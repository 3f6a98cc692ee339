#include "platform/desktop/Frustum.h"

#include <cmath>

namespace engine {

Frustum::Frustum(const Mat4& m) {
    // Rows of the matrix combined: w + x, w - x, w + y, w - y, w + z, w - z.
    for (int i = 0; i < 6; ++i) {
        const int row = i / 2;
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        Vector3 n{m.At(3, 0) + sign * m.At(row, 0), m.At(3, 1) + sign * m.At(row, 1),
                  m.At(3, 2) + sign * m.At(row, 2)};
        float d = m.At(3, 3) + sign * m.At(row, 3);
        const float len = n.Magnitude();
        if (len > 1e-12f) {
            n = n / len;
            d /= len;
        }
        planes_[i] = {n, d};
    }
}

bool Frustum::SphereVisible(const Vector3& c, float r) const {
    for (const Plane& p : planes_) {
        if (Vector3::Dot(p.n, c) + p.d < -r) return false;
    }
    return true;
}

bool Frustum::BoxVisible(const Vector3& mn, const Vector3& mx) const {
    for (const Plane& p : planes_) {
        // The box corner furthest along the plane's normal.
        const Vector3 far{p.n.x >= 0 ? mx.x : mn.x, p.n.y >= 0 ? mx.y : mn.y,
                          p.n.z >= 0 ? mx.z : mn.z};
        if (Vector3::Dot(p.n, far) + p.d < 0) return false;
    }
    return true;
}

}  // namespace engine
