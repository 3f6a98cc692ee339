// One banner slot of the ad manager: its ad unit id, size and position, and the banner view it
// creates, loads, shows, hides and destroys. A plain record inside the manager's set-up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sdk/ads/AdSize.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/ads/BannerView.h"

enum class BannerSizes : std::int32_t {
    Standard_320x50 = 0,
    Large_320x100 = 1,
    MediumRectangle_300x250 = 2,
    Adaptive_AutoWidthHeight = 3,
};

// The slot's own numbering; the network numbers its positions differently (see GetBannerPosition).
enum class BannerPositions : std::int32_t {
    TopCentre = 0,
    TopRight = 1,
    TopLeft = 2,
    BottomCentre = 3,
    BottomRight = 4,
    BottomLeft = 5,
    ScreenCentre = 6,
};

class BannerAd {
  public:
    std::string BannerAdId;
    BannerPositions Banner_Position = BannerPositions::TopCentre;
    BannerSizes BannerSize = BannerSizes::Standard_320x50;
    std::unique_ptr<sdk::BannerView> BannerAdView;

    BannerAd() = default;
    BannerAd(std::string id, BannerPositions position, BannerSizes size)
        : BannerAdId(std::move(id)), Banner_Position(position), BannerSize(size) {}

    // Makes sure a view exists, requests a banner into it and leaves it hidden.
    void LoadBannerAd();
    // Creates and loads the view first when there is none.
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();

  private:
    sdk::AdSize GetBannerAdSize() const;
    sdk::AdPosition GetBannerPosition() const;
    void CreateBannerAdView();
};
