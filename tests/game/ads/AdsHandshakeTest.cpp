// The interstitial flow and the move-on handshake that a waiting screen tests once a frame.
#include "AdsFixture.h"

namespace {

using AdsHandshake = AdsFixture;

bool Showing(sdk::AdKind kind) {
    const auto s = sdk::AdNetwork::Instance().Showing();
    return s && s->kind == kind;
}

// Ads removed or no network: the answer is true before ShowInterstitial returns, and no overlay.
TEST_F(AdsHandshake, NotAttemptedAnswersAtOnce) {
    const struct {
        const char* name;
        bool removed;
        bool network;
    } cases[] = {{"ads removed", true, true}, {"no network", false, false}, {"both", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        engine::Prefs::SetString("IsAdRemoved", c.removed ? "Yes" : "No");
        Net(c.network);
        AdsManager* m = MakeStarted();
        m->IsMoveOn = false;
        m->ShowInterstitial();
        EXPECT_TRUE(m->MoveOnAfterAd());
        EXPECT_FALSE(panel->ActiveSelf());
        Frames(2);
        EXPECT_FALSE(panel->ActiveSelf()) << "the overlay never came up";
        EXPECT_FALSE(sdk::AdNetwork::Instance().Showing());
    }
}

// Nothing loaded: the overlay stays for one real second, at time scale 1 and 0 alike, then the
// screen may go on and a new load starts.
TEST_F(AdsHandshake, NotReadyWaitsOneRealSecondThenLoads) {
    for (const float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        TearDown();
        SetUp();
        Set({"fill", "interstitial", "never"});
        AdsManager* m = MakeStarted();
        ASSERT_FALSE(m->interstitialAd);
        const std::int32_t failuresBefore = m->ReloadInterstitialAdAttempts;
        engine::Time::SetTimeScale(scale);
        m->ShowInterstitial();
        EXPECT_FALSE(m->MoveOnAfterAd());
        EXPECT_TRUE(panel->ActiveSelf());
        const double waited = FramesUntil([&] { return m->MoveOnAfterAd(); }, 5);
        EXPECT_NEAR(waited, 1.0, 2 * kFrame);
        EXPECT_FALSE(panel->ActiveSelf());
        Frames(2 * kFrame);
        EXPECT_EQ(m->ReloadInterstitialAdAttempts, failuresBefore + 1)
            << "a new load was asked for and answered";
    }
}

// A loaded ad: true only once it closed (or failed to show); the overlay stays up meanwhile.
TEST_F(AdsHandshake, ReadyAnswersWhenTheAdIsOver) {
    const struct {
        const char* name;
        bool showFails;
        double over;  // real seconds after ShowInterstitial
    } cases[] = {{"watched", false, 1.0 + 5.0}, {"failed to show", true, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AdsManager* m = MakeStarted();
        ASSERT_TRUE(m->interstitialAd);
        const auto shown = m->interstitialAd;
        if (c.showFails) Set({"show-fails", "on"});
        m->ShowInterstitial();
        Frames(1.0 + 2 * kFrame);
        EXPECT_EQ(Showing(sdk::AdKind::Interstitial), !c.showFails);
        const double waited =
            1.0 + 2 * kFrame + FramesUntil([&] { return m->MoveOnAfterAd(); }, 10);
        EXPECT_NEAR(waited, c.over, 3 * kFrame);
        EXPECT_FALSE(panel->ActiveSelf());
        Frames(2 * kFrame);
        EXPECT_TRUE(m->interstitialAd) << "reloaded";
        EXPECT_NE(m->interstitialAd, shown);
    }
}

TEST_F(AdsHandshake, TheOverlayStaysUpWhileTheAdShows) {
    AdsManager* m = MakeStarted();
    m->ShowInterstitial();
    for (int i = 0; i < 5; ++i) {
        Frames(1.0);
        EXPECT_TRUE(panel->ActiveSelf()) << i;
        EXPECT_FALSE(m->MoveOnAfterAd()) << i;
    }
}

TEST_F(AdsHandshake, ALeftOverTrueNeverLetsANewWaitPassEarly) {
    AdsManager* m = MakeStarted();
    m->ShowInterstitial();
    ASSERT_LT(FramesUntil([&] { return m->MoveOnAfterAd(); }, 10), 10);
    Frames(2 * kFrame);
    m->ShowInterstitial();
    EXPECT_FALSE(m->MoveOnAfterAd()) << "false before ShowInterstitial returns";
    Frames(0.5);
    EXPECT_FALSE(m->MoveOnAfterAd());
}

// A manager made by its accessor has no overlay, no ids and no slots; the flow still runs.
TEST_F(AdsHandshake, BareManagerStillAnswers) {
    Set({"latency", "0"});
    AdsManager* m = AdsManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Owner()->Name(), "AdsManager");
    EXPECT_EQ(AdsManager::Instance(), m);
    m->ShowInterstitial();
    EXPECT_FALSE(m->MoveOnAfterAd());
    const double waited = FramesUntil([&] { return m->MoveOnAfterAd(); }, 5);
    EXPECT_NEAR(waited, 1.0, 2 * kFrame);
    m->ShowBigBanner();
    m->HideBigBanner();
    m->ShowRewardedVideoAd();
    m->StartSequence(m->CheckInternetConnectionCo());
    Net(false);
    m->StartSequence(m->CheckInternetConnectionCo());
    Net(true);
    Frames(1);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

}  // namespace
