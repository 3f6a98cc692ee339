// The horn button: a press plays one of the clips, any of them, on the button's own source; a
// release silences it at once; no clips, no sound.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "game/play/Horn.h"
#include "support/GameTestContext.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::SceneObject;

// A constant signal, so the clips differ only in name and length.
engine::AudioClipPtr Tone(const char* name, double seconds) {
    return std::make_shared<AudioClip>(
        name, std::vector<float>(static_cast<size_t>(seconds * AudioClip::kSampleRate * 2), 0.1f));
}

// Members are built in this order: the context must exist before the button is created, and it is
// destroyed last.
struct HornRig {
    testsupport::GameTestContext ctx;
    SceneObject* button = SceneObject::Create("Horn");
    AudioSource* source = button->AddComponent<AudioSource>();
    Horn* horn = button->AddComponent<Horn>();
    HornRig() {
        horn->Horns = {Tone("HornCity", 0.7), Tone("HornDouble", 0.5), Tone("HornAir", 1.4)};
        ctx.Frames(1);
    }
};

TEST(Horn, PlaysWhileHeldAndStopsAtOnceMidClip) {
    HornRig rig;
    rig.horn->OnPointerDown();
    ASSERT_TRUE(rig.source->IsPlaying());
    ASSERT_TRUE(rig.source->Clip());
    // The shortest clip lasts 0.5 s, so a stop seen after this comes from the release and not from
    // the clip's end.
    rig.ctx.Frames(12);  // 0.2 s: every clip is still sounding
    EXPECT_TRUE(rig.source->IsPlaying());
    rig.horn->OnPointerUp();
    // Checked before another frame runs, so the release itself must silence the source.
    EXPECT_FALSE(rig.source->IsPlaying());
    rig.ctx.Frames(1);
    EXPECT_FALSE(rig.source->IsPlaying());
}

TEST(Horn, EachPressPicksAnyOfTheClipsRepeatsIncluded) {
    HornRig rig;
    // A fixed seed makes the 40 picks the same on each run, so the test can't fail by chance.
    engine::Random::SetSeed(7);
    std::set<std::string> heard;
    bool repeated = false;
    std::string last;
    for (int i = 0; i < 40; ++i) {
        rig.horn->OnPointerDown();
        const std::string name = rig.source->Clip()->Name();
        // The first press can't count as a repeat, because last starts empty and every clip has a
        // name.
        repeated = repeated || name == last;
        last = name;
        heard.insert(name);
        rig.horn->OnPointerUp();
    }
    EXPECT_EQ(heard, (std::set<std::string>{"HornCity", "HornDouble", "HornAir"}));
    EXPECT_TRUE(repeated);
}

TEST(Horn, WithNoClipsAPressPlaysNothing) {
    HornRig rig;
    rig.horn->Horns.clear();
    // With a clip already on the source, a press that simply played the source would be heard.
    rig.source->SetClip(Tone("Leftover", 1));
    rig.horn->OnPointerDown();
    EXPECT_FALSE(rig.source->IsPlaying());
}

}  // namespace
