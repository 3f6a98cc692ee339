// The load back-off of the three full-screen kinds, in game time.
#include <functional>

#include "AdsFixture.h"

namespace {

struct Kind {
    const char* name;   // the network's kind name
    const char* retry;  // the scheduled call's name
    std::int32_t AdsManager::*failures;
    std::function<bool(const AdsManager&)> held;
};

const Kind kKinds[] = {
    {"interstitial", "LoadInterstitialAd", &AdsManager::ReloadInterstitialAdAttempts,
     [](const AdsManager& m) { return m.interstitialAd != nullptr; }},
    {"rewarded", "LoadRewardedAd", &AdsManager::ReloadRewardedAdAttempts,
     [](const AdsManager& m) { return m.rewardedAd != nullptr; }},
    {"rewarded-interstitial", "LoadRewardedInterstitialAd",
     &AdsManager::ReloadRewardedInterstitialAdAttempts,
     [](const AdsManager& m) { return m.rewardedInterstitialAd != nullptr; }},
};

using AdsRetry = AdsFixture;

TEST_F(AdsRetry, DelayDoublesFromTwoUpToSixtyFourSeconds) {
    const struct {
        std::int32_t failures;
        float delay;
    } table[] = {{1, 2}, {2, 4}, {3, 8}, {4, 16}, {5, 32}, {6, 64}, {7, 64}, {50, 64}};
    for (const auto& row : table)
        EXPECT_EQ(AdsManager::RetryDelay(row.failures), row.delay) << row.failures;
}

// Each kind, failing seven times in a row: the retry fires after 2, 4, ... 64, 64 game seconds.
TEST_F(AdsRetry, FailuresScheduleTheBackOffPerKind) {
    Set({"fill", "all", "never"});
    AdsManager* m = MakeStarted();
    const double step = 0.05;
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        // Only this kind fails from here on, so the others' retries do not muddle the timing.
        for (const Kind& other : kKinds)
            if (&other != &k) Set({"fill", other.name, "always"});
        Set({"fill", k.name, "never"});
        // Start the kind afresh at failure 1. A rewarded kind that holds an ad would show it, so
        // its load is asked for through a show without network (answered as a failure).
        m->*k.failures = 0;
        m->CancelInvoke(k.retry);
        Net(false);
        if (k.retry == std::string("LoadInterstitialAd"))
            m->LoadInterstitialAd();
        else if (k.retry == std::string("LoadRewardedAd"))
            m->ShowRewardedVideoAd();
        else
            m->ShowRewardedInterstitialAd();
        Net(true);
        Frames(2 * kFrame);
        for (int n = 1; n <= 7; ++n) {
            ASSERT_EQ(m->*k.failures, n);
            ASSERT_TRUE(m->IsInvoking(k.retry));
            const double start = engine::Time::GameTime();
            FramesUntil([&] { return !m->IsInvoking(k.retry); }, 100, step);
            EXPECT_NEAR(engine::Time::GameTime() - start, expected[n - 1], step + 1e-6)
                << "failure " << n;
            Frames(2 * kFrame);  // the retried load answers
        }
    }
}

TEST_F(AdsRetry, ASuccessResetsItsOwnKindOnly) {
    Set({"fill", "interstitial", "fail", "2"});
    Set({"fill", "rewarded", "never"});
    AdsManager* m = MakeStarted();
    EXPECT_EQ(m->ReloadInterstitialAdAttempts, 1);
    EXPECT_EQ(m->ReloadRewardedAdAttempts, 1);
    Frames(2 + 4 + 0.5);  // interstitial: second failure, then the fill
    EXPECT_EQ(m->ReloadInterstitialAdAttempts, 0);
    EXPECT_TRUE(m->interstitialAd);
    EXPECT_FALSE(m->IsInvoking("LoadInterstitialAd"));
    EXPECT_EQ(m->ReloadRewardedAdAttempts, 3) << "2 s and 4 s retries of the rewarded kind ran too";
    EXPECT_EQ(m->ReloadRewardedInterstitialAdAttempts, 0);
    // The next interstitial failure starts again at 2 seconds.
    Set({"fill", "interstitial", "never"});
    m->LoadInterstitialAd();
    Frames(2 * kFrame);
    EXPECT_EQ(m->ReloadInterstitialAdAttempts, 1);
    const double t = FramesUntil([&] { return !m->IsInvoking("LoadInterstitialAd"); }, 100);
    EXPECT_NEAR(t, 2.0, 2 * kFrame);
}

TEST_F(AdsRetry, ANewAnswerCancelsThePendingRetry) {
    Set({"fill", "interstitial", "never"});
    AdsManager* m = MakeStarted();
    ASSERT_TRUE(m->IsInvoking("LoadInterstitialAd"));

    // A failure answer replaces the 2 s retry by a 4 s one.
    m->LoadInterstitialAd();
    Frames(2 * kFrame);
    EXPECT_EQ(m->ReloadInterstitialAdAttempts, 2);
    Frames(2.5);
    EXPECT_EQ(m->ReloadInterstitialAdAttempts, 2) << "the cancelled 2 s retry must not have loaded";
    EXPECT_TRUE(m->IsInvoking("LoadInterstitialAd"));

    // A success answer cancels it outright; the ad it brought stays.
    Set({"fill", "interstitial", "always"});
    m->LoadInterstitialAd();
    Frames(2 * kFrame);
    ASSERT_TRUE(m->interstitialAd);
    EXPECT_FALSE(m->IsInvoking("LoadInterstitialAd"));
    const auto kept = m->interstitialAd;
    Frames(70);
    EXPECT_EQ(m->interstitialAd, kept);
}

TEST_F(AdsRetry, RetriesStandStillWhileGameTimeIsFrozen) {
    Set({"fill", "rewarded", "never"});
    AdsManager* m = MakeStarted();
    ASSERT_EQ(m->ReloadRewardedAdAttempts, 1);
    engine::Time::SetTimeScale(0);
    Frames(120, 0.25);
    EXPECT_EQ(m->ReloadRewardedAdAttempts, 1);
    EXPECT_TRUE(m->IsInvoking("LoadRewardedAd"));
    engine::Time::SetTimeScale(1);
    Frames(2.1);
    EXPECT_EQ(m->ReloadRewardedAdAttempts, 2);
}

}  // namespace
