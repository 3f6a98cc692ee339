// The network on the engine's frame loop: real seconds drive it, the run's settings shape it, and
// the end of the run drops what is still pending.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/core/World.h"
#include "engine/store/Settings.h"
#include "engine/time/Time.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdNetworkPump.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"

using namespace sdk;

namespace {

// Settings and the network are both shared by the whole process. They are cleared before each test
// and after it, so neither side depends on the order in which tests run.
class AdNetworkPumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Settings::Clear();
        AdNetwork::Instance().Reset();
    }
    void TearDown() override {
        engine::Settings::Clear();
        AdNetwork::Instance().Reset();
    }
    static void Frames(engine::World& world, double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) world.Frame(1.0 / 60);
    }
};

TEST_F(AdNetworkPumpTest, FramesDriveAnswersInRealTimeEvenWhenGameTimeStands) {
    engine::World world;
    // With a time scale of 0 game time does not move, so the answer can arrive only if the pump
    // counts real frame seconds.
    engine::Time::SetTimeScale(0);
    bool answered = false;
    InterstitialAd::Load("i", AdRequest{}, [&](auto ad, auto) { answered = ad != nullptr; });
    EXPECT_NE(world.FindSystem<AdNetworkPump>(), nullptr)
        << "the first network call attaches the pump";
    // 24 frames are too few and the 12 that follow are enough, which puts the default latency
    // between 0.4 and 0.6 s.
    Frames(world, 0.4);
    EXPECT_FALSE(answered);
    Frames(world, 0.2);
    EXPECT_TRUE(answered);
}

TEST_F(AdNetworkPumpTest, RunSettingsApplyEachOnItsOwn) {
    // One string holds several rules separated by commas, and the empty piece after the last comma
    // does no harm.
    engine::Settings::Set("ads-fill", "interstitial never, rewarded fail 1,");
    engine::Settings::Set("ads-length", "2");
    engine::Settings::Set("ads-latency", "soon");  // refused, the rest still applies
    engine::Settings::Set("ads-viewer", "closes");
    engine::World world;
    // The settings have to be in place before the pump is attached, since that is when they reach
    // the network. Here the test attaches it by hand because no ad is loaded.
    AdNetworkPump::Attach();
    const AdBehaviour b = AdNetwork::Instance().Behaviour();
    EXPECT_EQ(b.Fill(AdKind::Interstitial).mode, FillRule::Mode::Never);
    EXPECT_EQ(b.Fill(AdKind::Rewarded), (FillRule{FillRule::Mode::FailThenFill, 1, 1.0}));
    EXPECT_EQ(b.length, 2);
    // Comparing with a new AdBehaviour keeps the check right if the default latency changes.
    EXPECT_EQ(b.latency, AdBehaviour{}.latency);
    EXPECT_FALSE(b.viewerWatches);
}

TEST_F(AdNetworkPumpTest, ConfigFileFirstThenOptions) {
    const std::string good = ::testing::TempDir() + "ads_pump_good.json";
    // A plain string for "fill" covers all kinds, which the banner shows below.
    std::ofstream(good) << R"({"fill": "never", "length": 3, "latency": 2})";
    engine::Settings::Set("ads-config", good);
    engine::Settings::Set("ads-latency", "1");
    {
        // The inner block ends this world before the second one starts, so the two runs do not
        // overlap.
        engine::World world;
        AdNetworkPump::Attach();
        const AdBehaviour b = AdNetwork::Instance().Behaviour();
        EXPECT_EQ(b.Fill(AdKind::Banner).mode, FillRule::Mode::Never);
        EXPECT_EQ(b.length, 3);
        EXPECT_EQ(b.latency, 1) << "an option overrides the file";
    }
    // A broken file is reported and changes nothing.
    const std::string bad = ::testing::TempDir() + "ads_pump_bad.json";
    // The fill rule is valid and stands first, yet it must not apply because the length is a word.
    std::ofstream(bad) << R"({"fill": "never", "length": "long"})";
    engine::Settings::Clear();
    engine::Settings::Set("ads-config", bad);
    engine::World world;
    AdNetworkPump::Attach();
    EXPECT_EQ(AdNetwork::Instance().Behaviour().Fill(AdKind::Banner).mode, FillRule::Mode::Always);
    // The length is the default 5 and not the 3 of the first run, so nothing carries over from one
    // run to the next.
    EXPECT_EQ(AdNetwork::Instance().Behaviour().length, 5);
    std::remove(good.c_str());
    std::remove(bad.c_str());
}

TEST_F(AdNetworkPumpTest, TheEndOfTheRunDropsPendingAnswers) {
    // Declared outside the block because the callback refers to it and the network is pumped after
    // the world has gone.
    bool answered = false;
    {
        engine::World world;
        RewardedAd::Load("r", AdRequest{}, [&](auto, auto) { answered = true; });
        world.Frame(1.0 / 60);
    }
    // Ten seconds are far beyond the latency, so an answer still waiting would arrive here.
    AdNetwork::Instance().Pump(10);
    EXPECT_FALSE(answered);
}

}  // namespace
