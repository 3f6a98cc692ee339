#include "platform/desktop/DesktopPlatform.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/files/DataDir.h"
#include "engine/input/Input.h"
#include "engine/store/Settings.h"
#include "engine/ui/ScreenOverlay.h"
#include "engine/ui/Tooltip.h"
#include "engine/ui/UiNavigation.h"
#include "platform/desktop/FrameCapture.h"
#include "platform/desktop/Gl.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/KeyNames.h"
#include "platform/desktop/RasterThreads.h"
#include "platform/desktop/TextCache.h"
#include "platform/desktop/UiPainter.h"

namespace engine {

namespace {
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;

// The registered screen overlays paint with the UI painter.
class OverlayPen : public OverlayPainter {
  public:
    explicit OverlayPen(UiPainter& painter) : painter_(painter) {}
    void FillRect(const Rect& r, const Color& c) override { painter_.FillRect(r, c); }
    void DrawText(const Rect& r, const std::string& text, int pixelSize, const Color& c) override {
        painter_.DrawText(r, text, pixelSize, c);
    }
    void DrawTexture(const Rect& r, const std::shared_ptr<const Texture>& texture,
                     const Color& c) override {
        painter_.DrawTexture(r, texture, c);
    }

  private:
    UiPainter& painter_;
};
}  // namespace

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakResidentMiB() {
    // VmHWM: the most this process has held in memory.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

std::unique_ptr<DesktopPlatform> DesktopPlatform::Create(std::string* problem, int width,
                                                         int height) {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool driverChosen = chosen && *chosen;
    // Without a display server to talk to, SDL would probe them all (printing their complaints)
    // and settle for its invisible offscreen driver.
    if (!driverChosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        *problem = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        *problem = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(kSubsystems);
        *problem = "no display: only SDL's " + driver + " video driver works here";
        return nullptr;
    }
    std::unique_ptr<DesktopPlatform> p(new DesktopPlatform());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The 3D view draws into buffers of its own, with their depth: the window needs none.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    p->window_ =
        SDL_CreateWindow("rallybus", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!p->window_) {
        *problem = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    p->context_ = SDL_GL_CreateContext(p->window_);
    if (!p->context_) {
        *problem = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    p->SetVsync(true);
    p->texts_ = std::make_unique<TextCache>(TextCache::kDefaultFont);
    p->renderer_ = std::make_unique<GlRenderer>();
    p->painter_ = std::make_unique<UiPainter>(*p->texts_);
    if (!p->renderer_->Init() || !p->painter_->Init()) {
        *problem = "the OpenGL shaders do not build (see the log)";
        return nullptr;
    }
    // Every program is built: the compiler's own tables (several MB in Mesa) can go. A later
    // build makes them again.
    glReleaseShaderCompiler();
    p->SizeChanged();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info("desktop window (" + driver + "): OpenGL " + (version ? version : "?") + " on " +
              (renderer ? renderer : "?") + (p->vsync_ ? ", vsync on" : ", vsync off"));
    // The software driver starts its rasteriser threads with the context.
    if (renderer && std::strstr(renderer, "llvmpipe") &&
        Settings::GetOr("pin-raster-threads", "on") == "on") {
        std::string where;
        const int pinned = RasterThreads::Spread(RasterThreads::Find("llvmpipe-"), &where);
        if (pinned > 0) {
            Log::Info("rasteriser threads pinned (" + where +
                      "); --pin-raster-threads off leaves them to the scheduler");
        }
    }
    return p;
}

DesktopPlatform::~DesktopPlatform() {
    pointer_.Cancel();
    input_.CloseGamepad();
    // GL objects go while their context is still there.
    painter_.reset();
    renderer_.reset();
    texts_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(kSubsystems);
}

size_t DesktopPlatform::GlBufferBytes() const { return renderer_->BufferBytes(); }
size_t DesktopPlatform::GlStaticBytes() const { return renderer_->StaticBytes(); }

int DesktopPlatform::RefreshRate() const {
    SDL_DisplayMode mode;
    int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60;
}

float DesktopPlatform::UiScale() const {
    float s = std::min(width_ / 1280.0f, height_ / 720.0f);
    return s > 0 ? s : 1;
}

void DesktopPlatform::SetFullScreen(bool on) {
    if (!window_ || WindowFullScreen() == on) return;
    // The desktop's own mode: no mode switch, so the other screens and windows stay as they are.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warn(std::string("full screen not switched: ") + SDL_GetError());
    SizeChanged();
}

bool DesktopPlatform::WindowFullScreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void DesktopPlatform::SetVsync(bool on) {
    if (!context_) return;
    // Adaptive sync where the driver has it, else plain vsync, else the loop paces itself.
    if (on) {
        vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
        vsync_ = false;
    }
}

bool DesktopPlatform::Calm(double seconds) const {
    if (input_.AnyHeld() || pointer_.Pressing()) return false;
    return static_cast<double>(SDL_GetTicks64() - lastInputMs_) >= seconds * 1000;
}

bool DesktopPlatform::OutOfSight() const {
    return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
}

void DesktopPlatform::SizeChanged() { SDL_GL_GetDrawableSize(window_, &width_, &height_); }

void DesktopPlatform::RequestScreenshot(std::filesystem::path file, double atRealSeconds) {
    shotFile_ = std::move(file);
    shotAt_ = atRealSeconds;
    shotDone_ = false;
}

OverlayScreen DesktopPlatform::Screen() const {
    return {static_cast<float>(width_), static_cast<float>(height_), UiScale()};
}

void DesktopPlatform::GamepadButton(int button) {
    if (!World::HasCurrent()) return;
    const auto layout = UiLayout::Collect(World::Current(), static_cast<float>(width_),
                                          static_cast<float>(height_));
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            focus_.Move(layout, 0, -1);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            focus_.Move(layout, 0, 1);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            focus_.Move(layout, -1, 0);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            focus_.Move(layout, 1, 0);
            break;
        case SDL_CONTROLLER_BUTTON_A:
            focus_.Press(layout);
            break;
        default:
            break;
    }
}

void DesktopPlatform::FunctionKey(SDL_Keycode key) {
    if (key == SDLK_F12) keyShotPending_ = true;
    if (key == SDLK_F3) showFrameRate_ = !showFrameRate_;
    if (key == SDLK_F11) {
        SetFullScreen(!WindowFullScreen());
        Application::RememberFullScreen(WindowFullScreen());
    }
}

bool DesktopPlatform::NavigationKey(const SDL_KeyboardEvent& key) {
    if (!World::HasCurrent() || !UiNavigation::KeysMoveFocus()) return false;
    const auto layout = UiLayout::Collect(World::Current(), static_cast<float>(width_),
                                          static_cast<float>(height_));
    switch (key.keysym.sym) {
        case SDLK_UP:
            focus_.Move(layout, 0, -1);
            return true;
        case SDLK_DOWN:
            focus_.Move(layout, 0, 1);
            return true;
        case SDLK_LEFT:
            focus_.Move(layout, -1, 0);
            return true;
        case SDLK_RIGHT:
            focus_.Move(layout, 1, 0);
            return true;
        case SDLK_TAB:
            focus_.Step(layout, (key.keysym.mod & KMOD_SHIFT) == 0);
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (key.repeat) return true;
            // The first Enter only shows where the focus is, as the first arrow does.
            if (!focus_.Focused(layout)) {
                focus_.Step(layout, true);
            } else {
                focus_.Press(layout);
            }
            return true;
        default:
            return false;
    }
}

const FrameStats& DesktopPlatform::Stats() const { return renderer_->Stats(); }

void DesktopPlatform::PaintFrameRate(float scale) {
    char text[200];
    const double ms = frameSeconds_ * 1000;
    const FrameStats& st = renderer_->Stats();
    // The median and 99th percentile of the last frames, as --bench-frames reports them.
    std::array<float, kRecentFrames> sorted = recent_;
    const size_t n = std::min(recentCount_, sorted.size());
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n));
    const float median = n ? sorted[n / 2] : 0, p99 = n ? sorted[(n - 1) * 99 / 100] : 0;
    std::snprintf(text, sizeof text,
                  "%.0f fps  %.1f ms (med %.1f, p99 %.1f)  3D %dx%d  %d draws  %ldk tris  %.0f MB",
                  ms > 0 ? 1000 / ms : 0.0, ms, median, p99, st.width, st.height, st.drawCalls,
                  (st.triangles + 500) / 1000, ResidentMiB());
    // Bottom left, under the touch controls' row and clear of the timer and minimap.
    const UiLayout::Rect r{4 * scale, height_ - 26 * scale, 720 * scale, 22 * scale};
    painter_->FillRect(r, {0, 0, 0, 0.6f});
    painter_->DrawText(r, text, static_cast<int>(16 * scale), {1, 1, 1, 1});
}

void DesktopPlatform::PaintTooltip(const std::vector<UiLayout::Element>& layout, float scale) {
    // Not while a control is held or the mouse steers the camera.
    if (pointer_.Pressing() || Input::CursorLocked()) return;
    const Vector2 p = Input::MousePosition();
    const Tooltip* tip = Tooltip::At(layout, p);
    if (!tip) return;
    const int px = static_cast<int>(18 * scale);
    const float w = (static_cast<float>(tip->text.size()) * 0.55f * px) + 16 * scale;
    const float h = 28 * scale;
    // Below and right of the pointer, kept inside the window.
    float x = std::min(p.x + 14 * scale, static_cast<float>(width_) - w - 2);
    float y = p.y + 22 * scale;
    if (y + h > static_cast<float>(height_)) y = p.y - h - 6 * scale;
    const UiLayout::Rect r{std::max(2.0f, x), std::max(2.0f, y), w, h};
    painter_->FillRect(r, {0.06f, 0.07f, 0.1f, 0.92f});
    painter_->Outline(r, 1 * scale, {1, 1, 1, 0.5f});
    painter_->DrawText(r, tip->text, px, {1, 1, 1, 1});
}

void DesktopPlatform::PointerDown(Vector2 p) {
    if (!World::HasCurrent()) return;
    pointer_.Down(UiLayout::Collect(World::Current(), static_cast<float>(width_),
                                    static_cast<float>(height_)),
                  p);
}

bool DesktopPlatform::PumpEvents() {
    bool open = true;
    // Mouse events come in window points; drawing is in drawable pixels (they differ on HiDPI).
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float kx = ww > 0 ? static_cast<float>(width_) / ww : 1;
    const float ky = wh > 0 ? static_cast<float>(height_) / wh : 1;
    auto layout = [this] {
        return World::HasCurrent() ? UiLayout::Collect(World::Current(), static_cast<float>(width_),
                                                       static_cast<float>(height_))
                                   : std::vector<UiLayout::Element>{};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if ((e.type >= SDL_KEYDOWN && e.type < SDL_CLIPBOARDUPDATE) || e.type == SDL_WINDOWEVENT) {
            lastInputMs_ = SDL_GetTicks64();
        }
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SizeChanged();
                // What the window showed may be gone: the next frame is drawn whatever it holds.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    redraw_ = true;
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    input_.ReleaseAll();
                    pointer_.Cancel();
                }
                break;
            case SDL_MOUSEMOTION:
                e.motion.x = static_cast<Sint32>(e.motion.x * kx);
                e.motion.y = static_cast<Sint32>(e.motion.y * ky);
                input_.Handle(e);
                focus_.Clear();  // the mouse is in use: no gamepad highlight
                if (pointer_.Pressing())
                    pointer_.Move(layout(),
                                  {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                e.button.x = static_cast<Sint32>(e.button.x * kx);
                e.button.y = static_cast<Sint32>(e.button.y * ky);
                Vector2 p{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                // An overlay that takes a press takes it from the scene's input too.
                if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT &&
                    ScreenOverlay::OfferPress(p, Screen()))
                    break;
                input_.Handle(e);
                if (e.button.button != SDL_BUTTON_LEFT) break;
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    PointerDown(p);
                } else {
                    pointer_.Up(layout(), p);
                }
                break;
            }
            case SDL_KEYDOWN:
                if (!e.key.repeat) FunctionKey(e.key.keysym.sym);
                // Repeats too: an overlay that covers the screen keeps the focus under it still.
                if (const std::string name = KeyNames::ForKey(e.key.keysym.sym);
                    !name.empty() && ScreenOverlay::OfferKey(name))
                    break;
                NavigationKey(e.key);
                input_.Handle(e);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                if (input_.IsActivePad(e.cbutton.which) &&
                    ScreenOverlay::OfferPadButton(KeyNames::ForGamepadButton(e.cbutton.button)))
                    break;
                input_.Handle(e);
                if (input_.IsActivePad(e.cbutton.which)) GamepadButton(e.cbutton.button);
                break;
            default:
                input_.Handle(e);
                break;
        }
    }
    input_.EndOfEvents();
    return open;
}

void DesktopPlatform::Render(World& world) {
    const float s = UiScale();
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    const OverlayScreen screen = Screen();
    ScreenOverlay::LayoutAll(screen);

    drawList_.Build(world);
    const RenderQuality quality = RenderQuality::ForLevel(Application::QualityLevel());
    // A screenshot reads the drawn frame, so it always draws.
    const bool shotDue =
        keyShotPending_ || (ScreenshotPending() && world.GetClock().realTime >= shotAt_);
    const uint64_t sceneFingerprint =
        drawList_.Fingerprint() * 31 + static_cast<uint64_t>(quality.level) * 131 +
        static_cast<uint64_t>(width_) * 8191 + static_cast<uint64_t>(height_);
    // Where the 3D view is new it is drawn first and sent to the rasteriser threads at once:
    // the UI is then recorded on this thread while they draw, not before they start.
    const bool newScene = shotDue || redraw_ || sceneFingerprint != shownSceneFingerprint_;
    if (newScene) renderer_->Draw(drawList_, width_, height_, quality, false);
    // Otherwise the UI is painted first (recorded, not yet drawn) so the whole frame can be
    // compared with the last one.
    painter_->Begin(width_, height_);
    const std::vector<UiLayout::Element> layout = UiLayout::Collect(world, w, h);
    painter_->PaintElements(layout);
    if (const UiLayout::Element* f = focus_.Focused(layout))
        painter_->Outline(f->rect, 3 * s, {1, 1, 1, 1});
    PaintTooltip(layout, s);
    OverlayPen pen(*painter_);
    ScreenOverlay::PaintAll(pen, screen);
    const Uint64 ticks = SDL_GetPerformanceCounter();
    if (lastFrameTicks_) {
        const double dt = static_cast<double>(ticks - lastFrameTicks_) /
                          static_cast<double>(SDL_GetPerformanceFrequency());
        frameSeconds_ = frameSeconds_ > 0 ? frameSeconds_ * 0.9 + dt * 0.1 : dt;
        recent_[recentCount_++ % kRecentFrames] = static_cast<float>(dt * 1000);
    }
    lastFrameTicks_ = ticks;
    if (showFrameRate_) PaintFrameRate(s);

    // A frame that would show the same pixels as the one on screen is not drawn again: an idle
    // menu costs the game's update only.
    const uint64_t fingerprint = sceneFingerprint + painter_->Fingerprint() * 7;
    if (!newScene && fingerprint == shownFingerprint_) {
        painter_->Discard();
        texts_->EndFrame();
        ++skippedFrames_;
        return;
    }
    redraw_ = false;
    shownFingerprint_ = fingerprint;
    shownSceneFingerprint_ = sceneFingerprint;
    if (newScene) {
        // The view drawn above into its own buffer goes into the window (a view drawn straight
        // into the window is there already).
        renderer_->ShowLastView(width_, height_);
    } else if (renderer_->ShowLastView(width_, height_)) {
        // Only the UI changed (a pulsing button over a still showroom): the 3D view drawn last
        // is shown again under the new UI.
        ++reusedViews_;
    } else {
        renderer_->Draw(drawList_, width_, height_, quality);
    }
    painter_->End();
    texts_->EndFrame();

    if (ScreenshotPending() && world.GetClock().realTime >= shotAt_) {
        std::string problem;
        if (FrameCapture::SavePng(shotFile_, width_, height_, &problem)) {
            Log::Info("screenshot saved to " + shotFile_.string());
        } else {
            Log::Error("screenshot not saved: " + problem);
        }
        shotDone_ = true;
    }
    if (keyShotPending_) {
        keyShotPending_ = false;
        std::string problem;
        const std::filesystem::path file = FrameCapture::NewShotFile(DataDir::Path());
        if (FrameCapture::SavePng(file, width_, height_, &problem)) {
            keyShotFile_ = file;
            Log::Info("screenshot saved to " + file.string());
        } else {
            Log::Error("screenshot not saved: " + problem);
        }
    }
    SDL_GL_SwapWindow(window_);
}

}  // namespace engine
