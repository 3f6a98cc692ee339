/*
 * Paints the simulated ads and decides which pointer presses belong to them. Paint and Press take
 * their rectangles from the same BannerRect and CloseMark, so what is drawn and what reacts
 * coincide as long as both get the same window size and scale. The ads' state stays in the
 * AdNetwork singleton and is read anew on each call; the one change made here is closing the shown
 * ad.
 */
#include "platform/desktop/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/desktop/UiPainter.h"

namespace engine {

namespace {

// The right and bottom edges are outside, so a point on the border of two touching rectangles
// belongs to just one.
bool Inside(const AdOverlay::Rect& r, Vector2 p) {
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

bool OnScreen(const sdk::BannerView::State& b) { return b.visible && b.hasAd && !b.destroyed; }

std::string KindTitle(sdk::AdKind kind) {
    switch (kind) {
        case sdk::AdKind::Interstitial:
            return "Interstitial ad";
        case sdk::AdKind::Rewarded:
            return "Rewarded ad";
        case sdk::AdKind::RewardedInterstitial:
            return "Rewarded interstitial ad";
        case sdk::AdKind::Banner:
            return "Banner ad";
    }
    return "Ad";
}

}  // namespace

AdOverlay::Rect AdOverlay::BannerRect(const sdk::BannerView::State& b, float width, float height,
                                      float scale) {
    // A negative width stands for the full window: dividing by the scale here cancels the
    // multiplication after it.
    float w = (b.size.width < 0 ? width / scale : static_cast<float>(b.size.width)) * scale;
    float h = static_cast<float>(b.size.height) * scale;
    float left = 0, centre = (width - w) * 0.5f, right = width - w;
    float top = 0, middle = (height - h) * 0.5f, bottom = height - h;
    switch (b.position) {
        case sdk::AdPosition::Top:
            return {centre, top, w, h};
        case sdk::AdPosition::Bottom:
            return {centre, bottom, w, h};
        case sdk::AdPosition::TopLeft:
            return {left, top, w, h};
        case sdk::AdPosition::TopRight:
            return {right, top, w, h};
        case sdk::AdPosition::BottomLeft:
            return {left, bottom, w, h};
        case sdk::AdPosition::BottomRight:
            return {right, bottom, w, h};
        case sdk::AdPosition::Center:
            return {centre, middle, w, h};
    }
    return {centre, top, w, h};
}

AdOverlay::Rect AdOverlay::CloseMark(float width, float, float scale) {
    // At scale 1 in a window 1280 wide the mark is 56 square with its left edge at 1204 and its
    // top at 20.
    const float size = 56 * scale, margin = 20 * scale;
    return {width - size - margin, margin, size, size};
}

int AdOverlay::CountdownSeconds(double remaining) {
    // 4.2 s shows as 5. The tiny subtraction keeps rounding noise just above a whole number, such
    // as 3.0000000001, from showing as 4.
    return remaining <= 0 ? 0 : static_cast<int>(std::ceil(remaining - 1e-9));
}

bool AdOverlay::Press(Vector2 p, float width, float height, float scale) {
    sdk::AdNetwork& network = sdk::AdNetwork::Instance();
    // A full-screen ad is asked about first and takes every press, on the close mark or not, so
    // nothing beneath it reacts.
    if (network.Showing()) {
        if (Inside(CloseMark(width, height, scale), p)) network.CloseShowingAd();
        return true;
    }
    for (const auto& b : network.Banners()) {
        // A press on a banner is only swallowed; it keeps controls under the strip from getting
        // it.
        if (OnScreen(b) && Inside(BannerRect(b, width, height, scale), p)) return true;
    }
    return false;
}

void AdOverlay::Paint(UiPainter& painter, float width, float height, float scale) {
    sdk::AdNetwork& network = sdk::AdNetwork::Instance();
    // Banners are painted first, so that a full-screen ad covers them.
    for (const auto& b : network.Banners()) {
        if (!OnScreen(b)) continue;
        Rect r = BannerRect(b, width, height, scale);
        painter.FillRect(r, {0.96f, 0.96f, 0.9f, 1});
        painter.FillRect({r.x, r.y, 6 * scale, r.h}, {0.95f, 0.55f, 0.1f, 1});
        // Text is 40% of the strip's height, at most 22 units: at scale 1 a strip 50 high gets 20
        // pixels, one 90 high gets 22.
        int px = static_cast<int>(std::lround(std::min(r.h * 0.4f, 22 * scale)));
        painter.DrawText(
            r, "Ad  " + std::to_string(b.size.width) + "x" + std::to_string(b.size.height), px,
            {0.2f, 0.2f, 0.2f, 1});
    }
    std::optional<sdk::AdNetwork::ShowingAd> ad = network.Showing();
    if (!ad) return;
    // Full alpha, so the scene and the banners do not show through.
    painter.FillRect({0, 0, width, height}, {0.05f, 0.06f, 0.09f, 1});
    painter.DrawText({0, height * 0.3f, width, 80 * scale}, KindTitle(ad->kind),
                     static_cast<int>(std::lround(56 * scale)), {1, 1, 1, 1});
    painter.DrawText({0, height * 0.45f, width, 120 * scale},
                     std::to_string(CountdownSeconds(ad->remaining)),
                     static_cast<int>(std::lround(96 * scale)), {0.95f, 0.75f, 0.15f, 1});
    painter.DrawText({0, height * 0.65f, width, 40 * scale}, ad->unitId,
                     static_cast<int>(std::lround(20 * scale)), {0.6f, 0.6f, 0.65f, 1});
    // The same rectangle that Press tests, painted last to lie on top of the backdrop.
    Rect close = CloseMark(width, height, scale);
    painter.FillRect(close, {0.25f, 0.25f, 0.3f, 1});
    painter.DrawText(close, "X", static_cast<int>(std::lround(34 * scale)), {1, 1, 1, 1});
}

}  // namespace engine
