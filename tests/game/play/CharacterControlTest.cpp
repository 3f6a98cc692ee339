// The walker: walk axes at its speed (never faster on a diagonal), 1.6 times with Left Shift,
// mouse look with the camera's pitch clamped at 70 degrees but the mouse's excess kept.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/play/CharacterControl.h"
#include "support/GameTestContext.h"
#include "support/PhysicsFloor.h"

namespace {

using engine::Input;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

struct WalkerRig {
    testsupport::GameTestContext ctx;
    SceneObject* walker = nullptr;
    SceneObject* eye = nullptr;
    CharacterControl* control = nullptr;

    WalkerRig() {
        testsupport::MakeFloor();
        walker = SceneObject::Create("Walker");
        walker->SetPosition({0, 1.05f, 0});
        walker->AddComponent<engine::CharacterController>();
        eye = SceneObject::Create("Camera", walker);
        eye->SetLocalPosition({0, 0.7f, 0});
        control = walker->AddComponent<CharacterControl>();
        ctx.Frames(30);  // settles on the floor
    }
    // Local pitch of the eye in degrees (positive looks down).
    float Pitch() const {
        Vector3 f = eye->LocalRotation() * Vector3::Forward();
        return -std::atan2(f.y, f.z) * Quaternion::kRadToDeg;
    }
};

TEST(CharacterControl, StartLocksTheCursorAndFindsItsParts) {
    WalkerRig rig;
    EXPECT_TRUE(Input::CursorLocked());
    EXPECT_EQ(rig.control->cam.Get(), rig.eye);
    EXPECT_EQ(rig.control->charController.Get(),
              rig.walker->GetComponent<engine::CharacterController>());
}

TEST(CharacterControl, WalksAtItsSpeedDiagonalsIncludedAndRunsWithLeftShift) {
    struct Case {
        float h, v;
        bool shift;
        float speed;
    };
    const Case cases[] = {
        {0, 1, false, 10}, {1, 1, false, 10},
        {-1, 1, true, 16}, {0.3f, 0.4f, false, 5},  // a half-pushed stick is not scaled up
        {1, 0, true, 16},  {0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + ", " + std::to_string(c.v) + (c.shift ? " shift" : ""));
        WalkerRig rig;
        Input::SetAxis("Horizontal", c.h);
        Input::SetAxis("Vertical", c.v);
        Input::SetKey("Left Shift", c.shift);
        const Vector3 from = rig.walker->Position();
        rig.ctx.Frames(60);  // one second
        Vector3 moved = rig.walker->Position() - from;
        EXPECT_NEAR(moved.y, 0, 0.02f) << "stays on the floor";
        moved.y = 0;
        EXPECT_NEAR(moved.Magnitude(), c.speed, 0.15f);
        if (c.speed > 0) {
            const Vector3 along = Vector3{c.h, 0, c.v}.Normalized();
            EXPECT_GT(Vector3::Dot(moved.Normalized(), along), 0.999f) << "in the walker's axes";
        }
        Input::Reset();
    }
}

// At 60 frames a second and sensitivity 100, a mouse reading of 6 is 10 degrees a frame.
TEST(CharacterControl, LookingPastTheLimitStopsTheViewButTheMouseMustComeBackAsFar) {
    WalkerRig rig;
    Input::SetAxis("Mouse Y", 6);  // up
    rig.ctx.Frames(10);
    EXPECT_FLOAT_EQ(rig.control->xRotation, -100);
    EXPECT_NEAR(rig.Pitch(), -70, 0.01f);
    Input::SetAxis("Mouse Y", -6);
    rig.ctx.Frames(3);
    EXPECT_NEAR(rig.control->xRotation, -70, 1e-3f);
    EXPECT_NEAR(rig.Pitch(), -70, 0.01f) << "the excess is spent first";
    rig.ctx.Frames(1);
    EXPECT_NEAR(rig.Pitch(), -60, 0.01f);
    rig.ctx.Frames(20);
    EXPECT_NEAR(rig.Pitch(), 70, 0.01f) << "the same limit looking down";

    Input::SetAxis("Mouse Y", 0);
    Input::SetAxis("Mouse X", 3);  // 5 degrees a frame to the right
    const float yaw = rig.walker->Rotation().Yaw();
    rig.ctx.Frames(6);
    EXPECT_NEAR(rig.walker->Rotation().Yaw() - yaw, 30, 0.01f);
    EXPECT_NEAR(rig.walker->Up().y, 1, 1e-5f) << "the walker turns, the eye pitches";
    Input::Reset();
}

}  // namespace
