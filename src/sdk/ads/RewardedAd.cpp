#include "sdk/ads/RewardedAd.h"

#include "sdk/ads/AdNetwork.h"

namespace sdk {

void RewardedAd::Load(const std::string& unitId, const AdRequest&, LoadCallback callback) {
    auto ad = std::make_shared<RewardedAd>(unitId);
    AdNetwork::Instance().RequestLoad(
        ad, [ad, callback = std::move(callback)](std::optional<AdError> error) {
            if (!callback) return;
            if (error)
                callback(nullptr, std::move(error));
            else
                callback(ad, std::nullopt);
        });
}

void RewardedAd::Show(std::function<void(const Reward&)> onRewardEarned) {
    ShowAd(std::move(onRewardEarned));
}

}  // namespace sdk
