// The load path the three full-screen kinds share: make the ad, ask the network, and answer the
// caller once with the ad or with the error.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "sdk/ads/AdNetwork.h"

namespace sdk {

template <class Ad, class Callback>
void LoadAd(const std::string& unitId, Callback callback) {
    auto ad = std::make_shared<Ad>(unitId);
    AdNetwork::Instance().RequestLoad(
        ad, [ad, callback = std::move(callback)](std::optional<AdError> error) {
            if (!callback) return;
            if (error)
                callback(nullptr, std::move(error));
            else
                callback(ad, std::nullopt);
        });
}

}  // namespace sdk
