// A crowd figure starts one of its clips at random, by the number of clips it holds.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "game/frontend/RandomAnims.h"
#include "support/GameTestContext.h"

namespace {

// Starts a fresh figure thousands of times per clip count and compares how often each clip came up
// with its expected share. With 8 clips only the first six are ever played, and the remaining
// quarter of the starts plays nothing, counted under the empty name. A figure with no Animator is
// covered separately.
TEST(RandomAnims, TheClipCountDecidesWhatCanBeDrawn) {
    const char* const names[] = {"idle",         "applause",     "applause2", "celebration",
                                 "celebration2", "celebration3", "extra1",    "extra2"};
    struct Case {
        int clips;
        std::map<std::string, double> share;  // "" for nothing played
    } cases[] = {
        {6,
         {{"idle", 1 / 6.0},
          {"applause", 1 / 6.0},
          {"applause2", 1 / 6.0},
          {"celebration", 1 / 6.0},
          {"celebration2", 1 / 6.0},
          {"celebration3", 1 / 6.0}}},
        {8,
         {{"idle", 1 / 8.0},
          {"applause", 1 / 8.0},
          {"applause2", 1 / 8.0},
          {"celebration", 1 / 8.0},
          {"celebration2", 1 / 8.0},
          {"celebration3", 1 / 8.0},
          {"", 1 / 4.0}}},
        {3, {{"idle", 1 / 3.0}, {"applause", 1 / 3.0}, {"applause2", 1 / 3.0}}},
    };
    constexpr int kStarts = 2400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clips);
        testsupport::GameTestContext ctx;
        engine::Random::SetSeed(11);
        std::map<std::string, int> seen;
        for (int i = 0; i < kStarts; ++i) {
            engine::SceneObject* fan = engine::SceneObject::Create("Fan");
            auto* anim = fan->AddComponent<engine::Animator>();
            // The clips go in before RandomAnims is added, so the count it draws from is already
            // complete.
            for (int k = 0; k < c.clips; ++k) anim->AddClip(names[k], 1);
            fan->AddComponent<RandomAnims>();
            ctx.Frames(1);
            ++seen[anim->CurrentClip()];
            engine::DestroyImmediate(fan);
        }
        // Catches a clip outside the table, such as "extra1". It has to precede the loop, where
        // seen[name] inserts any missing name and would change the size.
        EXPECT_EQ(seen.size(), c.share.size());
        // A share of 1/6 is 400 of the 2400 starts, and 0.04 allows 96 either way.
        for (const auto& [name, share] : c.share)
            EXPECT_NEAR(seen[name] / double(kStarts), share, 0.04) << "'" << name << "'";
    }
}

// Passes simply by getting through two frames without a crash.
TEST(RandomAnims, AFigureWithoutAnAnimatorDoesNothing) {
    testsupport::GameTestContext ctx;
    engine::SceneObject::Create("Statue")->AddComponent<RandomAnims>();
    ctx.Frames(2);
    SUCCEED();
}

}  // namespace
