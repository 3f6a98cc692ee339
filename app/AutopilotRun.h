// `rallybus --headless --autopilot`: the autopilot plays levels from the menu as a player does
// and prints one line per level and a summary.
#pragma once

#include <iosfwd>

namespace engine {
class World;
class HeadlessPlatform;
}  // namespace engine

namespace app {

// Reads --level, --all-levels, --traffic and --repeat from the settings. Returns the exit
// status: 0 when every level asked for was completed in time, 1 when one was not, 2 for a bad
// argument.
int RunAutopilot(engine::World& world, engine::HeadlessPlatform& platform, double step,
                 std::ostream& out);

}  // namespace app
