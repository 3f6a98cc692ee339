// Loads that overlap a show: a late answer or a second ask never reaches the ad on screen, which
// plays its full length and ends its flow (the move-on answer, or the reward), for every
// full-screen kind.
#include <functional>

#include "AdsFixture.h"
#include "game/ads/MenuRewardReceiver.h"

namespace {

class CountingMenu : public engine::Component, public MenuRewardReceiver {
  public:
    void GiveRewardAfterRewardedInterAd() override { ++rewards; }
    void GiveRewardAfterRewardedVideoAd() override { ++rewards; }
    void UnlockVehicleWithAd() override { ++rewards; }
    void ShowNoAdNotification() override {}
    int rewards = 0;
};

struct Kind {
    const char* name;  // the network's kind name
    std::function<void(AdsManager&)> ask;
    std::function<sdk::FullScreenAd*(AdsManager&)> held;
};

const Kind kKinds[] = {
    {"interstitial", [](AdsManager& m) { m.ShowInterstitial(); },
     [](AdsManager& m) -> sdk::FullScreenAd* { return m.interstitialAd.get(); }},
    {"rewarded",
     [](AdsManager& m) {
         m.RewardedAdFor = "FreeCoinsRV";
         m.ShowRewardedVideoAd();
     },
     [](AdsManager& m) -> sdk::FullScreenAd* { return m.rewardedAd.get(); }},
    {"rewarded-interstitial",
     [](AdsManager& m) {
         m.RewardedAdFor = "FreeCoinsRI";
         m.ShowRewardedInterstitialAd();
     },
     [](AdsManager& m) -> sdk::FullScreenAd* { return m.rewardedInterstitialAd.get(); }},
};

struct Case {
    const char* name;
    const char* fill;       // the kind's fill rule
    bool askWhileLoading;   // a screen asks while the first, slow load is out
    bool askWhileOnScreen;  // a screen asks again while the ad plays
};

const Case kCases[] = {
    {"LateFill", "always", true, false},
    {"LateRefusal", "fail 1", true, false},
    {"AskedAgainOnScreen", "always", false, true},
};

class AdsOverlap : public AdsFixture, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(AdsOverlap, TheAdOnScreenPlaysToItsEndAndEndsItsFlow) {
    const Case& c = kCases[std::get<0>(GetParam())];
    const Kind& k = kKinds[std::get<1>(GetParam())];
    constexpr double kLength = 5;
    auto* menu = engine::SceneObject::Create("MainMenu")->AddComponent<CountingMenu>();
    RewardReceivers::SetMenu(menu);
    Set({"init-latency", "0"});
    Set({"length", "5"});
    Set({"latency", "3"});
    Set({"fill", k.name, c.fill});
    AdsManager* m = Make();
    m->InitializeAdSdk(true);
    Frames(0.1);
    // Later requests answer sooner than the first, so an answer can land after a show.
    Set({"latency", "0.5"});
    if (c.askWhileLoading) {
        k.ask(*m);
        Frames(1.2);  // past the interstitial's overlay second
    }
    auto ready = [&] { return k.held(*m) && k.held(*m)->CanShowAd(); };
    ASSERT_LT(FramesUntil(ready, 20), 20) << "no ad became ready";
    k.ask(*m);
    auto showing = [] { return sdk::AdNetwork::Instance().Showing().has_value(); };
    ASSERT_LT(FramesUntil(showing, 1.5), 1.5);
    sdk::FullScreenAd* shown = k.held(*m);
    double onScreen = 0;
    bool askedAgain = false;
    while (showing() && onScreen < 2 * kLength) {
        ASSERT_EQ(k.held(*m), shown) << "replaced " << onScreen << " s into the show";
        if (k.name == std::string("interstitial")) {
            ASSERT_FALSE(m->MoveOnAfterAd()) << "moved on " << onScreen << " s into the show";
        }
        if (c.askWhileOnScreen && !askedAgain && onScreen >= 1) {
            k.ask(*m);
            askedAgain = true;
        }
        Frames(kFrame);
        onScreen += kFrame;
    }
    EXPECT_NEAR(onScreen, kLength, 2 * kFrame) << "the ad left the screen early";
    if (k.name == std::string("interstitial")) {
        Frames(kFrame);
        EXPECT_TRUE(m->MoveOnAfterAd());
        EXPECT_FALSE(panel->ActiveSelf());
    } else {
        EXPECT_EQ(menu->rewards, 1) << "a video watched to its end pays once";
    }
    // The end reloaded the kind: the next show has an ad.
    EXPECT_LT(FramesUntil(ready, 5), 5);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    std::string kind = kKinds[std::get<1>(info.param)].name;
    std::erase(kind, '-');
    return std::string(kCases[std::get<0>(info.param)].name) + "_" + kind;
}

INSTANTIATE_TEST_SUITE_P(KindsAndCases, AdsOverlap,
                         ::testing::Combine(::testing::Range(0, 3), ::testing::Range(0, 3)),
                         CaseName);

}  // namespace
