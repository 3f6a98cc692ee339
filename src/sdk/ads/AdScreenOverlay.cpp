/*
 * Paints the network's banners and full-screen ad, and takes the presses and pad buttons that land
 * on them. It keeps no ad state of its own: each call asks the network afresh for what is showing.
 * Paint and Press get their rectangles from the same BannerRect and CloseMark, so what is drawn is
 * also what reacts. A full-screen ad takes precedence over banners in both. Layout works the other
 * way, passing the window's size to the network in screen units.
 */
#include "sdk/ads/AdScreenOverlay.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "sdk/ads/AdNetwork.h"

namespace sdk {

namespace {

// The right and bottom edges are outside, so touching rectangles never both claim a point and an
// empty one contains none.
bool Inside(const AdScreenOverlay::Rect& r, engine::Vector2 p) {
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

// Paint and Press share this test, so a hidden, unloaded or destroyed banner is neither drawn nor
// blocks input.
bool OnScreen(const BannerView::State& b) { return b.visible && b.hasAd && !b.destroyed; }

std::string KindTitle(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
            return "Interstitial ad";
        case AdKind::Rewarded:
            return "Rewarded ad";
        case AdKind::RewardedInterstitial:
            return "Rewarded interstitial ad";
        case AdKind::Banner:
            return "Banner ad";
    }
    return "Ad";
}

}  // namespace

// Works in window pixels. A negative width, such as AdSize::FullWidth, spans the window. For
// example, a 320x50 banner at Bottom in a 1280x720 window with scale 2 becomes 640x100 at x = 320,
// y = 620.
AdScreenOverlay::Rect AdScreenOverlay::BannerRect(const BannerView::State& b, float width,
                                                  float height, float scale) {
    float w = (b.size.width < 0 ? width / scale : static_cast<float>(b.size.width)) * scale;
    float h = static_cast<float>(b.size.height) * scale;
    float left = 0, centre = (width - w) * 0.5f, right = width - w;
    float top = 0, middle = (height - h) * 0.5f, bottom = height - h;
    switch (b.position) {
        case AdPosition::Top:
            return {centre, top, w, h};
        case AdPosition::Bottom:
            return {centre, bottom, w, h};
        case AdPosition::TopLeft:
            return {left, top, w, h};
        case AdPosition::TopRight:
            return {right, top, w, h};
        case AdPosition::BottomLeft:
            return {left, bottom, w, h};
        case AdPosition::BottomRight:
            return {right, bottom, w, h};
        case AdPosition::Center:
            return {centre, middle, w, h};
    }
    // Reached only by a position value outside the enum, which is treated as Top.
    return {centre, top, w, h};
}

AdScreenOverlay::Rect AdScreenOverlay::CloseMark(float width, float, float scale) {
    const float size = 56 * scale, margin = 20 * scale;
    return {width - size - margin, margin, size, size};
}

int AdScreenOverlay::CountdownSeconds(double remaining) {
    // The tiny subtraction keeps rounding noise from showing a second too many: 5.0000000001 gives
    // 5, while 4.2 still gives 5.
    return remaining <= 0 ? 0 : static_cast<int>(std::ceil(remaining - 1e-9));
}

void AdScreenOverlay::Layout(const engine::OverlayScreen& s) {
    // Written as a negation so that NaN is turned away along with zero and negative scales, before
    // the divisions below.
    if (!(s.scale > 0)) return;
    const int w = static_cast<int>(s.width / s.scale), h = static_cast<int>(s.height / s.scale);
    // A window without area is ignored, and SetScreen is called only when the whole-unit size
    // really changed.
    if (w > 0 && h > 0 && (network_.ScreenWidth() != w || network_.ScreenHeight() != h))
        network_.SetScreen(w, h);
}

bool AdScreenOverlay::Press(engine::Vector2 p, const engine::OverlayScreen& s) {
    // Checked before the banners because the ad is painted over them; a press outside the close
    // mark is swallowed, so it cannot reach what lies underneath.
    if (network_.Showing()) {
        if (Inside(CloseMark(s.width, s.height, s.scale), p)) network_.CloseShowingAd();
        return true;
    }
    for (const auto& b : network_.Banners()) {
        if (OnScreen(b) && Inside(BannerRect(b, s.width, s.height, s.scale), p)) return true;
    }
    return false;
}

bool AdScreenOverlay::PadButton(const std::string& name) {
    if (!network_.Showing()) return false;
    if (name == "Gamepad A" || name == "Gamepad B") network_.CloseShowingAd();
    return true;
}

void AdScreenOverlay::Paint(engine::OverlayPainter& painter, const engine::OverlayScreen& s) {
    const float width = s.width, height = s.height, scale = s.scale;
    // Banners are painted first so that the opaque background of a full-screen ad covers them.
    for (const auto& b : network_.Banners()) {
        if (!OnScreen(b)) continue;
        Rect r = BannerRect(b, width, height, scale);
        painter.FillRect(r, {0.96f, 0.96f, 0.9f, 1});
        painter.FillRect({r.x, r.y, 6 * scale, r.h}, {0.95f, 0.55f, 0.1f, 1});
        // Text takes 40% of the strip's height, up to 22 units: at scale 1 a 50-high banner gets
        // 20 pixels, a 90-high one 22 instead of 36.
        int px = static_cast<int>(std::lround(std::min(r.h * 0.4f, 22 * scale)));
        painter.DrawText(
            r, "Ad  " + std::to_string(b.size.width) + "x" + std::to_string(b.size.height), px,
            {0.2f, 0.2f, 0.2f, 1});
    }
    std::optional<AdNetwork::ShowingAd> ad = network_.Showing();
    if (!ad) return;
    painter.FillRect({0, 0, width, height}, {0.05f, 0.06f, 0.09f, 1});
    painter.DrawText({0, height * 0.3f, width, 80 * scale}, KindTitle(ad->kind),
                     static_cast<int>(std::lround(56 * scale)), {1, 1, 1, 1});
    painter.DrawText({0, height * 0.45f, width, 120 * scale},
                     std::to_string(CountdownSeconds(ad->remaining)),
                     static_cast<int>(std::lround(96 * scale)), {0.95f, 0.75f, 0.15f, 1});
    painter.DrawText({0, height * 0.65f, width, 40 * scale}, ad->unitId,
                     static_cast<int>(std::lround(20 * scale)), {0.6f, 0.6f, 0.65f, 1});
    Rect close = CloseMark(width, height, scale);
    painter.FillRect(close, {0.25f, 0.25f, 0.3f, 1});
    painter.DrawText(close, "X", static_cast<int>(std::lround(34 * scale)), {1, 1, 1, 1});
}

}  // namespace sdk
