// The ad network's screen overlay: banner strips at their positions, a shown ad covering the
// window, its close mark and pad buttons, and the network's screen following the window. Presses
// and buttons go through the engine's overlay list, as a window backend offers them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ScreenOverlay.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdScreenOverlay.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/InterstitialAd.h"

using namespace sdk;
using engine::OverlayScreen;

namespace {

// Keeps rectangles and texts in the order they are painted, so tests can tell the first from the
// last. Colours, text rectangles and textures are not recorded.
struct Recorder : engine::OverlayPainter {
    std::vector<Rect> fills;
    std::vector<std::string> texts;
    void FillRect(const Rect& r, const engine::Color&) override { fills.push_back(r); }
    void DrawText(const Rect&, const std::string& text, int, const engine::Color&) override {
        texts.push_back(text);
    }
    void DrawTexture(const Rect&, const std::shared_ptr<const engine::Texture>&,
                     const engine::Color&) override {}
};

// Advances the network in steps of 1/60 second, rounded to the nearest count: 2 seconds gives 120
// steps, and 1.0 / 60 gives 1.0 + 0.5, cut to one step.
void Pump(AdNetwork& net, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) net.Pump(1.0 / 60);
}

// A loaded interstitial on screen, for as long as the caller keeps it.
std::shared_ptr<InterstitialAd> ShowInterstitial(AdNetwork& net) {
    std::shared_ptr<InterstitialAd> ad;
    InterstitialAd::Load("unit", {},
                         [&](std::shared_ptr<InterstitialAd> a, auto) { ad = std::move(a); });
    // The load is answered during pumping, so ad is still empty before this.
    Pump(net, 2);
    if (!ad) return nullptr;
    ad->Show();
    Pump(net, 1.0 / 60);
    // Null means that the load or the show failed; callers assert on the result before using it.
    return net.Showing() ? ad : nullptr;
}

class AdScreenOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override { net.Reset(); }
    // LayoutAll changes the screen size of the shared network, so the size is put back for
    // whichever test runs next.
    void TearDown() override {
        net.Reset();
        net.SetScreen(1280, 720);
    }
    AdNetwork& net = AdNetwork::Instance();
    // At scale 1 a pixel is one unit, so press positions and painted rectangles can be compared
    // with unit coordinates directly.
    const OverlayScreen window{1280, 720, 1};
};

TEST(AdScreenOverlayGeometry, BannersSitAtTheirPositionsInWindowPixels) {
    BannerView::State b;
    b.size = AdSize::Banner();  // 320x50
    // Positions are in units on a 1280x720 screen. Centred x is (1280 - 320) / 2 = 480, right is
    // 1280 - 320 = 960, bottom is 720 - 50 = 670 and centred y is (720 - 50) / 2 = 335. At scale 2
    // the Bottom banner is therefore expected at pixel (960, 1340) with a size of 640x100.
    struct Case {
        AdPosition position;
        float x, y;
    } cases[] = {{AdPosition::Top, 480, 0},        {AdPosition::Bottom, 480, 670},
                 {AdPosition::TopLeft, 0, 0},      {AdPosition::TopRight, 960, 0},
                 {AdPosition::BottomLeft, 0, 670}, {AdPosition::BottomRight, 960, 670},
                 {AdPosition::Center, 480, 335}};
    // A 2560x1440 window: two pixels per unit.
    for (const Case& c : cases) {
        b.position = c.position;
        AdScreenOverlay::Rect r = AdScreenOverlay::BannerRect(b, 2560, 1440, 2);
        EXPECT_FLOAT_EQ(r.x, c.x * 2) << static_cast<int>(c.position);
        EXPECT_FLOAT_EQ(r.y, c.y * 2) << static_cast<int>(c.position);
        EXPECT_FLOAT_EQ(r.w, 640);
        EXPECT_FLOAT_EQ(r.h, 100);
    }
}

// Rounding up keeps the number above zero while any time is left: 0.2 seconds still shows 1. Time
// that has run past the end is held at 0 instead of going negative.
TEST(AdScreenOverlayGeometry, TheCountdownRoundsUp) {
    struct Case {
        double remaining;
        int shown;
    } cases[] = {{5, 5}, {4.01, 5}, {0.2, 1}, {0, 0}, {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(AdScreenOverlay::CountdownSeconds(c.remaining), c.shown) << c.remaining;
}

// The test itself registers nothing; touching the network through the fixture has to be enough. A
// count of exactly one also shows that Reset does not leave a second overlay in the list.
TEST_F(AdScreenOverlayTest, TheNetworkRegistersItsOverlayWithTheEngine) {
    std::vector<engine::ScreenOverlay*> all = engine::ScreenOverlay::Registered();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NE(dynamic_cast<AdScreenOverlay*>(all[0]), nullptr);
}

TEST_F(AdScreenOverlayTest, TheCloseMarkClosesAShownAdEarly) {
    std::shared_ptr<InterstitialAd> ad = ShowInterstitial(net);
    ASSERT_TRUE(ad);
    int closed = 0;
    ad->AddFullScreenContentClosedHandler([&] { ++closed; });

    // Anywhere else the ad takes the press and stays.
    EXPECT_TRUE(engine::ScreenOverlay::OfferPress({640, 360}, window));
    EXPECT_TRUE(net.Showing());
    // Worked out for the same size and scale as window, so the centre of this rectangle is a point
    // on the mark that the overlay tests the press against.
    AdScreenOverlay::Rect mark = AdScreenOverlay::CloseMark(1280, 720, 1);
    EXPECT_TRUE(
        engine::ScreenOverlay::OfferPress({mark.x + mark.w / 2, mark.y + mark.h / 2}, window));
    EXPECT_FALSE(net.Showing());
    EXPECT_EQ(closed, 1);
    // With nothing on screen a press is the game's.
    EXPECT_FALSE(engine::ScreenOverlay::OfferPress({640, 360}, window));
}

TEST_F(AdScreenOverlayTest, PadButtonsCloseOrAreHeldWhileAnAdIsShown) {
    struct Case {
        std::string button;
        bool closes;
    } cases[] = {
        {"Gamepad A", true}, {"Gamepad B", true}, {"Gamepad X", false}, {"Gamepad DpadUp", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The X and DpadUp rows leave their ad on screen, so each row has to start from an empty
        // one.
        net.Reset();
        EXPECT_FALSE(engine::ScreenOverlay::OfferPadButton(c.button));  // nothing shown
        std::shared_ptr<InterstitialAd> ad = ShowInterstitial(net);
        ASSERT_TRUE(ad);
        // A button is taken whether or not it closes the ad, which keeps it from reaching the
        // game; only Showing tells the two outcomes apart.
        EXPECT_TRUE(engine::ScreenOverlay::OfferPadButton(c.button));
        EXPECT_EQ(!net.Showing(), c.closes);
    }
    // Keys are not the ads' business.
    EXPECT_FALSE(engine::ScreenOverlay::OfferKey("Escape"));
}

TEST_F(AdScreenOverlayTest, PaintsVisibleBannersAndCoversTheWindowForAShownAd) {
    BannerView banner("banner", AdSize::Banner(), AdPosition::Bottom);
    banner.LoadAd({});
    Pump(net, 2);
    ASSERT_TRUE(banner.HasAd());
    banner.Show();

    Recorder painted;
    engine::ScreenOverlay::PaintAll(painted, window);
    ASSERT_FALSE(painted.fills.empty());
    EXPECT_FLOAT_EQ(painted.fills[0].x, 480);
    EXPECT_FLOAT_EQ(painted.fills[0].y, 670);
    EXPECT_EQ(painted.texts, std::vector<std::string>{"Ad  320x50"});
    // A press on the banner is the banner's, beside it the game's.
    EXPECT_TRUE(engine::ScreenOverlay::OfferPress({640, 700}, window));
    // The strip spans x 480 to 800 and y 670 to 720, so (640, 700) falls inside it and (100, 700)
    // is at the right height but left of it.
    EXPECT_FALSE(engine::ScreenOverlay::OfferPress({100, 700}, window));

    banner.Hide();
    // The recorder only appends, so it is emptied before painting again; otherwise the banner's
    // old rectangles would still be there.
    painted = {};
    engine::ScreenOverlay::PaintAll(painted, window);
    EXPECT_TRUE(painted.fills.empty());

    std::shared_ptr<InterstitialAd> ad = ShowInterstitial(net);
    ASSERT_TRUE(ad);
    // The recorder is still empty and the banner hidden, so the first rectangle now belongs to the
    // full-screen ad.
    engine::ScreenOverlay::PaintAll(painted, window);
    ASSERT_FALSE(painted.fills.empty());
    EXPECT_FLOAT_EQ(painted.fills[0].w, 1280);
    EXPECT_FLOAT_EQ(painted.fills[0].h, 720);
    // The title comes first and the close mark last. Looking at the back leaves room for other
    // texts between them, such as a countdown.
    ASSERT_GE(painted.texts.size(), 2u);
    EXPECT_EQ(painted.texts[0], "Interstitial ad");
    EXPECT_EQ(painted.texts.back(), "X");
}

TEST_F(AdScreenOverlayTest, TheNetworksScreenFollowsTheWindowInItsUnits) {
    // The network's size is the window's pixels divided by its scale: 2560 / 2 = 1280 and 1000 /
    // 0.5 = 2000. The rows depend on their order, because the empty window has to keep the
    // 2000x1600 left by the row before it.
    struct Case {
        OverlayScreen window;
        int width, height;
    } cases[] = {
        {{2560, 1440, 2}, 1280, 720},
        {{1000, 800, 0.5f}, 2000, 1600},
        {{0, 0, 1}, 2000, 1600},  // minimised: the last size stays
    };
    for (const Case& c : cases) {
        engine::ScreenOverlay::LayoutAll(c.window);
        EXPECT_EQ(net.ScreenWidth(), c.width) << c.window.width;
        EXPECT_EQ(net.ScreenHeight(), c.height) << c.window.width;
    }
}

}  // namespace
