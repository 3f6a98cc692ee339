// The mixer: overlapping one-shots, loops, stops, voice and master volume, the listening level,
// and the hand-off
// between the main thread and a device thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/audio/Mixer.h"

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::Mixer;

namespace {

// Clips hold 16-bit samples: a level comes back within a step of what went in.
constexpr float kStep = 1.0f / 32767.0f;

// A clip of `frames` frames holding `level` on both channels: mixes add up visibly.
AudioClipPtr Flat(std::size_t frames, float level, const char* name = "flat") {
    return std::make_shared<AudioClip>(name, std::vector<float>(frames * 2, level));
}

// A clip whose frame i holds i (left) and -i (right), scaled, to see where a voice is.
AudioClipPtr Ramp(std::size_t frames) {
    std::vector<float> s(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        s[2 * i] = float(i) / 1000.0f;
        s[2 * i + 1] = -float(i) / 1000.0f;
    }
    return std::make_shared<AudioClip>("ramp", std::move(s));
}

std::vector<float> Mix(Mixer& m, std::size_t frames) {
    std::vector<float> out(frames * 2, 123.0f);  // Mix must overwrite, not add to, the buffer
    m.Mix(out.data(), frames);
    return out;
}

// A clip keeps its samples as 16-bit: each comes back within a step, a louder-than-full-scale
// one keeps its shape (a coarser step instead of wrapping), an odd count gets a silent sample.
TEST(Mixer, ClipsGiveTheirSamplesBackWithinA16BitStep) {
    struct Case {
        std::vector<float> in;
        float step;
    };
    const Case cases[] = {
        {{0.5f, -0.5f, 1.0f, -1.0f, 0.000015f, 0.0f}, kStep},
        {{2.0f, -3.0f, 0.001f, 1.5f}, 3.0f * kStep},
        {{0.25f, -0.25f, 0.75f}, kStep},
    };
    for (const Case& c : cases) {
        const AudioClip clip("c", c.in);
        const std::vector<float> out = clip.Samples();
        ASSERT_EQ(clip.Frames(), (c.in.size() + 1) / 2);
        ASSERT_EQ(out.size(), clip.Frames() * 2);
        for (std::size_t i = 0; i < c.in.size(); ++i) {
            EXPECT_NEAR(out[i], c.in[i], c.step / 2 + 1e-7f) << "sample " << i;
        }
        if (c.in.size() % 2) {
            EXPECT_EQ(out.back(), 0.0f);
        }
    }
}

TEST(Mixer, TwoQuickOneShotsOverlapAndEachEndsOnItsOwn) {
    Mixer m;
    AudioClipPtr door = Flat(1000, 0.25f, "door");
    engine::VoiceId first = m.Play(door, 1.0f, false);
    auto a = Mix(m, 300);
    engine::VoiceId second = m.Play(door, 1.0f, false);
    EXPECT_EQ(m.PlayingCount(), 2u);
    auto b = Mix(m, 700);  // both play: the first's frames 300..999, the second's 0..699
    EXPECT_NEAR(a[0], 0.25f, kStep);
    EXPECT_NEAR(b[0], 0.5f, kStep);
    EXPECT_NEAR(b[2 * 699 + 1], 0.5f, kStep);
    EXPECT_FALSE(m.IsPlaying(first)) << "the first reached its end in this mix";
    EXPECT_TRUE(m.IsPlaying(second));
    auto c = Mix(m, 400);
    EXPECT_NEAR(c[0], 0.25f, kStep);
    EXPECT_NEAR(c[2 * 299], 0.25f, kStep);
    EXPECT_FLOAT_EQ(c[2 * 300], 0.0f);
    EXPECT_FALSE(m.IsPlaying(second));
    EXPECT_EQ(m.PlayingCount(), 0u);
}

TEST(Mixer, LoopWrapsUntilTurnedOff) {
    Mixer m;
    engine::VoiceId v = m.Play(Ramp(100), 1.0f, true);
    auto out = Mix(m, 250);
    for (std::size_t i : {0u, 99u, 100u, 149u, 249u})
        EXPECT_NEAR(out[2 * i], float(i % 100) / 1000.0f, kStep) << "frame " << i;
    EXPECT_TRUE(m.IsPlaying(v));
    EXPECT_NEAR(m.Position(v), 50.0 / Mixer::kSampleRate, 1e-9);
    m.SetLoop(v, false);
    out = Mix(m, 100);  // plays out frames 50..99, then stops
    EXPECT_NEAR(out[2 * 49], 99.0f / 1000.0f, kStep);
    EXPECT_FLOAT_EQ(out[2 * 50], 0.0f);
    EXPECT_FALSE(m.IsPlaying(v));
}

TEST(Mixer, StopSilencesAtOnceAndOnlyThatVoice) {
    Mixer m;
    engine::VoiceId a = m.Play(Flat(10000, 0.1f), 1.0f, true);
    engine::VoiceId b = m.Play(Flat(10000, 0.2f), 1.0f, true);
    Mix(m, 10);
    m.Stop(a);
    EXPECT_FALSE(m.IsPlaying(a)) << "a stopped voice reads as stopped before the next mix";
    EXPECT_TRUE(m.IsPlaying(b));
    EXPECT_NEAR(Mix(m, 10)[0], 0.2f, kStep);
    m.StopAll();
    EXPECT_EQ(m.PlayingCount(), 0u);
    EXPECT_FLOAT_EQ(Mix(m, 10)[5], 0.0f);
    m.Stop(12345);  // an unknown id is harmless
}

// The listening level scales the mix under the master volume: the master at 0 stays silent
// whatever the level.
TEST(Mixer, VoiceMasterAndListeningLevelScaleTheMix) {
    struct Case {
        float voice, master, listening, expected;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 0.5f},   {0.5f, 1.0f, 1.0f, 0.25f}, {1.0f, 0.5f, 1.0f, 0.25f},
        {0.5f, 0.5f, 1.0f, 0.125f}, {1.0f, 0.0f, 1.0f, 0.0f},  {1.0f, 7.0f, 1.0f, 0.5f},
        {1.0f, 1.0f, 0.4f, 0.2f},   {1.0f, 0.0f, 0.4f, 0.0f},  {1.0f, 1.0f, 0.0f, 0.0f},
        {1.0f, 1.0f, -2.0f, 0.0f},  {1.0f, 1.0f, 3.0f, 0.5f},
    };
    for (const Case& c : cases) {
        Mixer m;
        m.SetMasterVolume(c.master);
        m.SetOutputVolume(c.listening);
        engine::VoiceId v = m.Play(Flat(100, 0.5f), 1.0f, false);
        m.SetVolume(v, c.voice);
        EXPECT_NEAR(Mix(m, 10)[3], c.expected, kStep)
            << c.voice << " x " << c.master << " x " << c.listening;
        EXPECT_FLOAT_EQ(m.MasterVolume(), std::fmin(std::fmax(c.master, 0), 1))
            << "the level leaves the master alone";
    }
}

TEST(Mixer, LoudMixIsClippedNotWrapped) {
    Mixer m;
    for (int i = 0; i < 4; ++i) m.Play(Flat(100, 0.4f), 1.0f, false);
    EXPECT_FLOAT_EQ(Mix(m, 4)[0], 1.0f);
}

TEST(Mixer, StartOffsetAndSeek) {
    Mixer m;
    engine::VoiceId v = m.Play(Ramp(1000), 1.0f, false, 500.0 / Mixer::kSampleRate);
    EXPECT_NEAR(Mix(m, 1)[0], 0.5f, kStep);
    m.Seek(v, 100.0 / Mixer::kSampleRate);
    EXPECT_NEAR(Mix(m, 1)[1], -0.1f, kStep);
}

// A device thread pulls while the main thread starts, changes and stops voices. Run under the
// thread sanitizer, this shows the hand-off needs no more than its one short lock.
TEST(MixerThreads, DeviceThreadPullsWhileMainThreadPlays) {
    Mixer m;
    AudioClipPtr clip = Flat(256, 0.01f);
    std::atomic<bool> done{false};
    std::atomic<long> mixes{0};
    std::thread device([&] {
        std::vector<float> buf(2 * 128);
        while (!done) {
            m.Mix(buf.data(), 128);
            for (float v : buf) ASSERT_LE(std::fabs(v), 1.0f);
            ++mixes;
        }
    });
    std::vector<engine::VoiceId> ids;
    for (int i = 0; i < 2000; ++i) {
        ids.push_back(m.Play(clip, 0.5f, i % 3 == 0));
        if (i % 5 == 0) m.SetVolume(ids[i / 2], 0.2f);
        if (i % 7 == 0) m.Stop(ids[i / 3]);
        if (i % 11 == 0) m.SetMasterVolume(float(i % 10) / 10.0f);
        (void)m.IsPlaying(ids.back());
    }
    m.StopAll();
    while (mixes < 10) std::this_thread::yield();
    done = true;
    device.join();
    std::vector<float> buf(2 * 16);
    m.Mix(buf.data(), 16);
    EXPECT_EQ(m.PlayingCount(), 0u);
    EXPECT_FLOAT_EQ(buf[0], 0.0f);
}

// A clip made on first use: 16-bit once made, never made by a mixer nobody hears, and moved on
// by Advance exactly as by Mix.
TEST(Mixer, DeferredClipIsMadeOnlyWhenHeardAndAdvanceKeepsTime) {
    int made = 0;
    auto deferred = [&made] {
        return std::make_shared<AudioClip>("late", 100, [&made] {
            ++made;
            std::vector<float> s(200);
            for (std::size_t i = 0; i < 100; ++i) s[2 * i] = s[2 * i + 1] = float(i) / 100.0f;
            return s;
        });
    };
    struct Case {
        bool heard;
        int made;
    };
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.heard ? "heard" : "not heard");
        made = 0;
        Mixer m;
        m.SetHeard(c.heard);
        AudioClipPtr clip = deferred();
        engine::VoiceId v = m.Play(clip, 1.0f, false);
        EXPECT_EQ(made, c.made);
        EXPECT_DOUBLE_EQ(clip->Length(), 100.0 / Mixer::kSampleRate);
        if (c.heard) {
            auto out = Mix(m, 60);
            EXPECT_NEAR(out[2 * 50], 0.5f, 1.0f / 32767);
        } else {
            m.Advance(60);
        }
        EXPECT_TRUE(m.IsPlaying(v));
        EXPECT_NEAR(m.Position(v), 60.0 / Mixer::kSampleRate, 1e-9);
        if (c.heard) {
            Mix(m, 40);
        } else {
            m.Advance(40);
        }
        EXPECT_FALSE(m.IsPlaying(v)) << "ends on its last frame";
        EXPECT_EQ(made, c.made);
    }
}

}  // namespace
