// A world with a fresh preference store in a private folder: the fixture of game-level tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/files/DataDir.h"
#include "engine/input/Input.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "platform/headless/HeadlessPlatform.h"

namespace testsupport {

class GameTestContext {
  public:
    GameTestContext() {
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("rallybus-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(dir_);
        engine::DataDir::Set(dir_);
        std::string problem;
        engine::Prefs::Attach(engine::PreferenceStore::Open(dir_ / "prefs.db", &problem));
        engine::Application::Reset();
        engine::Application::SetPlatform(&platform);
        engine::Input::Reset();
        world = std::make_unique<engine::World>();
    }
    ~GameTestContext() {
        world.reset();
        engine::Application::SetPlatform(nullptr);
        engine::Prefs::Attach(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Runs frames of `step` seconds until `seconds` of real time have passed.
    void Run(double seconds, double step = 1.0 / 60) {
        double end = world->GetClock().realTime + seconds - 1e-9;
        while (world->GetClock().realTime < end) world->Frame(step);
    }
    void Frames(int n, double step = 1.0 / 60) {
        for (int i = 0; i < n; ++i) world->Frame(step);
    }
    // Reopens the store from disk, as a restart would.
    void Restart() {
        std::string problem;
        engine::Prefs::Attach(nullptr);
        engine::Prefs::Attach(engine::PreferenceStore::Open(dir_ / "prefs.db", &problem));
    }
    const std::filesystem::path& Dir() const { return dir_; }

    engine::HeadlessPlatform platform;
    std::unique_ptr<engine::World> world;

  private:
    std::filesystem::path dir_;
};

}  // namespace testsupport
