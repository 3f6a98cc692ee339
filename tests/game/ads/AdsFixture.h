// A headless world with a fresh ad network, preference store and analytics service, and an ad
// manager set up the way the consent scene does it (or bare, as its accessor makes it).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/Prefs.h"
#include "engine/store/Settings.h"
#include "engine/time/Time.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RewardReceivers.h"
#include "game/analytics/AnalyticsManager.h"
#include "platform/headless/HeadlessPlatform.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/CrashReporter.h"

class AdsFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        sdk::AdNetwork::Instance().Reset();
        engine::Settings::Clear();
        engine::Application::Reset();
        engine::Application::SetPlatform(&platform);
        std::string pattern = (std::filesystem::temp_directory_path() / "rb-ads-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::string problem;
        engine::Prefs::Attach(engine::PreferenceStore::Open(dir / "prefs.db", &problem));
        sdk::CrashReporter::Reset();
        sdk::Analytics::Reset();
        sdk::Analytics::SetDataDir(dir);
        // Answered by the frames, as in a headless run, so that readiness needs no waiting.
        sdk::Analytics::SetAnswerOnRunClock(true);
        world = std::make_unique<engine::World>();
    }

    void TearDown() override {
        world.reset();
        engine::Application::Reset();
        engine::Prefs::Detach();
        sdk::CrashReporter::Reset();
        sdk::Analytics::Reset();
        sdk::AdNetwork::Instance().Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The manager with its set-up: overlay, popup, link, unit ids and two banner slots.
    AdsManager* Make() {
        engine::SceneObject* object = engine::SceneObject::Create("AdsManager");
        AdsManager* m = object->AddComponent<AdsManager>();
        if (m->IsDestroyed()) return m;
        panel = engine::SceneObject::Create("AdMayAppearPanel", object);
        panel->SetActive(false);
        popup = engine::SceneObject::Create("NoInternetPopup", object);
        popup->SetActive(false);
        m->AdMayAppearPanel = panel;
        m->NoInternetPopup = popup;
        m->PrivacyPolicyLink = "https://example.org/privacy";
        m->InterstitialAdId = "test-interstitial";
        m->RewardedAdId = "test-rewarded";
        m->RewardedInterstitialAdId = "test-rewarded-interstitial";
        m->bannerAd.emplace_back("test-banner-small", BannerPositions::TopCentre,
                                 BannerSizes::Standard_320x50);
        m->bannerAd.emplace_back("test-banner-big", BannerPositions::BottomCentre,
                                 BannerSizes::Adaptive_AutoWidthHeight);
        return m;
    }

    // Started with the network answering at once; the ads are loaded when this returns.
    AdsManager* MakeStarted() {
        Set({"latency", "0"});
        Set({"init-latency", "0"});
        AdsManager* m = Make();
        m->InitializeAdSdk(true);
        Frames(3 * kFrame);
        return m;
    }

    static void Set(const std::vector<std::string>& words) {
        std::string error;
        ASSERT_TRUE(sdk::AdNetwork::Instance().ApplySetting(words, error)) << error;
    }

    void Net(bool on) {
        platform.SetReachability(on ? engine::NetworkReachability::ViaLocalArea
                                    : engine::NetworkReachability::NotReachable);
    }

    void Frames(double realSeconds, double step = kFrame) {
        const int n = static_cast<int>(realSeconds / step + 0.5);
        for (int i = 0; i < n; ++i) world->Frame(step);
    }

    // Steps frames until `done` holds, at most `limit` real seconds; returns the real seconds
    // taken.
    template <class Pred>
    double FramesUntil(Pred done, double limit, double step = kFrame) {
        double t = 0;
        while (!done() && t < limit) {
            world->Frame(step);
            t += step;
        }
        return t;
    }

    // The reporter, answered and ready, so that events reach the service's log.
    void ReadyAnalytics() {
        AnalyticsManager* a = AnalyticsManager::Instance();
        Frames(2 * kFrame);
        ASSERT_TRUE(a->IsReadyToUse.load());
    }

    static std::vector<std::string> RewardEvents() {
        std::vector<std::string> out;
        for (const std::string& e : sdk::Analytics::LoggedEvents())
            if (e.rfind("rewarded_for_", 0) == 0) out.push_back(e);
        return out;
    }

    static bool Visible(const BannerAd& slot) {
        return slot.BannerAdView && slot.BannerAdView->IsVisible();
    }

    engine::HeadlessPlatform platform;
    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
    engine::SceneObject* panel = nullptr;
    engine::SceneObject* popup = nullptr;
};
