/*
 * Names screenshot files and writes the window's back buffer to them as PNG. SavePng reads the
 * pixels from OpenGL, turns the rows over, makes them opaque and hands them to SDL_image, so it
 * needs the GL context current on the calling thread. Failures return false with the reason in
 * `problem`, which must not be null.
 */
#include "platform/desktop/FrameCapture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

#include "platform/desktop/Gl.h"

namespace engine {

// Only chooses a name and creates nothing, so the name is not reserved until a picture is saved
// under it.
std::filesystem::path FrameCapture::NewShotFile(const std::filesystem::path& dir) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string("screenshot-") + stamp;
    // With an error code, a failed exists() answers false instead of throwing, which ends the loop
    // with the current name.
    std::error_code ec;
    std::filesystem::path file = dir / (base + ".png");
    // Two presses within a second keep both pictures.
    for (int n = 2; std::filesystem::exists(file, ec); ++n)
        file = dir / (base + "-" + std::to_string(n) + ".png");
    return file;
}

bool FrameCapture::SavePng(const std::filesystem::path& file, int width, int height,
                           std::string* problem) {
    if (width <= 0 || height <= 0) {
        *problem = "the window has no size";
        return false;
    }
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> pixels(row * static_cast<size_t>(height));
    // Rows must be packed without gaps: at an alignment of 8, a 3-pixel row of 12 bytes would take
    // 16 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom-up; a picture's run top-down.
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < height; ++y) {
        std::memcpy(&flipped[static_cast<size_t>(y) * row],
                    &pixels[static_cast<size_t>(height - 1 - y) * row], row);
    }
    // Alpha left over from blending would make parts of the picture see-through.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    // The surface borrows the memory of `flipped`, which has to outlive it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        flipped.data(), width, height, 32, static_cast<int>(row), SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        *problem = SDL_GetError();
        return false;
    }
    // Written beside the target and renamed, so a reader never sees half a picture.
    std::filesystem::path part = file;
    part += ".part";
    int rc = IMG_SavePNG(s, part.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        *problem = "cannot write " + part.string() + ": " + IMG_GetError();
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    if (ec) {
        *problem = "cannot write " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace engine
