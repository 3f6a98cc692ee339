// Audio sources on the world's mixer: play, stop, one-shots over the clip, volume, disabling,
// and the frame loop pumping the sound.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using engine::AudioClip;
using engine::AudioSource;

namespace {

// Clips hold 16-bit samples: a level comes back within a step of what went in.
constexpr float kStep = 1.0f / 32767.0f;

// Samples are interleaved stereo at 48000 frames a second: 0.5 s gives 24000 frames, or 48000
// floats. The constant 0.1 makes the volume factors readable straight from the mixed output.
std::shared_ptr<const AudioClip> Clip(double seconds, const char* name = "clip") {
    return std::make_shared<AudioClip>(
        name, std::vector<float>(static_cast<std::size_t>(seconds * 48000) * 2, 0.1f));
}

// Member order matters: the world is declared first so that it exists before the speaker object is
// created and the current audio system is asked for its mixer, and it is destroyed last.
struct SourceTest : ::testing::Test {
    engine::World world;
    AudioSource* source = engine::SceneObject::Create("Speaker")->AddComponent<AudioSource>();
    engine::Mixer& mixer = engine::AudioSystem::Current().GetMixer();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.0 / 60);
    }
};

TEST_F(SourceTest, PlaysItsClipForItsLengthInFrames) {
    source->SetClip(Clip(0.5));
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Frames(6);
    EXPECT_NEAR(source->Time(), 0.1, 1e-9) << "the frame loop pumps 1/60 s of sound a frame";
    // 6 + 23 = 29 frames is about 0.483 s, just short of the clip's 0.5 s; the 30th frame reaches
    // the end and the time goes back to 0.
    Frames(23);
    EXPECT_TRUE(source->IsPlaying());
    Frames(1);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0);
}

TEST_F(SourceTest, PlayRestartsAndStopSilencesClipAndOneShots) {
    source->SetClip(Clip(1.0));
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(Clip(1.0, "shot"));
    Frames(30);
    EXPECT_NEAR(source->Time(), 0.5, 1e-9);
    // The clip loops and the shot is only halfway through, so neither ends by itself. A restart
    // that added a voice instead of replacing one would count 3.
    source->Play();
    EXPECT_EQ(mixer.PlayingCount(), 2u) << "the restart replaced the clip's play, the shot goes on";
    Frames(1);
    EXPECT_NEAR(source->Time(), 1.0 / 60, 1e-9);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->OneShotsPlaying(), 0);
    EXPECT_EQ(mixer.PlayingCount(), 0u);
}

TEST_F(SourceTest, OneShotsOverlapWithoutCountingAsTheClip) {
    auto door = Clip(0.5, "door");
    source->PlayOneShot(door);
    Frames(3);
    source->PlayOneShot(door);
    EXPECT_EQ(source->OneShotsPlaying(), 2);
    EXPECT_FALSE(source->IsPlaying());
    // The first shot has now had 3 + 28 = 31 frames and the second 28, so only the second is left;
    // three more frames bring it to 31 as well.
    Frames(28);  // the first one ends after 30 frames
    EXPECT_EQ(source->OneShotsPlaying(), 1);
    Frames(3);
    EXPECT_EQ(source->OneShotsPlaying(), 0);
}

TEST_F(SourceTest, VolumeScalesClipAndOneShots) {
    source->SetClip(Clip(1.0));
    source->SetVolume(0.5f);
    source->Play();
    // The shot's own 0.5 multiplies the source's 0.5, so it adds 0.1 x 0.25 = 0.025 to the clip's
    // 0.05.
    source->PlayOneShot(Clip(1.0), 0.5f);
    std::vector<float> out(8);
    mixer.Mix(out.data(), 4);
    EXPECT_NEAR(out[0], 0.1f * 0.5f + 0.1f * 0.25f, kStep);
    // Clamped to 1, which reaches voices already playing: the clip gives 0.1 and the shot, keeping
    // its own 0.5, gives 0.05.
    source->SetVolume(2.0f);
    EXPECT_FLOAT_EQ(source->Volume(), 1.0f);
    mixer.Mix(out.data(), 4);
    EXPECT_NEAR(out[0], 0.1f + 0.05f, kStep);
}

// A source given its volume every frame sends only the changes: the voices must still follow
// each change, including a one-shot started between two equal settings.
TEST_F(SourceTest, VolumeSetAgainAndAgainStillReachesEveryVoice) {
    source->SetClip(Clip(1.0));
    source->SetLoop(true);
    source->SetVolume(0.5f);
    source->Play();
    std::vector<float> out(8);
    for (int frame = 0; frame < 3; ++frame) {
        source->SetVolume(0.5f);
        Frames(1);
    }
    // The source's volume does not change after this start, so the shot has to pick up the 0.5 as
    // it begins; waiting for the next change would leave it too loud.
    source->PlayOneShot(Clip(1.0, "shot"), 0.5f);
    source->SetVolume(0.5f);
    mixer.Mix(out.data(), 4);
    EXPECT_NEAR(out[0], 0.1f * 0.5f + 0.1f * 0.25f, kStep);
    source->SetVolume(0.2f);
    source->SetVolume(0.2f);
    mixer.Mix(out.data(), 4);
    EXPECT_NEAR(out[0], 0.1f * 0.2f + 0.1f * 0.1f, kStep) << "the change reached both voices";
    source->SetVolume(0.0f);
    source->SetVolume(-1.0f);  // clamped to the same silence
    mixer.Mix(out.data(), 4);
    EXPECT_EQ(out[0], 0.0f);
    // Coming back from silence needs each voice's own scale to be kept: the shot returns to 0.05,
    // which could not be recovered from a product already at 0.
    source->SetVolume(1.0f);
    mixer.Mix(out.data(), 4);
    EXPECT_NEAR(out[0], 0.1f + 0.05f, kStep);
}

TEST_F(SourceTest, DisabledOrInactiveSourceIsSilent) {
    source->SetClip(Clip(1.0));
    source->Play();
    source->Owner()->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    // Starting on an inactive object is ignored, not put off: no voice is made for either the clip
    // or the one-shot.
    source->Play();
    source->PlayOneShot(Clip(0.2));
    EXPECT_EQ(mixer.PlayingCount(), 0u);
    source->Owner()->SetActive(true);
    // The object is active again here, so this tests the component's own switch by itself.
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    source->SetEnabled(true);
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SourceTest, DestroyedSourceStopsItsSound) {
    source->SetClip(Clip(1.0));
    source->SetLoop(true);
    source->Play();
    engine::Destroy(source->Owner());
    // The clip loops and would never end alone, so a count of 0 must come from the destruction.
    // The count is read after a frame, so the sound need not stop inside Destroy itself.
    Frames(1);
    EXPECT_EQ(mixer.PlayingCount(), 0u);
}

TEST_F(SourceTest, MasterVolumeIsTheWorldMixers) {
    EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 1.0f);
    // Set through the static interface and read from the mixer, then the other way about with
    // clamping: -3 reads back as 0.
    engine::Audio::SetMasterVolume(0.0f);
    EXPECT_FLOAT_EQ(mixer.MasterVolume(), 0.0f);
    engine::Audio::SetMasterVolume(-3.0f);
    EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 0.0f);
    engine::Audio::SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 0.25f);
}

}  // namespace
