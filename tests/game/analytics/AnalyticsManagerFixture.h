// A world with a fresh analytics service writing into a throw-away folder.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/World.h"
#include "game/analytics/AnalyticsManager.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/CrashReporter.h"

class AnalyticsManagerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        sdk::CrashReporter::Reset();
        sdk::Analytics::Reset();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "rb-analytics-game-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        sdk::Analytics::SetDataDir(dir);
        NewWorld();
    }
    void TearDown() override {
        world.reset();  // the reporter cancels its check before the service is reset
        sdk::CrashReporter::Reset();
        sdk::Analytics::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The old world goes first: a world hands "current" back to the one it was made after.
    void NewWorld() {
        world.reset();
        world = std::make_unique<engine::World>();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(1.0 / 60);
    }

    // The reporter and its start-up, then the check's answer, whatever it is.
    AnalyticsManager* StartedAndAnswered() {
        std::size_t before = sdk::Analytics::AnswersGiven();
        AnalyticsManager* m = AnalyticsManager::Instance();
        Frames(1);
        EXPECT_TRUE(WaitUntil([&] { return sdk::Analytics::AnswersGiven() > before; }));
        return m;
    }

    template <class Pred>
    static bool WaitUntil(Pred pred, double seconds = 5.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!pred()) {
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
};
