// A worker's "Run" flag plays its run clip and swings the figure's limbs by the ground it
// covers; the body stays where the physics puts it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "scenes/WorkerGait.h"
#include "scenes/models/PersonModels.h"

namespace {

using scenes::WorkerGait;

// The angle about the hip or shoulder: positive when the limb's end has gone forward (+z).
float Forward(const engine::SceneObject* limb) {
    const engine::Vector3 down = limb->LocalRotation() * engine::Vector3{0, -1, 0};
    return std::atan2(down.z, -down.y) * engine::Quaternion::kRadToDeg;
}

struct Walker {
    engine::World world;
    engine::SceneObject* w = engine::SceneObject::Create("Protestor0");
    engine::Animator* anim = w->AddComponent<engine::Animator>();
    scenes::PersonParts figure = scenes::AddPerson(w, {});
    WorkerGait* gait = nullptr;

    Walker() {
        w->SetPosition({4, 1, 7});
        gait = w->AddComponent<WorkerGait>();
        gait->Figure = figure.figure;
        gait->LeftArm = figure.leftArm;
        gait->RightArm = figure.rightArm;
        gait->LeftLeg = figure.leftLeg;
        gait->RightLeg = figure.rightLeg;
        world.Frame(0.02);
    }
    // Frames of 0.02 s moving `speed` m/s along +z; the largest leg swing seen.
    float Walk(int frames, float speed) {
        float widest = 0;
        for (int i = 0; i < frames; ++i) {
            w->SetPosition(w->Position() + engine::Vector3{0, 0, speed * 0.02f});
            world.Frame(0.02);
            widest = std::max(widest, std::fabs(Forward(figure.leftLeg)));
            EXPECT_NEAR(Forward(figure.leftLeg), -Forward(figure.rightLeg), 1e-3f);
            EXPECT_LE(figure.figure->LocalPosition().y, WorkerGait::kBob + 1e-5f);
        }
        return widest;
    }
};

TEST(WorkerGait, LimbsSwingWithTheGroundCoveredWhileRunning) {
    Walker s;
    EXPECT_EQ(s.anim->CurrentClip(), "idle");
    EXPECT_LT(s.Walk(30, 0), WorkerGait::kIdleSway + 0.1f) << "standing, the legs stay put";

    s.anim->SetBool("Run", true);
    EXPECT_GT(s.Walk(60, 4), WorkerGait::kSwing * 0.9f) << "walking swings the legs";
    EXPECT_EQ(s.anim->CurrentClip(), "Run");
    const float before = s.gait->Swing();
    EXPECT_LT(s.Walk(20, 0), WorkerGait::kSwing + 1e-3f);
    EXPECT_FLOAT_EQ(s.gait->Swing(), before) << "held in place, the feet do not step";
    EXPECT_FLOAT_EQ(s.w->Position().y, 1) << "the body stays where the physics puts it";

    s.anim->SetBool("Run", false);
    s.Walk(30, 0);
    EXPECT_EQ(s.anim->CurrentClip(), "idle");
    EXPECT_NEAR(Forward(s.figure.leftLeg), 0, 1e-3f);
    EXPECT_NEAR(s.figure.figure->LocalPosition().y, 0, 1e-5f);
}

// The gait looks its flag and clip up again only after the animator changed: every change, from
// whichever side, must still reach it.
TEST(WorkerGait, FollowsEveryChangeOfItsAnimator) {
    Walker s;
    s.anim->SetBool("Run", true);
    s.Walk(1, 4);
    EXPECT_EQ(s.anim->CurrentClip(), "Run");
    s.anim->Play("idle");  // another component starts a clip
    s.Walk(1, 4);
    EXPECT_EQ(s.anim->CurrentClip(), "Run") << "the flag still asks for the run";
    s.Walk(20, 4);
    EXPECT_NE(s.gait->Swing(), 0.0f);

    s.anim->SetBool("Run", false);
    s.anim->SetBool("Run", true);  // within one frame: nothing to change
    const int runs = s.anim->PlayCount("Run");
    s.Walk(1, 4);
    EXPECT_EQ(s.anim->PlayCount("Run"), runs);

    s.anim->SetBool("Run", false);
    s.Walk(1, 4);
    EXPECT_EQ(s.anim->CurrentClip(), "idle");
    s.Walk(30, 4);
    EXPECT_EQ(s.gait->Swing(), 0.0f) << "standing clip, legs still";
}

TEST(WorkerGait, AFasterWalkStepsFaster) {
    // Equal time at twice the speed covers twice the stride phase.
    for (float speed : {1.0f, 2.0f}) {
        SCOPED_TRACE(speed);
        Walker s;
        s.anim->SetBool("Run", true);
        s.Walk(15, 0);  // past the cross-fade
        int reversals = 0;
        float last = s.gait->Swing();
        float lastStep = 0;
        for (int i = 0; i < 200; ++i) {
            s.Walk(1, speed);
            const float step = s.gait->Swing() - last;
            if (step * lastStep < 0) ++reversals;
            if (step != 0) lastStep = step;
            last = s.gait->Swing();
        }
        // 4 s at `speed` m/s: speed * 4 / kStride strides, two turns of the leg each.
        EXPECT_NEAR(reversals, 2 * speed * 4 / WorkerGait::kStride, 1.01f);
    }
}

}  // namespace
