// An interstitial of the simulated network.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/ads/FullScreenAd.h"

namespace sdk {

class InterstitialAd final : public FullScreenAd {
  public:
    // Answers once, after the network's latency: an ad, or no ad and an error.
    using LoadCallback =
        std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;

    explicit InterstitialAd(std::string unitId)
        : FullScreenAd(AdKind::Interstitial, std::move(unitId)) {}

    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback callback);
    void Show();
};

}  // namespace sdk
