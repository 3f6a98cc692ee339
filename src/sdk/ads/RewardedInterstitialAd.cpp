#include "sdk/ads/RewardedInterstitialAd.h"

#include "sdk/ads/AdNetwork.h"

namespace sdk {

void RewardedInterstitialAd::Load(const std::string& unitId, const AdRequest&,
                                  LoadCallback callback) {
    auto ad = std::make_shared<RewardedInterstitialAd>(unitId);
    AdNetwork::Instance().RequestLoad(
        ad, [ad, callback = std::move(callback)](std::optional<AdError> error) {
            if (!callback) return;
            if (error)
                callback(nullptr, std::move(error));
            else
                callback(ad, std::nullopt);
        });
}

void RewardedInterstitialAd::Show(std::function<void(const Reward&)> onRewardEarned) {
    ShowAd(std::move(onRewardEarned));
}

}  // namespace sdk
