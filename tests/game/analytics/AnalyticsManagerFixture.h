// A world with a fresh analytics service writing into a throw-away folder.
#pragma once

#include <memory>

#include "engine/core/World.h"
#include "game/analytics/AnalyticsManager.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/AnalyticsFixture.h"

class AnalyticsManagerFixture : public AnalyticsFixture {
  protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        NewWorld();
    }
    void TearDown() override {
        world.reset();  // the reporter cancels its check before the service is reset
        AnalyticsFixture::TearDown();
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
        EXPECT_TRUE(sdk::Analytics::WaitForAnswers(before + 1));
        return m;
    }

    std::unique_ptr<engine::World> world;
};
