// Three-component vector used for positions, directions and scales.
#pragma once

#include <cmath>

namespace engine {

// Small value types whose operators work component by component and return new values, so the
// compound assignments are built from the plain ones. The 3D type adds the lengths, products and
// interpolation that rotations and mesh building rest on. Lengths below about 1e-6 count as zero
// where a vector would be divided by its own length.
struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    friend constexpr bool operator==(const Vector2&, const Vector2&) = default;
    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }

    friend constexpr bool operator==(const Vector3&, const Vector3&) = default;
    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // There is no check for zero here; Normalized and MoveTowards test the length before they
    // divide.
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root, but a limit compared with it must be squared too: a length of 1e-6 is
    // 1e-12 here.
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 Normalized() const {
        float m = Magnitude();
        // Callers can rely on getting either a unit vector or exactly zero, and test for the zero
        // to catch a degenerate direction.
        return m > 1e-6f ? *this / m : Zero();
    }

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Order matters: Cross(Right, Up) is Forward, and swapping the arguments negates it. Parallel
    // vectors give zero, and the length is twice the area of the triangle they span.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        // The clamp stops extrapolation: t = 1.5 gives b.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return a + (b - a) * t;
    }
    // Moves a towards b by at most maxDelta, never past it.
    static Vector3 MoveTowards(const Vector3& a, const Vector3& b, float maxDelta) {
        Vector3 d = b - a;
        float m = d.Magnitude();
        // Returning b itself makes the arrival exact, and the second test avoids dividing by a
        // tiny length. With maxDelta 3, going from 0 to 10 gives 3, and from 9 gives 10.
        if (m <= maxDelta || m < 1e-6f) return b;
        return a + d / m * maxDelta;
    }
};

inline constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

}  // namespace engine
