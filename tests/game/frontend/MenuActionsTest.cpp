// The menu's small motions: the one-shot flip, the blink cycles and their periods, the pulse,
// and the slide-in panels' per-frame easing, reopening and closing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/ActionManager.h"
#include "game/frontend/UI_SlideIn.h"
#include "packages/tween/Tweens.h"
#include "support/GameTestContext.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Steps menu objects through counted frames and checks their rotation, scale or anchored position
// against worked values. The ActionManager tests get their object from WithAction, and Spells
// turns a blink into run lengths that can be compared with periods. The UI_SlideIn tests share
// SlidePanel, which configures the panel while inactive and then shows it. In both groups the
// context exists before any object is created, and the motion advances only when the test runs
// frames.
constexpr double kStep = 0.02;  // 50 frames a second: the durations fall on whole frames

SceneObject* WithAction(TweenActionType type, Vector3 scale = Vector3::One()) {
    SceneObject* o = SceneObject::Create("Actor");
    o->SetLocalScale(scale);
    o->AddComponent<ActionManager>()->actionType = type;
    return o;
}

TEST(ActionManager, TheFlipTurnsOnceBackwardsAboutYAndStops) {
    testsupport::GameTestContext ctx;
    SceneObject* o = WithAction(TweenActionType::ROTATE360FLIPY);
    ctx.Frames(10, kStep);  // its first frame moves it too: 0.2 s in all
    const Vector3 f = o->LocalRotation() * Vector3::Forward();
    // With forward as 0 and +x as positive, -90 is a quarter turn the negative way. A quarter in
    // 0.2 s means 0.8 s for the whole turn at a steady rate, so the 0.7 s run below, 0.9 s in
    // total, goes past the end.
    EXPECT_NEAR(std::atan2(f.x, f.z) * engine::Quaternion::kRadToDeg, -90, 2) << "backwards";
    ctx.Run(0.7, kStep);
    EXPECT_EQ(pkg::tween::Tweens::CountOn(o), 0u);
    const engine::Quaternion end = o->LocalRotation();
    // A finished full turn and no turn at all both give an angle of 0 here, so the -90 check above
    // is what proves that it moved.
    EXPECT_NEAR(engine::Quaternion::Angle(end, engine::Quaternion::Identity()), 0, 0.1f);
    ctx.Run(2, kStep);
    EXPECT_EQ(o->LocalRotation(), end);
}

// The lengths of the shown and hidden spells of a blinking object, in frames of 0.02 s.
std::vector<std::pair<bool, int>> Spells(testsupport::GameTestContext& ctx, SceneObject* o,
                                         int frames) {
    std::vector<std::pair<bool, int>> spells;
    for (int i = 0; i < frames; ++i) {
        ctx.Frames(1, kStep);
        const bool shown = o->LocalScale().x != 0;
        // Run-length encoding: a change of state opens a new spell, otherwise the last one grows.
        // Five shown frames and then a hundred hidden ones give {true, 5}, {false, 100}.
        if (spells.empty() || spells.back().first != shown)
            spells.push_back({shown, 1});
        else
            ++spells.back().second;
    }
    return spells;
}

TEST(ActionManager, BlinkEyeHidesForTwoOrThreeSecondsNeverFourAndShowsForATenth) {
    testsupport::GameTestContext ctx;
    // Seeded before the action starts, so the random hidden times are the same on each run.
    engine::Random::SetSeed(7);
    SceneObject* o = WithAction(TweenActionType::BLINKEYE);
    // 200 s of frames. Even if every hidden spell took 3 s, a cycle of 3.1 s would fit about 64
    // times, two spells each, well over the 60 required below.
    auto spells = Spells(ctx, o, 50 * 200);
    ASSERT_GT(spells.size(), 60u);
    std::set<int> hidden;
    // The first and last spells are cut by the run's ends.
    for (size_t i = 1; i + 1 < spells.size(); ++i) {
        if (spells[i].first) {
            EXPECT_NEAR(spells[i].second, 5, 1) << "shown for 0.1 s";
        } else {
            // Rounds frames to the nearest second: 75 to 124 frames count as 2, 125 to 174 as 3.
            hidden.insert((spells[i].second + 25) / 50);
        }
    }
    // Set equality needs both lengths to turn up at least once and rejects any other.
    EXPECT_EQ(hidden, (std::set<int>{2, 3}));
}

TEST(ActionManager, BlinkTogglesEveryFifthOfASecondAndStopsWithItsTweens) {
    testsupport::GameTestContext ctx;
    SceneObject* o = WithAction(TweenActionType::BLINK, Vector3::Zero());
    // 100 frames at 10 a spell make about ten spells; asking for 8 leaves room for the cut ends.
    auto spells = Spells(ctx, o, 50 * 2);
    ASSERT_GE(spells.size(), 8u);
    EXPECT_FALSE(spells[0].first);
    for (size_t i = 1; i + 1 < spells.size(); ++i) EXPECT_NEAR(spells[i].second, 10, 1);
    ActionManager::StopAllInScene(o);
    // Read after the stop, so either state may be left; it then has to hold for a second, long
    // enough for five toggles.
    const Vector3 left = o->LocalScale();
    ctx.Run(1, kStep);
    EXPECT_EQ(o->LocalScale(), left);
}

TEST(ActionManager, ThePulseStandsStillWhileGameTimeDoes) {
    testsupport::GameTestContext ctx;
    SceneObject* o = WithAction(TweenActionType::SCALE);
    ctx.Run(0.3, kStep);
    const Vector3 at = o->LocalScale();
    EXPECT_GT(at.x, 1);
    EXPECT_LT(at.z, 1) << "its target's z is 0";
    // Frames go on running below, but game time no longer advances, so a pulse driven by any other
    // clock would show up as a changed scale.
    engine::Time::SetTimeScale(0);
    ctx.Run(1, kStep);
    EXPECT_EQ(o->LocalScale(), at);
    engine::Time::SetTimeScale(1);
}

struct SlidePanel {
    testsupport::GameTestContext ctx;
    engine::RectTransform* rect = nullptr;
    UI_SlideIn* slide = nullptr;

    SlidePanel(SlideType type, float smooth) {
        SceneObject* canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();  // 1280 x 720
        SceneObject* panel = SceneObject::Create("Panel", canvas);
        // Kept inactive until the type and smooth are set, because the entry offset is already
        // applied when the panel is activated: the tests read it before running a frame.
        panel->SetActive(false);
        rect = panel->AddComponent<engine::RectTransform>();
        rect->anchoredPosition = {10, 20};
        slide = panel->AddComponent<UI_SlideIn>();
        slide->slideType = type;
        slide->smooth = smooth;
        panel->SetActive(true);
    }
};

TEST(UiSlideIn, FromBelowWithSmoothOneHalfHalvesTheDistanceEachFrame) {
    SlidePanel p(SlideType::FromBottom, 0.5f);
    EXPECT_EQ(p.rect->anchoredPosition.y, 20 - 720);
    float distance = 720;
    for (int i = 0; i < 8; ++i) {
        p.ctx.Frames(1);
        // The remaining way goes 360, 180, 90 and so on, down to 720 / 256 = 2.8125 after the
        // eighth frame.
        distance /= 2;
        EXPECT_FLOAT_EQ(p.rect->anchoredPosition.y, 20 - distance);
        EXPECT_EQ(p.rect->anchoredPosition.x, 10);
    }
}

TEST(UiSlideIn, ReopeningMidwayStartsAScreenFurtherFromWhereThePanelIs) {
    SlidePanel p(SlideType::FromLeft, 0.5f);
    p.ctx.Frames(2);
    EXPECT_FLOAT_EQ(p.rect->anchoredPosition.x, 10 - 320);
    p.slide->Owner()->SetActive(false);
    p.slide->Owner()->SetActive(true);
    // The offset is added to the current place, -310, and not to the resting place, 10, which
    // gives -1590.
    EXPECT_FLOAT_EQ(p.rect->anchoredPosition.x, 10 - 320 - 1280);
}

TEST(UiSlideIn, ClosingALeftSlideChangesNothingAndATopOneGoesUp) {
    SlidePanel left(SlideType::FromLeft, 0.5f);
    left.ctx.Frames(60);
    const engine::Vector2 rest = left.rect->anchoredPosition;
    EXPECT_NEAR(rest.x, 10, 1e-3f);
    left.slide->CloseWindow();
    left.ctx.Frames(30);
    EXPECT_EQ(left.rect->anchoredPosition, rest);

    SlidePanel top(SlideType::FromTop, 0.5f);
    top.ctx.Frames(60);
    top.slide->CloseWindow();
    top.ctx.Frames(60);
    // The target is 900 in absolute terms; the resting y of 20 is not added to it.
    EXPECT_NEAR(top.rect->anchoredPosition.y, 720 * 1.25f, 1e-2f);
}

TEST(UiSlideIn, AClosedPanelOpenedAgainComesBackToItsPlace) {
    SlidePanel p(SlideType::FromTop, 0.5f);
    p.ctx.Frames(60);
    p.slide->CloseWindow();
    p.ctx.Frames(60);
    p.slide->Owner()->SetActive(false);
    p.slide->Owner()->SetActive(true);
    p.ctx.Frames(60);
    // The panel had been left near 900, so ending at 20 shows that the resting place is remembered
    // rather than taken again from where the panel stands on reopening.
    EXPECT_NEAR(p.rect->anchoredPosition.y, 20, 1e-2f) << "where its buttons can be pressed";
}

TEST(UiSlideIn, ASmoothOfZeroNeverMovesIt) {
    SlidePanel p(SlideType::FromRight, 0);
    p.ctx.Frames(30);
    EXPECT_EQ(p.rect->anchoredPosition.x, 10 + 1280);
}

}  // namespace
