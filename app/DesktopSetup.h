// The desktop window of a run: opened for play without --headless (and for a script run that
// asks for a --screenshot), with the frame loop that plays in it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace engine {
class Platform;
class World;
}  // namespace engine

namespace app {

// Null when the run wants no window, the desktop backend is not built in, or there is no
// display; one line on stderr says why when a window was wanted. `shotAt` is the real time of
// the --screenshot.
std::unique_ptr<engine::Platform> OpenWindow(bool headless, bool hasScript, double shotAt);

// Frames on the steady clock until the player closes the window, the game quits, `stop` is set,
// `maxFrames` (when above 0) have run, or a --screenshot was saved.
int RunWindow(engine::World& world, engine::Platform& window, double maxFrames,
              const std::atomic<bool>& stop);

// A script run draws its frames into the window until its --screenshot is saved.
void DrawScriptFrames(engine::World& world, engine::Platform& window);
// A script that ended before its --screenshot fell due saves the picture of where it ended.
void FinishScriptShot(engine::World& world, engine::Platform& window);

// Frames of a fixed step, drawn and paced to the wall clock, while `more` holds, until the
// window is closed or a --screenshot was saved.
int RunWindowFixed(engine::World& world, engine::Platform& window, double step,
                   const std::function<bool()>& more, const std::atomic<bool>& stop);

}  // namespace app
