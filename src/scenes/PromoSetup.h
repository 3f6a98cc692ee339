// The menu's promotion views as rows of the menu's table: two icon banners and a rectangle
// banner on the main panel, clear of its buttons, and the full-screen promotion interstitial
// over everything.
#pragma once

#include "scenes/ScreenTable.h"

namespace scenes {

// The banners, for the main panel's rows.
Row PromotionBanners();
// The interstitial, the canvas's last row.
Row PromotionInterstitial();

}  // namespace scenes
