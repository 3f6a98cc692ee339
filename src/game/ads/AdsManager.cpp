/*
 * Keeps one ad of each full-screen kind ready, shows it on request and reports how it went. Each
 * kind runs in a circle: LoadKind fetches an ad, showing it sets onScreen, and its close or
 * failure clears that flag and loads the next, while a failed load comes back through a delayed
 * retry. Callbacks may arrive after the manager is gone, so they hold an engine::Ref and test it
 * before touching anything. Callers of the interstitial wait on IsMoveOn, whereas rewarded
 * outcomes are sent by purpose tag to the menu or play receiver. The state has no locks and relies
 * on the network raising its events on the main thread, which Awake asks for.
 */
#include "game/ads/AdsManager.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Instances.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "game/ads/RewardReceivers.h"
#include "game/analytics/AnalyticsManager.h"
#include "sdk/ads/AdNetwork.h"

namespace {

// Names a value kept between runs: with another key, Awake would find nothing stored and write
// "No" for a player who already holds "Yes".
constexpr const char* kAdRemovedKey = "IsAdRemoved";

}  // namespace

// The one load scheme of the three full-screen kinds: drop the held ad, ask for a new one, and on
// the answer either keep it or schedule a retry with the growing back-off.
template <class Ad>
void AdsManager::LoadKind(std::shared_ptr<Ad> AdsManager::*field,
                          std::int32_t AdsManager::*failures, KindFlow AdsManager::*flow,
                          const std::string& unitId, const char* retryName,
                          void (AdsManager::*reload)(), void (AdsManager::*registerHandlers)(Ad&)) {
    // The kind's state is passed as pointers to members, so the late answer can apply them to the
    // manager it finds through the Ref instead of holding references into an object that may be
    // gone.
    KindFlow& state = this->*flow;
    // The request already out answers for this load too; a second one could answer after an ad
    // is on screen and replace or destroy it.
    if (state.loading) return;
    // The ad on screen stays ours until it ends; its close or failure reloads the kind.
    if (state.onScreen) return;
    // This load is the retry, come early.
    CancelInvoke(retryName);
    // From here until the answer the field is null, so a show asked for in between takes its no-ad
    // path.
    if (std::shared_ptr<Ad>& held = this->*field) {
        held->Destroy();
        held.reset();
    }
    // Set before the call, so an answer delivered inside Load would still leave it false.
    state.loading = true;
    const engine::Ref<AdsManager> self(this);
    Ad::Load(unitId, sdk::AdRequest{},
             [self, field, failures, flow, retry = std::string(retryName), reload,
              registerHandlers](std::shared_ptr<Ad> ad, std::optional<sdk::AdError> error) {
                 AdsManager* m = self.Get();
                 if (!m) {
                     // With no manager left to own it, the new ad is released here.
                     if (ad) ad->Destroy();
                     return;
                 }
                 (m->*flow).loading = false;
                 m->CancelInvoke(retry);
                 if (!ad || error) {
                     // Counted before the delay is worked out: the first failure waits 2 s, then
                     // 4, 8, 16, 32 and 64, and stays at 64. The retry name is also the key
                     // CancelInvoke uses, so it must differ between kinds.
                     const std::int32_t n = ++(m->*failures);
                     m->Invoke(retry, AdsManager::RetryDelay(n), [self, reload] {
                         if (AdsManager* again = self.Get()) (again->*reload)();
                     });
                     return;
                 }
                 // The next failure starts again from the 2 s delay.
                 m->*failures = 0;
                 m->*field = ad;
                 (m->*registerHandlers)(*ad);
             });
}

// Can return null: when there is no current world, or when the new component was destroyed during
// its creation and no other manager is registered.
AdsManager* AdsManager::Instance() {
    if (AdsManager* registered = engine::FindInstance<AdsManager>()) return registered;
    if (!engine::World::HasCurrent()) return nullptr;
    // A bare manager: no set-up. While a scene is being built its creation step runs later,
    // so register it here; that step then finds itself registered, not a duplicate.
    engine::SceneObject* object = engine::SceneObject::Create("AdsManager");
    AdsManager* created = object->AddComponent<AdsManager>();
    // AddComponent may already have run Awake, which claims the place itself; then nothing is left
    // to do. A component destroyed in the process must not be registered.
    if (!engine::FindInstance<AdsManager>() && !created->IsDestroyed())
        engine::SetInstance(created);
    // Looked up again instead of returning `created`, which may not be the one registered.
    return engine::FindInstance<AdsManager>();
}

// The clamp bounds the wait and keeps the shift count valid: 0 or less gives 1 s, 3 gives 8 s, 6
// or more gives 64 s.
float AdsManager::RetryDelay(std::int32_t failures) {
    return static_cast<float>(1 << std::clamp(failures, 0, 6));
}

void AdsManager::Awake() {
    // A second manager removes its whole object and returns before it touches the stored flag or
    // the network settings.
    if (!engine::ClaimInstance(this)) {
        engine::DestroyImmediate(Owner());
        return;
    }
    engine::DontDestroyOnLoad(Owner());
    if (!engine::Prefs::HasKey(kAdRemovedKey)) engine::Prefs::SetString(kAdRemovedKey, "No");
    IsAdRemoved = GetRemoveAdsStatus();
    engine::Application::SetSleepTimeout(engine::Application::kSleepNever);
    // The handlers change flags, pointers and scene objects directly, which is correct on the main
    // thread alone.
    sdk::AdNetwork::Instance().SetRaiseEventsOnMainThread(true);
}

void AdsManager::OnDestroy() {
    engine::ForgetInstance(this);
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
    // Consent and content settings go in before Initialize, so they are in place when the network
    // starts.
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
        // Read when the network answers, not when start-up was asked for. The flag holds back
        // banners and interstitials; both rewarded kinds load regardless.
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
    // An index outside the slots is ignored, so callers need not know how many banners are
    // configured.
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

// With fewer than two slots configured this does nothing, thanks to the range check in ShowBanner.
void AdsManager::ShowBigBanner() { ShowBanner(1); }

void AdsManager::HideBigBanner() { HideBanner(1); }

// Every call must end in AfterAd, since the caller is waiting for IsMoveOn. With ads removed or no
// network that happens at once.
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
    // Real seconds, so the wait also passes while the time scale is 0.
    co_await engine::WaitRealSeconds{1.0f};
    // Asked again while an interstitial plays: that ad's end ends this wait too.
    if (interstitialFlow.onScreen) co_return;
    if (interstitialAd && interstitialAd->CanShowAd()) {
        // The overlay stays up; the ad's closed or failed handler ends the flow.
        interstitialFlow.onScreen = true;
        // The flag is set before Show, so a failure reported during the call clears it and is not
        // overwritten afterwards.
        interstitialAd->Show();
    } else {
        // No ad is ready: the caller is released first, then one is requested for next time. If a
        // request is already out, LoadKind ignores this one.
        AfterAd();
        LoadInterstitialAd();
    }
}

// Hides the overlay and lets the waiting caller go on. IsMoveOn then stays true until the next
// InterstitialHandler starts.
void AdsManager::AfterAd() {
    if (engine::SceneObject* panel = AdMayAppearPanel.Get()) panel->SetActive(false);
    IsMoveOn = true;
}

void AdsManager::LoadInterstitialAd() {
    // Also ends a running retry chain: a retry that fires after ads were removed stops here and
    // schedules no other.
    if (IsAdRemoved) return;
    LoadKind<sdk::InterstitialAd>(
        &AdsManager::interstitialAd, &AdsManager::ReloadInterstitialAdAttempts,
        &AdsManager::interstitialFlow, InterstitialAdId, "LoadInterstitialAd",
        &AdsManager::LoadInterstitialAd, &AdsManager::RegisterInterstitialAdEventHandlers);
}

// Unlike the interstitial, this does not look at IsAdRemoved.
void AdsManager::LoadRewardedAd() {
    LoadKind<sdk::RewardedAd>(&AdsManager::rewardedAd, &AdsManager::ReloadRewardedAdAttempts,
                              &AdsManager::rewardedFlow, RewardedAdId, "LoadRewardedAd",
                              &AdsManager::LoadRewardedAd,
                              &AdsManager::RegisterRewardedAdEventHandlers);
}

void AdsManager::LoadRewardedInterstitialAd() {
    LoadKind<sdk::RewardedInterstitialAd>(
        &AdsManager::rewardedInterstitialAd, &AdsManager::ReloadRewardedInterstitialAdAttempts,
        &AdsManager::rewardedInterstitialFlow, RewardedInterstitialAdId,
        "LoadRewardedInterstitialAd", &AdsManager::LoadRewardedInterstitialAd,
        &AdsManager::RegisterRewardedInterstititialAdEventHandlers);
}

void AdsManager::RegisterInterstitialAdEventHandlers(sdk::InterstitialAd& ad) {
    const engine::Ref<AdsManager> self(this);
    auto over = [self] {
        if (AdsManager* m = self.Get()) {
            // Cleared before the load, because LoadKind returns early while the flag is set and no
            // new ad would be fetched.
            m->interstitialFlow.onScreen = false;
            m->AfterAd();
            m->LoadInterstitialAd();
        }
    };
    ad.AddFullScreenContentClosedHandler(over);
    ad.AddFullScreenContentFailedHandler([over](const sdk::AdError&) { over(); });
}

// Closing and failing to show are handled alike. AfterAd is not called, since the rewarded kinds
// use neither the overlay nor IsMoveOn.
void AdsManager::RegisterRewardedAdEventHandlers(sdk::RewardedAd& ad) {
    const engine::Ref<AdsManager> self(this);
    auto over = [self] {
        if (AdsManager* m = self.Get()) {
            m->rewardedFlow.onScreen = false;
            m->LoadRewardedAd();
        }
    };
    ad.AddFullScreenContentClosedHandler(over);
    ad.AddFullScreenContentFailedHandler([over](const sdk::AdError&) { over(); });
}

void AdsManager::RegisterRewardedInterstititialAdEventHandlers(sdk::RewardedInterstitialAd& ad) {
    const engine::Ref<AdsManager> self(this);
    auto over = [self] {
        if (AdsManager* m = self.Get()) {
            m->rewardedInterstitialFlow.onScreen = false;
            m->LoadRewardedInterstitialAd();
        }
    };
    ad.AddFullScreenContentClosedHandler(over);
    ad.AddFullScreenContentFailedHandler([over](const sdk::AdError&) { over(); });
}

void AdsManager::ShowRewardedVideoAd() {
    if (rewardedAd && rewardedAd->CanShowAd() && HasNetwork()) {
        const engine::Ref<AdsManager> self(this);
        rewardedFlow.onScreen = true;
        // The reward callback is what reports true; the close handler just clears the flag and
        // reloads.
        rewardedAd->Show([self](const sdk::Reward&) {
            if (AdsManager* m = self.Get()) m->RewardedVideoAdResult(true);
        });
        return;
    }
    // Nothing can be shown, so the asking screen gets its answer at once, before the reload.
    RewardedVideoAdResult(false);
    LoadRewardedAd();
}

// The same steps as ShowRewardedVideoAd on a separate ad and flow, so one kind's load or show does
// not block the other's.
void AdsManager::ShowRewardedInterstitialAd() {
    if (rewardedInterstitialAd && rewardedInterstitialAd->CanShowAd() && HasNetwork()) {
        const engine::Ref<AdsManager> self(this);
        rewardedInterstitialFlow.onScreen = true;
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
    // The tag is read when the outcome arrives, not when the ad was asked for, so it must stay
    // unchanged while the ad plays.
    const std::string tag = RewardedAdFor;  // a receiver may set a new tag or leave the scene
    MenuRewardReceiver* menu = RewardReceivers::Menu();
    PlayRewardReceiver* play = RewardReceivers::Play();
    // A receiver is null when its screen is not there, and the outcome then reaches nobody. This
    // tag is silent on failure, while the other three show a notice.
    if (tag == "FreeCoinsRI") {
        if (result && menu) menu->GiveRewardAfterRewardedInterAd();
    } else if (tag == "FreeCoinsRV") {
        if (menu) result ? menu->GiveRewardAfterRewardedVideoAd() : menu->ShowNoAdNotification();
    } else if (tag == "TryVehicle") {
        if (menu) result ? menu->UnlockVehicleWithAd() : menu->ShowNoAdNotification();
    } else if (tag == "DoubleReward") {
        if (play) result ? play->GiveDoubleReward() : play->ShowNoAdMsg();
    }
    // Recorded for any tag once a reward is earned, even if no receiver took it.
    if (result) AnalyticsManager::Instance()->RewardedAdWatchedFor(tag);
}

bool AdsManager::GetRemoveAdsStatus() const {
    return engine::Prefs::GetString(kAdRemovedKey, "No") != "No";
}

// Saved at once, so the choice does not depend on a later save. An interstitial already held is
// not dropped here; the flag keeps ShowInterstitial from using it.
void AdsManager::RemoveAdsFromGame() {
    engine::Prefs::SetString(kAdRemovedKey, "Yes");
    engine::Prefs::Save();
    IsAdRemoved = true;
}

// Starts no load by itself: if no interstitial is held, the next ShowInterstitial that finds a
// network requests one.
void AdsManager::ResetRemoveAds() {
    engine::Prefs::SetString(kAdRemovedKey, "No");
    engine::Prefs::Save();
    IsAdRemoved = false;
}

engine::Co AdsManager::CheckInternetConnectionCo() {
    if (HasNetwork()) co_return;
    // Taken before the clock stops, so a game running at 0.5 returns to 0.5 and not to a fixed 1.
    const float scale = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0);
    if (engine::SceneObject* popup = NoInternetPopup.Get()) popup->SetActive(true);
    co_await engine::WaitUntil{[] { return HasNetwork(); }};
    // The popup is looked up again after the wait, since it may have gone in the meantime.
    if (engine::SceneObject* popup = NoInternetPopup.Get()) popup->SetActive(false);
    engine::Time::SetTimeScale(scale);
}

bool AdsManager::HasNetwork() {
    return engine::Application::Reachability() != engine::NetworkReachability::NotReachable;
}
