// Reading one pixel of a saved screenshot, whatever its pixel format.
#pragma once

#include <SDL.h>

#include <cstring>

namespace test_support {

struct Pixel {
    int r, g, b;
    int Luma() const { return (r * 3 + g * 6 + b) / 10; }
};

inline Pixel PixelAt(SDL_Surface* s, int x, int y) {
    Uint32 v = 0;
    const Uint8* p =
        static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    std::memcpy(&v, p, s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return {r, g, b};
}

}  // namespace test_support
