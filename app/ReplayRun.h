// `rallybus --replay FILE`: drives a recorded ride again, from its level's start, and reports
// whether the bus's poses stay within a stated tolerance of the recorded ones.
#pragma once

#include <atomic>
#include <iosfwd>

namespace engine {
class World;
class HeadlessPlatform;
class Platform;
}  // namespace engine

namespace app {

constexpr float kReplayTolerance = 0.25f;  // metres

// Exit status: 0 the ride matched, 1 it drifted or did not run, 2 the file cannot be used.
// With a window the ride is shown with the driving cameras until the window is closed.
int RunReplay(engine::World& world, engine::HeadlessPlatform& platform, engine::Platform* window,
              double step, const std::atomic<bool>& stop, std::ostream& out);

}  // namespace app
