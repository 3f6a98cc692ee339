// Level play costs: one physics step of the busiest level (the bus driving, 30 traffic cars,
// every worker and every trigger volume of the level switched on), two minutes of that level
// against real time and against the bare simulation steps of the same world, and loading
// "GamePlay" with its level against reading its two data files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/files/DataDir.h"
#include "engine/mesh/MeshBuilder.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/Prefs.h"
#include "game/play/LayoutLoader.h"
#include "game/play/LevelAutopilot.h"
#include "game/play/LevelData.h"
#include "game/play/LevelManager.h"
#include "game/state/GameManager.h"
#include "packages/vehicle/VehicleController.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/ConsentScene.h"
#include "scenes/GamePlayScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SceneList.h"
#include "scenes/SoundSetup.h"

namespace {

constexpr int kBusiestLevel = 15;  // four pick points with six workers each

// A world with a private store and the game's build list, and a store holding the selection.
class Game {
  public:
    // timedBuild: "GamePlay" is built through a wrapper that adds the builder's own time to
    // buildSeconds, so a load can be set against building its objects in the same run.
    explicit Game(bool timedBuild = false) {
        dir_ = std::filesystem::temp_directory_path() /
               ("rallybus-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        engine::DataDir::Set(dir_);
        std::string problem;
        engine::Prefs::Attach(engine::PreferenceStore::Open(dir_ / "prefs.db", &problem));
        engine::Application::SetPlatform(&platform_);
        engine::MeshBuilder::SetGeometryWanted(false);  // as the game runs headless
        engine::Log::SetEchoToStderr(false);
        world = std::make_unique<engine::World>();
        if (timedBuild) {
            world->AddScene("Consent", scenes::BuildConsentScene);
            world->AddScene("Loading", scenes::BuildLoadingScene);
            world->AddScene("MainMenu", scenes::BuildMainMenuScene);
            world->AddScene("GamePlay", [this](engine::Scene& scene) {
                auto t0 = std::chrono::steady_clock::now();
                scenes::BuildGamePlayScene(scene);
                buildSeconds +=
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            });
        } else {
            scenes::RegisterScenes(*world);
        }
        // The loads also get the sound manager that a player's game holds from its consent
        // scene on, so they do not search for one that is missing.
        world->AddScene("Boot", [timedBuild](engine::Scene&) {
            engine::SceneObject::Create("GameManager")->AddComponent<GameManager>();
            if (timedBuild) scenes::AddSoundManager(nullptr);
        });
        world->LoadSceneNow(world->BuildIndexOf("Boot"));
        world->Frame(1.0 / 60);
        GameManager* gm = GameManager::Instance();
        gm->SelectedLevel = &gm->LevelsDataList[kBusiestLevel - 1];
        gm->SelectedVehicle = &gm->VehiclesDataList[0];
    }
    ~Game() {
        world.reset();
        engine::Application::SetPlatform(nullptr);
        engine::Prefs::Attach(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void LoadPlay() {
        engine::SceneManager::LoadScene("GamePlay");
        world->Frame(1.0 / 60);
    }
    std::unique_ptr<engine::World> world;
    double buildSeconds = 0;

  private:
    engine::HeadlessPlatform platform_;
    std::filesystem::path dir_;
};

void BM_PhysicsStepBusiestLevel(benchmark::State& state) {
    Game game;
    engine::Prefs::SetInt("Traffic", 1);
    game.LoadPlay();
    for (int i = 0; i < 150; ++i) game.world->Frame(0.02);  // traffic on after 2 s
    LevelData* level = LevelData::Instance();
    for (auto& p : level->PickPoints) p->SetActive(true);
    level->DropPoint->SetActive(true);
    pkg::VehicleController::ActivePlayer()->HoldInputs({0.6f, 0.1f, 0, false});
    int cars = static_cast<int>(LevelManager::Instance()->CityTraffic->ChildCount());
    // A frame of exactly one physics step: the step plus the frame's own small work.
    std::vector<double> us;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        game.world->Frame(0.02);
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::sort(us.begin(), us.end());
    state.counters["cars"] = cars;
    state.counters["p99_us"] = us.empty() ? 0 : us[us.size() * 99 / 100];
}
BENCHMARK(BM_PhysicsStepBusiestLevel)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Two minutes of the busiest level with traffic and the autopilot driving, one physics step a
// frame; then the same number of bare simulation steps of that world, which is the floor the
// whole frame loop is compared with.
constexpr int kTwoMinutes = 120 * 50;

// Loads the level with the autopilot on its bus and plays two minutes of it; the seconds taken.
double PlayTwoMinutes(Game& game) {
    game.LoadPlay();
    LevelAutopilot::AttachToActiveBus();
    const auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < kTwoMinutes; ++f) game.world->Frame(0.02);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_BusiestLevelTwoMinutes(benchmark::State& state) {
    constexpr int kFrames = kTwoMinutes;
    Game game;
    engine::Prefs::SetInt("Traffic", 1);
    double loop = 0, bare = 0;
    for (auto _ : state) {
        loop = PlayTwoMinutes(game);
        engine::PhysicsWorld& physics = engine::PhysicsSystem::Get().Physics();
        const auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) physics.SimulateOnly();
        bare = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["x_real_time"] = loop > 0 ? 120.0 / loop : 0;
    state.counters["loop_over_physics"] = bare > 0 ? loop / bare : 0;
}
BENCHMARK(BM_BusiestLevelTwoMinutes)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

// The same two minutes without the bare steps after them, so a profile sees the frame loop alone.
void BM_BusiestLevelFrameLoopAlone(benchmark::State& state) {
    Game game;
    engine::Prefs::SetInt("Traffic", 1);
    double loop = 0;
    for (auto _ : state) loop = PlayTwoMinutes(game);
    state.counters["x_real_time"] = loop > 0 ? 120.0 / loop : 0;
}
BENCHMARK(BM_BusiestLevelFrameLoopAlone)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// A load of "GamePlay" (the old scene's end, the build, the wake-up and its first frame) against
// the building of its objects alone, timed inside the same loads.
void BM_LoadGamePlayWithItsLevel(benchmark::State& state) {
    Game game(true);
    std::vector<double> ms;
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        game.LoadPlay();
        double took =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        ms.push_back(took);
        total += took / 1000;
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p99_ms"] = ms.empty() ? 0 : ms[ms.size() * 99 / 100];
    state.counters["load_over_build"] = game.buildSeconds > 0 ? total / game.buildSeconds : 0;
}
BENCHMARK(BM_LoadGamePlayWithItsLevel)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The floor a load of "GamePlay" is compared with: reading and checking its two data files.
void BM_ParseGamePlayFiles(benchmark::State& state) {
    const std::string dir = scenes::LevelDataDir();
    for (auto _ : state) {
        auto city = LayoutLoader::LoadCity(dir + "/city.json");
        if (!city.City) return state.SkipWithError("the city file cannot be used");
        LevelSet levels = LayoutLoader::LoadLevels(dir + "/levels.json", *city.City);
        benchmark::DoNotOptimize(levels.Levels.data());
    }
}
BENCHMARK(BM_ParseGamePlayFiles)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
