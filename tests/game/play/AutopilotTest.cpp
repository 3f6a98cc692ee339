// Every level can be finished in its time: the autopilot follows the shortest road route to
// each stop in turn, keeping to the kerb-side lane, stops in the zone and waits for boarding.
// Traffic is off here; the program's autopilot run in the test suite drives with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "game/play/Gameplay.h"
#include "game/play/LayoutLoader.h"
#include "game/play/LevelAutopilot.h"
#include "game/play/LevelData.h"
#include "game/state/GameManager.h"
#include "scenes/SceneList.h"
#include "support/GameTestContext.h"

namespace {

using engine::SceneObject;

// Plays levels 1 to 15 in turn with the autopilot at the wheel and requires each to end in time
// with a margin. DriveLevel selects the level and the first vehicle, loads the play scene, and
// then steps frames while watching the log for the outcome, which it returns as a Drive. The
// GameManager made once by the Boot scene serves all the levels, so Boot has to be loaded before
// the first drive.
struct Drive {
    bool finished = false;
    double seconds = 0;
    std::string how;
};

Drive DriveLevel(testsupport::GameTestContext& ctx, int levelId) {
    GameManager* gm = GameManager::Instance();
    gm->SelectedLevel = &gm->LevelsDataList[levelId - 1];
    gm->SelectedVehicle = &gm->VehiclesDataList[0];
    engine::SceneManager::LoadScene("GamePlay");
    ctx.Frames(1);
    // Without this, the "LevelComplete" logged by the previous level would end this drive on its
    // first check.
    engine::Log::ClearMemory();
    const double start = engine::Time::GameTime();
    LevelData* level = LevelData::Instance();
    Gameplay* play = Gameplay::Instance();
    if (!level || !play) return {false, 0, "not started"};
    if (!LevelAutopilot::AttachToActiveBus()) return {false, 0, "no autopilot"};
    const double limit = level->LevelTime;
    // Five seconds beyond the limit let the game report its own failure, so that its message is
    // returned instead of the generic one below.
    while (engine::Time::GameTime() - start < limit + 5) {
        if (engine::Log::Contains("LevelComplete"))
            return {true, engine::Time::GameTime() - start, "completed"};
        if (engine::Log::Contains("LevelFail")) return {false, 0, engine::Log::Recent().back()};
        ctx.Frames(1);
    }
    return {false, 0, "time ran out at pick-up " + std::to_string(play->PickUps())};
}

TEST(Autopilot, EveryLevelIsFinishedWithinItsTime) {
    testsupport::GameTestContext ctx;
    engine::Log::SetEchoToStderr(false);
    scenes::RegisterScenes(*ctx.world);
    ctx.world->AddScene("Boot", [](engine::Scene&) {
        SceneObject::Create("GameManager")->AddComponent<GameManager>();
    });
    ctx.world->LoadSceneNow(ctx.world->BuildIndexOf("Boot"));
    // Runs a frame so that the GameManager is up before DriveLevel reads its level and vehicle
    // lists.
    ctx.Frames(1);
    engine::Prefs::SetInt("Traffic", 0);
    auto city = LayoutLoader::LoadCity(RB_DATA_DIR "/city.json");
    ASSERT_TRUE(city.City);
    for (int id = 1; id <= 15; ++id) {
        Drive d = DriveLevel(ctx, id);
        EXPECT_TRUE(d.finished) << "level " << id << ": " << d.how;
        if (d.finished) {
            double limit = LevelData::Instance()->LevelTime;
            // Finishing is not enough: a level with a limit of 200 s has to be done in under 180.
            EXPECT_LT(d.seconds, limit * 0.9) << "level " << id << " leaves too little margin";
            std::printf("level %2d finished in %5.1f s of %3.0f\n", id, d.seconds, limit);
        }
    }
    engine::Log::SetEchoToStderr(true);
}

}  // namespace
