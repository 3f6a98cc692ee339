// The tween package: the ease curves, the three loop kinds, completion calls, game and real
// time, pause, resume and stop with or without children, and finished tweens dropped.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "packages/tween/Ease.h"
#include "packages/tween/Tweens.h"
#include "support/GameTestContext.h"

namespace {

using engine::SceneObject;
using engine::Vector3;
using pkg::tween::Ease;
using pkg::tween::LoopType;
using pkg::tween::Tweens;

// Checks the ease curves as plain functions, then runs tweens on scene objects. The tween tests
// share one pattern: start a tween through the static Tweens calls, let frames pass with Run, and
// read the object's transform back. The fixture's context supplies those frames, so the expected
// values follow from the seconds run so far divided by the tween's duration. Most checks in
// mid-flight carry a tolerance of about one frame's step, while end values are often compared
// exactly.
TEST(EaseCurves, EndPointsAndMidValues) {
    // Out curves mirror the in curves as 1 - in(1 - t): quad out at a quarter is 1 - 0.5625 =
    // 0.4375. Back curves leave the range 0 to 1 on purpose, so results must not be clamped, only
    // the input.
    struct Case {
        const char* name;
        Ease ease;
        float atQuarter, atHalf;
    } cases[] = {
        {"linear", Ease::Linear, 0.25f, 0.5f},
        {"quad in", Ease::InQuad, 0.0625f, 0.25f},
        {"quad out", Ease::OutQuad, 0.4375f, 0.75f},
        {"quad in-out", Ease::InOutQuad, 0.125f, 0.5f},
        {"cubic in", Ease::InCubic, 0.015625f, 0.125f},
        {"cubic out", Ease::OutCubic, 0.578125f, 0.875f},
        {"cubic in-out", Ease::InOutCubic, 0.0625f, 0.5f},
        {"back in", Ease::InBack, -0.0641366f, -0.0876975f},
        {"back out", Ease::OutBack, 0.8174097f, 1.0876975f},
        {"back in-out", Ease::InOutBack, -0.0996818f, 0.5f},
        {"bounce in", Ease::InBounce, 0.0273438f, 0.234375f},
        {"bounce out", Ease::OutBounce, 0.4726563f, 0.765625f},
        {"bounce in-out", Ease::InOutBounce, 0.1171875f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(pkg::tween::Evaluate(c.ease, 0), 0, 1e-6f);
        EXPECT_NEAR(pkg::tween::Evaluate(c.ease, 1), 1, 1e-6f);
        EXPECT_NEAR(pkg::tween::Evaluate(c.ease, 0.25f), c.atQuarter, 1e-5f);
        EXPECT_NEAR(pkg::tween::Evaluate(c.ease, 0.5f), c.atHalf, 1e-5f);
        // Unclamped, the quad in curve would give 49 here.
        EXPECT_NEAR(pkg::tween::Evaluate(c.ease, 7), 1, 1e-6f) << "clamped";
    }
}

class TweenTest : public ::testing::Test {
  protected:
    testsupport::GameTestContext ctx;
    // 50 frames a second, so that 0.02 s steps land on the durations exactly.
    void Run(double seconds) { ctx.Run(seconds, 0.02); }
    // Heading in degrees about Y, from -180 to 180: +Z gives 0, +X gives 90. A whole turn reads as
    // 0 again, so this alone cannot tell a finished turn from one that never began.
    static float Yaw(const SceneObject* o) {
        Vector3 f = o->LocalRotation() * Vector3::Forward();
        return std::atan2(f.x, f.z) * engine::Quaternion::kRadToDeg;
    }
};

// Sits on the tweened object and is handed to OnComplete along with the callback.
struct Counter : engine::Component {
    int calls = 0;
};

TEST_F(TweenTest, AOnceTweenEndsOnTheTargetCallsBackOnceAndIsDropped) {
    SceneObject* o = SceneObject::Create("Box");
    auto* counter = o->AddComponent<Counter>();
    auto h =
        Tweens::ScaleTo(o, {2, 2, 0}, 0.5f).OnComplete(counter, [counter] { ++counter->calls; });
    // 13 steps of 0.02 s are 0.52 of the duration, so the scale is near 1.52 on its way from 1 to
    // 2.
    Run(0.26);
    EXPECT_NEAR(o->LocalScale().x, 1.5f, 0.03f);
    EXPECT_EQ(Tweens::CountOn(o), 1u);
    Run(0.3);
    // Compared exactly: the last step has to land on the target itself, not on a sum of float
    // steps.
    EXPECT_EQ(o->LocalScale(), Vector3(2, 2, 0));
    EXPECT_EQ(counter->calls, 1);
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(Tweens::RunningCount(), 0u) << "nothing left to run each frame";
    Run(1);
    EXPECT_EQ(counter->calls, 1);
}

TEST_F(TweenTest, ABackwardTurnAboutYTurnsOnceAndStops) {
    SceneObject* o = SceneObject::Create("Bus");
    // The amount is in whole turns, so -1 about Y is 360 degrees backwards and a quarter of the
    // 0.8 s gives -90.
    Tweens::RotateBy(o, {0, -1, 0}, 0.8f);
    Run(0.2);
    EXPECT_NEAR(Yaw(o), -90, 1.5f) << "a quarter of the way, backwards";
    Run(0.62);  // the rest, and a frame more for the sum of float steps
    EXPECT_EQ(Tweens::CountOn(o), 0u);
    const engine::Quaternion end = o->LocalRotation();
    EXPECT_NEAR(engine::Quaternion::Angle(end, engine::Quaternion::Identity()), 0, 0.1f);
    Run(1);
    EXPECT_EQ(o->LocalRotation(), end) << "still after its one turn";
}

TEST_F(TweenTest, LoopKindsRestartAndGoBackAndForth) {
    SceneObject* restart = SceneObject::Create("Restart");
    SceneObject* pingpong = SceneObject::Create("BackAndForth");
    // Starting from zero makes the scale equal to the fraction of the pass covered.
    restart->SetLocalScale({0, 0, 0});
    pingpong->SetLocalScale({0, 0, 0});
    Tweens::ScaleTo(restart, {1, 1, 1}, 1).SetLoop(LoopType::Restart);
    Tweens::ScaleTo(pingpong, {1, 1, 1}, 1).SetLoop(LoopType::BackAndForth);
    // Halfway through the second pass both loops read 0.5, one rising and one falling. Only the
    // next quarter second tells them apart, at 0.75 and 0.25.
    Run(1.5);
    EXPECT_NEAR(restart->LocalScale().x, 0.5f, 0.03f);
    EXPECT_NEAR(pingpong->LocalScale().x, 0.5f, 0.03f);
    Run(0.25);
    EXPECT_NEAR(restart->LocalScale().x, 0.75f, 0.03f) << "up again from the start";
    EXPECT_NEAR(pingpong->LocalScale().x, 0.25f, 0.03f) << "on its way back";
    Run(100);
    EXPECT_EQ(Tweens::RunningCount(), 2u) << "endless loops";
}

TEST_F(TweenTest, GameTimeStopsAtScaleZeroRealTimeDoesNot) {
    SceneObject* game = SceneObject::Create("Game");
    SceneObject* real = SceneObject::Create("Real");
    Tweens::ScaleTo(game, {3, 3, 3}, 1);
    Tweens::ScaleTo(real, {3, 3, 3}, 1).SetRealTime();
    engine::Time::SetTimeScale(0);
    Run(2);
    EXPECT_EQ(game->LocalScale(), Vector3::One());
    EXPECT_EQ(real->LocalScale(), Vector3(3, 3, 3));
    engine::Time::SetTimeScale(1);
    // No game time passed at scale zero, so this tween still needs its full second; the 0.1 s more
    // covers rounding.
    Run(1.1);
    EXPECT_EQ(game->LocalScale(), Vector3(3, 3, 3));
}

TEST_F(TweenTest, PauseResumeAndStopReachChildrenOnlyWhenAsked) {
    SceneObject* parent = SceneObject::Create("Panel");
    SceneObject* child = SceneObject::Create("Button", parent);
    Tweens::RotateBy(parent, {0, 0, 1}, 1).SetLoop(LoopType::Restart);
    Tweens::ScaleTo(child, {2, 2, 2}, 1);
    // Paused before any frame has run, so the parent must still have its first rotation, while the
    // child goes on to 1.5.
    Tweens::Pause(parent, false);
    Run(0.5);
    EXPECT_EQ(parent->LocalRotation(), engine::Quaternion::Identity());
    EXPECT_NEAR(child->LocalScale().x, 1.5f, 0.03f);
    Tweens::Pause(parent, true);
    Run(0.3);
    EXPECT_NEAR(child->LocalScale().x, 1.5f, 0.03f);
    Tweens::Resume(parent, true);
    // The 0.3 s spent paused do not count: 0.5 + 0.2 s of a one second tween gives 1.7.
    Run(0.2);
    EXPECT_NEAR(child->LocalScale().x, 1.7f, 0.03f);
    Tweens::Stop(parent, true);
    EXPECT_EQ(Tweens::RunningCount(), 0u);
    const Vector3 left = child->LocalScale();
    Run(1);
    EXPECT_EQ(child->LocalScale(), left) << "stopped where it was";
}

TEST_F(TweenTest, ShakeAndPunchMoveARectangleByItsAnchoredPositionAndComeBack) {
    SceneObject* ui = SceneObject::Create("Coin");
    auto* rect = ui->AddComponent<engine::RectTransform>();
    rect->anchoredPosition = {10, 20};
    SceneObject* world = SceneObject::Create("Mascot");
    world->SetLocalPosition({1, 2, 3});
    // The punch acts along X only, which is why Y is compared exactly in each frame below.
    Tweens::PunchPosition(ui, {20, 0, 0}, 0.8f);
    Tweens::ShakePosition(world, {2, 2, 2}, 1).SetEase(Ease::InCubic);
    float farthest = 0;
    // 40 steps of 0.02 s cover the whole 0.8 s punch.
    for (int i = 0; i < 40; ++i) {
        Run(0.02);
        farthest = std::max(farthest, std::abs(rect->anchoredPosition.x - 10));
        EXPECT_EQ(rect->anchoredPosition.y, 20);
        // Each axis may stray by up to 2, so the farthest corner lies 2 * sqrt(3), about 3.46,
        // from rest.
        EXPECT_LE((world->LocalPosition() - Vector3(1, 2, 3)).Magnitude(), 2 * std::sqrt(3.0f));
    }
    EXPECT_GT(farthest, 5);
    EXPECT_LE(farthest, 20);
    Run(0.5);
    EXPECT_NEAR(rect->anchoredPosition.x, 10, 1e-4f);
    EXPECT_NEAR((world->LocalPosition() - Vector3(1, 2, 3)).Magnitude(), 0, 1e-4f);
    EXPECT_EQ(ui->LocalPosition(), Vector3::Zero()) << "a rectangle's placement is its own";
}

TEST_F(TweenTest, ATimerChangesNothingAndATargetThatGoesAwayEndsItsTweens) {
    SceneObject* o = SceneObject::Create("Eyelid");
    o->SetLocalScale({0.5f, 0.5f, 0.5f});
    auto* counter = o->AddComponent<Counter>();
    // Counted in a local and not in the Counter, because it is read after the object and its
    // components are destroyed.
    int calls = 0;
    Tweens::Timer(o, 0.1f).OnComplete(counter, [&] { ++calls; });
    Run(0.12);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(o->LocalScale(), Vector3(0.5f, 0.5f, 0.5f));
    Tweens::Timer(o, 0.1f).OnComplete(counter, [&] { ++calls; });
    engine::DestroyImmediate(o);
    // Long enough for the second 0.1 s timer to have fired, had it outlived its target.
    Run(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Tweens::RunningCount(), 0u);
}

}  // namespace
