/*
 * Builds the renderer's transforms and combines them. Vectors are columns, so a translation sits
 * in the last column and in a product the right-hand matrix acts first. The builders start from
 * the identity a new Mat4 holds and overwrite just the entries they need.
 */
#include "platform/desktop/Mat4.h"

#include <cmath>

namespace engine {

Mat4 Mat4::Translate(const Vector3& t) {
    Mat4 r;
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

Mat4 Mat4::Scale(const Vector3& s) {
    Mat4 r;
    r.At(0, 0) = s.x;
    r.At(1, 1) = s.y;
    r.At(2, 2) = s.z;
    return r;
}

Mat4 Mat4::Rotate(const Quaternion& q) {
    // Columns are the rotated axes.
    Vector3 cols[3] = {q * Vector3::Right(), q * Vector3::Up(), q * Vector3::Forward()};
    Mat4 r;
    for (int c = 0; c < 3; ++c) {
        r.At(0, c) = cols[c].x;
        r.At(1, c) = cols[c].y;
        r.At(2, c) = cols[c].z;
    }
    return r;
}

// Equals Translate * Rotate * Scale without the two products: scaling first means multiplying each
// rotated axis, a column, by its own factor.
Mat4 Mat4::Trs(const Vector3& t, const Quaternion& q, const Vector3& s) {
    Mat4 r = Rotate(q);
    for (int c = 0; c < 3; ++c) {
        float k = c == 0 ? s.x : (c == 1 ? s.y : s.z);
        for (int row = 0; row < 3; ++row) r.At(row, c) *= k;
    }
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

// The inverse of the camera's placement, so its steps are undone in reverse: first the position,
// then the rotation.
Mat4 Mat4::View(const Vector3& position, const Quaternion& rotation) {
    // Into the camera's axes, then z flipped: OpenGL's eye looks down -z.
    return Scale({1, 1, -1}) * Rotate(rotation.Inverse()) * Translate(-position);
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fovYDegrees * 0.5f * Quaternion::kDegToRad);
    Mat4 r;
    r.At(0, 0) = t / aspect;
    r.At(1, 1) = t;
    // After the divide z = -n lands on -1 and z = -f on 1: with n = 1 and f = 3 the two entries
    // are -2 and -3, and z = -3 gives (6 - 3) / 3 = 1.
    r.At(2, 2) = (f + n) / (n - f);
    r.At(2, 3) = 2 * f * n / (n - f);
    // Makes w = -z, the distance ahead of the eye; the identity's corner 1 must be cleared or it
    // would add to that.
    r.At(3, 2) = -1;
    r.At(3, 3) = 0;
    return r;
}

Mat4 Mat4::Orthographic(float halfHeight, float aspect, float n, float f) {
    Mat4 r;
    r.At(0, 0) = 1.0f / (halfHeight * aspect);
    r.At(1, 1) = 1.0f / halfHeight;
    r.At(2, 2) = -2.0f / (f - n);
    r.At(2, 3) = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row) {
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, c);
            r.At(row, c) = s;
        }
    }
    return r;
}

Vector3 Mat4::TransformPoint(const Vector3& p) const {
    float v[4] = {p.x, p.y, p.z, 1};
    float out[4];
    for (int row = 0; row < 4; ++row) {
        out[row] = At(row, 0) * v[0] + At(row, 1) * v[1] + At(row, 2) * v[2] + At(row, 3) * v[3];
    }
    // A point in the eye's plane has w near 0; it is left undivided so that the result stays
    // finite.
    float w = std::fabs(out[3]) > 1e-12f ? out[3] : 1.0f;
    return {out[0] / w, out[1] / w, out[2] / w};
}

}  // namespace engine
