// Animation clips: named, with a length, played and crossfaded on game time, counted.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

namespace {

// The tests play clips on an Animator through a World stepped by 0.02 s a frame, then read back
// clip time, blend weight, start counts and parameters. The rig's world is a member and so exists
// before the constructor creates the object; it must stay alive while anim is used, because the
// rig holds only a plain pointer. Every rig starts with a 2 s and a 1 s clip and one frame already
// run.
struct AnimatorRig {
    engine::World world;
    engine::Animator* anim = nullptr;
    AnimatorRig() {
        anim = engine::SceneObject::Create("Fan")->AddComponent<engine::Animator>();
        anim->AddClip("idle", 2);
        anim->AddClip("applause", 1);
        world.Frame(0.02);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Frame(0.02);
    }
};

TEST(AnimatorClips, PlayLoopsTheClipOnGameTimeAndCountsEachStart) {
    AnimatorRig r;
    EXPECT_EQ(r.anim->ClipCount(), 2);
    EXPECT_EQ(r.anim->CurrentClip(), "");
    EXPECT_FALSE(r.anim->Play("celebration")) << "no such clip";
    EXPECT_EQ(r.anim->CurrentClip(), "");
    ASSERT_TRUE(r.anim->Play("applause"));
    r.Run(60);  // 1.2 s of a 1 s clip
    // 1.2 s wraps past the 1 s end and leaves 0.2 s.
    EXPECT_NEAR(r.anim->ClipTime(), 0.2f, 1e-3f);
    engine::Time::SetTimeScale(0);
    r.Run(30);
    EXPECT_NEAR(r.anim->ClipTime(), 0.2f, 1e-3f) << "still while game time is";
    engine::Time::SetTimeScale(1);
    // Playing the clip that is already current restarts it from 0 and counts as another start.
    r.anim->Play("applause");
    EXPECT_EQ(r.anim->ClipTime(), 0);
    EXPECT_EQ(r.anim->PlayCount("applause"), 2);
    EXPECT_EQ(r.anim->PlayCount("idle"), 0);
    r.anim->AddClip("applause", 3);  // replaced, not added
    EXPECT_EQ(r.anim->ClipCount(), 2);
    EXPECT_EQ(r.anim->PlayCount("applause"), 2) << "a replaced clip keeps its count";
    r.anim->Play("applause");
    EXPECT_EQ(r.anim->ClipLength(), 3);
    // More clips than a crowd figure has: the earlier ones are still found.
    for (int i = 0; i < 10; ++i) r.anim->AddClip("extra" + std::to_string(i), 1.0f + i);
    EXPECT_EQ(r.anim->ClipCount(), 12);
    EXPECT_TRUE(r.anim->HasClip("idle"));
    ASSERT_TRUE(r.anim->Play("extra9"));
    EXPECT_EQ(r.anim->ClipLength(), 10);
    EXPECT_EQ(r.anim->PlayCount("applause"), 3);
}

TEST(AnimatorParameters, EachKindKeepsItsOwnValuesAndUnsetOnesReadAsZero) {
    AnimatorRig r;
    EXPECT_FALSE(r.anim->GetBool("Run"));
    EXPECT_EQ(r.anim->GetFloat("Run"), 0);
    EXPECT_EQ(r.anim->GetInteger("Run"), 0);
    // One name is set in all three kinds; clearing the flag later must leave 2.5 and -4 as they
    // are.
    r.anim->SetBool("Run", true);
    r.anim->SetFloat("Run", 2.5f);
    r.anim->SetInteger("Run", -4);
    r.anim->SetBool("GateOpen", true);
    r.anim->SetBool("Run", false);
    EXPECT_FALSE(r.anim->GetBool("Run"));
    EXPECT_TRUE(r.anim->GetBool("GateOpen"));
    EXPECT_EQ(r.anim->GetFloat("Run"), 2.5f);
    EXPECT_EQ(r.anim->GetInteger("Run"), -4);
    EXPECT_EQ(r.anim->GetFloat("GateOpen"), 0) << "a flag of that name is not a number";
    EXPECT_EQ(r.anim->GetInteger("Speed"), 0);
}

TEST(AnimatorClips, ACrossfadeBlendsFromTheLastClipOverItsSeconds) {
    AnimatorRig r;
    r.anim->Play("idle");
    ASSERT_TRUE(r.anim->CrossFade("applause", 0.5f));
    EXPECT_EQ(r.anim->CurrentClip(), "applause");
    EXPECT_EQ(r.anim->FadingFrom(), "idle");
    r.Run(10);
    // 10 frames are 0.2 s of a 0.5 s fade, so the new clip's weight is 0.4.
    EXPECT_NEAR(r.anim->Weight(), 0.4f, 1e-3f);
    r.Run(20);
    // 0.6 s is past the end of the fade: the weight stops at exactly 1 instead of reaching 1.2,
    // and the old clip is let go.
    EXPECT_EQ(r.anim->Weight(), 1);
    EXPECT_EQ(r.anim->FadingFrom(), "");
}

}  // namespace
