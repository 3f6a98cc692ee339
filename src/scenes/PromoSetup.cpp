#include "scenes/PromoSetup.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/MainMenu.h"
#include "game/promo/CPBannerAd.h"
#include "game/promo/CPInterstitialAd.h"
#include "scenes/UiFactory.h"

namespace scenes {

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};

void Banner(engine::SceneObject* parent, const std::string& name, BannerAdType kind, Rect r) {
    engine::SceneObject* holder = MakeElement(parent, name, r);
    auto* banner = holder->AddComponent<CPBannerAd>();
    banner->bannerAdType = kind;
    engine::Button* button = MakeButton(holder, "MyAdBtn", "", nullptr, FullScreen());
    // Untinted, so the downloaded picture shows as it is.
    button->Owner()->GetComponent<engine::Image>()->color = kWhite;
    banner->MyAdBtn = button;
}

}  // namespace

void BuildPromotion(engine::SceneObject* canvas, MainMenu* menu) {
    if (engine::SceneObject* main = menu->MainMenuPanel.Get()) {
        // The right-hand side of the main panel: its buttons stand on the left and along the
        // bottom, the coins at the top right.
        Banner(main, "CPBannerIcon1", BannerAdType::Icon, At(0.9f, 0.62f, 120, 120));
        Banner(main, "CPBannerIcon2", BannerAdType::Icon, At(0.9f, 0.42f, 120, 120));
        Banner(main, "CPBannerRect", BannerAdType::Rect, At(0.78f, 0.2f, 320, 100));
    }

    engine::SceneObject* root = MakeElement(canvas, "CPInterAd", FullScreen());
    auto* view = root->AddComponent<CPInterstitialAd>();
    auto* bg = root->AddComponent<engine::Image>();
    bg->color = {0, 0, 0, 0.85f};
    view->BgImage = bg;
    engine::SceneObject* holder = MakeElement(root, "AdHolder", FullScreen());
    view->AdHolder = holder;
    engine::Button* picture = MakeButton(holder, "AdBtn", "", nullptr, At(0.5f, 0.5f, 960, 540));
    picture->Owner()->GetComponent<engine::Image>()->color = kWhite;
    view->AdBtn = picture;
    view->AdImage = picture->Owner()->GetComponent<engine::Image>();
    engine::Button* close =
        MakeButton(holder, "AdCloseBtn", "", nullptr, At(0.5f, 0.5f, 64, 64, 500, 290));
    close->Owner()->GetComponent<engine::Image>()->color = {0, 0, 0, 0};
    view->AdCloseBtn = close;
    engine::Text* mark = MakeText(close->Owner(), "CloseIcon", "X", FullScreen(), 40);
    view->CloseIcon = mark->Owner();
    engine::Text* count =
        MakeText(holder, "CountdownText", "", At(0.5f, 0.5f, 64, 64, 500, 290), 34);
    view->CountdownText = count->Owner();
    menu->CPInterAd = view;
}

}  // namespace scenes
