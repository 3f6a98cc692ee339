/*
 * Loads interstitials through the LoadAd template and shows them without a reward callback.
 */
#include "sdk/ads/InterstitialAd.h"

#include "sdk/ads/AdLoad.h"

namespace sdk {

void InterstitialAd::Load(const std::string& unitId, const AdRequest&, LoadCallback callback) {
    LoadAd<InterstitialAd>(unitId, std::move(callback));
}

void InterstitialAd::Show() { ShowAd(nullptr); }

}  // namespace sdk
