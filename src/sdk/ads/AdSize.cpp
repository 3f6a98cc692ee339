/*
 * Builds banner sizes in the network's screen units. Most are fixed or given by the caller; the
 * adaptive one is computed from the network's screen at the time of the call and does not follow
 * later changes.
 */
#include "sdk/ads/AdSize.h"

#include <algorithm>
#include <cmath>

#include "sdk/ads/AdNetwork.h"

namespace sdk {

AdSize AdSize::Banner() { return AdSize{Type::Standard, 320, 50, Orientation::Landscape}; }

AdSize AdSize::MediumRectangle() {
    return AdSize{Type::MediumRectangle, 300, 250, Orientation::Landscape};
}

AdSize AdSize::Custom(int width, int height) {
    // Clamping to zero also keeps a custom width from being negative, which the overlay would draw
    // as full width.
    return AdSize{Type::Custom, std::max(0, width), std::max(0, height), Orientation::Landscape};
}

AdSize AdSize::AnchoredAdaptiveForCurrentOrientation(int width) {
    const AdNetwork& network = AdNetwork::Instance();
    const int screenWidth = network.ScreenWidth();
    const int screenHeight = network.ScreenHeight();
    const Orientation orientation =
        screenWidth >= screenHeight ? Orientation::Landscape : Orientation::Portrait;
    const int w = width <= 0 ? screenWidth : std::min(width, screenWidth);
    // Our network's choice: 15 % of the screen height (landscape) or width (portrait), 50 to 90.
    const int basis = orientation == Orientation::Landscape ? screenHeight : w;
    // A 1280x720 screen gives 108, cut to 90; a portrait width of 400 gives 60.
    const int h = std::clamp(static_cast<int>(std::lround(basis * 0.15)), 50, 90);
    return AdSize{Type::AnchoredAdaptive, w, h, orientation};
}

}  // namespace sdk
