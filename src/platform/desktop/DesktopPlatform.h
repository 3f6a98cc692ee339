// The desktop backend: a resizable SDL2 window with an OpenGL 3.3 core context, input from the
// keyboard, mouse, touch and the first gamepad, the 3D scene, the UI and the ad network's
// overlay drawn each frame, the machine's real network state and the system's link opener.
#pragma once

#include <SDL.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/ui/ScreenOverlay.h"
#include "platform/desktop/DrawList.h"
#include "platform/desktop/InputMapper.h"
#include "platform/desktop/NetworkProbe.h"
#include "platform/desktop/RenderQuality.h"
#include "platform/desktop/UiFocus.h"
#include "platform/desktop/UiLayout.h"
#include "platform/desktop/UiPointer.h"
#include "platform/desktop/UrlOpener.h"

namespace engine {

class GlRenderer;
class TextCache;
class UiPainter;

// Memory this process holds now, and the most it has held (MiB).
double ResidentMiB();
double PeakResidentMiB();

class DesktopPlatform : public Platform {
  public:
    // Opens the window; null with the reason when there is no display or no OpenGL 3.3.
    static std::unique_ptr<DesktopPlatform> Create(std::string* problem, int width = 1280,
                                                   int height = 720);
    ~DesktopPlatform() override;

    const char* Name() const override { return "desktop"; }
    bool PumpEvents() override;
    void Render(World& world) override;
    NetworkReachability Reachability() override { return MachineReachability(); }
    bool OpenUrl(const std::string& url) override { return opener_.Open(url); }

    // F11 and the game's setting switch the window to the desktop's full size and back.
    void SetFullScreen(bool on) override;
    // Whether the window is full screen now, as the window system reports it.
    bool WindowFullScreen() const;
    // Asks the driver to pace the swaps by the display, or not.
    void SetVsync(bool on) override;
    // No input came for `seconds` and nothing is held: the player is doing nothing.
    bool Calm(double seconds) const;
    // Minimised or hidden: nothing drawn is seen.
    bool OutOfSight() const;
    // Whether the buffer swap waits for the display; when not, the frame loop paces itself.
    bool VsyncOn() const { return vsync_; }
    // The display's refresh rate, 60 when it is not known.
    int RefreshRate() const;

    // Saves the first frame drawn at or after `atRealSeconds` of the world's real time.
    void RequestScreenshot(std::filesystem::path file, double atRealSeconds);
    bool ScreenshotPending() const { return !shotFile_.empty() && !shotDone_; }
    bool ScreenshotDone() const { return shotDone_; }
    // Whether the screenshot falls due within `lead` seconds of `realTime`.
    bool ScreenshotDueWithin(double realTime, double lead) const {
        return ScreenshotPending() && realTime + lead >= shotAt_;
    }
    // The pending screenshot is saved on the next frame drawn, whatever the time.
    void ScreenshotNow() { shotAt_ = 0; }

    // F12 saves the next frame into the data folder; F3 shows frames per second and frame time.
    const std::filesystem::path& LastKeyShot() const { return keyShotFile_; }
    bool FrameRateShown() const { return showFrameRate_; }

    // The figures of the last 3D frame drawn.
    const FrameStats& Stats() const;
    // Bytes of vertices and indices in the GL buffers, all of them and the static scenery's.
    size_t GlBufferBytes() const;
    size_t GlStaticBytes() const;
    // Frames not drawn because they would have shown what the window already shows.
    uint64_t SkippedFrames() const { return skippedFrames_; }
    // Frames whose 3D view was the last one shown again, since only their UI changed.
    uint64_t ReusedViews() const { return reusedViews_; }

    // Window pixels per unit of the overlays' screen (and of a 1280x720 canvas).
    float UiScale() const;

  private:
    DesktopPlatform() = default;
    void SizeChanged();
    OverlayScreen Screen() const;
    void PointerDown(Vector2 p);
    void GamepadButton(int button);
    void FunctionKey(SDL_Keycode key);
    // Arrows, Tab and Enter on the UI's focus; true when the key was used there.
    bool NavigationKey(const SDL_KeyboardEvent& key);
    void PaintFrameRate(float scale);
    void PaintTooltip(const std::vector<UiLayout::Element>& layout, float scale);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int width_ = 0, height_ = 0;
    bool vsync_ = false;
    InputMapper input_;
    UiPointer pointer_;
    UiFocus focus_;
    UrlOpener opener_;
    DrawList drawList_;
    std::unique_ptr<TextCache> texts_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<UiPainter> painter_;
    std::filesystem::path shotFile_;
    double shotAt_ = 0;
    bool shotDone_ = false;
    bool keyShotPending_ = false;
    std::filesystem::path keyShotFile_;
    bool showFrameRate_ = false;
    Uint64 lastFrameTicks_ = 0;
    Uint64 lastInputMs_ = 0;
    double frameSeconds_ = 0;  // smoothed
    static constexpr size_t kRecentFrames = 120;
    std::array<float, kRecentFrames> recent_{};  // milliseconds, a ring
    size_t recentCount_ = 0;
    uint64_t shownFingerprint_ = 0, shownSceneFingerprint_ = 0;
    bool redraw_ = true;
    uint64_t skippedFrames_ = 0, reusedViews_ = 0;
};

}  // namespace engine
