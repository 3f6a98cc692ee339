// The driving sounds' rules: the engine's revs in each gear, the cross-fade of its layers, the
// tyres' and the knocks' thresholds.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "game/audio/DrivingSounds.h"
#include "game/audio/GameSounds.h"

namespace {

// Checks the pure rules behind the driving sounds, then the clips those rules are meant to drive.
// The first tests pass numbers straight to DrivingSounds and compare revs, layer gains and
// loudness, so they need no world or mixer. The last one reads the samples of the shared
// GameSounds instead. Five layers are assumed in both halves: the gains are asked for five, and
// the clip list must hold five.
DrivingSounds::EngineState Bus(float speed, int gear, float throttle, bool neutral = false) {
    DrivingSounds::EngineState s;
    s.speed = speed;
    s.gear = gear;
    s.forwardGears = 4;
    s.topSpeed = 20;
    s.reverseTopSpeed = 5;
    s.throttle = throttle;
    s.neutral = neutral;
    return s;
}

// With a top speed of 20 and four gears, each gear covers 5 m/s. The same 5 m/s therefore gives
// 1.0 at the top of first but 0.3 at the bottom of second: gears above first do not start from
// zero. In neutral the road speed is ignored and the throttle alone sets the revs.
TEST(DrivingSounds, RevsRiseThroughEachGearAndDropAtTheShift) {
    struct Case {
        const char* what;
        DrivingSounds::EngineState state;
        float revs;
    } cases[] = {
        {"standing in first", Bus(0, 0, 0), 0.0f},
        {"half of first (0..5 m/s)", Bus(2.5f, 0, 0), 0.5f},
        {"top of first", Bus(5, 0, 0), 1.0f},
        {"just into second", Bus(5, 1, 0), 0.3f},
        {"top of fourth", Bus(20, 3, 0), 1.0f},
        {"past the top", Bus(30, 3, 0), 1.0f},
        {"reverse at half its top", Bus(2.5f, -1, 0), 0.5f},
        {"neutral, no gas", Bus(10, 2, 0, true), 0.0f},
        {"neutral, full gas", Bus(10, 2, 1, true), 0.8f},
        {"full gas standing adds load", Bus(0, 0, 1), 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(DrivingSounds::EngineRevs(c.state), c.revs, 1e-5f);
    }
}

TEST(DrivingSounds, LayersCrossFadeWithTheRevsAndKeepTheLevel) {
    // Revs outside 0..1 are included because the gains must still sum to 1 there.
    for (float revs : {-1.0f, 0.0f, 0.1f, 0.25f, 0.6f, 0.99f, 1.0f, 2.0f}) {
        SCOPED_TRACE(revs);
        const std::vector<float> g = DrivingSounds::LayerGains(revs, 5);
        ASSERT_EQ(g.size(), 5u);
        EXPECT_NEAR(std::accumulate(g.begin(), g.end(), 0.0f), 1.0f, 1e-5f);
        int sounding = 0;
        for (float v : g) sounding += v > 0;
        EXPECT_LE(sounding, 2) << "only the two layers around the revs";
    }
    EXPECT_FLOAT_EQ(DrivingSounds::LayerGains(0, 5)[0], 1);
    EXPECT_FLOAT_EQ(DrivingSounds::LayerGains(1, 5)[4], 1);
    // Five layers sit 0.25 apart, so 0.375 lies midway between layer 1 (0.25) and layer 2 (0.5).
    EXPECT_FLOAT_EQ(DrivingSounds::LayerGains(0.375f, 5)[1], 0.5f);
    EXPECT_FLOAT_EQ(DrivingSounds::LayerGains(0.375f, 5)[2], 0.5f);
    EXPECT_TRUE(DrivingSounds::LayerGains(0.5f, 0).empty());
    EXPECT_FLOAT_EQ(DrivingSounds::LayerGains(0.5f, 1)[0], 1);
    EXPECT_GT(DrivingSounds::EngineLoudness(0.5f, 1), DrivingSounds::EngineLoudness(0.5f, 0));
    EXPECT_GT(DrivingSounds::EngineLoudness(1, 0), DrivingSounds::EngineLoudness(0, 0));
    EXPECT_LE(DrivingSounds::EngineLoudness(1, 1), 1.0f);
}

TEST(DrivingSounds, TyresSoundOnlyWhenSlidingAndKnocksScaleWithTheBlow) {
    EXPECT_EQ(DrivingSounds::SlideLoudness(0.8f), 0) << "a turn at grip";
    EXPECT_GT(DrivingSounds::SlideLoudness(-3), 0) << "either side";
    EXPECT_EQ(DrivingSounds::SlideLoudness(20), 1);
    // Full brakes in one 0.02 s step of a bus: no knock.
    EXPECT_EQ(DrivingSounds::ThudLoudness(0.12f), 0);
    // NaN fails every ordered comparison, so a plain threshold test could let it through to the
    // volume.
    EXPECT_EQ(DrivingSounds::ThudLoudness(NAN), 0);
    const float light = DrivingSounds::ThudLoudness(1.5f), hard = DrivingSounds::ThudLoudness(5);
    EXPECT_GT(light, 0);
    EXPECT_GT(hard, light);
    EXPECT_EQ(DrivingSounds::ThudLoudness(50), 1);
}

TEST(DrivingSounds, EveryLayerLoopsWithoutAClick) {
    const GameSounds& s = GameSounds::Get();
    ASSERT_EQ(s.EngineLayers.size(), 5u);
    ASSERT_EQ(s.EngineLayerHz.size(), 5u);
    for (std::size_t i = 1; i < s.EngineLayerHz.size(); ++i)
        EXPECT_GT(s.EngineLayerHz[i], s.EngineLayerHz[i - 1]) << "rising layers";
    std::vector<engine::AudioClipPtr> loops = s.EngineLayers;
    loops.push_back(s.TyreSlide);
    for (const auto& clip : loops) {
        SCOPED_TRACE(clip->Name());
        const std::vector<float>& v = clip->Samples();
        ASSERT_GE(v.size(), 4u);
        // The jump from the last frame back to the first is no bigger than a step inside.
        double biggest = 0;
        // Samples are interleaved in pairs, so 2 * f is the left sample of frame f; only that
        // channel is measured.
        for (std::size_t f = 1; f < v.size() / 2; ++f)
            biggest = std::max(biggest, double(std::fabs(v[2 * f] - v[2 * f - 2])));
        // The last left sample is at size - 2. The 5% allows a join slightly steeper than the
        // steepest inner step.
        EXPECT_LE(std::fabs(v[0] - v[v.size() - 2]), biggest * 1.05);
    }
}

}  // namespace
