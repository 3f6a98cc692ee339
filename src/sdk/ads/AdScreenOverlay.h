// What the simulated ad network puts on the screen, through the engine's screen overlay: a shown
// full-screen ad covers the window with its kind, a countdown and a close mark; loaded, visible
// banners are strips of their size at their position. Sizes are in the network's screen units,
// `scale` window pixels each. The network registers one when it is made.
#pragma once

#include "engine/ui/ScreenOverlay.h"
#include "sdk/ads/BannerView.h"

namespace sdk {

class AdNetwork;

class AdScreenOverlay : public engine::ScreenOverlay {
  public:
    using Rect = engine::OverlayPainter::Rect;

    explicit AdScreenOverlay(AdNetwork& network) : network_(network) {}

    static Rect BannerRect(const BannerView::State& banner, float width, float height, float scale);
    static Rect CloseMark(float width, float height, float scale);
    // Seconds shown on the countdown: the remaining time rounded up.
    static int CountdownSeconds(double remaining);

    // The network's screen follows the window, in its units; a minimised window keeps the last.
    void Layout(const engine::OverlayScreen& screen) override;
    void Paint(engine::OverlayPainter& painter, const engine::OverlayScreen& screen) override;
    // The close mark closes a shown ad early; anything else over an ad or a banner is taken by
    // it. False when the press is not the ads' business.
    bool Press(engine::Vector2 p, const engine::OverlayScreen& screen) override;
    // A or B is the close mark of a shown ad; while one is shown it takes every button.
    bool PadButton(const std::string& name) override;

  private:
    AdNetwork& network_;
};

}  // namespace sdk
