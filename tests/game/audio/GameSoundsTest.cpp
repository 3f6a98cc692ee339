// The code-made sounds: all there, sane levels, no offset, a playlist of distinct tunes, a beep
// that loops cleanly, made once per run (bench_audio times the making).
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/audio/Mixer.h"
#include "game/audio/GameSounds.h"

namespace {

struct Levels {
    double peak = 0, mean = 0, rms = 0;
};

Levels Measure(const engine::AudioClip& clip) {
    Levels l;
    double sum = 0, sq = 0;
    for (float v : clip.Samples()) {
        l.peak = std::max(l.peak, double(std::fabs(v)));
        sum += v;
        sq += double(v) * v;
    }
    l.mean = sum / clip.Samples().size();
    l.rms = std::sqrt(sq / clip.Samples().size());
    return l;
}

TEST(GameSounds, EveryClipIsThereWithSaneLevels) {
    const GameSounds& s = GameSounds::Get();
    ASSERT_EQ(s.Horns.size(), 3u);
    ASSERT_GE(s.Music.size(), 3u);
    std::vector<engine::AudioClipPtr> all = {s.ButtonClick, s.Door, s.ReverseBeep};
    all.insert(all.end(), s.Horns.begin(), s.Horns.end());
    all.insert(all.end(), s.EngineLayers.begin(), s.EngineLayers.end());
    all.push_back(s.TyreSlide);
    all.push_back(s.Thud);
    all.insert(all.end(), s.Music.begin(), s.Music.end());
    std::set<std::string> names;
    for (const auto& clip : all) {
        ASSERT_TRUE(clip);
        SCOPED_TRACE(clip->Name());
        names.insert(clip->Name());
        Levels l = Measure(*clip);
        EXPECT_GT(l.rms, 0.02) << "audible";
        EXPECT_LE(l.peak, 0.8) << "room left for what plays over it";
        // A constant offset is inaudible but eats head-room and thumps at start and stop.
        EXPECT_LT(std::fabs(l.mean), 0.01);
    }
    EXPECT_EQ(names.size(), all.size()) << "each clip has its own name";
    EXPECT_LT(s.ButtonClick->Length(), 0.1) << "a click is short";
    EXPECT_GT(s.Door->Length(), 0.5);
}

TEST(GameSounds, PlaylistHoldsDistinctTunesOfUsableLength) {
    const GameSounds& s = GameSounds::Get();
    std::set<long> lengths;
    for (const auto& track : s.Music) {
        SCOPED_TRACE(track->Name());
        EXPECT_GE(track->Length(), 20.0);
        EXPECT_LE(track->Length(), 60.0);
        lengths.insert(std::lround(track->Length() * 1000));
    }
    // Different tempi give different lengths; the same tune twice would not.
    EXPECT_EQ(lengths.size(), s.Music.size());
}

TEST(GameSounds, ReverseBeepLoopsWithoutAClick) {
    const auto& beep = *GameSounds::Get().ReverseBeep;
    const auto& v = beep.Samples();
    ASSERT_GT(v.size(), 4u);
    // Both ends silent: the join of two plays has no step in it.
    EXPECT_LT(std::fabs(v.front()), 1e-3);
    EXPECT_LT(std::fabs(v[v.size() - 2]), 1e-3);
    EXPECT_NEAR(beep.Length(), 1.0, 1e-9);
}

TEST(GameSounds, MadeOnceForTheRun) {
    const GameSounds& a = GameSounds::Get();
    EXPECT_EQ(&a, &GameSounds::Get());
    EXPECT_EQ(a.Music[0].get(), GameSounds::Get().Music[0].get());
}

// A run nobody hears plays the effects without ever making them; one that is heard makes each
// as it starts, to the length it was announced with.
TEST(GameSounds, EffectsAreMadeWhenFirstHeard) {
    GameSounds fresh = GameSounds::Make();
    std::vector<engine::AudioClipPtr> effects = {fresh.ButtonClick, fresh.Door, fresh.ReverseBeep,
                                                 fresh.TyreSlide, fresh.Thud};
    effects.insert(effects.end(), fresh.Horns.begin(), fresh.Horns.end());
    effects.insert(effects.end(), fresh.EngineLayers.begin(), fresh.EngineLayers.end());
    engine::Mixer silent;
    silent.SetHeard(false);
    for (const auto& clip : effects) silent.Play(clip, 1.0f, false);
    silent.Advance(4800);
    for (const auto& clip : effects) EXPECT_FALSE(clip->Made()) << clip->Name();

    engine::Mixer heard;
    heard.SetHeard(true);
    for (const auto& clip : effects) {
        SCOPED_TRACE(clip->Name());
        const std::size_t announced = clip->Frames();
        heard.Play(clip, 1.0f, false);
        EXPECT_TRUE(clip->Made());
        EXPECT_EQ(clip->Samples().size(), announced * 2);
        EXPECT_GT(Measure(*clip).peak, 0.3);
    }
}

}  // namespace
