// `rallybus --headless --autopilot`: the autopilot plays levels from the menu as a player does
// and prints one line per level and a summary.
#pragma once

#include <atomic>
#include <iosfwd>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
class World;
class HeadlessPlatform;
}  // namespace engine
namespace scenario {
class Runner;
}

namespace app {

// Reads --level, --all-levels, --traffic and --repeat from the settings. Returns the exit
// status: 0 when every level asked for was completed in time, 1 when one was not, 2 for a bad
// argument.
// The start as a player makes it: consent accepted, on to the menu; the levels to be played are
// unlocked in the store. False with the reason.
bool StartGame(engine::World& world, scenario::Runner& runner, std::ostringstream& log,
               const std::vector<int>& levels, std::string* why);
// From the menu to the level's play scene, through the showroom and level selection, launched
// on a whole second of game time and not before `notBefore`.
bool LaunchFromMenu(scenario::Runner& runner, std::ostringstream& log, int level, std::string* why,
                    double notBefore = 0);

// A signal stored in `stopSignal` ends the run after the current frame.
int RunAutopilot(engine::World& world, engine::HeadlessPlatform& platform, double step,
                 std::ostream& out, const std::atomic<int>* stopSignal = nullptr);

}  // namespace app
