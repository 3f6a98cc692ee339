#include "platform/desktop/SkyDome.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

Vector3 Direction(float bearing, float elevation) {
    const float c = std::cos(elevation);
    return {c * std::cos(bearing), std::sin(elevation), c * std::sin(bearing)};
}

void Add(Mesh& m, const Vector3& p, const Color& c) { m.vertices.push_back({p, -p, c, 0, 0}); }
}  // namespace

float SkyDome::RidgeAt(float b) {
    return 0.028f + 0.014f * std::sin(b * 3 + 1.3f) + 0.008f * std::sin(b * 7 + 0.4f) +
           0.004f * std::sin(b * 19 + 2.1f);
}

Mesh SkyDome::Build(const Color& zenith, const Color& horizon, const Color& hills,
                    const Vector3& sun) {
    Mesh m;
    const int segments = 48;
    // Elevations from the horizon to the top. Nothing below it: there the dome would only
    // repaint the horizon's haze, which the view is cleared to, while the rasteriser walked half
    // the view for it under the ground.
    const float rings[] = {0.0f, 0.05f, 0.12f, 0.25f, 0.45f, 0.7f, 1.0f, 1.3f, 1.5707f};
    const int ringCount = sizeof rings / sizeof rings[0];
    for (int r = 0; r < ringCount; ++r) {
        const float e = std::max(0.0f, std::sin(rings[r]));
        const Color c = Mix(horizon, zenith, std::pow(e, 0.55f));
        for (int s = 0; s <= segments; ++s) Add(m, Direction(2 * kPi * s / segments, rings[r]), c);
    }
    for (int r = 0; r + 1 < ringCount; ++r) {
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = r * (segments + 1) + s, b = a + 1, c = a + segments + 1, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    }
    // The ridge: a band from just below the horizon up to its wandering crest, hazier at the top.
    const int ridgeSegments = 160;
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (int s = 0; s <= ridgeSegments; ++s) {
        const float b = 2 * kPi * s / ridgeSegments;
        Add(m, Direction(b, -0.01f), Mix(hills, horizon, 0.45f));
        Add(m, Direction(b, std::asin(RidgeAt(b))), Mix(hills, horizon, 0.7f));
    }
    for (int s = 0; s < ridgeSegments; ++s) {
        const uint32_t a = base + 2 * s;
        m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
    // The sun: a small bright disc in a paler halo.
    const Vector3 f = sun.Normalized();
    const Vector3 side =
        Vector3::Cross(std::fabs(f.y) > 0.99f ? Vector3::Right() : Vector3::Up(), f).Normalized();
    const Vector3 up = Vector3::Cross(f, side);
    for (const auto& [size, color] :
         {std::pair{0.09f, Mix(horizon, Color{1, 0.97f, 0.85f, 1}, 0.35f)},
          std::pair{0.03f, Color{1, 0.98f, 0.9f, 1}}}) {
        const uint32_t center = static_cast<uint32_t>(m.vertices.size());
        Add(m, f, color);
        const int n = 20;
        for (int i = 0; i <= n; ++i) {
            const float a = 2 * kPi * i / n;
            Add(m, (f + (side * std::cos(a) + up * std::sin(a)) * size).Normalized(), color);
        }
        for (int i = 0; i < n; ++i)
            m.indices.insert(m.indices.end(), {center, center + 1 + i, center + 2 + i});
    }
    return m;
}

}  // namespace engine
