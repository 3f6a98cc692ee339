// Unit quaternion for rotations; Euler angles in degrees, applied Z, then X, then Y.
#pragma once

#include <cmath>

#include "engine/math/Vector3.h"

namespace engine {

// Builds rotations from an axis and angle, from Euler angles or from a look direction, then
// combines them and turns vectors with them through the two multiplication operators. The
// arithmetic counts on unit length: Inverse only flips signs, and rotating a vector never divides
// by the quaternion's length. Products are not normalised again, so a long chain of them slowly
// drifts; Slerp does normalise its result. A quaternion and its negation are the same rotation,
// which Slerp and Angle allow for but == does not.
struct Quaternion {
    float w = 1, x = 0, y = 0, z = 0;

    constexpr Quaternion() = default;
    constexpr Quaternion(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}

    static constexpr Quaternion Identity() { return {}; }
    static Quaternion AngleAxis(float degrees, const Vector3& axis) {
        Vector3 a = axis.Normalized();
        // The half angle goes in because rotating a vector applies the quaternion twice, once on
        // each side.
        float h = degrees * 0.5f * kDegToRad;
        float s = std::sin(h);
        return {std::cos(h), a.x * s, a.y * s, a.z * s};
    }
    static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
        // The rightmost factor acts first. A positive x angle tips forward downwards: Euler(90, 0,
        // 0) takes +Z to -Y.
        return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) *
               AngleAxis(zDeg, Vector3::Forward());
    }
    // Rotation whose forward (+Z) points along dir, keeping up as close to `up` as it can.
    static Quaternion LookRotation(const Vector3& dir, const Vector3& up = Vector3::Up());

    constexpr Quaternion operator*(const Quaternion& q) const {
        return {w * q.w - x * q.x - y * q.y - z * q.z, w * q.x + x * q.w + y * q.z - z * q.y,
                w * q.y - x * q.z + y * q.w + z * q.x, w * q.z + x * q.y - y * q.x + z * q.w};
    }
    Vector3 operator*(const Vector3& v) const {
        Vector3 u{x, y, z};
        // The two cross products are q * v * inverse(q) multiplied out, which holds for unit
        // length only.
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    constexpr Quaternion Inverse() const { return {w, -x, -y, -z}; }
    friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;

    // Heading around the up axis in degrees, 0 = +Z, 90 = +X.
    float Yaw() const {
        // When forward points almost straight up or down, x and z are both near zero and the
        // heading means little.
        Vector3 f = *this * Vector3::Forward();
        return std::atan2(f.x, f.z) * kRadToDeg;
    }
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static float Angle(const Quaternion& a, const Quaternion& b);

    static constexpr float kDegToRad = 3.14159265358979f / 180.0f;
    static constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
};

inline Quaternion Quaternion::LookRotation(const Vector3& dir, const Vector3& up) {
    Vector3 f = dir.Normalized();
    // A direction too short to normalise comes back as zero, and there is nothing to look along.
    if (f.SqrMagnitude() < 1e-12f) return Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    // Looking along `up` leaves the cross product zero, so a fixed right axis stands in. Looking
    // straight up with the default `up` then gives u = (0, 0, -1).
    if (r.SqrMagnitude() < 1e-12f) r = Vector3::Right();
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z,
          m22 = f.z;
    float tr = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes the root for a component that is large enough, so s never comes near zero
    // as a divisor. A half turn about Y has the diagonal -1, 1, -1: the trace is -1, the m11
    // branch gives s = 4 and y = 1.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {0.25f * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {(m21 - m12) / s, 0.25f * s, (m01 + m10) / s, (m02 + m20) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m02 - m20) / s, (m01 + m10) / s, 0.25f * s, (m12 + m21) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25f * s};
    }
    return q;
}

inline Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    Quaternion b = bIn;
    float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    // Negating one end keeps its rotation but makes the blend go the short way round.
    if (d < 0) {
        b = {-b.w, -b.x, -b.y, -b.z};
        d = -d;
    }
    float ka, kb;
    // Rotations within about 3.6 degrees of each other make sin(th) tiny, so plain linear weights
    // replace the division; the normalising below restores the length.
    if (d > 0.9995f) {
        ka = 1 - t;
        kb = t;
    } else {
        float th = std::acos(d);
        float s = std::sin(th);
        ka = std::sin((1 - t) * th) / s;
        kb = std::sin(t * th) / s;
    }
    Quaternion q{a.w * ka + b.w * kb, a.x * ka + b.x * kb, a.y * ka + b.y * kb,
                 a.z * ka + b.z * kb};
    float n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    return {q.w / n, q.x / n, q.y / n, q.z / n};
}

inline float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::fabs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
    // Rounding can lift the dot product just above 1, where acos would return NaN.
    d = d > 1 ? 1 : d;
    return 2.0f * std::acos(d) * kRadToDeg;
}

}  // namespace engine
