// The ad network's overlay: banner strips at their positions, the close mark of a shown ad.
#include <gtest/gtest.h>

#include <memory>

#include "platform/desktop/AdOverlay.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/InterstitialAd.h"

using namespace engine;

namespace {

TEST(AdOverlayTest, BannersSitAtTheirPositionsInWindowPixels) {
    sdk::BannerView::State b;
    b.size = sdk::AdSize::Banner();  // 320x50
    struct Case {
        sdk::AdPosition position;
        float x, y;
    } cases[] = {{sdk::AdPosition::Top, 480, 0},        {sdk::AdPosition::Bottom, 480, 670},
                 {sdk::AdPosition::TopLeft, 0, 0},      {sdk::AdPosition::TopRight, 960, 0},
                 {sdk::AdPosition::BottomLeft, 0, 670}, {sdk::AdPosition::BottomRight, 960, 670},
                 {sdk::AdPosition::Center, 480, 335}};
    // A 2560x1440 window: two pixels per unit.
    for (const Case& c : cases) {
        b.position = c.position;
        AdOverlay::Rect r = AdOverlay::BannerRect(b, 2560, 1440, 2);
        EXPECT_FLOAT_EQ(r.x, c.x * 2) << static_cast<int>(c.position);
        EXPECT_FLOAT_EQ(r.y, c.y * 2) << static_cast<int>(c.position);
        EXPECT_FLOAT_EQ(r.w, 640);
        EXPECT_FLOAT_EQ(r.h, 100);
    }
}

TEST(AdOverlayTest, TheCountdownRoundsUp) {
    struct Case {
        double remaining;
        int shown;
    } cases[] = {{5, 5}, {4.01, 5}, {0.2, 1}, {0, 0}, {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(AdOverlay::CountdownSeconds(c.remaining), c.shown) << c.remaining;
}

TEST(AdOverlayTest, TheCloseMarkClosesAShownAdEarly) {
    sdk::AdNetwork& net = sdk::AdNetwork::Instance();
    net.Reset();
    std::shared_ptr<sdk::InterstitialAd> ad;
    sdk::InterstitialAd::Load(
        "unit", {}, [&](std::shared_ptr<sdk::InterstitialAd> a, auto) { ad = std::move(a); });
    for (int i = 0; i < 120 && !ad; ++i) net.Pump(1.0 / 60);
    ASSERT_TRUE(ad);
    int closed = 0;
    ad->AddFullScreenContentClosedHandler([&] { ++closed; });
    ad->Show();
    net.Pump(1.0 / 60);
    ASSERT_TRUE(net.Showing());

    // Anywhere else the ad takes the press and stays.
    EXPECT_TRUE(AdOverlay::Press({640, 360}, 1280, 720, 1));
    EXPECT_TRUE(net.Showing());
    AdOverlay::Rect mark = AdOverlay::CloseMark(1280, 720, 1);
    EXPECT_TRUE(AdOverlay::Press({mark.x + mark.w / 2, mark.y + mark.h / 2}, 1280, 720, 1));
    EXPECT_FALSE(net.Showing());
    EXPECT_EQ(closed, 1);
    // With nothing on screen a press is the game's.
    EXPECT_FALSE(AdOverlay::Press({640, 360}, 1280, 720, 1));
    net.Reset();
}

}  // namespace
