/*
 * Finds a building under a turned rectangle by comparing footprints on the ground plane; heights
 * play no part. BuildingAt turns the probe and each box into a Rect and stops at the first overlap
 * in list order.
 */
#include "game/play/CityLayout.h"

#include <cmath>

namespace {

// A rectangle on the ground plane: centre, unit axes (right, forward) and half sizes.
struct Rect {
    float cx, cz, rx, rz, fx, fz, hw, hl;
};

Rect MakeRect(const engine::Vector3& c, float yaw, float width, float length) {
    // Yaw 0 gives forward +z; yaw 90 gives forward +x and right -z.
    float r = yaw * 3.14159265358979f / 180.0f;
    float s = std::sin(r), co = std::cos(r);
    return {c.x, c.z, co, -s, s, co, width / 2, length / 2};
}

// Separating axis test; touching edges do not count as overlapping.
bool Overlap(const Rect& a, const Rect& b) {
    const float axes[4][2] = {{a.rx, a.rz}, {a.fx, a.fz}, {b.rx, b.rz}, {b.fx, b.fz}};
    float dx = b.cx - a.cx, dz = b.cz - a.cz;
    for (const auto& ax : axes) {
        float dist = std::fabs(dx * ax[0] + dz * ax[1]);
        float ra = a.hw * std::fabs(a.rx * ax[0] + a.rz * ax[1]) +
                   a.hl * std::fabs(a.fx * ax[0] + a.fz * ax[1]);
        float rb = b.hw * std::fabs(b.rx * ax[0] + b.rz * ax[1]) +
                   b.hl * std::fabs(b.fx * ax[0] + b.fz * ax[1]);
        // One separating axis is enough to rule out overlap. Two unturned 10 m squares with
        // centres 10 m apart along x give 10 >= 5 + 5, so they only touch.
        if (dist >= ra + rb) return false;
    }
    return true;
}

}  // namespace

const CityLayout::Box* CityLayout::BuildingAt(const engine::Vector3& center, float yaw, float width,
                                              float length) const {
    Rect probe = MakeRect(center, yaw, width, length);
    for (const Box& b : Buildings) {
        if (Overlap(probe, MakeRect(b.Center, b.Yaw, b.Size.x, b.Size.z))) return &b;
    }
    return nullptr;
}
