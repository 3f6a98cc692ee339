/*
 * Manages one optional banner view: while BannerAdView is null there is no banner, and the public
 * calls then either create one or do nothing. Showing leads to loading, and loading to creating,
 * so a caller may start with either. The id, size and position are read only at creation, so later
 * changes to those fields have no effect until DestroyBanner has dropped the view.
 */
#include "game/ads/BannerAd.h"

sdk::AdSize BannerAd::GetBannerAdSize() const {
    switch (BannerSize) {
        case BannerSizes::Standard_320x50:
            return sdk::AdSize::Banner();
        case BannerSizes::Large_320x100:
            return sdk::AdSize::Custom(320, 100);
        case BannerSizes::MediumRectangle_300x250:
            return sdk::AdSize::MediumRectangle();
        case BannerSizes::Adaptive_AutoWidthHeight:
            return sdk::AdSize::AnchoredAdaptiveForCurrentOrientation(sdk::AdSize::FullWidth);
    }
    // A value outside the enum, such as 9, falls back to the standard size.
    return sdk::AdSize::Banner();
}

// By meaning, never by number: the two numberings differ.
sdk::AdPosition BannerAd::GetBannerPosition() const {
    switch (Banner_Position) {
        case BannerPositions::TopCentre:
            return sdk::AdPosition::Top;
        case BannerPositions::TopRight:
            return sdk::AdPosition::TopRight;
        case BannerPositions::TopLeft:
            return sdk::AdPosition::TopLeft;
        case BannerPositions::BottomCentre:
            return sdk::AdPosition::Bottom;
        case BannerPositions::BottomRight:
            return sdk::AdPosition::BottomRight;
        case BannerPositions::BottomLeft:
            return sdk::AdPosition::BottomLeft;
        case BannerPositions::ScreenCentre:
            return sdk::AdPosition::Center;
    }
    return sdk::AdPosition::TopRight;
}

void BannerAd::CreateBannerAdView() {
    if (BannerAdView) {
        BannerAdView->Destroy();
        BannerAdView.reset();
    }
    BannerAdView =
        std::make_unique<sdk::BannerView>(BannerAdId, GetBannerAdSize(), GetBannerPosition());
}

void BannerAd::LoadBannerAd() {
    if (!BannerAdView) CreateBannerAdView();
    BannerAdView->LoadAd(sdk::AdRequest{});
    // Hiding after the request keeps the banner off screen until ShowBanner; reloading a visible
    // banner hides it too.
    BannerAdView->Hide();
}

void BannerAd::ShowBanner() {
    if (!BannerAdView) LoadBannerAd();
    BannerAdView->Show();
}

void BannerAd::HideBanner() {
    if (BannerAdView) BannerAdView->Hide();
}

void BannerAd::DestroyBanner() {
    if (BannerAdView) {
        BannerAdView->Destroy();
        BannerAdView.reset();
    }
}
