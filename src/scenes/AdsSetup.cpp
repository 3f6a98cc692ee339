/*
 * Builds one object tree for the ads: the manager's root, a canvas under it, and the overlay and
 * popup on that canvas. The manager component is added first and its fields are filled at the end,
 * once the panels exist, so nothing it does while being added can rely on them.
 */
#include "scenes/AdsSetup.h"

#include "engine/core/SceneObject.h"
#include "engine/store/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "scenes/UiFactory.h"

namespace scenes {

AdsManager* AddAdsManager(engine::SceneObject* parent) {
    engine::SceneObject* root = engine::SceneObject::Create("AdsManager", parent);
    AdsManager* manager = root->AddComponent<AdsManager>();

    // Above every screen: the overlay and the popup cover whatever scene is up.
    engine::SceneObject* canvas = MakeCanvas("AdsCanvas", root);
    canvas->GetComponent<engine::Canvas>()->sortOrder = 100;

    engine::SceneObject* overlay = MakePanel(canvas, "AdMayAppearPanel", false);
    MakeText(overlay, "Text", "Ad may appear", At(0.5f, 0.5f, 700, 90), 44);

    engine::SceneObject* popup =
        MakePanel(canvas, "NoInternetPopup", false, At(0.5f, 0.5f, 720, 320));
    MakeText(popup, "Title", "No internet connection", At(0.5f, 0.7f, 660, 70), 40);
    MakeText(popup, "Message", "Please connect to the internet to continue.",
             At(0.5f, 0.4f, 660, 60), 28);

    manager->AdMayAppearPanel = overlay;
    manager->NoInternetPopup = popup;
    // Read once, while the manager is built; a later change of the setting does not reach this
    // field.
    manager->PrivacyPolicyLink = engine::Settings::GetOr("privacy-link", kDefaultPrivacyLink);
    manager->InterstitialAdId = "rallybus-interstitial";
    manager->RewardedAdId = "rallybus-rewarded";
    manager->RewardedInterstitialAdId = "rallybus-rewarded-interstitial";
    // The order of these two calls sets the slot numbers: the strip is slot 0, the big banner slot
    // 1.
    manager->bannerAd.emplace_back("rallybus-banner-strip", BannerPositions::TopCentre,
                                   BannerSizes::Adaptive_AutoWidthHeight);
    manager->bannerAd.emplace_back("rallybus-banner-big", BannerPositions::TopLeft,
                                   BannerSizes::MediumRectangle_300x250);
    return manager;
}

}  // namespace scenes
