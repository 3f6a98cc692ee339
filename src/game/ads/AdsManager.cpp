#include "game/ads/AdsManager.h"

#include <algorithm>
#include <functional>

#include "engine/Application.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "game/ads/RewardReceivers.h"
#include "game/analytics/AnalyticsManager.h"
#include "sdk/ads/AdNetwork.h"

engine::Ref<AdsManager> AdsManager::instance;

namespace {

constexpr const char* kAdRemovedKey = "IsAdRemoved";

// The one load scheme of the three full-screen kinds: drop the held ad, ask for a new one, and on
// the answer either keep it or schedule a retry with the growing back-off.
template <class Ad>
void LoadKind(AdsManager& manager, std::shared_ptr<Ad> AdsManager::*field,
              std::int32_t AdsManager::*failures, const std::string& unitId,
              const std::string& retryName, std::function<void(AdsManager&)> reload,
              std::function<void(AdsManager&, Ad&)> registerHandlers) {
    if (std::shared_ptr<Ad>& held = manager.*field) {
        held->Destroy();
        held.reset();
    }
    const engine::Ref<AdsManager> self(&manager);
    Ad::Load(unitId, sdk::AdRequest{},
             [self, field, failures, retryName, reload, registerHandlers](
                 std::shared_ptr<Ad> ad, std::optional<sdk::AdError> error) {
                 AdsManager* m = self.Get();
                 if (!m) {
                     if (ad) ad->Destroy();
                     return;
                 }
                 m->CancelInvoke(retryName);
                 if (!ad || error) {
                     const std::int32_t n = ++(m->*failures);
                     m->Invoke(retryName, AdsManager::RetryDelay(n), [self, reload] {
                         if (AdsManager* again = self.Get()) reload(*again);
                     });
                     return;
                 }
                 m->*failures = 0;
                 m->*field = ad;
                 registerHandlers(*m, *ad);
             });
}

}  // namespace

AdsManager* AdsManager::Instance() {
    if (!instance) {
        // A bare manager: no set-up. While a scene is being built its creation step runs later,
        // so register it here; that step then finds itself registered, not a duplicate.
        engine::SceneObject* object = engine::SceneObject::Create("AdsManager");
        AdsManager* created = object->AddComponent<AdsManager>();
        if (!instance && !created->IsDestroyed()) instance = created;
    }
    return instance.Get();
}

float AdsManager::RetryDelay(std::int32_t failures) {
    return static_cast<float>(1 << std::clamp(failures, 0, 6));
}

void AdsManager::Awake() {
    if (instance && instance.Get() != this) {
        engine::DestroyImmediate(Owner());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(Owner());
    if (!engine::Prefs::HasKey(kAdRemovedKey)) engine::Prefs::SetString(kAdRemovedKey, "No");
    IsAdRemoved = GetRemoveAdsStatus();
    engine::Application::SetSleepTimeout(engine::Application::kSleepNever);
    sdk::AdNetwork::Instance().SetRaiseEventsOnMainThread(true);
}

void AdsManager::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
    // The ad objects and banner views are ours: let the network forget them.
    if (interstitialAd) interstitialAd->Destroy();
    if (rewardedAd) rewardedAd->Destroy();
    if (rewardedInterstitialAd) rewardedInterstitialAd->Destroy();
    interstitialAd.reset();
    rewardedAd.reset();
    rewardedInterstitialAd.reset();
    for (BannerAd& slot : bannerAd) slot.DestroyBanner();
}

void AdsManager::InitializeAdSdk(bool IsAdsPersonalizationAllowed) {
    const bool p = IsAdsPersonalizationAllowed;
    sdk::AdNetwork& network = sdk::AdNetwork::Instance();
    network.SetFirstNetworkUserConsent(p);
    network.SetFirstNetworkDoNotSell(!p);
    network.SetFirstNetworkAgeRestrictedUser(!p);
    network.SetSecondNetworkCcpaStatus(p);
    network.SetSecondNetworkGdprStatus(true, "v1.0.0");
    network.SetRequestConfiguration(sdk::RequestConfiguration{
        sdk::MaxAdContentRating::MA, sdk::TagState::False, sdk::TagState::False});
    const engine::Ref<AdsManager> self(this);
    network.Initialize([self](const sdk::InitializationStatus&) {
        AdsManager* m = self.Get();
        if (!m) return;
        if (!m->IsAdRemoved) {
            for (BannerAd& slot : m->bannerAd) slot.LoadBannerAd();
            m->LoadInterstitialAd();
        }
        m->LoadRewardedAd();
        m->LoadRewardedInterstitialAd();
    });
}

void AdsManager::ShowPrivacyPolicy() { engine::Application::OpenUrl(PrivacyPolicyLink); }

void AdsManager::ShowBanner(int BannerIndex) {
    if (IsAdRemoved || BannerIndex < 0 || BannerIndex >= static_cast<int>(bannerAd.size())) return;
    bannerAd[BannerIndex].ShowBanner();
}

void AdsManager::HideBanner(int BannerIndex) {
    if (IsAdRemoved || BannerIndex < 0 || BannerIndex >= static_cast<int>(bannerAd.size())) return;
    // Hides the view only; a slot that never had one is left without.
    if (bannerAd[BannerIndex].BannerAdView) bannerAd[BannerIndex].BannerAdView->Hide();
}

void AdsManager::DestroyBanner(int BannerIndex) {
    if (IsAdRemoved || BannerIndex < 0 || BannerIndex >= static_cast<int>(bannerAd.size())) return;
    bannerAd[BannerIndex].DestroyBanner();
}

void AdsManager::ShowBigBanner() { ShowBanner(1); }

void AdsManager::HideBigBanner() { HideBanner(1); }

void AdsManager::ShowInterstitial() {
    if (!IsAdRemoved && HasNetwork())
        StartSequence(InterstitialHandler());
    else
        AfterAd();
}

engine::Co AdsManager::InterstitialHandler() {
    // Runs inside ShowInterstitial up to the wait, so an old true never lets a new wait pass.
    IsMoveOn = false;
    if (engine::SceneObject* panel = AdMayAppearPanel.Get()) panel->SetActive(true);
    co_await engine::WaitRealSeconds{1.0f};
    if (interstitialAd && interstitialAd->CanShowAd()) {
        // The overlay stays up; the ad's closed or failed handler ends the flow.
        interstitialAd->Show();
    } else {
        AfterAd();
        LoadInterstitialAd();
    }
}

void AdsManager::AfterAd() {
    if (engine::SceneObject* panel = AdMayAppearPanel.Get()) panel->SetActive(false);
    IsMoveOn = true;
}

void AdsManager::LoadInterstitialAd() {
    if (IsAdRemoved) return;
    LoadKind<sdk::InterstitialAd>(
        *this, &AdsManager::interstitialAd, &AdsManager::ReloadInterstitialAdAttempts,
        InterstitialAdId, "LoadInterstitialAd", [](AdsManager& m) { m.LoadInterstitialAd(); },
        [](AdsManager& m, sdk::InterstitialAd& ad) { m.RegisterInterstitialAdEventHandlers(ad); });
}

void AdsManager::LoadRewardedAd() {
    LoadKind<sdk::RewardedAd>(
        *this, &AdsManager::rewardedAd, &AdsManager::ReloadRewardedAdAttempts, RewardedAdId,
        "LoadRewardedAd", [](AdsManager& m) { m.LoadRewardedAd(); },
        [](AdsManager& m, sdk::RewardedAd& ad) { m.RegisterRewardedAdEventHandlers(ad); });
}

void AdsManager::LoadRewardedInterstitialAd() {
    LoadKind<sdk::RewardedInterstitialAd>(
        *this, &AdsManager::rewardedInterstitialAd,
        &AdsManager::ReloadRewardedInterstitialAdAttempts, RewardedInterstitialAdId,
        "LoadRewardedInterstitialAd", [](AdsManager& m) { m.LoadRewardedInterstitialAd(); },
        [](AdsManager& m, sdk::RewardedInterstitialAd& ad) {
            m.RegisterRewardedInterstititialAdEventHandlers(ad);
        });
}

void AdsManager::RegisterInterstitialAdEventHandlers(sdk::InterstitialAd& ad) {
    const engine::Ref<AdsManager> self(this);
    auto over = [self] {
        if (AdsManager* m = self.Get()) {
            m->AfterAd();
            m->LoadInterstitialAd();
        }
    };
    ad.AddFullScreenContentClosedHandler(over);
    ad.AddFullScreenContentFailedHandler([over](const sdk::AdError&) { over(); });
}

void AdsManager::RegisterRewardedAdEventHandlers(sdk::RewardedAd& ad) {
    const engine::Ref<AdsManager> self(this);
    auto over = [self] {
        if (AdsManager* m = self.Get()) m->LoadRewardedAd();
    };
    ad.AddFullScreenContentClosedHandler(over);
    ad.AddFullScreenContentFailedHandler([over](const sdk::AdError&) { over(); });
}

void AdsManager::RegisterRewardedInterstititialAdEventHandlers(sdk::RewardedInterstitialAd& ad) {
    const engine::Ref<AdsManager> self(this);
    auto over = [self] {
        if (AdsManager* m = self.Get()) m->LoadRewardedInterstitialAd();
    };
    ad.AddFullScreenContentClosedHandler(over);
    ad.AddFullScreenContentFailedHandler([over](const sdk::AdError&) { over(); });
}

void AdsManager::ShowRewardedVideoAd() {
    if (rewardedAd && rewardedAd->CanShowAd() && HasNetwork()) {
        const engine::Ref<AdsManager> self(this);
        rewardedAd->Show([self](const sdk::Reward&) {
            if (AdsManager* m = self.Get()) m->RewardedVideoAdResult(true);
        });
        return;
    }
    RewardedVideoAdResult(false);
    LoadRewardedAd();
}

void AdsManager::ShowRewardedInterstitialAd() {
    if (rewardedInterstitialAd && rewardedInterstitialAd->CanShowAd() && HasNetwork()) {
        const engine::Ref<AdsManager> self(this);
        rewardedInterstitialAd->Show([self](const sdk::Reward&) {
            if (AdsManager* m = self.Get()) m->RewardedVideoAdResult(true);
        });
        return;
    }
    RewardedVideoAdResult(false);
    LoadRewardedInterstitialAd();
}

// The only place where purpose tags are read.
void AdsManager::RewardedVideoAdResult(bool result) {
    const std::string tag = RewardedAdFor;  // a receiver may set a new tag or leave the scene
    MenuRewardReceiver* menu = RewardReceivers::Menu();
    PlayRewardReceiver* play = RewardReceivers::Play();
    if (tag == "FreeCoinsRI") {
        if (result && menu) menu->GiveRewardAfterRewardedInterAd();
    } else if (tag == "FreeCoinsRV") {
        if (menu) result ? menu->GiveRewardAfterRewardedVideoAd() : menu->ShowNoAdNotification();
    } else if (tag == "TryVehicle") {
        if (menu) result ? menu->UnlockVehicleWithAd() : menu->ShowNoAdNotification();
    } else if (tag == "DoubleReward") {
        if (play) result ? play->GiveDoubleReward() : play->ShowNoAdMsg();
    }
    if (result) AnalyticsManager::Instance()->RewardedAdWatchedFor(tag);
}

bool AdsManager::GetRemoveAdsStatus() const {
    return engine::Prefs::GetString(kAdRemovedKey, "No") != "No";
}

void AdsManager::RemoveAdsFromGame() {
    engine::Prefs::SetString(kAdRemovedKey, "Yes");
    engine::Prefs::Save();
    IsAdRemoved = true;
}

void AdsManager::ResetRemoveAds() {
    engine::Prefs::SetString(kAdRemovedKey, "No");
    engine::Prefs::Save();
    IsAdRemoved = false;
}

engine::Co AdsManager::CheckInternetConnectionCo() {
    if (HasNetwork()) co_return;
    const float scale = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0);
    if (engine::SceneObject* popup = NoInternetPopup.Get()) popup->SetActive(true);
    co_await engine::WaitUntil{[] { return HasNetwork(); }};
    if (engine::SceneObject* popup = NoInternetPopup.Get()) popup->SetActive(false);
    engine::Time::SetTimeScale(scale);
}

bool AdsManager::HasNetwork() {
    return engine::Application::Reachability() != engine::NetworkReachability::NotReachable;
}
