// `rallybus --bench-frames N [--level L] [--quality Q]`: plays N drawn frames of a level with
// traffic, the autopilot driving the bus, and prints the frame times, the draw calls and
// triangles per frame and the peak resident memory.
#pragma once

#include <atomic>
#include <iosfwd>

namespace engine {
class HeadlessPlatform;
class Platform;
class World;
}  // namespace engine

namespace app {

// Reads --bench-frames, --level and --quality; false with the reason written to err. Checked
// before the window opens, so that a wrong argument costs nothing.
bool CheckBenchFramesArguments(std::ostream& err);

// Exit status 0, 1 when the level did not start, 2 for a bad argument or no window.
int RunBenchFrames(engine::World& world, engine::HeadlessPlatform& platform,
                   engine::Platform* window, std::ostream& out, const std::atomic<bool>& stop);

}  // namespace app
