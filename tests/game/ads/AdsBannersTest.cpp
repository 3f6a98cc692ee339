// Banner slots and the manager's banner calls by index.
#include "AdsFixture.h"

namespace {

using AdsBanners = AdsFixture;
using sdk::AdPosition;
using sdk::AdSize;

// The slot's positions map to the network's by meaning; the numbers differ.
TEST_F(AdsBanners, PositionsMapByMeaning) {
    // Slot values and network codes are listed side by side because they disagree: slot value 1 is
    // TopRight, which the network numbers 3, while slot value 3 is Bottom, which it numbers 1.
    // Passing the number straight through would put banners in the wrong corner. The rows for 7
    // and -1 pin what the other values tried get: TopRight, the same as 1.
    const struct {
        int slotValue;
        AdPosition network;
        int networkCode;
    } table[] = {
        {0, AdPosition::Top, 0},    {1, AdPosition::TopRight, 3},    {2, AdPosition::TopLeft, 2},
        {3, AdPosition::Bottom, 1}, {4, AdPosition::BottomRight, 5}, {5, AdPosition::BottomLeft, 4},
        {6, AdPosition::Center, 6}, {7, AdPosition::TopRight, 3},    {-1, AdPosition::TopRight, 3},
    };
    for (const auto& row : table) {
        BannerAd slot("b", static_cast<BannerPositions>(row.slotValue),
                      BannerSizes::Standard_320x50);
        // Showing a fresh slot creates its view, so the position can be read without running a
        // frame.
        slot.ShowBanner();
        ASSERT_TRUE(slot.BannerAdView);
        EXPECT_EQ(slot.BannerAdView->Position(), row.network) << row.slotValue;
        // The number is checked as well as the name, so renumbering the network's enum fails here
        // even if the mapping by name still holds.
        EXPECT_EQ(static_cast<int>(slot.BannerAdView->Position()), row.networkCode)
            << row.slotValue;
    }
}

TEST_F(AdsBanners, SizesMapToTheNetworksSizes) {
    // The screen must be set before the table is built: its adaptive row works out a size from the
    // current screen, and each slot does the same later when it loads. Both have to see 1280 by
    // 720 to compare equal.
    sdk::AdNetwork::Instance().SetScreen(1280, 720);
    const struct {
        int slotValue;
        AdSize network;
    } table[] = {
        {0, AdSize::Banner()},
        {1, AdSize::Custom(320, 100)},
        {2, AdSize::MediumRectangle()},
        {3, AdSize::AnchoredAdaptiveForCurrentOrientation(AdSize::FullWidth)},
        {4, AdSize::Banner()},
        {-7, AdSize::Banner()},
    };
    for (const auto& row : table) {
        BannerAd slot("b", BannerPositions::TopCentre, static_cast<BannerSizes>(row.slotValue));
        // Loading alone is enough to create the view; the slot need not be shown. Values 4 and -7
        // come out as the standard banner, the same as 0.
        slot.LoadBannerAd();
        ASSERT_TRUE(slot.BannerAdView);
        EXPECT_EQ(slot.BannerAdView->Size(), row.network) << row.slotValue;
    }
    EXPECT_EQ(AdSize::Custom(320, 100).type, AdSize::Type::Custom);
    EXPECT_EQ(table[3].network.width, 1280) << "adaptive spans the screen width";
}

// The adaptive size is asked for when the view is made, and only then.
TEST_F(AdsBanners, AdaptiveSizeFollowsTheOrientationAtCreation) {
    sdk::AdNetwork& network = sdk::AdNetwork::Instance();
    network.SetScreen(1280, 720);
    BannerAd slot("b", BannerPositions::BottomCentre, BannerSizes::Adaptive_AutoWidthHeight);
    slot.ShowBanner();
    EXPECT_EQ(slot.BannerAdView->Size().orientation, sdk::Orientation::Landscape);
    // Turning the screen must not touch the existing view. Neither the load nor the show below
    // asks for a size again, so the view stays landscape.
    network.SetScreen(720, 1280);
    slot.LoadBannerAd();
    slot.ShowBanner();
    EXPECT_EQ(slot.BannerAdView->Size().orientation, sdk::Orientation::Landscape)
        << "the same view";
    // Only dropping the view lets the new orientation in: the next show makes another one from the
    // 720 by 1280 screen, hence portrait and 720 wide.
    slot.DestroyBanner();
    slot.ShowBanner();
    EXPECT_EQ(slot.BannerAdView->Size().orientation, sdk::Orientation::Portrait);
    EXPECT_EQ(slot.BannerAdView->Size().width, 720);
}

TEST_F(AdsBanners, ShowOnAFreshSlotCreatesLoadsAndShows) {
    // With an answer 0.2 s away, the ad is still on its way when ShowBanner returns, so visibility
    // and the single request are checked before any ad has arrived. The 0.3 s of frames below then
    // covers the answer.
    Set({"latency", "0.2"});
    BannerAd slot("b", BannerPositions::BottomCentre, BannerSizes::Standard_320x50);
    slot.ShowBanner();
    ASSERT_TRUE(slot.BannerAdView);
    EXPECT_TRUE(slot.BannerAdView->IsVisible());
    EXPECT_EQ(slot.BannerAdView->LoadRequests(), 1);
    Frames(0.3);
    EXPECT_TRUE(slot.BannerAdView->HasAd());
    EXPECT_TRUE(slot.BannerAdView->IsVisible());
}

// A load into a visible view requests a new ad into the same view and leaves it hidden.
TEST_F(AdsBanners, LoadIntoAVisibleViewHidesIt) {
    BannerAd slot("b", BannerPositions::BottomCentre, BannerSizes::Standard_320x50);
    slot.ShowBanner();
    // Kept only to compare identity, which shows that the load reuses the view instead of
    // replacing it.
    const sdk::BannerView* view = slot.BannerAdView.get();
    slot.LoadBannerAd();
    EXPECT_EQ(slot.BannerAdView.get(), view);
    EXPECT_FALSE(slot.BannerAdView->IsVisible());
    // One request came from the show that created the view, the second from the explicit load.
    EXPECT_EQ(slot.BannerAdView->LoadRequests(), 2);
}

TEST_F(AdsBanners, DestroyForgetsTheView) {
    BannerAd slot("b", BannerPositions::TopCentre, BannerSizes::Standard_320x50);
    slot.ShowBanner();
    slot.DestroyBanner();
    EXPECT_FALSE(slot.BannerAdView);
    // Hiding after a destroy must do nothing; in particular it must not bring a view back.
    slot.HideBanner();
    EXPECT_FALSE(slot.BannerAdView);
    // The network's own list is checked too, since a slot that merely dropped its pointer could
    // leave a banner registered there.
    EXPECT_TRUE(sdk::AdNetwork::Instance().Banners().empty());
    slot.ShowBanner();
    ASSERT_TRUE(slot.BannerAdView);
    EXPECT_TRUE(slot.BannerAdView->IsVisible());
    EXPECT_EQ(slot.BannerAdView->LoadRequests(), 1) << "a fresh view";
}

TEST_F(AdsBanners, ManagerCallsByIndex) {
    AdsManager* m = Make();
    // Make adds two slots, the small banner at 0 and the big one at 1. Start-up is not run here,
    // so any view that appears comes from the calls below.
    ASSERT_EQ(m->bannerAd.size(), 2u);
    m->HideBigBanner();
    EXPECT_FALSE(m->bannerAd[1].BannerAdView) << "hiding a never-shown slot creates no view";
    // With two slots, 2 is the first index past the end, 5 is well past it and -1 is below the
    // start. All three calls must ignore them without creating a view.
    for (const int index : {5, 2, -1}) {
        m->ShowBanner(index);
        m->HideBanner(index);
        m->DestroyBanner(index);
    }
    EXPECT_FALSE(m->bannerAd[0].BannerAdView);
    EXPECT_FALSE(m->bannerAd[1].BannerAdView);
    EXPECT_TRUE(sdk::AdNetwork::Instance().Banners().empty());

    m->ShowBigBanner();
    EXPECT_TRUE(Visible(m->bannerAd[1]));
    EXPECT_FALSE(m->bannerAd[0].BannerAdView) << "only slot 1 is the big banner";
    m->HideBigBanner();
    EXPECT_FALSE(Visible(m->bannerAd[1]));
    m->DestroyBanner(1);
    EXPECT_FALSE(m->bannerAd[1].BannerAdView);
}

// Start-up loads every slot hidden, so a big banner that was up is hidden until shown again.
TEST_F(AdsBanners, StartUpLoadsEverySlotHidden) {
    // The delay leaves a gap between asking for start-up and its completion, so the big banner can
    // be shown before the start-up loads arrive.
    Set({"init-latency", "0.5"});
    AdsManager* m = Make();
    m->InitializeAdSdk(true);
    m->ShowBigBanner();
    EXPECT_TRUE(Visible(m->bannerAd[1]));
    Frames(1);
    ASSERT_TRUE(m->bannerAd[0].BannerAdView);
    EXPECT_FALSE(Visible(m->bannerAd[0]));
    EXPECT_FALSE(Visible(m->bannerAd[1]));
    // ShowBigBanner made the first request and start-up the second, into the same view. That
    // second load is what hid the banner.
    EXPECT_EQ(m->bannerAd[1].BannerAdView->LoadRequests(), 2);
}

TEST_F(AdsBanners, RemovedAdsLeaveBannersAlone) {
    AdsManager* m = MakeStarted();
    m->ShowBigBanner();
    ASSERT_TRUE(Visible(m->bannerAd[1]));
    m->RemoveAdsFromGame();
    EXPECT_EQ(engine::Prefs::GetString("IsAdRemoved"), "Yes");
    EXPECT_TRUE(m->GetRemoveAdsStatus());
    // While ads are removed, hide and destroy are ignored as well as show, so a banner already up
    // outlives both calls.
    m->HideBigBanner();
    m->DestroyBanner(1);
    EXPECT_TRUE(Visible(m->bannerAd[1]))
        << "a shown banner stays: removal only changes later calls";
    // Start-up already gave slot 0 a hidden view, so this checks that the show is refused, not
    // that a view is absent.
    m->ShowBanner(0);
    EXPECT_FALSE(Visible(m->bannerAd[0]));
    m->ResetRemoveAds();
    EXPECT_EQ(engine::Prefs::GetString("IsAdRemoved"), "No");
    // The same call that was ignored above works again once the removal is reset.
    m->HideBigBanner();
    EXPECT_FALSE(Visible(m->bannerAd[1]));

    // Removed from the start: start-up loads no banner at all.
    TearDown();
    // A second world within one test: the framework's own SetUp and TearDown still pair up around
    // this inner pair. The earlier manager went with the old world, so m must not be used from
    // here on.
    SetUp();
    // This has to come after SetUp, which attaches a new store, and before the manager is made,
    // because its creation step reads the value.
    engine::Prefs::SetString("IsAdRemoved", "Yes");
    AdsManager* removed = MakeStarted();
    EXPECT_FALSE(removed->bannerAd[0].BannerAdView);
    EXPECT_FALSE(removed->bannerAd[1].BannerAdView);
    removed->ShowBigBanner();
    EXPECT_FALSE(removed->bannerAd[1].BannerAdView);
}

}  // namespace
