// The showroom's orbit camera: its one target, the pitch and zoom limits, the modifier zoom,
// the idle circling and its threshold, and a yaw that keeps its precision for hours.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "game/frontend/CameraRotate.h"
#include "support/GameTestContext.h"

namespace {

using engine::Input;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

struct Orbit {
    testsupport::GameTestContext ctx;
    SceneObject* cam = nullptr;
    CameraRotate* rotate = nullptr;

    explicit Orbit(float rotateOnOff = 1) {
        cam = SceneObject::Create("MenuCamera");
        cam->SetPosition({0, 0, -5});
        cam->SetActive(false);
        rotate = cam->AddComponent<CameraRotate>();
        rotate->rotateOnOff = rotateOnOff;
        cam->SetActive(true);
        ctx.Frames(1);
    }
    ~Orbit() { Input::Reset(); }
    void Frames(int n) { ctx.Frames(n); }
    float CameraYaw() const {
        Vector3 f = cam->Forward();
        return std::atan2(f.x, f.z) * Quaternion::kRadToDeg;
    }
};

TEST(CameraRotate, OneCamTargetAheadThoughTheSetUpRunsTwice) {
    Orbit o;
    int count = 0;
    SceneObject* target = o.ctx.world->ActiveScene()->FindRoot("Cam Target", &count);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_LT(Vector3::Distance(target->Position(), {0, 0, 0}), 1e-4f) << "5 ahead of the camera";
    // Enabling again keeps the target it made.
    o.rotate->SetEnabled(false);
    o.rotate->SetEnabled(true);
    o.ctx.world->ActiveScene()->FindRoot("Cam Target", &count);
    EXPECT_EQ(count, 1);
}

TEST(CameraRotate, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float angle, expected;
    } cases[] = {{-400, -40}, {-370, -10}, {-90, -80}, {10, 10}, {85, 80}, {370, 10}, {800, 80}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CameraRotate::ClampAngle(c.angle, -80, 80), c.expected) << c.angle;
}

TEST(CameraRotate, ADragTurnsFourDegreesAUnitAndThePitchStaysInItsLimits) {
    Orbit o;
    Input::SetMouseButton(0, true);
    Input::SetAxis("Mouse X", 1);
    o.Frames(1);
    EXPECT_NEAR(o.rotate->Yaw(), 4, 1e-4f);
    Input::SetAxis("Mouse X", 0);
    for (float y : {-5.0f, 5.0f}) {
        Input::SetAxis("Mouse Y", y);
        o.Frames(100);
        EXPECT_FLOAT_EQ(o.rotate->Pitch(), y < 0 ? 80 : -80);
    }
    EXPECT_EQ(o.rotate->IdleTimer(), 0) << "a drag holds the circling off";
}

TEST(CameraRotate, WheelAndModifierDragStopAtTheDistanceLimits) {
    struct Case {
        const char* how;
        bool modifier;
        float axis, limit;
    } cases[] = {
        {"wheel out", false, -1, 20},
        {"wheel in", false, 1, 0.6f},
        {"modifier drag out", true, -1, 20},
        {"modifier drag in", true, 1, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Orbit o;
        if (c.modifier) {
            Input::SetMouseButton(2, true);
            Input::SetKey("Left Alt", true);
            Input::SetKey("Left Ctrl", true);
            Input::SetAxis("Mouse Y", c.axis);
        } else {
            Input::SetAxis("Mouse ScrollWheel", c.axis);
        }
        o.Frames(300);
        EXPECT_FLOAT_EQ(o.rotate->DesiredDistance(), c.limit);
        EXPECT_NEAR(o.rotate->CurrentDistance(), c.limit, 1e-3f) << "eased to the limit";
        EXPECT_NEAR(Vector3::Distance(o.cam->Position(), {0, 0, 0}), c.limit, 1e-3f);
    }
}

TEST(CameraRotate, TheModifierZoomLeavesRotationAndIdleCounterAlone) {
    Orbit o;
    o.Frames(10);
    const float idle = o.rotate->IdleTimer();
    const Quaternion turned = o.cam->Rotation();
    Input::SetMouseButton(2, true);
    Input::SetKey("Left Alt", true);
    Input::SetKey("Left Ctrl", true);
    Input::SetAxis("Mouse Y", 1);
    Input::SetAxis("Mouse X", 1);
    Input::SetMouseButton(0, true);  // the modifier drag comes first
    o.Frames(20);
    EXPECT_EQ(o.rotate->IdleTimer(), idle);
    EXPECT_EQ(o.cam->Rotation(), turned);
    EXPECT_EQ(o.rotate->Yaw(), 0);
    EXPECT_LT(o.rotate->DesiredDistance(), 5);
}

TEST(CameraRotate, CirclingStartsAfterTheIdleThresholdAndIsOffAtZeroOrLess) {
    struct Case {
        float rotateOnOff;
        int quietFrames;  // frames on which the yaw must not move yet
        bool circles;
    } cases[] = {{1, 50, true}, {3, 150, true}, {0, 2000, false}, {-1, 2000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotateOnOff);
        Orbit o(c.rotateOnOff);  // its first frame is the first idle one
        o.Frames(c.quietFrames - 2);
        EXPECT_EQ(o.rotate->Yaw(), 0);
        o.Frames(20);
        EXPECT_EQ(o.rotate->Yaw() > 0, c.circles);
    }
}

// Hours of circling at full speed (0.2 degrees a frame): a yaw let grow without bound would
// round each step to what its float can still add and drift from the true angle.
TEST(CameraRotate, HoursOfIdleCirclingKeepTheYawPrecise) {
    Orbit o;
    o.Frames(3000);                            // well into full speed
    constexpr int kFrames = 60 * 60 * 60 * 3;  // three hours at 60 frames a second
    for (int i = 0; i < kFrames; ++i) o.rotate->LateUpdate();
    const float before = o.rotate->Yaw();
    for (int i = 0; i < 1000; ++i) o.rotate->LateUpdate();
    EXPECT_LT(std::fabs(before), CameraRotate::kYawPeriod);
    const float moved = std::fmod(o.rotate->Yaw() - before + 3 * CameraRotate::kYawPeriod, 360.0f);
    EXPECT_NEAR(moved, 200, 0.05f) << "1000 frames at 0.2 degrees";
    // The camera follows the yaw, and sits on its sphere.
    EXPECT_NEAR(std::fmod(o.CameraYaw() - o.rotate->Yaw() + 720 + 180, 360.0f) - 180, -0.8f, 0.05f);
    EXPECT_NEAR(Vector3::Distance(o.cam->Position(), {0, 0, 0}), 5, 1e-3f);
}

}  // namespace
