/*
 * Reads a recorded ride, drives it again from a fresh start of the game, and turns the comparison
 * into an exit status. The file's level and bus are checked first; then the player's preferences
 * give way to a scratch store, the recorded traffic and seed are set, and the game goes through
 * its menu to the level. RideKeeper is the shared state: it takes the ride through Replaying and
 * gives its tally in Check.
 */
#include "ReplayRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>

#include "AutopilotRun.h"
#include "DesktopSetup.h"
#include "ScratchStore.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/Prefs.h"
#include "engine/store/Settings.h"
#include "game/play/DemoMode.h"
#include "game/play/RideKeeper.h"
#include "game/state/GameManager.h"
#include "packages/vehicle/RideFile.h"
#include "scenario/Runner.h"
#include "scenario/ScenarioRegistry.h"

namespace app {

int RunReplay(engine::World& world, engine::HeadlessPlatform& platform, engine::Platform* window,
              double step, const std::atomic<bool>& stop, std::ostream& out) {
    const std::string file = engine::Settings::GetOr("replay", "");
    std::string problem;
    std::optional<pkg::Ride> ride = pkg::RideFile::Read(file, &problem);
    if (!ride) {
        out << "rallybus: --replay: " << problem << "\n";
        return 2;
    }
    if (ride->level > 15 || ride->bus > 3) {
        out << "rallybus: --replay: " << file << ": no level " << ride->level << " or bus "
            << ride->bus << " in this game\n";
        return 2;
    }
    (void)step;
    DemoMode::Allowed = false;  // this run drives the game itself
    // Has to come before the SetInt below, so that the recorded traffic choice lands in the
    // temporary store.
    ScratchStore scratch;       // the replay's level end pays and unlocks nothing
    engine::Prefs::SetInt("Traffic", ride->traffic ? 1 : 0);
    engine::Settings::Set("seed", std::to_string(ride->seed));
    // Points into the local ride, so each return after this clears it first.
    RideKeeper::Replaying = &*ride;

    scenario::ScenarioRegistry registry;
    scenario::RegisterAllCommands(registry);
    std::ostringstream log;
    scenario::Runner runner(world, platform, ride->frameStep, registry, log);
    // The way the autopilot run went: from a first start through the menu to the level.
    std::string why;
    if (!StartGame(world, runner, log, {ride->level}, &why) ||
        !LaunchFromMenu(runner, log, ride->level, &why, ride->launchedAt)) {
        out << "replay: the level did not start: " << why << "\n";
        RideKeeper::Replaying = nullptr;
        return 1;
    }
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        out << "replay: the level did not start: no game state\n";
        RideKeeper::Replaying = nullptr;
        return 1;
    }
    const size_t total = ride->steps.size();
    if (window) {
        int after = 0;
        app::RunWindowFixed(
            world, *window, ride->frameStep,
            [&] {
                // Once the level has ended, the window goes on for 150 frames even with every step
                // compared; without an end, the run stops at the last step.
                if (gm->IsGameEnded && ++after > 150) return false;  // a moment on the end
                return RideKeeper::Check.compared < total || gm->IsGameEnded;
            },
            stop);
    } else {
        int after = 0;
        while (RideKeeper::Check.compared < total && !runner.Quitting() && !stop) {
            runner.Frames(1);
            // Recorded steps may still be uncompared when the level ends, so up to 600 more frames
            // run before the loop gives up.
            if (gm->IsGameEnded && ++after > 600) break;  // the level ended early
        }
    }
    RideKeeper::Replaying = nullptr;
    const RideKeeper::ReplayCheck check = RideKeeper::Check;
    // Both halves count: 1199 of 1200 steps compared fails however small the deviation, while all
    // 1200 with a worst of exactly 0.25 m pass.
    const bool matched = check.compared == total && check.worst <= kReplayTolerance;
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "replay: level %d, bus %d, traffic %s: %zu of %zu steps compared, largest "
                  "deviation %.3f m at step %zu (tolerance %.2f m): %s",
                  ride->level, ride->bus, ride->traffic ? "on" : "off", check.compared, total,
                  check.worst, check.worstStep, kReplayTolerance,
                  matched ? "the ride matches" : "the ride does NOT match");
    out << buf << std::endl;
    return matched ? 0 : 1;
}

}  // namespace app
