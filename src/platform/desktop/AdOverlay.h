// What the simulated ad network puts on the screen: a shown full-screen ad covers the window with
// its kind, a countdown and a close mark; loaded, visible banners are strips of their size at
// their position. Sizes are in the network's screen units, `scale` window pixels each.
#pragma once

#include <optional>
#include <vector>

#include "engine/math/Vector3.h"
#include "platform/desktop/UiLayout.h"
#include "sdk/ads/AdNetwork.h"

namespace engine {

class UiPainter;

class AdOverlay {
  public:
    using Rect = UiLayout::Rect;

    static Rect BannerRect(const sdk::BannerView::State& banner, float width, float height,
                           float scale);
    static Rect CloseMark(float width, float height, float scale);
    // Seconds shown on the countdown: the remaining time rounded up.
    static int CountdownSeconds(double remaining);

    // A pointer press: the close mark closes a shown ad early; anything else over an ad or a
    // banner is taken by it. False when the press is not the ads' business.
    static bool Press(Vector2 p, float width, float height, float scale);

    static void Paint(UiPainter& painter, float width, float height, float scale);
};

}  // namespace engine
