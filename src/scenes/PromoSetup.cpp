/*
 * Describes the promotion views as rows; no object exists until BuildScreen walks them. Each
 * view's outer row adds its controller in a set-up step, which the builder runs before it fills
 * fields or makes child rows, so the buttons inside find that controller above them. The
 * interstitial also fills a field of MainMenu, so its row must be built on or below an object that
 * has one.
 */
#include "scenes/PromoSetup.h"

#include "engine/ui/Image.h"
#include "game/frontend/MainMenu.h"
#include "game/promo/CPBannerAd.h"
#include "game/promo/CPInterstitialAd.h"

namespace scenes {

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};

Row Banner(std::string name, BannerAdType kind, Rect r) {
    return Element(
               std::move(name), r,
               {// Untinted, so the downloaded picture shows as it is.
                Button("MyAdBtn", "", FullScreen()).Tint(kWhite).Into(Field(&CPBannerAd::MyAdBtn))})
        .Then(
            [kind](engine::SceneObject* o) { o->AddComponent<CPBannerAd>()->bannerAdType = kind; });
}

}  // namespace

// A group makes no object, so the three banners become direct children of the panel whose rows
// include this one.
Row PromotionBanners() {
    // The right-hand side of the main panel: its buttons stand on the left and along the bottom,
    // the coins at the top right.
    return Group({
        Banner("CPBannerIcon1", BannerAdType::Icon, At(0.9f, 0.62f, 120, 120)),
        Banner("CPBannerIcon2", BannerAdType::Icon, At(0.9f, 0.42f, 120, 120)),
        Banner("CPBannerRect", BannerAdType::Rect, At(0.78f, 0.2f, 320, 100)),
    });
}

Row PromotionInterstitial() {
    using View = CPInterstitialAd;
    // Shared by the close button and the countdown, so that both stand on the same spot, offset
    // from the centre.
    const Rect corner = At(0.5f, 0.5f, 64, 64, 500, 290);
    return Element(
               "CPInterAd", FullScreen(),
               {
                   Element(
                       "AdHolder", FullScreen(),
                       {
                           Button("AdBtn", "", At(0.5f, 0.5f, 960, 540))
                               .Tint(kWhite)
                               .Into(Field(&View::AdBtn))
                               .Into(Field(&View::AdImage)),
                           Button("AdCloseBtn", "", corner)
                               .Tint({0, 0, 0, 0})
                               .Into(Field(&View::AdCloseBtn))
                               .Holding({Label("CloseIcon", "X", FullScreen(), 40)
                                             .Into(Field(&View::CloseIcon))}),
                           Label("CountdownText", "", corner, 34).Into(Field(&View::CountdownText)),
                       })
                       .Into(Field(&View::AdHolder)),
               })
        .Then([](engine::SceneObject* o) {
            o->AddComponent<CPInterstitialAd>();
            // An Element row brings no image of its own, so the dark backdrop, 85% opaque, is
            // added here.
            o->AddComponent<engine::Image>()->color = {0, 0, 0, 0.85f};
        })
        .Into(Field(&View::BgImage))
        .Into(Field(&MainMenu::CPInterAd));
}

}  // namespace scenes
