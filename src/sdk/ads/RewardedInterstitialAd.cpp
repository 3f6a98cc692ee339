/*
 * Loads rewarded interstitials through the LoadAd template; showing goes to the base class's
 * ShowAd, which receives the caller's reward callback.
 */
#include "sdk/ads/RewardedInterstitialAd.h"

#include "sdk/ads/AdLoad.h"

namespace sdk {

void RewardedInterstitialAd::Load(const std::string& unitId, const AdRequest&,
                                  LoadCallback callback) {
    LoadAd<RewardedInterstitialAd>(unitId, std::move(callback));
}

void RewardedInterstitialAd::Show(std::function<void(const Reward&)> onRewardEarned) {
    ShowAd(std::move(onRewardEarned));
}

}  // namespace sdk
