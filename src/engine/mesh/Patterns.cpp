/*
 * Paints small textures by asking a function for the colour of each texel, with hashed noise for
 * the grain, so each run gives the same pictures. Each picture is a function-local static: the
 * first call paints it, even with several threads calling, and later calls share it. The rectangle
 * helpers at the end point into the painted layouts by texel number, so moving a line or window
 * means changing them too.
 */
#include "engine/mesh/Patterns.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine::patterns {

namespace {

// The road is two noise tiles wide and one long, so its grain still meets at the edges when the
// picture repeats.
constexpr int kRoadWidth = 128, kRoadLength = 64, kBay = 64, kNoise = 64;

struct Rgb {
    float r, g, b;
};

std::shared_ptr<Texture> Paint(int w, int h, const std::function<Rgb(int, int)>& at) {
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb c = at(x, y);
            uint8_t* p = &t->rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4];
            // Adding 0.5 rounds to the nearest byte, so 0.5 becomes 128; the clamp keeps the
            // conversion within range.
            p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
            p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
            p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
            p[3] = 255;
        }
    }
    return t;
}

// Value noise that wraps at `period`, so the picture repeats without a seam: two octaves.
float Smooth(float x, float y, int period, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Taking the remainder twice also wraps negative cells, as C++ keeps the sign: with period 8,
    // -1 becomes 7.
    auto n = [&](int i, int j) {
        return Noise(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    // This easing has zero slope at both ends, so neighbouring cells join without a visible
    // crease.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = n(x0, y0) + (n(x0 + 1, y0) - n(x0, y0)) * sx;
    const float bottom = n(x0, y0 + 1) + (n(x0 + 1, y0 + 1) - n(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Mixes patches 8 texels across with a speckle per texel; the weights add up to 1, so the result
// stays in 0..1. The size must be a multiple of 8 for the patches to wrap: at 64 there are 8
// cells, and cell 8 is cell 0 again.
float Grain(int x, int y, int size, uint32_t seed) {
    const float coarse =
        Smooth(static_cast<float>(x) / 8, static_cast<float>(y) / 8, size / 8, seed);
    const float fine = Noise(x % size, y % size, seed + 7);
    return 0.65f * coarse + 0.35f * fine;
}

float AsphaltShade(int x, int y) { return 0.3f + 0.1f * Grain(x, y, kNoise, 11); }

// The far edges are excluded, so x from 14 to 50 covers 36 texels.
bool InRect(int x, int y, int x0, int y0, int x1, int y1) {
    return x >= x0 && x < x1 && y >= y0 && y < y1;
}

UvRect Texel(int x, int y, int w, int h) {
    // The half texel aims at the centre, away from the neighbours. Both corners of the returned
    // rectangle are the same, which makes MeshBuilder::Add put a whole part on that point.
    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
    return {u, v, u, v};
}

}  // namespace

float Noise(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so the hash is the same everywhere and accepts
    // negative coordinates.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly, and dividing by the largest value includes both 0 and 1.
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

std::shared_ptr<const Texture> WindowGrid() {
    static const std::shared_ptr<const Texture> made = Paint(kBay, kBay, [](int x, int y) -> Rgb {
        // Glass from x 14..50 and y 12..46 (rows top down); a frame round it, a sill below.
        if (InRect(x, y, 14, 12, 50, 46)) {
            const bool mullion = x == 31 || x == 32;
            if (mullion) return {0.85f, 0.85f, 0.82f};
            // Sky caught in the glass: lighter at the top, one pane brighter than the other.
            const float sheen = 0.18f * static_cast<float>(46 - y) / 34.0f + (x < 31 ? 0.05f : 0);
            return {0.16f + sheen, 0.24f + sheen, 0.34f + sheen};
        }
        // Tested after the glass, so only a border 2 texels wide is left for the frame.
        if (InRect(x, y, 12, 10, 52, 48)) return {0.78f, 0.78f, 0.76f};
        if (InRect(x, y, 10, 48, 54, 52)) return {0.7f, 0.7f, 0.68f};
        const float n = 0.04f * Noise(x, y, 3);
        return {0.96f - n, 0.96f - n, 0.96f - n};
    });
    return made;
}

std::shared_ptr<const Texture> RoadMarkings() {
    static const std::shared_ptr<const Texture> made =
        Paint(kRoadWidth, kRoadLength, [](int x, int y) -> Rgb {
            // Texels square on a 12 m road with a 6 m repeat: lines 15 cm wide.
            const bool edge = (x >= 5 && x < 7) || (x >= kRoadWidth - 7 && x < kRoadWidth - 5);
            // Half the rows are painted, so the dash and the gap are equally long when the picture
            // repeats.
            const bool centre = x >= 63 && x < 65 && y < kRoadLength / 2;
            if (edge || centre) return {0.92f, 0.92f, 0.88f};
            const float a = AsphaltShade(x % kNoise, y % kNoise);
            return {a, a, a * 1.05f};
        });
    return made;
}

std::shared_ptr<const Texture> Asphalt() {
    static const std::shared_ptr<const Texture> made =
        Paint(kNoise, kNoise, [](int x, int y) -> Rgb {
            const float a = AsphaltShade(x, y);
            return {a, a, a * 1.05f};
        });
    return made;
}

std::shared_ptr<const Texture> Grass() {
    static const std::shared_ptr<const Texture> made =
        Paint(kNoise, kNoise, [](int x, int y) -> Rgb {
            const float g = Grain(x, y, kNoise, 29);
            // Roughly one texel in ten gets the brighter green; its own seed keeps these apart
            // from the grain.
            const float blade = Noise(x, y, 31) > 0.9f ? 0.08f : 0;
            return {0.32f + 0.1f * g, 0.5f + 0.14f * g + blade, 0.24f + 0.06f * g};
        });
    return made;
}

UvRect WallTexel() { return Texel(4, 4, kBay, kBay); }
UvRect GlassTexel() { return Texel(20, 30, kBay, kBay); }
UvRect LineTexel() { return Texel(5, 10, kRoadWidth, kRoadLength); }
// Columns 9 to 60 keep clear of the edge line ending at 7 and the centre line starting at 63, so
// filtering picks up no paint. The full height is used, so the grain still repeats lengthwise.
UvRect BareAsphalt() {
    const float w = static_cast<float>(kRoadWidth);
    return {9 / w, 0, 60 / w, 1};
}

}  // namespace engine::patterns
