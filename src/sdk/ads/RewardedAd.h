// A rewarded ad of the simulated network: the reward comes only if the viewer watches to the end.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/ads/FullScreenAd.h"

namespace sdk {

class RewardedAd final : public FullScreenAd {
  public:
    // Answers once, after the network's latency: an ad, or no ad and an error.
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;

    explicit RewardedAd(std::string unitId) : FullScreenAd(AdKind::Rewarded, std::move(unitId)) {}

    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback callback);
    void Show(std::function<void(const Reward&)> onRewardEarned);
};

}  // namespace sdk
