// Screen overlays in a real window on SDL's offscreen driver: the backend paints them over the
// scene, and what one takes (a press, a key) reaches neither the UI nor the input state, while
// the release always does, so nothing stays held.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/ScreenOverlay.h"
#include "platform/desktop/DesktopPlatform.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Drives a real DesktopPlatform with a registered overlay and checks both directions: events going
// in and pixels coming out. Cover records what it is offered, answers every press and key with the
// takes flag, and paints the whole screen red. Events queued by Push have no effect until
// PumpEvents runs, after which the tests compare Cover's record with the global Input state.
// Painting is checked through a screenshot written during Render.
struct Cover : ScreenOverlay {
    bool takes = false;
    OverlayScreen laidOut;
    std::vector<std::string> asked;
    void Layout(const OverlayScreen& s) override { laidOut = s; }
    void Paint(OverlayPainter& painter, const OverlayScreen& s) override {
        painter.FillRect({0, 0, s.width, s.height}, {1, 0, 0, 1});
    }
    bool Press(Vector2 p, const OverlayScreen&) override {
        asked.push_back("press " + std::to_string(static_cast<int>(p.x)));
        return takes;
    }
    bool Key(const std::string& name) override {
        asked.push_back(name);
        return takes;
    }
};

// Fills only the union member that belongs to the event type. The fixed x of 100 is what Cover
// later records as "press 100".
void Push(Uint32 type, SDL_Keycode key = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_KEYDOWN || type == SDL_KEYUP) e.key.keysym.sym = key;
    if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 100;
        e.button.y = 200;
    }
    SDL_PushEvent(&e);
}

class OverlayInput : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The driver must be chosen before Create, because SDL reads the variable when its video
        // subsystem starts. If no window can be made the test is skipped, so test bodies may use
        // platform without a null check.
        std::string problem;
        platform = DesktopPlatform::Create(&problem, 1280, 720);
        if (!platform) GTEST_SKIP() << "no window here: " << problem;
        Input::Reset();
        ScreenOverlay::Register(&cover);
    }
    void TearDown() override { Input::Reset(); }
    // Declared before platform, so it is destroyed after it.
    Cover cover;
    std::unique_ptr<DesktopPlatform> platform;
};

TEST_F(OverlayInput, WhatAnOverlayTakesNeverReachesTheInput) {
    for (bool takes : {false, true}) {
        SCOPED_TRACE(takes);
        cover.takes = takes;
        cover.asked.clear();
        Push(SDL_KEYDOWN, SDLK_ESCAPE);
        Push(SDL_MOUSEBUTTONDOWN);
        platform->PumpEvents();
        EXPECT_EQ(cover.asked, (std::vector<std::string>{"Escape", "press 100"}));
        EXPECT_EQ(Input::GetKey("Escape"), !takes);
        EXPECT_EQ(Input::GetMouseButton(0), !takes);
        // The releases also clear the state for the next round, which must start with nothing
        // held.
        Push(SDL_KEYUP, SDLK_ESCAPE);
        Push(SDL_MOUSEBUTTONUP);
        platform->PumpEvents();
        EXPECT_FALSE(Input::GetKey("Escape"));
        EXPECT_FALSE(Input::GetMouseButton(0));
        EXPECT_EQ(cover.asked.size(), 2u);  // releases are not offered
    }
}

TEST_F(OverlayInput, OverlaysArePaintedOverTheSceneWithTheWindowsSize) {
    World world;
    const fs::path shot =
        fs::temp_directory_path() / ("rb-overlay-" + std::to_string(::getpid()) + ".png");
    // The request has to come before Render, as that one frame must both lay out the overlay and
    // produce the file.
    platform->RequestScreenshot(shot, 0);
    platform->Render(world);
    ASSERT_TRUE(platform->ScreenshotDone());
    EXPECT_FLOAT_EQ(cover.laidOut.width, 1280);
    EXPECT_FLOAT_EQ(cover.laidOut.height, 720);
    EXPECT_FLOAT_EQ(cover.laidOut.scale, 1);
    SDL_Surface* s = IMG_Load(shot.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    // The centre pixel: row 360, column 640, four bytes per pixel. Rows are stepped by pitch
    // because they may be padded. RGBA32 puts red in byte 0 and green in byte 1 on any byte order.
    const Uint8* p = static_cast<const Uint8*>(rgb->pixels) + 360 * rgb->pitch + 640 * 4;
    EXPECT_GT(p[0], 240);
    EXPECT_LT(p[1], 15);
    SDL_FreeSurface(rgb);
    fs::remove(shot);
}

}  // namespace
