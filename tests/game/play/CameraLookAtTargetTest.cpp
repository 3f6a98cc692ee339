// The free camera glides: each physics step covers Speed x step of the remaining way, in place
// and in rotation, and only a fraction of one or more jumps straight to the viewpoint.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/play/CameraLookAtTarget.h"
#include "support/GameTestContext.h"

namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

TEST(CameraLookAtTarget, EachStepCoversSpeedTimesTheStepOfTheRemainingWay) {
    struct Case {
        float speed;
        float fraction;  // of the way per 0.02 s step
    };
    const Case cases[] = {{0.2f, 0.004f}, {3, 0.06f}, {25, 0.5f}, {50, 1}, {400, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        testsupport::GameTestContext ctx;
        SceneObject* view = SceneObject::Create("View");
        view->SetPositionAndRotation({10, 4, -20}, Quaternion::Euler(0, 90, 0));
        SceneObject* cam = SceneObject::Create("OtherCamera");
        auto* look = cam->AddComponent<CameraLookAtTarget>();
        look->Target = view;
        look->Speed = c.speed;
        const uint64_t steps = engine::PhysicsSystem::Get().Physics().StepCount();
        ctx.Frames(1, 0.02);
        ASSERT_EQ(engine::PhysicsSystem::Get().Physics().StepCount(), steps + 1);
        EXPECT_LT(Vector3::Distance(cam->Position(), Vector3{10, 4, -20} * c.fraction), 1e-4f);
        EXPECT_NEAR(Quaternion::Angle(cam->Rotation(), Quaternion::Identity()), 90 * c.fraction,
                    0.02f);
        // The rest shrinks by the same factor each step.
        ctx.Frames(4, 0.02);
        const float rest = std::pow(1 - c.fraction, 5.0f) * Vector3(10, 4, -20).Magnitude();
        EXPECT_NEAR(Vector3::Distance(cam->Position(), view->Position()), rest, 1e-3f);
    }
}

TEST(CameraLookAtTarget, WithoutATargetItStaysPut) {
    testsupport::GameTestContext ctx;
    SceneObject* cam = SceneObject::Create("OtherCamera");
    cam->SetPosition({1, 2, 3});
    cam->AddComponent<CameraLookAtTarget>()->Speed = 50;
    ctx.Frames(3, 0.02);
    EXPECT_EQ(cam->Position(), (Vector3{1, 2, 3}));
}

}  // namespace
