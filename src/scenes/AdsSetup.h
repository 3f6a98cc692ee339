// Builds the ad manager with its set-up: the ad-may-appear overlay, the no-internet popup, the
// privacy link, the three unit ids and the banner slots.
#pragma once

namespace engine {
class SceneObject;
}

class AdsManager;

namespace scenes {

// Creates "AdsManager" under `parent` (null: a root of the scene being built) with a child canvas
// "AdsCanvas" holding "AdMayAppearPanel" and "NoInternetPopup". The manager keeps its root alive
// across scene loads, so a parent goes along with it. Slot 1 is the big banner.
AdsManager* AddAdsManager(engine::SceneObject* parent);

// Where the privacy policy lives unless the "privacy-link" setting says otherwise.
inline constexpr const char* kDefaultPrivacyLink = "https://rallybus.example/privacy-policy";

}  // namespace scenes
