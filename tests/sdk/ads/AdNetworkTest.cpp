// The simulated ad network on its frame clock: fill, latency, shows, the viewer, banners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"
#include "sdk/ads/RewardedInterstitialAd.h"

using namespace sdk;

namespace {

// All tests here use the one network of the process, so its state is reset on both sides of each
// test. Time moves only when a test pumps it, which lets the tests check exact moments without
// really waiting.
class AdNetworkTest : public ::testing::Test {
  protected:
    AdNetwork& net = AdNetwork::Instance();
    void SetUp() override { net.Reset(); }
    void TearDown() override { net.Reset(); }

    // A failed ASSERT in a helper returns from the helper only. The test goes on with the old
    // setting, so its first failure is the one to read.
    void Set(std::vector<std::string> words) {
        std::string error;
        ASSERT_TRUE(net.ApplySetting(words, error)) << error;
    }
    // Frames of 1/60 s, as the headless frame loop gives them.
    void Run(double seconds) {
        // The added 0.5 rounds to the nearest frame: 1.9 s give 114 frames and 0.1 s give 6.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) net.Pump(1.0 / 60);
    }

    // The flag is kept apart from the ad and the error, so that "no answer yet" can be told from
    // an answer that brought no ad.
    template <class Ad>
    struct Answer {
        bool answered = false;
        std::shared_ptr<Ad> ad;
        std::optional<AdError> error;
    };
    template <class Ad>
    std::shared_ptr<Answer<Ad>> Load(const std::string& unit = "unit") {
        // The callback shares ownership of the answer, so it still has somewhere to write if the
        // test has let go of the result by the time it comes.
        auto answer = std::make_shared<Answer<Ad>>();
        Ad::Load(unit, AdRequest{}, [answer](std::shared_ptr<Ad> ad, std::optional<AdError> error) {
            answer->answered = true;
            answer->ad = std::move(ad);
            answer->error = std::move(error);
        });
        return answer;
    }
    // Loads one ad and returns whether it was filled, after the answer came.
    bool LoadFilled() {
        // The wait follows the latency in force, so this works after a test has changed it. The
        // 0.1 s on top carries the clock past the due frame.
        auto a = Load<RewardedAd>();
        Run(net.Behaviour().latency + 0.1);
        EXPECT_TRUE(a->answered);
        // An answer brings either an ad or an error, never both and never neither. The ad is
        // dropped unshown on return; only the outcome matters to the callers.
        EXPECT_EQ(a->ad != nullptr, !a->error.has_value());
        return a->ad != nullptr;
    }
};

// The values are a mix of true and false, so a setter that wrote to its neighbour's field would be
// noticed in most places.
TEST_F(AdNetworkTest, KeepsConsentAndRequestConfiguration) {
    net.SetFirstNetworkUserConsent(true);
    net.SetFirstNetworkDoNotSell(false);
    net.SetFirstNetworkAgeRestrictedUser(true);
    net.SetSecondNetworkCcpaStatus(true);
    net.SetSecondNetworkGdprStatus(true, "v1.0.0");
    net.SetRequestConfiguration({MaxAdContentRating::MA, TagState::False, TagState::True});
    EXPECT_TRUE(net.FirstNetwork().userConsent);
    EXPECT_FALSE(net.FirstNetwork().doNotSell);
    EXPECT_TRUE(net.FirstNetwork().ageRestrictedUser);
    EXPECT_TRUE(net.SecondNetwork().ccpaStatus);
    EXPECT_TRUE(net.SecondNetwork().gdprStatus);
    EXPECT_EQ(net.SecondNetwork().gdprConsentMessageVersion, "v1.0.0");
    EXPECT_EQ(net.GetRequestConfiguration().maxAdContentRating, MaxAdContentRating::MA);
    EXPECT_STREQ(MaxAdContentRatingName(net.GetRequestConfiguration().maxAdContentRating), "MA");
    EXPECT_EQ(net.GetRequestConfiguration().tagForChildDirectedTreatment, TagState::False);
    EXPECT_EQ(net.GetRequestConfiguration().tagForUnderAgeOfConsent, TagState::True);
}

TEST_F(AdNetworkTest, InitialisationCompletesOnALaterPump) {
    int completions = 0;
    net.Initialize([&](const InitializationStatus&) { ++completions; });
    // The callback must not run inside Initialize: a caller can finish its own setup first, and
    // both the callback and the flag wait for the pump.
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(net.IsInitialized());
    Run(0.2);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(net.IsInitialized());
}

TEST_F(AdNetworkTest, FillRulesGiveTheirSequence) {
    struct Case {
        std::vector<std::string> rule;
        std::vector<bool> fills;
    };
    // The number of expected results is also the number of loads. "fail 2" over four loads gives
    // two refusals and then two ads, and "fail 0" refuses none.
    const Case cases[] = {
        {{"always"}, {true, true, true, true}},      {{"never"}, {false, false, false, false}},
        {{"fail", "2"}, {false, false, true, true}}, {{"fail", "0"}, {true, true}},
        {{"chance", "0"}, {false, false, false}},    {{"chance", "1"}, {true, true, true}},
    };
    for (const Case& c : cases) {
        // The words are joined to one setting, such as fill rewarded fail 2. Applying it starts a
        // new count, so the loads of an earlier row do not use up refusals of this one.
        std::vector<std::string> words{"fill", "rewarded"};
        words.insert(words.end(), c.rule.begin(), c.rule.end());
        Set(words);
        std::vector<bool> got;
        // The loads run one after another, each answered before the next is asked for, so the
        // results stand in the order of the rule.
        for (std::size_t i = 0; i < c.fills.size(); ++i) got.push_back(LoadFilled());
        EXPECT_EQ(got, c.fills) << c.rule[0];
    }
}

TEST_F(AdNetworkTest, FillIsPerKindAndSettingItAgainRestartsTheCount) {
    // "all" gives each kind its own single refusal, not one that they share: the first
    // interstitial and the first rewarded ad both fail.
    Set({"fill", "all", "fail", "1"});
    auto i1 = Load<InterstitialAd>();
    auto r1 = Load<RewardedAd>();
    Run(1);
    EXPECT_FALSE(i1->ad);
    EXPECT_FALSE(r1->ad);
    EXPECT_TRUE(LoadFilled());  // rewarded used its one refusal
    // Only the rewarded count starts again. The interstitial has already spent its refusal, so its
    // next load is filled.
    Set({"fill", "rewarded", "fail", "1"});
    EXPECT_FALSE(LoadFilled());
    auto i2 = Load<InterstitialAd>();
    Run(1);
    EXPECT_TRUE(i2->ad) << "the interstitial's count is its own";
}

TEST_F(AdNetworkTest, SeededChanceRepeatsAndSeedsDiffer) {
    auto draw = [&](const std::string& seed) {
        // Setting the seed starts the sequence of draws afresh, which is why a second run with "7"
        // must match the first draw by draw.
        Set({"seed", seed});
        Set({"fill", "rewarded", "chance", "0.5"});
        std::vector<bool> got;
        for (int i = 0; i < 24; ++i) got.push_back(LoadFilled());
        return got;
    };
    const auto a = draw("7");
    EXPECT_EQ(draw("7"), a);
    EXPECT_NE(draw("8"), a);
    const auto fills = std::count(a.begin(), a.end(), true);
    // Half of 24 draws is 12, and 5 to 19 are accepted. This rules out a chance that is stuck at
    // one side, and the fixed seed keeps the result the same on each run.
    EXPECT_GT(fills, 4);
    EXPECT_LT(fills, 20);
}

TEST_F(AdNetworkTest, AnswersAfterTheLatencyAndNotBefore) {
    Set({"latency", "2"});
    auto a = Load<InterstitialAd>("inter-1");
    // 114 frames stop 0.1 s short of the 2 s latency, and the 12 that follow end 0.1 s past it.
    Run(1.9);
    EXPECT_FALSE(a->answered);
    Run(0.2);
    ASSERT_TRUE(a->answered);
    ASSERT_TRUE(a->ad);
    EXPECT_EQ(a->ad->UnitId(), "inter-1");
    EXPECT_EQ(a->ad->Kind(), AdKind::Interstitial);
    EXPECT_TRUE(a->ad->CanShowAd());
}

TEST_F(AdNetworkTest, OfflineLoadsFailWithoutUsingUpRefusals) {
    bool online = false;
    // The function is asked about the connection instead of a value being stored, so changing the
    // local variable later is enough to go online.
    net.SetConnectivity([&] { return online; });
    Set({"fill", "rewarded", "fail", "1"});
    auto a = Load<RewardedAd>();
    Run(1);
    ASSERT_TRUE(a->error);
    EXPECT_EQ(a->error->code, AdError::NoNetwork);
    online = true;
    // The offline failure must not count as the one refusal of "fail 1". The first load online is
    // therefore still refused and the second is filled.
    EXPECT_FALSE(LoadFilled()) << "the refusal is still due";
    EXPECT_TRUE(LoadFilled());
}

TEST_F(AdNetworkTest, EmptyUnitIdIsRefused) {
    auto a = Load<InterstitialAd>("");
    // The banner has no answer callback in this test, so its refusal shows only in that it never
    // gets an ad.
    BannerView view("", AdSize::Banner(), AdPosition::Top);
    view.LoadAd(AdRequest{});
    Run(1);
    ASSERT_TRUE(a->error);
    EXPECT_EQ(a->error->code, AdError::InvalidRequest);
    EXPECT_FALSE(view.HasAd());
}

// What one show of a rewarded ad reports, by viewer and failure setting.
TEST_F(AdNetworkTest, ShowOutcomesByViewer) {
    struct Case {
        std::vector<std::vector<std::string>> settings;
        bool rewarded;
        bool closed;
        bool failed;
        // Seconds from the show to the ad's end; 0 marks a show that never reaches the screen, for
        // which the checks in between are skipped.
        double endsAfter;
    };
    // A viewer who closes leaves halfway, at 2.5 s of the default 5 s, and gets no reward although
    // the closed event still comes. A shorter length moves the end to 2 s and keeps the reward.
    const Case cases[] = {
        {{{"viewer", "watches"}}, true, true, false, 5.0},
        {{{"viewer", "closes"}}, false, true, false, 2.5},
        {{{"length", "2"}}, true, true, false, 2.0},
        {{{"show-fails", "on"}}, false, false, true, 0.0},
    };
    for (const Case& c : cases) {
        net.Reset();
        for (const auto& s : c.settings) Set(s);
        auto a = Load<RewardedAd>();
        Run(1);
        ASSERT_TRUE(a->ad);
        std::vector<std::string> events;
        a->ad->AddFullScreenContentClosedHandler([&] { events.push_back("closed"); });
        a->ad->AddFullScreenContentFailedHandler(
            [&](const AdError&) { events.push_back("failed"); });
        a->ad->Show([&](const Reward&) { events.push_back("reward"); });
        // The ad is used up even when the show fails, so another try needs a new load.
        EXPECT_FALSE(a->ad->CanShowAd()) << "an ad shows once";
        EXPECT_TRUE(events.empty()) << "events come from the pump, not from Show";
        if (c.endsAfter > 0) {
            ASSERT_TRUE(net.Showing());
            EXPECT_EQ(net.Showing()->kind, AdKind::Rewarded);
            // The check stops 0.1 s before the end, and the 0.2 s further down go as far past it,
            // which pins the end to that window.
            Run(c.endsAfter - 0.1);
            EXPECT_TRUE(events.empty()) << c.settings[0][0];
            EXPECT_TRUE(net.Showing());
        }
        Run(0.2);
        std::vector<std::string> want;
        // The order of the wanted list is part of the check: the reward comes before the closed
        // event.
        if (c.rewarded) want.push_back("reward");
        if (c.closed) want.push_back("closed");
        if (c.failed) want.push_back("failed");
        EXPECT_EQ(events, want) << c.settings[0][0];
        EXPECT_FALSE(net.Showing());
    }
}

TEST_F(AdNetworkTest, ShowingAdCountsDownInRealTime) {
    auto a = Load<InterstitialAd>("i");
    Run(1);
    a->ad->Show();
    Run(2);
    ASSERT_TRUE(net.Showing());
    EXPECT_EQ(net.Showing()->unitId, "i");
    // 5 s less the 2 s played leave 3. The tolerance is for the small error of adding 1/60 s 120
    // times, while the length is not counted down and can be compared exactly.
    EXPECT_NEAR(net.Showing()->remaining, 3.0, 1e-6);
    EXPECT_EQ(net.Showing()->length, 5.0);
}

TEST_F(AdNetworkTest, OnlyOneFullScreenAdAtATime) {
    auto a = Load<InterstitialAd>();
    auto b = Load<RewardedInterstitialAd>();
    Run(1);
    // The second show is refused with an error of its own kind, reported once to that ad's failed
    // handler, and the first ad stays on screen.
    int bFailed = 0;
    b->ad->AddFullScreenContentFailedHandler([&](const AdError& e) {
        EXPECT_EQ(e.code, AdError::AnotherAdShowing);
        ++bFailed;
    });
    a->ad->Show();
    b->ad->Show([](const Reward&) {});
    Run(0.1);
    EXPECT_EQ(bFailed, 1);
    EXPECT_EQ(net.Showing()->kind, AdKind::Interstitial);
}

TEST_F(AdNetworkTest, DestroyedAdsFallSilent) {
    // Destroyed while on screen: it leaves at once and reports nothing.
    auto a = Load<RewardedAd>();
    Run(1);
    int events = 0;
    a->ad->AddFullScreenContentClosedHandler([&] { ++events; });
    a->ad->Show([&](const Reward&) { ++events; });
    a->ad->Destroy();
    // No pump runs between Destroy and this check, so the screen has to be free at once.
    EXPECT_FALSE(net.Showing());
    // Six seconds pass the ad's full length, so an end that was still planned would show up as an
    // event.
    Run(6);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(a->ad->CurrentState(), FullScreenAd::State::Destroyed);

    // Destroyed and forgotten from its own closed handler, as a reload does.
    auto b = Load<InterstitialAd>();
    Run(1);
    std::shared_ptr<InterstitialAd> held = b->ad;
    // With the answer's copy dropped, held is the test's only reference. The handler then gives
    // that up too, so the network must keep the ad alive until the handler has returned.
    b->ad.reset();
    int closed = 0;
    held->AddFullScreenContentClosedHandler([&] {
        ++closed;
        held->Destroy();
        held.reset();
    });
    held->Show();
    Run(6);
    EXPECT_EQ(closed, 1);
}

TEST_F(AdNetworkTest, ViewerCloseMarkEndsTheAdWithoutReward) {
    auto a = Load<RewardedAd>();
    Run(1);
    int rewards = 0, closes = 0;
    a->ad->AddFullScreenContentClosedHandler([&] { ++closes; });
    a->ad->Show([&](const Reward&) { ++rewards; });
    Run(1);
    EXPECT_TRUE(net.CloseShowingAd());
    // No frame has run since the call: the closed handler runs inside CloseShowingAd, unlike the
    // events of Show, which wait for the pump.
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(net.Showing());
    Run(6);
    EXPECT_EQ(closes, 1) << "the ad's own end must not report a second close";
    EXPECT_EQ(rewards, 0);
    // With nothing on screen the call does nothing and returns false.
    EXPECT_FALSE(net.CloseShowingAd());
}

TEST_F(AdNetworkTest, BannerViewsLoadShowHideAndDestroy) {
    Set({"latency", "1"});
    BannerView view("banner-1", AdSize::Banner(), AdPosition::Bottom);
    EXPECT_TRUE(view.IsVisible()) << "a new view is placed on screen";
    EXPECT_FALSE(view.HasAd());
    view.LoadAd(AdRequest{});
    // Hidden while the load is still under way: the ad must arrive without bringing the view back,
    // as having an ad and being visible are separate states.
    view.Hide();
    Run(1.1);
    EXPECT_TRUE(view.HasAd());
    EXPECT_FALSE(view.IsVisible());
    view.Show();
    ASSERT_EQ(net.Banners().size(), 1u);
    const BannerView::State s = net.Banners()[0];
    EXPECT_EQ(s.unitId, "banner-1");
    EXPECT_EQ(s.size, AdSize::Banner());
    EXPECT_EQ(s.position, AdPosition::Bottom);
    EXPECT_TRUE(s.visible);
    EXPECT_TRUE(s.hasAd);
    // Hiding and showing the view again must not ask for another ad.
    EXPECT_EQ(s.loadRequests, 1);

    Set({"fill", "banner", "never"});
    // The view still holds the ad of its first load here, so the refusal must also take that one
    // away.
    view.LoadAd(AdRequest{});
    Run(1.1);
    EXPECT_FALSE(view.HasAd()) << "a refused banner shows nothing";

    view.Destroy();
    // A destroyed view stays gone: Show has no effect on it and the network no longer lists it.
    view.Show();
    EXPECT_FALSE(view.IsVisible());
    EXPECT_TRUE(net.Banners().empty());
}

TEST_F(AdNetworkTest, BannerSizes) {
    EXPECT_EQ(AdSize::Banner(), (AdSize{AdSize::Type::Standard, 320, 50}));
    EXPECT_EQ(AdSize::MediumRectangle(), (AdSize{AdSize::Type::MediumRectangle, 300, 250}));
    EXPECT_EQ(AdSize::Custom(320, 100), (AdSize{AdSize::Type::Custom, 320, 100}));
    // The adaptive size is worked out from the screen set here, so the screen has to come first.
    // FullWidth stands for the screen's width and becomes 1280, and a screen wider than it is high
    // counts as landscape.
    net.SetScreen(1280, 720);
    const AdSize wide = AdSize::AnchoredAdaptiveForCurrentOrientation(AdSize::FullWidth);
    EXPECT_EQ(wide.type, AdSize::Type::AnchoredAdaptive);
    EXPECT_EQ(wide.orientation, Orientation::Landscape);
    EXPECT_EQ(wide.width, 1280);
    // The height is checked only as a range from 50 to 90 here; the portrait screen below pins an
    // exact value, 60 for a width of 400.
    EXPECT_GE(wide.height, 50);
    EXPECT_LE(wide.height, 90);
    net.SetScreen(400, 800);
    const AdSize tall = AdSize::AnchoredAdaptiveForCurrentOrientation(AdSize::FullWidth);
    EXPECT_EQ(tall.orientation, Orientation::Portrait);
    EXPECT_EQ(tall.width, 400);
    EXPECT_EQ(tall.height, 60);
}

}  // namespace
