// The manager's creation step, start-up, the single instance and the network check.
#include "AdsFixture.h"
#include "scenes/AdsSetup.h"

namespace {

using AdsManagerLife = AdsFixture;

TEST_F(AdsManagerLife, CreationStepRegistersAndPreparesTheNetwork) {
    // The key must be absent first, or the "No" found below would not prove that the creation step
    // wrote it.
    EXPECT_FALSE(engine::Prefs::HasKey("IsAdRemoved"));
    // Everything checked below happens while the component is added; InitializeAdSdk is not
    // called.
    AdsManager* m = Make();
    EXPECT_EQ(AdsManager::Instance(), m);
    EXPECT_EQ(engine::Prefs::GetString("IsAdRemoved"), "No");
    EXPECT_FALSE(m->IsAdRemoved);
    EXPECT_EQ(engine::Application::SleepTimeout(), engine::Application::kSleepNever);
    EXPECT_TRUE(sdk::AdNetwork::Instance().RaisesEventsOnMainThread());
    EXPECT_EQ(m->Owner()->GetScene(), world->PersistentScene()) << "survives scene loads";
}

TEST_F(AdsManagerLife, AnyStoredValueButNoMeansRemoved) {
    // The comparison is exact and case-sensitive: "no" and an empty string both count as removed.
    // A changed spelling of the stored value would therefore switch ads off.
    const struct {
        const char* stored;
        bool removed;
    } cases[] = {{"No", false}, {"Yes", true}, {"no", true}, {"", true}, {"1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case needs its own world and store, since the value is read when the manager is
        // created and an earlier manager would still be the registered instance.
        TearDown();
        SetUp();
        engine::Prefs::SetString("IsAdRemoved", c.stored);
        AdsManager* m = Make();
        EXPECT_EQ(m->IsAdRemoved, c.removed);
        EXPECT_EQ(m->GetRemoveAdsStatus(), c.removed);
        EXPECT_EQ(engine::Prefs::GetString("IsAdRemoved"), c.stored) << "an existing value is kept";
    }
}

TEST_F(AdsManagerLife, StartUpHandsTheConsentFlagsToTheNetwork) {
    for (const bool p : {true, false}) {
        SCOPED_TRACE(p);
        TearDown();
        SetUp();
        AdsManager* m = Make();
        m->InitializeAdSdk(p);
        sdk::AdNetwork& n = sdk::AdNetwork::Instance();
        // The one flag is passed on with different signs. For true, userConsent and ccpaStatus are
        // true while doNotSell and ageRestrictedUser are false; for false, all four flip. The GDPR
        // status stays true in both cases.
        EXPECT_EQ(n.FirstNetwork().userConsent, p);
        EXPECT_EQ(n.FirstNetwork().doNotSell, !p);
        EXPECT_EQ(n.FirstNetwork().ageRestrictedUser, !p);
        EXPECT_EQ(n.SecondNetwork().ccpaStatus, p);
        EXPECT_TRUE(n.SecondNetwork().gdprStatus);
        EXPECT_EQ(n.SecondNetwork().gdprConsentMessageVersion, "v1.0.0");
        // These request settings do not depend on the flag, so both rounds expect the same values.
        const sdk::RequestConfiguration rc = n.GetRequestConfiguration();
        EXPECT_EQ(rc.maxAdContentRating, sdk::MaxAdContentRating::MA);
        EXPECT_EQ(rc.tagForChildDirectedTreatment, sdk::TagState::False);
        EXPECT_EQ(rc.tagForUnderAgeOfConsent, sdk::TagState::False);
        EXPECT_FALSE(m->interstitialAd) << "nothing loads before the start-up completes";
        Frames(1.0);
        EXPECT_TRUE(n.IsInitialized());
        EXPECT_TRUE(m->interstitialAd);
        EXPECT_TRUE(m->rewardedAd);
        EXPECT_TRUE(m->rewardedInterstitialAd);
        EXPECT_FALSE(m->IsRewardedInterstitialAdNull());
    }
}

TEST_F(AdsManagerLife, ASecondManagerDestroysItselfAndTheFirstKeepsItsAds) {
    // A rewarded ad that never fills leaves the first manager with a failure count and a pending
    // retry, two more pieces of state that a duplicate could disturb besides the loaded ads.
    Set({"fill", "rewarded", "never"});
    AdsManager* first = MakeStarted();
    ASSERT_TRUE(first->interstitialAd);
    const auto interstitial = first->interstitialAd;
    const auto rewardedInterstitial = first->rewardedInterstitialAd;
    const std::int32_t failures = first->ReloadRewardedAdAttempts;
    ASSERT_EQ(failures, 1);

    engine::SceneObject* later = engine::SceneObject::Create("AdsManager");
    // The duplicate is refused inside AddComponent, so its object is already marked destroyed when
    // the call returns. Both pointers are read before the next frame and not after it.
    AdsManager* second = later->AddComponent<AdsManager>();
    EXPECT_TRUE(later->IsDestroyed()) << "its object went at once";
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_EQ(AdsManager::Instance(), first);
    // The frames let any late clean-up by the duplicate run before the first manager's state is
    // compared.
    Frames(2 * kFrame);
    EXPECT_EQ(first->interstitialAd, interstitial);
    EXPECT_EQ(first->rewardedInterstitialAd, rewardedInterstitial);
    EXPECT_TRUE(interstitial->CanShowAd());
    EXPECT_EQ(first->ReloadRewardedAdAttempts, failures);
    // The retry is scheduled by name, so this shows that the duplicate's end did not cancel the
    // first manager's pending call.
    EXPECT_TRUE(first->IsInvoking("LoadRewardedAd"));
}

TEST_F(AdsManagerLife, TheNetworkCheckFreezesGameTimeAndRestoresWhatItFound) {
    // Three starting scales tell restoring apart from resetting: a check that simply set the scale
    // to 1 afterwards would pass the first case but wake a game that was paused at 0 or slowed to
    // 0.5.
    for (const float found : {1.0f, 0.0f, 0.5f}) {
        SCOPED_TRACE(found);
        TearDown();
        SetUp();
        AdsManager* m = Make();
        engine::Time::SetTimeScale(found);
        // The network must go before the sequence starts, because StartSequence runs the check up
        // to its first wait. That is why the frozen time and the popup can be tested before any
        // frame.
        Net(false);
        const engine::SequenceHandle check = m->StartSequence(m->CheckInternetConnectionCo());
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
        EXPECT_TRUE(popup->ActiveSelf());
        Frames(3);
        EXPECT_TRUE(m->IsSequenceRunning(check));
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
        Net(true);
        // Game time is still stopped here, so the check has to notice the network without relying
        // on scaled time, and do so within two frames.
        Frames(2 * kFrame);
        EXPECT_FALSE(m->IsSequenceRunning(check));
        EXPECT_FALSE(popup->ActiveSelf());
        EXPECT_EQ(engine::Time::TimeScale(), found);
    }
}

TEST_F(AdsManagerLife, TheNetworkCheckWithANetworkEndsAtOnce) {
    AdsManager* m = Make();
    // A scale of 0.5 would expose a check that froze time and then put back a fixed 1.
    engine::Time::SetTimeScale(0.5f);
    // With a network there is nothing to wait for, so the sequence ends inside StartSequence and
    // its handle is already finished.
    const engine::SequenceHandle check = m->StartSequence(m->CheckInternetConnectionCo());
    EXPECT_FALSE(m->IsSequenceRunning(check));
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
    EXPECT_FALSE(popup->ActiveSelf());
}

TEST_F(AdsManagerLife, AccessorDuringASceneBuildRegistersItsManager) {
    AdsManager* seen = nullptr;
    // The accessor is called while the scene is still being built, and LoadSceneNow runs that
    // builder before it returns, so the result can be read straight after.
    world->AddScene("Build", [&](engine::Scene&) { seen = AdsManager::Instance(); });
    world->LoadSceneNow(0);
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(seen->IsDestroyed()) << "its own creation step must not take it for a duplicate";
    EXPECT_EQ(AdsManager::Instance(), seen);
}

// The consent scene's set-up: everything the manager expects is there.
TEST_F(AdsManagerLife, SceneSetUpGivesTheManagerItsFields) {
    // The link must be in the settings before the scene is built, since the set-up copies it into
    // the manager. SetUp clears the settings, so it cannot be left over from another test.
    engine::Settings::Set("privacy-link", "https://example.org/p");
    AdsManager* built = nullptr;
    world->AddScene("Consent", [&](engine::Scene&) { built = scenes::AddAdsManager(nullptr); });
    world->LoadSceneNow(0);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(AdsManager::Instance(), built);
    ASSERT_TRUE(built->AdMayAppearPanel);
    ASSERT_TRUE(built->NoInternetPopup);
    EXPECT_FALSE(built->AdMayAppearPanel->ActiveSelf());
    EXPECT_FALSE(built->NoInternetPopup->ActiveSelf());
    EXPECT_EQ(built->PrivacyPolicyLink, "https://example.org/p");
    EXPECT_FALSE(built->InterstitialAdId.empty());
    EXPECT_FALSE(built->RewardedAdId.empty());
    EXPECT_FALSE(built->RewardedInterstitialAdId.empty());
    // The big banner is slot 1, so the set-up has to supply at least two slots for ShowBigBanner
    // to have one to work on.
    ASSERT_GE(built->bannerAd.size(), 2u);
    for (const BannerAd& slot : built->bannerAd) EXPECT_FALSE(slot.BannerAdId.empty());
    // Start-up was not run, so no interstitial is loaded; the overlay comes up all the same for
    // the one-second wait.
    built->ShowInterstitial();
    EXPECT_TRUE(built->AdMayAppearPanel->Shown()) << "the overlay can be seen when raised";
}

TEST_F(AdsManagerLife, PrivacyLinkOpensInTheBrowser) {
    AdsManager* m = Make();
    m->ShowPrivacyPolicy();
    // Stops the test here if no link was opened, because back() on an empty list is undefined.
    ASSERT_FALSE(engine::Application::OpenedLinks().empty());
    EXPECT_EQ(engine::Application::OpenedLinks().back(), "https://example.org/privacy");
}

}  // namespace
