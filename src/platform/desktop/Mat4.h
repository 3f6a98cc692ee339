// 4x4 matrix in OpenGL's column-major layout, with the few builders the renderer needs. The
// game's axes are x right, y up, z forward; the view matrix turns them into OpenGL's eye space.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    static Mat4 Translate(const Vector3& t);
    static Mat4 Scale(const Vector3& s);
    static Mat4 Rotate(const Quaternion& q);
    static Mat4 Trs(const Vector3& t, const Quaternion& r, const Vector3& s);
    // World to eye: the camera at `position` looking along its rotation's forward.
    static Mat4 View(const Vector3& position, const Quaternion& rotation);
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    static Mat4 Orthographic(float halfHeight, float aspect, float nearZ, float farZ);

    Mat4 operator*(const Mat4& o) const;
    Vector3 TransformPoint(const Vector3& p) const;  // with the perspective divide
    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }
};

}  // namespace engine
