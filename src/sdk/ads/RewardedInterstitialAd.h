// A rewarded interstitial of the simulated network: rewarded like a rewarded ad.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/ads/FullScreenAd.h"

namespace sdk {

class RewardedInterstitialAd final : public FullScreenAd {
  public:
    // Answers once, after the network's latency: an ad, or no ad and an error.
    using LoadCallback =
        std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::optional<AdError>)>;

    explicit RewardedInterstitialAd(std::string unitId)
        : FullScreenAd(AdKind::RewardedInterstitial, std::move(unitId)) {}

    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback callback);
    void Show(std::function<void(const Reward&)> onRewardEarned);
};

}  // namespace sdk
