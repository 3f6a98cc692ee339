// The one persistent owner of everything the game does with the ad network: consent and start-up,
// the banner slots, one interstitial, one rewarded and one rewarded-interstitial ad kept loaded,
// the ad-may-appear overlay with the move-on handshake, the no-internet popup, the privacy link,
// the ads-removed flag, and the delivery of rewarded outcomes to the screen that asked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Sequence.h"
#include "game/ads/BannerAd.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"
#include "sdk/ads/RewardedInterstitialAd.h"

class AdsManager : public engine::Component {
  public:
    std::vector<BannerAd> bannerAd;  // slot 1 is the big banner
    std::string InterstitialAdId;
    std::string RewardedAdId;
    std::string RewardedInterstitialAdId;
    std::shared_ptr<sdk::InterstitialAd> interstitialAd;
    std::shared_ptr<sdk::RewardedAd> rewardedAd;
    std::shared_ptr<sdk::RewardedInterstitialAd> rewardedInterstitialAd;
    engine::Ref<engine::SceneObject> AdMayAppearPanel;
    std::string PrivacyPolicyLink;
    engine::Ref<engine::SceneObject> NoInternetPopup;
    // Set by the asking screen just before it asks for a rewarded ad; never cleared here.
    std::string RewardedAdFor = "None";
    bool IsAdRemoved = false;
    std::int32_t ReloadInterstitialAdAttempts = 0;
    bool IsMoveOn = false;
    std::int32_t ReloadRewardedAdAttempts = 0;
    std::int32_t ReloadRewardedInterstitialAdAttempts = 0;

    // The registered manager; makes a bare one (no set-up) on an object of its own when none
    // exists.
    static AdsManager* Instance();

    void Awake() override;
    void OnDestroy() override;

    void InitializeAdSdk(bool IsAdsPersonalizationAllowed);
    void ShowPrivacyPolicy();
    void ShowBanner(int BannerIndex);
    void HideBanner(int BannerIndex);
    void DestroyBanner(int BannerIndex);
    void ShowBigBanner();
    void HideBigBanner();

    // Starts the interstitial flow; the caller then waits until MoveOnAfterAd() answers true.
    void ShowInterstitial();
    bool MoveOnAfterAd() const { return IsMoveOn; }

    void ShowRewardedVideoAd();
    void ShowRewardedInterstitialAd();
    bool IsRewardedInterstitialAdNull() const { return rewardedInterstitialAd == nullptr; }

    // Reads the store each time: true unless "IsAdRemoved" holds "No".
    bool GetRemoveAdsStatus() const;
    void RemoveAdsFromGame();
    void ResetRemoveAds();

    // Blocks the game (time scale 0, popup up) while the device has no network.
    engine::Co CheckInternetConnectionCo();

    void LoadInterstitialAd();

    // 2 to the power min(6, failures) seconds of game time.
    static float RetryDelay(std::int32_t failures);

  private:
    // Where one full-screen kind's load and show stand. Keeps a second request of the kind from
    // going out while one is answering, and keeps loads off the ad that is on screen, so that a
    // late answer or a reload never drops an ad whose end a screen is waiting for.
    struct KindFlow {
        bool loading = false;   // a request is out; its answer serves every load asked meanwhile
        bool onScreen = false;  // shown; its close or failure to show has not come yet
    };

    template <class Ad>
    void LoadKind(std::shared_ptr<Ad> AdsManager::*field, std::int32_t AdsManager::*failures,
                  KindFlow AdsManager::*flow, const std::string& unitId, const char* retryName,
                  void (AdsManager::*reload)(), void (AdsManager::*registerHandlers)(Ad&));
    void LoadRewardedAd();
    void LoadRewardedInterstitialAd();
    void RegisterInterstitialAdEventHandlers(sdk::InterstitialAd& ad);
    void RegisterRewardedAdEventHandlers(sdk::RewardedAd& ad);
    void RegisterRewardedInterstititialAdEventHandlers(sdk::RewardedInterstitialAd& ad);
    engine::Co InterstitialHandler();
    void AfterAd();
    void RewardedVideoAdResult(bool result);
    static bool HasNetwork();

    KindFlow interstitialFlow;
    KindFlow rewardedFlow;
    KindFlow rewardedInterstitialFlow;
};
