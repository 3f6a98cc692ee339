// The desktop's own keys, in a real window on SDL's offscreen driver: F12 saves the frame as a
// PNG in the data folder (a second press keeps the first picture), F3 shows and hides the frame
// rate.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/World.h"
#include "engine/files/DataDir.h"
#include "platform/desktop/DesktopPlatform.h"

namespace fs = std::filesystem;

namespace {

// Near-white pixels in the bottom-left corner, where the frame rate is written.
int WhiteInCorner(const fs::path& png) {
    SDL_Surface* s = IMG_Load(png.c_str());
    // An unreadable picture gives -1, which the final comparison with 0 tells apart from a corner
    // without white.
    if (!s) return -1;
    // After the conversion the bytes of a pixel lie in the order red, green, blue, alpha, whatever
    // format the PNG was loaded in.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    int white = 0;
    // In a 720-pixel-high picture this covers rows 694 to 715 and columns 4 to 173, 3740 pixels in
    // all.
    for (int y = rgb->h - 26; y < rgb->h - 4; ++y) {
        for (int x = 4; x < 174; ++x) {
            // Rows are stepped by pitch, their length in bytes, since a surface may pad its rows.
            const Uint8* p = static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch + x * 4;
            white += p[0] > 230 && p[1] > 230 && p[2] > 230;
        }
    }
    SDL_FreeSurface(rgb);
    return white;
}

// Only queues the key; nothing reacts until PumpEvents. SDL copies the pushed event, so the same
// struct can be reused for the release.
void Press(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
}

TEST(DesktopFunctionKeys, F12SavesPngsIntoTheDataFolderAndF3TogglesTheFrameRate) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const fs::path dir = fs::temp_directory_path() / ("rb-fkeys-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(engine::DataDir::Set(dir));
    std::string problem;
    auto platform = engine::DesktopPlatform::Create(&problem, 1280, 720);
    if (!platform) GTEST_SKIP() << "no window here: " << problem;
    // Left empty, so the scene and its UI add no white to the corner being counted.
    engine::World world;

    std::vector<fs::path> shots;
    for (int press = 0; press < 2; ++press) {
        Press(SDLK_F12);
        platform->PumpEvents();
        platform->Render(world);
        const fs::path shot = platform->LastKeyShot();
        ASSERT_FALSE(shot.empty()) << "press " << press;
        EXPECT_EQ(shot.parent_path(), dir);
        EXPECT_EQ(shot.extension(), ".png");
        SDL_Surface* s = IMG_Load(shot.c_str());
        ASSERT_NE(s, nullptr) << IMG_GetError();
        EXPECT_EQ(s->w, 1280);
        EXPECT_EQ(s->h, 720);
        SDL_FreeSurface(s);
        shots.push_back(shot);
    }
    EXPECT_NE(shots[0], shots[1]) << "the second picture must not overwrite the first";
    EXPECT_TRUE(fs::exists(shots[0]));

    EXPECT_FALSE(platform->FrameRateShown());
    // F3 is a toggle: the first turn switches the text on, the second off again. Each turn then
    // takes a picture with F12, so the flag and the drawn pixels are both checked.
    for (bool shown : {true, false}) {
        Press(SDLK_F3);
        platform->PumpEvents();
        platform->Render(world);
        EXPECT_EQ(platform->FrameRateShown(), shown);
        Press(SDLK_F12);
        platform->PumpEvents();
        platform->Render(world);
        // More than 20 near-white pixels count as text, which leaves room for a few stray ones.
        EXPECT_EQ(WhiteInCorner(platform->LastKeyShot()) > 20, shown) << "frame rate text";
    }
    // Taken before any F3 press, this picture shows that the white counted above comes from the
    // text and not from the background.
    EXPECT_EQ(WhiteInCorner(shots[0]), 0) << "nothing written there before F3";
    // The window is closed before its data folder is deleted.
    platform.reset();
    fs::remove_all(dir);
}

}  // namespace
