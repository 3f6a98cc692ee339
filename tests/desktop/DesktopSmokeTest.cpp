// The game in a real window on a virtual display (skipped where Xvfb is missing) and on SDL's
// offscreen driver: it starts, draws the sky and the start-up screen's title, saves its
// --screenshot and quits in order.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/SurfacePixels.h"

namespace fs = std::filesystem;

namespace {

using test_support::Pixel;

Pixel At(SDL_Surface* s, int x, int y) { return test_support::PixelAt(s, x, y); }

// Runs the game until its screenshot through `launcher`; the picture must show the sky and the
// start-up screen's white title, and the orderly quit must have written the store.
void CheckStartUpScreen(const std::string& name, const std::string& launcher) {
    fs::path dir =
        fs::temp_directory_path() / ("rb-desktop-smoke-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path shot = dir / "shot.png";
    const fs::path out = dir / "out.txt";
    const std::string cmd = "timeout 120 " + launcher + " " + std::string(RB_BINARY) +
                            " --data-dir '" + dir.string() + "' --screenshot '" + shot.string() +
                            "' --screenshot-at 0.5 > '" + out.string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << out;
    if (!fs::exists(shot)) {
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find("no desktop window") != std::string::npos) {
            fs::remove_all(dir);
            GTEST_SKIP() << "no window here: " << text.str();
        }
        FAIL() << "no screenshot; see " << out;
    }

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
    EXPECT_TRUE(fs::exists(dir / "prefs.db"));
    fs::remove_all(dir);
}

TEST(DesktopSmokeTest, TheWindowShowsTheStartUpScreenOnAVirtualDisplay) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    CheckStartUpScreen("xvfb", "xvfb-run -a -s '-screen 0 1280x720x24'");
}

// SDL's offscreen driver draws the same frames with no display server at all.
TEST(DesktopSmokeTest, TheWindowShowsTheStartUpScreenOffscreen) {
    CheckStartUpScreen("offscreen", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen");
}

}  // namespace
