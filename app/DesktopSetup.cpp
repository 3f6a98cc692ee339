#include "DesktopSetup.h"

#include <iostream>

#include "engine/core/Application.h"
#include "engine/core/Platform.h"
#include "engine/core/World.h"
#include "engine/store/Settings.h"
#if RB_HAVE_DESKTOP
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/FramePacer.h"
#endif

namespace app {

#if RB_HAVE_DESKTOP

std::unique_ptr<engine::Platform> OpenWindow(bool headless, bool hasScript, double shotAt) {
    const bool wantShot = engine::Settings::Has("screenshot");
    if (headless && !(hasScript && wantShot)) return nullptr;
    std::string problem;
    std::unique_ptr<engine::DesktopPlatform> window = engine::DesktopPlatform::Create(&problem);
    if (!window) {
        if (hasScript) {
            std::cerr << "rallybus: no window for --screenshot (" << problem
                      << "); the script runs without it\n";
        } else {
            std::cerr << "rallybus: no desktop window (" << problem << "); running headless\n";
        }
        return nullptr;
    }
    if (wantShot) window->RequestScreenshot(*engine::Settings::Get("screenshot"), shotAt);
    return window;
}

namespace {

// The shortest frame the loop allows now. Seconds without input before an idle screen calms.
constexpr double kCalmAfterSeconds = 2;
constexpr int kOutOfSightFrameRate = 10;

double FrameSeconds(const engine::DesktopPlatform& window) {
    if (window.OutOfSight()) return 1.0 / kOutOfSightFrameRate;
    const int calm = engine::Application::CalmFrameRate();
    if (calm > 0 && window.Calm(kCalmAfterSeconds)) return 1.0 / calm;
    return 1.0 / (window.VsyncOn() ? window.RefreshRate() + 2 : window.RefreshRate());
}

}  // namespace

int RunWindow(engine::World& world, engine::Platform& platform, double maxFrames,
              const std::atomic<bool>& stop) {
    auto& window = static_cast<engine::DesktopPlatform&>(platform);
    world.SetRenderHook([&window](engine::World& w) { window.Render(w); });
    engine::Application::RestoreWindowChoices(window);
    world.LoadSceneNow(0);
    // With vsync the swap waits for the display and this only catches a driver that does not
    // (or a display that has no vertical blank, as a virtual one); without it this is the
    // frame limiter, at the display's rate.
    engine::FramePacer pacer(1.0 / (window.RefreshRate() + 2));
    pacer.Tick();
    for (uint64_t frame = 0; !world.QuitRequested() && !stop; ++frame) {
        if (maxFrames > 0 && frame >= maxFrames) break;
        if (!window.PumpEvents()) break;
        world.Frame(pacer.Tick());
        if (window.ScreenshotDone()) break;
        pacer.SetMinFrame(FrameSeconds(window));
        pacer.Wait();
    }
    world.SetRenderHook(nullptr);
    return 0;
}

void DrawScriptFrames(engine::World& world, engine::Platform& platform) {
    auto& window = static_cast<engine::DesktopPlatform&>(platform);
    // Only the last moments before the screenshot are drawn: a script runs at its own pace and
    // the frames before would be drawn for nobody.
    world.SetRenderHook([&window](engine::World& w) {
        if (window.ScreenshotDueWithin(w.GetClock().realTime, 0.5)) window.Render(w);
    });
}

void FinishScriptShot(engine::World& world, engine::Platform& platform) {
    auto& window = static_cast<engine::DesktopPlatform&>(platform);
    world.SetRenderHook(nullptr);
    if (!window.ScreenshotPending()) return;
    window.ScreenshotNow();
    window.Render(world);
}

// Frames of a fixed step from where the game stands, drawn and paced to the wall clock: a
// replay shown as it was recorded.
int RunWindowFixed(engine::World& world, engine::Platform& platform, double step,
                   const std::function<bool()>& more, const std::atomic<bool>& stop) {
    auto& window = static_cast<engine::DesktopPlatform&>(platform);
    world.SetRenderHook([&window](engine::World& w) { window.Render(w); });
    engine::Application::RestoreWindowChoices(window);
    engine::FramePacer pacer(step);
    pacer.Tick();
    while (more() && !world.QuitRequested() && !stop) {
        if (!window.PumpEvents()) break;
        world.Frame(step);
        if (window.ScreenshotDone()) break;
        pacer.Tick();
        pacer.Wait();
    }
    world.SetRenderHook(nullptr);
    return 0;
}

#else

std::unique_ptr<engine::Platform> OpenWindow(bool headless, bool, double) {
    if (!headless) std::cerr << "rallybus: built without the desktop backend; running headless\n";
    return nullptr;
}

int RunWindow(engine::World&, engine::Platform&, double, const std::atomic<bool>&) { return 0; }
int RunWindowFixed(engine::World&, engine::Platform&, double, const std::function<bool()>&,
                   const std::atomic<bool>&) {
    return 0;
}
void DrawScriptFrames(engine::World&, engine::Platform&) {}
void FinishScriptShot(engine::World&, engine::Platform&) {}

#endif

}  // namespace app
