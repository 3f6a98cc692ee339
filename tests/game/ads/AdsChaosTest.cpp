// Seeded random play against the ad manager: latency, fill, viewer, show failures, the network,
// pauses, early closes and screens asking for every kind, all at random. Every ad on screen must
// leave it only by its own end, a watched video must pay, every interstitial wait must end, and
// once the network calms down every kind must be ready and play through again.
#include <cstdint>
#include <random>

#include "AdsFixture.h"
#include "game/ads/MenuRewardReceiver.h"

namespace {

class CountingMenu : public engine::Component, public MenuRewardReceiver {
  public:
    void GiveRewardAfterRewardedInterAd() override { ++rewards; }
    void GiveRewardAfterRewardedVideoAd() override { ++rewards; }
    void UnlockVehicleWithAd() override {}
    void ShowNoAdNotification() override {}
    int rewards = 0;
};

class AdsChaos : public AdsFixture, public ::testing::WithParamInterface<std::uint32_t> {
  protected:
    std::uint32_t Pick(std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); }

    void RandomSetting() {
        static const char* const kKinds[] = {"interstitial", "rewarded", "rewarded-interstitial"};
        static const char* const kLatencies[] = {"0", "0.2", "1", "3", "6"};
        static const char* const kLengths[] = {"0.5", "2", "5"};
        switch (Pick(8)) {
            case 0: {
                static const std::vector<std::string> kFills[] = {
                    {"always"}, {"never"}, {"fail", "1"}, {"fail", "3"}, {"chance", "0.5"}};
                std::vector<std::string> words = {"fill", kKinds[Pick(3)]};
                const std::vector<std::string>& rule = kFills[Pick(5)];
                words.insert(words.end(), rule.begin(), rule.end());
                Set(words);
                break;
            }
            case 1:
                Set({"latency", kLatencies[Pick(5)]});
                break;
            case 2:
                Set({"length", kLengths[Pick(3)]});
                break;
            case 3:
                Set({"viewer", Pick(3) ? "watches" : "closes"});
                break;
            case 4:
                Set({"show-fails", Pick(4) ? "off" : "on"});
                break;
            case 5:
                Net(Pick(4) != 0);
                break;
            case 6:
                engine::Time::SetTimeScale(Pick(2) ? 1.0f : 0.0f);
                break;
            case 7:
                if (Pick(4) == 0)
                    manager->RemoveAdsFromGame();
                else
                    manager->ResetRemoveAds();
                break;
        }
    }

    void RandomAsk(AdsManager& m) {
        switch (Pick(4)) {
            case 0:
                m.ShowInterstitial();
                waitSince = now;
                asked = true;
                break;
            case 1:
                m.RewardedAdFor = "FreeCoinsRV";
                m.ShowRewardedVideoAd();
                break;
            case 2:
                m.RewardedAdFor = "FreeCoinsRI";
                m.ShowRewardedInterstitialAd();
                break;
            case 3:
                closedNow = sdk::AdNetwork::Instance().CloseShowingAd();
                break;
        }
    }

    // One frame, then what the player sees is checked against the last frame.
    void Step(AdsManager& m, CountingMenu& menu) {
        const int rewardsBefore = menu.rewards;
        world->Frame(kFrame);
        now += kFrame;
        const auto showing = sdk::AdNetwork::Instance().Showing();
        if (last && (!showing || showing->length - showing->remaining < kFrame / 2)) {
            // The ad that was on screen has gone: by its own end, the viewer's early close at
            // half its length, or the close mark.
            const bool ranOut = last->remaining <= kFrame + 1e-6;
            const bool viewerClosed = std::abs(last->remaining - last->length / 2) <= kFrame + 1e-6;
            EXPECT_TRUE(ranOut || viewerClosed || closedNow)
                << sdk::AdKindName(last->kind) << " left the screen " << last->remaining
                << " s before its end, at " << now << " s";
            if (ranOut && !closedNow && last->kind != sdk::AdKind::Interstitial) {
                EXPECT_EQ(menu.rewards, rewardsBefore + 1)
                    << "a watched " << sdk::AdKindName(last->kind) << " paid nothing, at " << now;
            }
        }
        last = showing;
        closedNow = false;
        if (!asked) return;  // no wait has begun yet
        EXPECT_EQ(panel->ActiveSelf(), !m.MoveOnAfterAd()) << "at " << now << " s";
        // Overlay second, the longest ad and a little slack.
        if (!m.MoveOnAfterAd()) {
            EXPECT_LT(now - waitSince, 1 + 5 + 0.2) << "the interstitial wait never ended";
        }
    }

    AdsManager* manager = nullptr;
    std::mt19937 rng;
    double now = 0;
    double waitSince = 0;
    bool asked = false;
    bool closedNow = false;
    std::optional<sdk::AdNetwork::ShowingAd> last;
};

TEST_P(AdsChaos, EveryFlowEndsAndTheKindsRecover) {
    rng.seed(GetParam());
    auto* menu = engine::SceneObject::Create("MainMenu")->AddComponent<CountingMenu>();
    RewardReceivers::SetMenu(menu);
    AdsManager* m = manager = Make();
    m->InitializeAdSdk(true);
    for (int i = 0; i < 300 * 60 && !HasFailure(); ++i) {
        if (Pick(20) == 0) RandomSetting();
        if (Pick(30) == 0) RandomAsk(*m);
        Step(*m, *menu);
    }
    ASSERT_FALSE(HasFailure());

    // Calm: after the slowest answer, the longest back-off and one more load, every kind holds a
    // ready ad. With ads back, a screen's ask loads the interstitial if none is held.
    Net(true);
    engine::Time::SetTimeScale(1);
    Set({"fill", "all", "always"});
    Set({"latency", "0.5"});
    Set({"length", "2"});
    Set({"viewer", "watches"});
    Set({"show-fails", "off"});
    m->ResetRemoveAds();
    m->ShowInterstitial();
    waitSince = now;
    asked = true;
    for (int i = 0; i < 80 * 60; ++i) Step(*m, *menu);
    const sdk::FullScreenAd* held[] = {m->interstitialAd.get(), m->rewardedAd.get(),
                                       m->rewardedInterstitialAd.get()};
    for (const sdk::FullScreenAd* ad : held) {
        ASSERT_TRUE(ad);
        EXPECT_TRUE(ad->CanShowAd()) << sdk::AdKindName(ad->Kind());
    }
    // And each plays through: the wait ends, each video pays.
    m->ShowInterstitial();
    waitSince = now;
    asked = true;
    for (int i = 0; i < 4 * 60; ++i) Step(*m, *menu);
    EXPECT_TRUE(m->MoveOnAfterAd());
    const int rewards = menu->rewards;
    m->ShowRewardedVideoAd();
    for (int i = 0; i < 3 * 60; ++i) Step(*m, *menu);
    m->ShowRewardedInterstitialAd();
    for (int i = 0; i < 3 * 60; ++i) Step(*m, *menu);
    EXPECT_EQ(menu->rewards, rewards + 2);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AdsChaos, ::testing::Range<std::uint32_t>(1, 11));

}  // namespace
