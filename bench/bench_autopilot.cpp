// The autopilot's cost: each level driven by it with traffic on, in wall seconds, beside the same
// ride driven again from its recorded inputs; their ratio is the autopilot's share of the frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/files/DataDir.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/Prefs.h"
#include "game/play/Gameplay.h"
#include "game/play/LevelAutopilot.h"
#include "game/play/RideKeeper.h"
#include "game/state/GameManager.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/SceneList.h"

namespace {

// A whole headless game on its own data folder, with traffic on and the frames left to the caller.
// The process id in the folder's name keeps two benchmark processes apart.
class Game {
  public:
    Game() {
        dir_ = std::filesystem::temp_directory_path() /
               ("rallybus-bench-autopilot-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left, so the preferences start
        // empty.
        std::filesystem::remove_all(dir_);
        engine::DataDir::Set(dir_);
        std::string problem;
        engine::Prefs::Attach(engine::PreferenceStore::Open(dir_ / "prefs.db", &problem));
        engine::Prefs::SetInt("Traffic", 1);
        engine::Application::SetPlatform(&platform_);
        engine::Log::SetEchoToStderr(false);
        world = std::make_unique<engine::World>();
        scenes::RegisterScenes(*world);
        // A scene holding just the GameManager, which LoadLevel needs for its level and vehicle
        // lists.
        world->AddScene("Boot", [](engine::Scene&) {
            engine::SceneObject::Create("GameManager")->AddComponent<GameManager>();
        });
        world->LoadSceneNow(world->BuildIndexOf("Boot"));
        world->Frame(0.02);
    }
    ~Game() {
        // Reset by hand because world is declared before platform_: left to the members' own
        // order, it would be destroyed after the platform it runs on.
        world.reset();
        engine::Application::SetPlatform(nullptr);
        engine::Prefs::Attach(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Takes level numbers from 1, so level 15 is entry 14 of the list; the vehicle is always the
    // first. The frames run here fall before the caller starts its clock, which keeps them out of
    // the timings.
    void LoadLevel(int id) {
        GameManager* gm = GameManager::Instance();
        gm->SelectedLevel = &gm->LevelsDataList[id - 1];
        gm->SelectedVehicle = &gm->VehiclesDataList[0];
        // Still true from the drive before; left so, the replay's loop would stop before its first
        // frame.
        gm->IsGameEnded = false;
        engine::SceneManager::LoadScene("GamePlay");
        world->Frame(0.02);
        world->Frame(0.02);
    }
    std::unique_ptr<engine::World> world;

  private:
    engine::HeadlessPlatform platform_;
    std::filesystem::path dir_;
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Times the same level twice, first steered by the autopilot and then from the inputs that drive
// recorded, so the two runs differ in who steers.
void BM_AutopilotLevelAgainstItsReplay(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Game game;
    double drive = 0, replay = 0;
    size_t steps = 0;
    for (auto _ : state) {
        // Driven by the autopilot, one physics step a frame, to the level's end.
        game.LoadLevel(level);
        LevelAutopilot::AttachToActiveBus();
        auto t0 = std::chrono::steady_clock::now();
        GameManager* gm = GameManager::Instance();
        // Capped at 20000 frames of 0.02 s, or 400 s of game time, so a ride that never reaches
        // its end still stops.
        for (int f = 0; f < 50 * 400 && !gm->IsGameEnded; ++f) game.world->Frame(0.02);
        drive = Seconds(t0);
        // Copied out while the driven level is still loaded, since the next LoadLevel loads the
        // scene anew.
        pkg::Ride ride = Gameplay::Instance()->Owner()->GetComponent<RideKeeper>()->Ride();
        steps = ride.steps.size();

        // The same number of steps driven again from the recorded inputs.
        RideKeeper::Replaying = &ride;
        // Replaying is set before this load, and no autopilot is attached after it, so the
        // recorded inputs do the driving.
        game.LoadLevel(level);
        t0 = std::chrono::steady_clock::now();
        while (RideKeeper::Check.compared < steps && !GameManager::Instance()->IsGameEnded)
            game.world->Frame(0.02);
        replay = Seconds(t0);
        // The ride is local to this iteration, so the pointer must not outlast it.
        RideKeeper::Replaying = nullptr;
    }
    state.counters["autopilot_s"] = drive;
    state.counters["replay_s"] = replay;
    // 1.5 s driven against 1.2 s replayed gives 1.25: the autopilot adds a quarter to the replay's
    // time. A replay time of zero reports 0 instead of dividing.
    state.counters["ratio"] = replay > 0 ? drive / replay : 0;
    state.counters["steps"] = static_cast<double>(steps);
}
// One iteration for each level from 1 to 15, so the counters describe a single drive and its
// replay.
BENCHMARK(BM_AutopilotLevelAgainstItsReplay)
    ->DenseRange(1, 15)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
