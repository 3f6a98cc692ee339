#include "sdk/ads/InterstitialAd.h"

#include "sdk/ads/AdNetwork.h"

namespace sdk {

void InterstitialAd::Load(const std::string& unitId, const AdRequest&, LoadCallback callback) {
    auto ad = std::make_shared<InterstitialAd>(unitId);
    AdNetwork::Instance().RequestLoad(
        ad, [ad, callback = std::move(callback)](std::optional<AdError> error) {
            if (!callback) return;
            if (error)
                callback(nullptr, std::move(error));
            else
                callback(ad, std::nullopt);
        });
}

void InterstitialAd::Show() { ShowAd(nullptr); }

}  // namespace sdk
