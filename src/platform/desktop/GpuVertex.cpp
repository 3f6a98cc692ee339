/*
 * Converts mesh data into the compact form the GL buffers take. PackVertices sends each normal
 * through PackNormal and each colour channel through HalfOf, leaving positions and texture
 * coordinates as full floats. FloatOfHalf and UnpackNormal reverse those two, less the rounding,
 * and NarrowIndices picks the index width from the vertex count.
 */
#include "platform/desktop/GpuVertex.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

uint16_t HalfOf(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
    const float a = std::fabs(f);
    if (!(a == a)) return sign | 0x7e00u;      // not a number
    // The largest finite half is 65504; 65520 is midway to the next step, so from there rounding
    // gives infinity.
    if (a >= 65520.0f) return sign | 0x7c00u;  // past the largest half: infinity
    if (a < 6.103515625e-05f) {                // below the smallest normal: a subnormal
        // Counts units of 2^-24. A value just under the limit can round to 1024, which sets
        // exponent 1 and so is already the smallest normal half.
        return sign | static_cast<uint16_t>(std::lround(a / 5.9604644775390625e-08f));
    }
    int exponent = 0;
    const float m = std::frexp(a, &exponent);  // a = m * 2^exponent, m in [0.5, 1)
    long mantissa = std::lround((m * 2 - 1) * 1024);
    int e = exponent - 1 + 15;
    if (mantissa == 1024) {  // rounded up into the next power of two
        mantissa = 0;
        ++e;
    }
    // For 1.5, m is 0.75 and exponent 1, so mantissa is 512, e is 15 and the result 0x3e00.
    return sign | static_cast<uint16_t>((e << 10) | mantissa);
}

float FloatOfHalf(uint16_t h) {
    const float sign = (h & 0x8000u) ? -1.0f : 1.0f;
    const int e = (h >> 10) & 0x1f;
    const int m = h & 0x3ff;
    if (e == 0) return sign * std::ldexp(static_cast<float>(m), -24);
    if (e == 31) return m ? NAN : sign * INFINITY;
    return sign * std::ldexp(1.0f + static_cast<float>(m) / 1024, e - 15);
}

uint32_t PackNormal(const Vector3& n) {
    auto field = [](float c) {
        const long q = std::lround(std::clamp(c, -1.0f, 1.0f) * 511);
        // The mask keeps a negative's low ten bits: -1 becomes -511, stored as 513, and
        // UnpackNormal subtracts 1024 to recover it.
        return static_cast<uint32_t>(q) & 0x3ffu;
    };
    return field(n.x) | (field(n.y) << 10) | (field(n.z) << 20);
}

Vector3 UnpackNormal(uint32_t packed) {
    auto field = [packed](int shift) {
        int v = static_cast<int>((packed >> shift) & 0x3ffu);
        if (v >= 512) v -= 1024;
        return std::max(static_cast<float>(v) / 511, -1.0f);
    };
    return {field(0), field(10), field(20)};
}

void PackVertices(const std::vector<MeshVertex>& in, std::vector<GpuVertex>& out) {
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const MeshVertex& v = in[i];
        GpuVertex& g = out[i];
        g.position[0] = v.position.x;
        g.position[1] = v.position.y;
        g.position[2] = v.position.z;
        g.normal = PackNormal(v.normal);
        g.color[0] = HalfOf(v.color.r);
        g.color[1] = HalfOf(v.color.g);
        g.color[2] = HalfOf(v.color.b);
        g.color[3] = HalfOf(v.color.a);
        g.u = v.u;
        g.v = v.v;
    }
}

// 65536 vertices still count as narrow, since their highest index is 65535. When wide, `narrow` is
// left untouched.
size_t NarrowIndices(const uint32_t* indices, size_t count, size_t vertexCount,
                     std::vector<uint16_t>& narrow, bool* wide) {
    *wide = vertexCount > 0x10000;
    if (*wide) return count * sizeof(uint32_t);
    narrow.resize(count);
    for (size_t i = 0; i < count; ++i) narrow[i] = static_cast<uint16_t>(indices[i]);
    return count * sizeof(uint16_t);
}

}  // namespace engine
