// Scenario commands for level play: start a level with a bus as the menu would, hold the
// driver's inputs, and check where things are and how far the level has got.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/play/Gameplay.h"
#include "game/state/GameManager.h"
#include "packages/vehicle/VehicleController.h"
#include "scenario/Runner.h"
#include "scenario/ScenarioRegistry.h"

namespace scenario {

namespace {

// Two decimals for each coordinate, such as (1.00, 2.50, -3.00). The text is for reading only, as
// comparisons use the full values. Coordinates too long for the buffer are cut, since snprintf
// stays within the size it is given.
std::string Point(const engine::Vector3& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return buf;
}

// A missing store is turned into a ScriptFailure that keeps the usual message. Runner::RunLine
// then reports it as a failed line with status 1, whereas a MissingStoreError would be rethrown
// out of the run.
GameManager* Store() {
    if (GameManager* gm = GameManager::Instance()) return gm;
    throw ScriptFailure(MissingStoreError().what());
}

}  // namespace

// The handlers capture nothing and look up the store, the bus or the scene objects when they are
// called, so they can be registered before a game is running.
void RegisterPlayCommands(ScenarioRegistry& reg) {
    reg.AddCommand("play", "play LEVEL BUS (by their Ids; starts the game first when needed)",
                   [](Runner& r, const Args& a) {
                       ExpectArgCount(a, 2, 2, "play LEVEL BUS");
                       int level = ArgInt(a, 0, "the level Id", 1);
                       int bus = ArgInt(a, 1, "the bus Id", 1);
                       // Only the first play of a game not yet started loads scene 0. A later play
                       // in the same script keeps the running store and changes just the selection
                       // and the scene.
                       if (!r.Started()) {
                           r.World().LoadSceneNow(0);
                           r.MarkStarted();
                           r.Frames(1);  // the store builds its catalogues before its first frame
                       }
                       GameManager* gm = Store();
                       // These checks come after the start above, because the lists are empty
                       // until the store has built them, and before any assignment below, so a
                       // wrong Id leaves the earlier selection untouched.
                       if (level < 1 || level > static_cast<int>(gm->LevelsDataList.size()))
                           throw ScriptError("no level with Id " + std::to_string(level));
                       if (bus < 1 || bus > static_cast<int>(gm->VehiclesDataList.size()))
                           throw ScriptError("no bus with Id " + std::to_string(bus));
                       // A negative index means that the scene is not in the build list. Asking
                       // now gives the script a plain error before the selection changes.
                       if (r.World().BuildIndexOf("GamePlay") < 0)
                           throw ScriptError("no scene \"GamePlay\" in the build list");
                       // As level selection and the showroom do.
                       gm->SelectedLevel = &gm->LevelsDataList[level - 1];
                       gm->UpdateSelectedLevelIndex(level - 1);
                       gm->SelectedVehicle = &gm->VehiclesDataList[bus - 1];
                       gm->UpdateSelectedVehicleIndex(bus - 1);
                       r.World().LoadScene("GamePlay");
                       r.Frames(1);
                   });
    reg.AddCommand("drive", "drive THROTTLE STEER BRAKE (held until the next drive)",
                   [](Runner&, const Args& a) {
                       ExpectArgCount(a, 3, 3, "drive THROTTLE STEER BRAKE");
                       // The upper bound passed on is 1 for all three inputs and only the lower
                       // one differs: throttle and brake get 0 to 1, steering gets -1 to 1.
                       auto value = [&](size_t i, const char* what, double lo) {
                           return static_cast<float>(ArgNumber(a, i, what, lo, 1));
                       };
                       pkg::DriverInput input;
                       input.throttle = value(0, "the throttle", 0);
                       input.steer = value(1, "the steering", -1);
                       input.brake = value(2, "the brake", 0);
                       // The driven bus is looked up at each call, so a script can change level
                       // between two drives without holding on to an old one.
                       pkg::VehicleController* bus = pkg::VehicleController::ActivePlayer();
                       if (!bus) throw ScriptFailure("drive: no bus is being driven");
                       // This hands over the inputs and runs no frame. The script has to let time
                       // pass with a later command before the bus can respond.
                       bus->HoldInputs(input);
                   });

    reg.AddCondition("near", "near PATH X Y Z R (within R of the point)",
                     [](Runner& r, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 5, 5, "near PATH X Y Z R");
                         // The point is narrowed to float to match the engine's vectors, while the
                         // radius stays a double.
                         engine::Vector3 p{static_cast<float>(ArgNumber(a, 1, "X")),
                                           static_cast<float>(ArgNumber(a, 2, "Y")),
                                           static_cast<float>(ArgNumber(a, 3, "Z"))};
                         double radius = ArgNumber(a, 4, "the radius", 0, kNumberLimit);
                         Runner::Resolved res = r.Resolve(a[0].text);
                         if (!res.object) return {false, res.problem};
                         engine::Vector3 at = res.object->Position();
                         float d = engine::Vector3::Distance(at, p);
                         char far[32];
                         std::snprintf(far, sizeof far, "%.2f", d);
                         // The edge counts as near. An object at (3, 0, 4) is 5 from the origin,
                         // so a radius of 5 passes and 4.9 fails with "at (3.00, 0.00, 4.00), 5.00
                         // m away".
                         return {d <= radius, "at " + Point(at) + ", " + far + " m away"};
                     });
    reg.AddCondition("gameplay", "gameplay pickups N (pick-ups the bus has completed)",
                     [](Runner&, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 2, 2, "gameplay pickups N");
                         // An unknown word throws where a wrong count returns false, so a typo
                         // cannot be turned into a pass by a leading "not".
                         if (a[0].text != "pickups")
                             throw ScriptError("gameplay knows only: gameplay pickups N");
                         int want = ArgInt(a, 1, "the pick-up count", 0);
                         Gameplay* bus = Gameplay::Instance();
                         // Without a bus there is no count to compare, so even a wanted count of 0
                         // is not met.
                         if (!bus) return {false, "no bus is in play"};
                         return {bus->PickUps() == want, std::to_string(bus->PickUps())};
                     });
}

}  // namespace scenario
