/*
 * Loads rewarded ads through the LoadAd template and hands the caller's reward callback to the
 * base class's ShowAd.
 */
#include "sdk/ads/RewardedAd.h"

#include "sdk/ads/AdLoad.h"

namespace sdk {

void RewardedAd::Load(const std::string& unitId, const AdRequest&, LoadCallback callback) {
    LoadAd<RewardedAd>(unitId, std::move(callback));
}

void RewardedAd::Show(std::function<void(const Reward&)> onRewardEarned) {
    ShowAd(std::move(onRewardEarned));
}

}  // namespace sdk
