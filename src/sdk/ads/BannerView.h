// A banner view of the simulated network: a strip of its size at its position, loaded on request.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sdk/ads/AdSize.h"
#include "sdk/ads/AdTypes.h"

namespace sdk {

class BannerView {
  public:
    // A new view is visible, as the network places it at once; it shows an ad only once one loaded.
    BannerView(std::string unitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Asks for a new ad into this view; the answer comes after the network's latency.
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // The view leaves the screen for good; later calls do nothing.
    void Destroy();

    const std::string& UnitId() const;
    AdSize Size() const;
    AdPosition Position() const;
    bool IsVisible() const;
    bool HasAd() const;
    bool IsDestroyed() const;
    int LoadRequests() const;

    struct State {
        std::string unitId;
        AdSize size;
        AdPosition position = AdPosition::Top;
        bool visible = true;
        bool hasAd = false;
        bool destroyed = false;
        int loadRequests = 0;
        std::uint64_t loadToken = 0;
    };

  private:
    std::shared_ptr<State> state_;
};

}  // namespace sdk
