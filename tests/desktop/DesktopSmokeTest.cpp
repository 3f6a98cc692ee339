// The game in a real window on a virtual display: it starts, draws the sky and the start-up
// screen's title, saves its --screenshot and quits in order. Skipped where Xvfb is missing.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Pixel {
    int r, g, b;
};

Pixel At(SDL_Surface* s, int x, int y) {
    Uint32 v = 0;
    const Uint8* p =
        static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    std::memcpy(&v, p, s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return {r, g, b};
}

TEST(DesktopSmokeTest, TheWindowShowsTheStartUpScreen) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    fs::path dir = fs::temp_directory_path() / ("rb-desktop-smoke-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path shot = dir / "shot.png";
    const std::string cmd = "timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' " +
                            std::string(RB_BINARY) + " --data-dir '" + dir.string() +
                            "' --screenshot '" + shot.string() + "' --screenshot-at 0.5 > '" +
                            (dir / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << (dir / "out.txt");
    ASSERT_TRUE(fs::exists(shot));

    SDL_Surface* s = IMG_Load(shot.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, 1280);
    EXPECT_EQ(s->h, 720);
    // The sky in a corner no UI covers.
    Pixel sky = At(s, 5, 700);
    EXPECT_NEAR(sky.r, 140, 3);
    EXPECT_NEAR(sky.g, 189, 3);
    EXPECT_NEAR(sky.b, 235, 3);
    // The white title in the upper middle.
    int white = 0;
    for (int y = 140; y < 220; ++y) {
        for (int x = 480; x < 800; ++x) {
            Pixel p = At(s, x, y);
            white += p.r > 240 && p.g > 240 && p.b > 240;
        }
    }
    EXPECT_GT(white, 500) << "no title text drawn";
    SDL_FreeSurface(s);
    // The orderly quit: the store and the log were written.
    EXPECT_TRUE(fs::exists(dir / "prefs.db"));
    fs::remove_all(dir);
}

}  // namespace
