// A picture as RGBA pixels, made by code or decoded from downloaded PNG/JPEG bytes. The header's
// size is checked before any pixel is decoded, so a hostile header cannot claim gigabytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom

    static constexpr int kMaxSide = 4096;

    // Decodes PNG or JPEG bytes; null with the reason when the bytes are not a picture, the
    // header names a side above kMaxSide, or the pixels are corrupt.
    static std::shared_ptr<Texture> Decode(std::string_view bytes, std::string* problem);
    // The width and height a PNG or JPEG header declares; false when no header is found.
    static bool ReadHeaderSize(std::string_view bytes, int* width, int* height);
};

// The part of a texture an image shows, with its pivot.
struct Sprite {
    std::shared_ptr<const Texture> texture;
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 pivot{0.5f, 0.5f};

    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture> texture, float x, float y,
                                          float width, float height, Vector2 pivot);
};

}  // namespace engine
