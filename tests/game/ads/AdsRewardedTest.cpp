// Rewarded outcomes: the dispatch by purpose tag to the menu and the play screen, and the
// analytics event after every reward.
#include "AdsFixture.h"
#include "game/ads/MenuRewardReceiver.h"
#include "game/ads/PlayRewardReceiver.h"

namespace {

// Points at the running test's `calls` while the fixture is up. The fakes are created by the
// engine through AddComponent and hold no reference to the fixture, so they report through this
// global.
std::vector<std::string>* g_calls = nullptr;

// The null check drops a receiver call that arrives while no fixture is set up, for example during
// the base class's teardown.
void Record(const char* call) {
    if (g_calls) g_calls->push_back(call);
}

// Each override records a fixed string under the "menu." prefix, which tells its calls from the
// play screen's. The expected lists in the tests compare these strings exactly and in order, so a
// changed string must be changed there too.
class FakeMenu : public engine::Component, public MenuRewardReceiver {
  public:
    void GiveRewardAfterRewardedInterAd() override {
        Record("menu.GiveRewardAfterRewardedInterAd");
    }
    void GiveRewardAfterRewardedVideoAd() override {
        Record("menu.GiveRewardAfterRewardedVideoAd");
    }
    void UnlockVehicleWithAd() override { Record("menu.UnlockVehicleWithAd"); }
    void ShowNoAdNotification() override { Record("menu.ShowNotification(NoAd)"); }
};

class FakePlay : public engine::Component, public PlayRewardReceiver {
  public:
    void GiveDoubleReward() override { Record("play.GiveDoubleReward"); }
    void ShowNoAdMsg() override { Record("play.ShowMsg(NoAdMsg)"); }
};

enum class Via { RewardedAd, RewardedInterstitial };

class AdsRewarded : public AdsFixture {
  protected:
    // Runs once per test through the framework and again for each round of DispatchTable, so it
    // must leave no calls over from the round before.
    void SetUp() override {
        AdsFixture::SetUp();
        calls.clear();
        g_calls = &calls;
        // An ad of half a second ends well inside the one second of frames that Ask runs, so the
        // outcome is in when Ask returns.
        Set({"length", "0.5"});
        ReadyAnalytics();
    }
    // The pointer is cleared before the base class tears down, so whatever that teardown triggers
    // is not recorded.
    void TearDown() override {
        g_calls = nullptr;
        AdsFixture::TearDown();
    }
    // With false nothing is registered, so the "no screens" rounds rely on the fixture having been
    // set up afresh.
    void Screens(bool present) {
        if (!present) return;
        RewardReceivers::SetMenu(engine::SceneObject::Create("MainMenu")->AddComponent<FakeMenu>());
        RewardReceivers::SetPlay(engine::SceneObject::Create("PlayUI")->AddComponent<FakePlay>());
    }
    // Asks for a rewarded ad of the kind and lets it play out.
    void Ask(AdsManager* m, Via via) {
        if (via == Via::RewardedAd)
            m->ShowRewardedVideoAd();
        else
            m->ShowRewardedInterstitialAd();
        Frames(1.0);
    }
    std::vector<std::string> calls;
};

// Every tag, with a reward earned (true) and with no ad to show (false), screens present and
// absent, through both rewarded kinds.
TEST_F(AdsRewarded, DispatchTable) {
    // Only the calls with both screens present are listed. With the screens absent the expected
    // list is empty for every row, which the comparison in the loop supplies itself.
    struct Case {
        const char* tag;
        bool result;
        std::vector<std::string> present;  // calls when both screens exist
    };
    // "FreeCoinsRI" is the one screen tag that gives no message when there is no ad. The last two
    // rows show that tags match by exact case and that an unknown or empty tag reaches no
    // receiver, even with a reward earned.
    const Case cases[] = {
        {"FreeCoinsRI", true, {"menu.GiveRewardAfterRewardedInterAd"}},
        {"FreeCoinsRI", false, {}},
        {"FreeCoinsRV", true, {"menu.GiveRewardAfterRewardedVideoAd"}},
        {"FreeCoinsRV", false, {"menu.ShowNotification(NoAd)"}},
        {"TryVehicle", true, {"menu.UnlockVehicleWithAd"}},
        {"TryVehicle", false, {"menu.ShowNotification(NoAd)"}},
        {"DoubleReward", true, {"play.GiveDoubleReward"}},
        {"DoubleReward", false, {"play.ShowMsg(NoAdMsg)"}},
        {"None", true, {}},
        {"None", false, {}},
        {"doublereward", true, {}},
        {"", true, {}},
    };
    // Two ad kinds, two screen states and twelve rows make 48 rounds, each with its own manager.
    for (const Via via : {Via::RewardedAd, Via::RewardedInterstitial})
        for (const bool screens : {true, false})
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.tag) + (c.result ? " true" : " false") +
                             (screens ? " screens" : " no screens") +
                             (via == Via::RewardedAd ? " rewarded" : " rewarded interstitial"));
                // Resets the fixture by hand between rounds. The framework has already called
                // SetUp before the body and calls TearDown after it, so tearing down first keeps
                // the pairs balanced.
                TearDown();
                SetUp();
                // Set before the manager starts, because its start-up already loads ads; "never"
                // leaves it holding none when the show is asked for.
                Set({"fill", "all", c.result ? "always" : "never"});
                AdsManager* m = MakeStarted();
                Screens(screens);
                m->RewardedAdFor = c.tag;
                Ask(m, via);
                EXPECT_EQ(calls, screens ? c.present : std::vector<std::string>{});
                // The event depends on the earned reward alone, not on the screens or on a known
                // tag: "doublereward" calls no receiver but still logs
                // "rewarded_for_doublereward".
                const std::vector<std::string> events =
                    c.result ? std::vector<std::string>{std::string("rewarded_for_") + c.tag}
                             : std::vector<std::string>{};
                EXPECT_EQ(RewardEvents(), events);
                EXPECT_EQ(m->RewardedAdFor, c.tag) << "the manager never clears the tag";
            }
}

TEST_F(AdsRewarded, TheTagIsNoneUntilAScreenSetsOne) {
    AdsManager* m = MakeStarted();
    Screens(true);
    EXPECT_EQ(m->RewardedAdFor, "None");
    Ask(m, Via::RewardedAd);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(RewardEvents(), std::vector<std::string>{"rewarded_for_None"});
    // A later show without a new tag dispatches with the last one.
    m->RewardedAdFor = "TryVehicle";
    // Both kinds read the same RewardedAdFor, so one assignment serves the two shows and the
    // unlock is recorded twice.
    Ask(m, Via::RewardedAd);
    Ask(m, Via::RewardedInterstitial);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"menu.UnlockVehicleWithAd", "menu.UnlockVehicleWithAd"}));
}

TEST_F(AdsRewarded, AnAdClosedBeforeItsRewardDoesNothingButReload) {
    Set({"viewer", "closes"});
    AdsManager* m = MakeStarted();
    Screens(true);
    for (const Via via : {Via::RewardedAd, Via::RewardedInterstitial}) {
        // The two ad kinds have different pointer types; casting both to const void* gives the
        // conditional one type and leaves plain identity to compare.
        const auto before = via == Via::RewardedAd
                                ? static_cast<const void*>(m->rewardedAd.get())
                                : static_cast<const void*>(m->rewardedInterstitialAd.get());
        m->RewardedAdFor = "DoubleReward";
        Ask(m, via);
        const auto after = via == Via::RewardedAd
                               ? static_cast<const void*>(m->rewardedAd.get())
                               : static_cast<const void*>(m->rewardedInterstitialAd.get());
        EXPECT_NE(after, nullptr);
        EXPECT_NE(after, before) << "reloaded after the close";
    }
    // An early close is a third outcome beside reward and no ad: the receivers hear nothing at
    // all, not even the message that a missing ad brings for this tag.
    EXPECT_TRUE(calls.empty()) << "no receiver call, no no-ad message";
    EXPECT_TRUE(RewardEvents().empty());
}

TEST_F(AdsRewarded, ALeftScreenIsSkippedButTheEventStillGoes) {
    AdsManager* m = MakeStarted();
    Screens(true);
    m->RewardedAdFor = "TryVehicle";
    m->ShowRewardedVideoAd();
    // The menu goes after the show was asked for but before any frame runs, so the reward comes
    // due with its receiver already destroyed.
    engine::DestroyImmediate(
        engine::FindObjectOfType<FakeMenu>()->Owner());  // the menu scene was left
    Frames(1.0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(RewardEvents(), std::vector<std::string>{"rewarded_for_TryVehicle"});
}

TEST_F(AdsRewarded, NoNetworkShowsTheNoAdMessageAndReloads) {
    AdsManager* m = MakeStarted();
    Screens(true);
    ASSERT_TRUE(m->rewardedAd);
    // This copy shares ownership, so the ad object outlives the manager's release and its state
    // can still be read below.
    const auto loaded = m->rewardedAd;
    Net(false);
    m->RewardedAdFor = "DoubleReward";
    // No frames run after this call, so the message and the dropped ad are its immediate effects.
    // The replacement load has not answered yet, which is why rewardedAd is null.
    m->ShowRewardedVideoAd();
    EXPECT_EQ(calls, std::vector<std::string>{"play.ShowMsg(NoAdMsg)"});
    EXPECT_EQ(m->rewardedAd, nullptr) << "the held ad was dropped for a new load";
    EXPECT_EQ(loaded->CurrentState(), sdk::FullScreenAd::State::Destroyed);
    EXPECT_FALSE(sdk::AdNetwork::Instance().Showing());
}

TEST_F(AdsRewarded, RemovedAdsKeepRewardedAds) {
    // Stored before the manager is made, so that its first loads already see it.
    engine::Prefs::SetString("IsAdRemoved", "Yes");
    AdsManager* m = MakeStarted();
    Screens(true);
    EXPECT_FALSE(m->interstitialAd) << "no interstitial is loaded with ads removed";
    EXPECT_TRUE(m->rewardedAd);
    EXPECT_TRUE(m->rewardedInterstitialAd);
    m->RewardedAdFor = "FreeCoinsRV";
    Ask(m, Via::RewardedAd);
    EXPECT_EQ(calls, std::vector<std::string>{"menu.GiveRewardAfterRewardedVideoAd"});
}

}  // namespace
