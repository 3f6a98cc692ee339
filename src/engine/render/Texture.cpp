/*
 * Turns PNG or JPEG bytes into tightly packed RGBA rows. The leading bytes pick the format, a
 * small parser reads the declared size without decoding, and only a size within the limit reaches
 * SDL_image. The decoded surface must then agree with that size before its rows are copied out.
 * Each failure returns null with a reason in *problem, which must not be null.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine {

namespace {

// Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 would overflow
// an int.
uint32_t Big32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint32_t Big16(const unsigned char* p) { return (uint32_t(p[0]) << 8) | p[1]; }

enum class Kind { None, Png, Jpeg };

Kind KindOf(std::string_view bytes) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), png, 8) == 0) return Kind::Png;
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
        static_cast<unsigned char>(bytes[1]) == 0xd8 &&
        static_cast<unsigned char>(bytes[2]) == 0xff)
        return Kind::Jpeg;
    return Kind::None;
}

bool PngSize(const unsigned char* p, size_t n, int* w, int* h) {
    // The signature, then the IHDR chunk: length, type, width, height.
    if (n < 24 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
    uint32_t width = Big32(p + 16), height = Big32(p + 20);
    // Larger values would turn negative in the int results.
    if (width > 0x7fffffff || height > 0x7fffffff) return false;
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    return true;
}

bool JpegSize(const unsigned char* p, size_t n, int* w, int* h) {
    // Starts past the two-byte start-of-image marker that KindOf has matched.
    size_t i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xff) return false;
        unsigned char marker = p[i + 1];
        if (marker == 0xff) {  // fill byte
            ++i;
            continue;
        }
        // These markers stand alone with no length field, so the next two bytes must not be read
        // as one.
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            i += 2;
            continue;
        }
        if (marker == 0xd9 || marker == 0xda) return false;  // no frame header before the data
        size_t length = Big16(p + i + 2);
        if (length < 2) return false;
        // C4, C8 and CC lie within the frame range but do not carry a picture size.
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // Marker 2, length 2, precision 1, height 2 and width 2 make nine bytes; height comes
            // first.
            if (i + 9 > n) return false;
            *h = static_cast<int>(Big16(p + i + 5));
            *w = static_cast<int>(Big16(p + i + 7));
            return true;
        }
        // The length counts its own two bytes but not the marker: at i = 2 a length of 16 leads to
        // 20.
        i += 2 + length;
    }
    return false;
}

}  // namespace

bool Texture::ReadHeaderSize(std::string_view bytes, int* width, int* height) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    switch (KindOf(bytes)) {
        case Kind::Png:
            return PngSize(p, bytes.size(), width, height);
        case Kind::Jpeg:
            return JpegSize(p, bytes.size(), width, height);
        case Kind::None:
            break;
    }
    return false;
}

std::shared_ptr<Texture> Texture::Decode(std::string_view bytes, std::string* problem) {
    const Kind kind = KindOf(bytes);
    if (kind == Kind::None) {
        *problem = "not a PNG or JPEG picture";
        return nullptr;
    }
    int w = 0, h = 0;
    if (!ReadHeaderSize(bytes, &w, &h)) {
        *problem = "the picture's header is broken";
        return nullptr;
    }
    // At the limit the pixels take 4096 * 4096 * 4 bytes, which is 64 MiB.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        *problem = "the picture is " + std::to_string(w) + " x " + std::to_string(h) +
                   ", more than " + std::to_string(kMaxSide) + " a side";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        *problem = SDL_GetError();
        return nullptr;
    }
    // The 1 hands rw over to SDL_image, which closes it on failure too.
    SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, kind == Kind::Png ? "PNG" : "JPG");
    if (!decoded) {
        *problem = std::string("the picture cannot be decoded: ") + IMG_GetError();
        return nullptr;
    }
    // RGBA32 means R, G, B, A in byte order on any endianness.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        *problem = std::string("the picture cannot be converted: ") + SDL_GetError();
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    // The buffer and the copy below are sized from w and h, so a smaller surface would be read
    // past its end.
    if (rgba->w != w || rgba->h != h) {
        SDL_FreeSurface(rgba);
        *problem = "the picture's pixels do not match its header";
        return nullptr;
    }
    texture->width = rgba->w;
    texture->height = rgba->h;
    texture->rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y) {
        // Copies row by row because pitch may include padding beyond w * 4 bytes.
        std::memcpy(
            texture->rgba.data() + static_cast<size_t>(y) * w * 4,
            static_cast<const unsigned char*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            static_cast<size_t>(w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return texture;
}

// The sprite shares ownership of the texture, so several can show parts of one picture without
// copying pixels.
std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, float x, float y,
                                       float width, float height, Vector2 pivot) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->x = x;
    s->y = y;
    s->width = width;
    s->height = height;
    s->pivot = pivot;
    return s;
}

}  // namespace engine
