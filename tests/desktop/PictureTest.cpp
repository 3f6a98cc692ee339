// The game's picture in a real window on a virtual display (skipped where Xvfb is missing): the
// menu, the driving view of level 1 and the boarding view each show the bus, the road and the
// sky where a player looks for them, and High quality draws the sun's shadows that Low leaves
// out in the very same view.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "support/SurfacePixels.h"

namespace fs = std::filesystem;

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

using test_support::Pixel;

Pixel At(SDL_Surface* s, int x, int y) { return test_support::PixelAt(s, x, y); }

bool Sky(Pixel p) { return p.b > 170 && p.b > p.r + 40 && p.b > p.g + 10; }
// Yellow in the sun and olive in the shade.
bool BusYellow(Pixel p) {
    return p.r > 70 && p.g > 55 && p.r >= p.g && p.b * 2 < p.g && p.r > p.b + 50;
}
bool Asphalt(Pixel p) {
    return p.r < 120 && std::abs(p.r - p.g) < 18 && std::abs(p.g - p.b) < 22 && p.b >= p.r - 6;
}

// The share of pixels in the rectangle that pass `test`, sampled every other pixel.
double Share(SDL_Surface* s, int x0, int y0, int x1, int y1,
             const std::function<bool(Pixel)>& test) {
    int hit = 0, all = 0;
    for (int y = y0; y < y1; y += 2) {
        for (int x = x0; x < x1; x += 2) {
            hit += test(At(s, x, y));
            ++all;
        }
    }
    return all ? static_cast<double>(hit) / all : 0;
}

// Colours told apart at 5 bits a channel, over a grid: a grey box picture has a handful.
size_t Colours(SDL_Surface* s) {
    std::set<int> seen;
    for (int y = 0; y < s->h; y += 3) {
        for (int x = 0; x < s->w; x += 3) {
            Pixel p = At(s, x, y);
            seen.insert((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
        }
    }
    return seen.size();
}

// Runs `script` in a window on a virtual display; the picture where the script ended.
Surface Shoot(const std::string& name, const std::string& script, std::string* skip) {
    Surface none(nullptr, SDL_FreeSurface);
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        *skip = "xvfb-run is not installed";
        return none;
    }
    const fs::path dir =
        fs::temp_directory_path() / ("rb-picture-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "shot.scn") << script;
    const fs::path shot = dir / "shot.png", out = dir / "out.txt";
    const std::string cmd = "timeout 200 xvfb-run -a -s '-screen 0 1280x720x24' " +
                            std::string(RB_BINARY) + " --data-dir '" + dir.string() +
                            "' --script '" + (dir / "shot.scn").string() + "' --screenshot '" +
                            shot.string() + "' --screenshot-at 100000 > '" + out.string() +
                            "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    if (!fs::exists(shot) && text.str().find("no window") != std::string::npos) {
        *skip = "no window here: " + text.str();
        fs::remove_all(dir);
        return none;
    }
    EXPECT_EQ(status, 0) << text.str();
    Surface s(IMG_Load(shot.c_str()), SDL_FreeSurface);
    EXPECT_NE(s, nullptr) << "no screenshot: " << text.str();
    if (s) {
        EXPECT_EQ(s->w, 1280);
        EXPECT_EQ(s->h, 720);
    }
    fs::remove_all(dir);
    return s;
}

const char* kQuality[] = {"QualityLow", "QualityMedium", "QualityHigh"};

// Level 1 from its start: a few seconds along the road at the quality asked for.
std::string Drive(int quality) {
    return std::string("prefs int Traffic 0\nplay 1 1\nwait 1\n") +
           "click GamePlay:PlayUI/PlayPanel/Dashboard/DashboardButton(" + kQuality[quality] +
           ")\nexpect quality " + std::to_string(quality) + "\ndrive 1 0 0\nwait 3\n";
}

#define SHOOT(var, name, script)              \
    std::string skip;                         \
    Surface var = Shoot(name, script, &skip); \
    if (!skip.empty()) GTEST_SKIP() << skip;  \
    ASSERT_NE(var, nullptr)

TEST(PictureTest, TheMenuShowsTheBusOnItsStandUnderTheSky) {
    SHOOT(s, "menu",
          "prefs str IsPrivacyAccepted \"Yes\"\nstart\n"
          "wait-until shown MainMenu/Canvas/MainMenuPanel within 60\nwait 1\n");
    EXPECT_GT(Colours(s.get()), 60u);
    EXPECT_GT(Share(s.get(), 0, 0, 1280, 140, Sky), 0.25) << "the sky at the top";
    EXPECT_GT(Share(s.get(), 400, 250, 880, 480, BusYellow), 0.12) << "the bus in the middle";
}

TEST(PictureTest, TheDrivingViewShowsTheBusOnTheRoadUnderTheSky) {
    SHOOT(s, "drive", Drive(1));
    EXPECT_GT(Colours(s.get()), 60u);
    EXPECT_GT(Share(s.get(), 480, 90, 800, 200, Sky), 0.2) << "the sky ahead";
    EXPECT_GT(Share(s.get(), 540, 320, 740, 640, BusYellow), 0.25) << "the bus before the camera";
    EXPECT_GT(Share(s.get(), 300, 250, 980, 720, Asphalt), 0.1) << "the road under it";
}

TEST(PictureTest, TheBoardingViewShowsTheBusAndTheRoad) {
    SHOOT(s, "boarding",
          "prefs int Traffic 0\nplay 1 1\nwait 1\ndrive 1 0 0\n"
          "wait-until near GamePlay:Vehicles[0] 58 1.18 80 4 within 40\ndrive 0 0 1\n"
          "wait-until shown GamePlay:Vehicles[0]/ParkingCamera within 20\nwait 1\n"
          "expect shown GamePlay:Vehicles[0]/ParkingCamera\n");
    EXPECT_GT(Colours(s.get()), 60u);
    EXPECT_GT(Share(s.get(), 0, 0, 1280, 260, Sky), 0.02) << "some sky above";
    EXPECT_GT(Share(s.get(), 300, 220, 900, 460, BusYellow), 0.1) << "the bus's side";
    EXPECT_GT(Share(s.get(), 0, 300, 1280, 720, Asphalt), 0.08) << "the road";
}

TEST(PictureTest, HighDrawsTheShadowsThatLowLeavesOut) {
    std::string skip;
    Surface low = Shoot("low", Drive(0), &skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    Surface high = Shoot("high", Drive(2), &skip);
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    // The 3D view under the dashboard and above the touch controls.
    int darker = 0, all = 0;
    for (int y = 180; y < 520; y += 2) {
        for (int x = 0; x < 1280; x += 2) {
            darker += At(high.get(), x, y).Luma() + 30 < At(low.get(), x, y).Luma();
            ++all;
        }
    }
    EXPECT_GT(darker, all / 25) << "shadowed pixels at High: " << darker << " of " << all;
}

}  // namespace
