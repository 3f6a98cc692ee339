// Wherever the ad manager shows a banner, no button lies under it: the menu's pages that show
// the big banner, and the play screen's panels that follow an interstitial.
#include <gtest/gtest.h>

#include <functional>

#include "MenuRig.h"
#include "engine/core/World.h"
#include "engine/ui/UiLayout.h"
#include "game/ads/AdsManager.h"

namespace {

using engine::UiLayout;
using testsupport::MenuRig;

constexpr float kW = 1280, kH = 720;  // the canvases' reference size: one unit is one pixel

// Where the network puts a shown banner view on a screen of the reference size.
UiLayout::Rect SlotRect(const sdk::BannerView& view) {
    const sdk::AdSize size = view.Size();
    const float w = size.width < 0 ? kW : static_cast<float>(size.width);
    const float h = static_cast<float>(size.height);
    const float centre = (kW - w) / 2, right = kW - w, bottom = kH - h;
    switch (view.Position()) {
        case sdk::AdPosition::Top:
            return {centre, 0, w, h};
        case sdk::AdPosition::Bottom:
            return {centre, bottom, w, h};
        case sdk::AdPosition::TopLeft:
            return {0, 0, w, h};
        case sdk::AdPosition::TopRight:
            return {right, 0, w, h};
        case sdk::AdPosition::BottomLeft:
            return {0, bottom, w, h};
        case sdk::AdPosition::BottomRight:
            return {right, bottom, w, h};
        case sdk::AdPosition::Center:
            return {centre, (kH - h) / 2, w, h};
    }
    return {};
}

bool Overlap(const UiLayout::Rect& a, const UiLayout::Rect& b) {
    return a.x + a.w > b.x && b.x + b.w > a.x && a.y + a.h > b.y && b.y + b.h > a.y;
}

// Every shown button of every canvas under a shown banner, as "button under slot N".
std::vector<std::string> Covered(engine::World& world) {
    std::vector<std::string> out;
    const auto layout = UiLayout::Collect(world, kW, kH);
    const auto& slots = AdsManager::Instance()->bannerAd;
    int shown = 0;
    for (size_t s = 0; s < slots.size(); ++s) {
        const sdk::BannerView* view = slots[s].BannerAdView.get();
        if (!view || view->IsDestroyed() || !view->IsVisible()) continue;
        ++shown;
        const UiLayout::Rect slot = SlotRect(*view);
        for (const auto& e : layout) {
            auto* b = e.object->GetComponent<engine::Button>();
            if (b && b->CanBePressed() && Overlap(e.rect, slot))
                out.push_back(e.object->Name() + " under slot " + std::to_string(s));
        }
    }
    if (shown == 0) out.push_back("no banner shown");
    return out;
}

TEST(BannerSlots, NoShownBannerCoversAButtonOnAnyScreenThatShowsOne) {
    struct Case {
        const char* name;
        std::function<void(MenuRig&)> reach;
    };
    const Case cases[] = {
        {"settings", [](MenuRig&) { MenuRig::Tap("Canvas/MainMenuPanel/OnSettingsClick"); }},
        {"settings sound page",
         [](MenuRig&) {
             MenuRig::Tap("Canvas/MainMenuPanel/OnSettingsClick");
             MenuRig::Tap("Canvas/SettingsPanel/SettingsMainButtonsPanel/OnSoundClick");
         }},
        {"exit", [](MenuRig&) { MenuRig::Tap("Canvas/MainMenuPanel/OnExitButtonClick"); }},
        {"level launch",
         [](MenuRig& rig) {
             MenuRig::Tap("Canvas/MainMenuPanel/OnMainMenuPlayClick");
             ASSERT_TRUE(
                 rig.RunUntil([] { return MenuRig::Menu()->VehicleSelectionPanel->Shown(); }, 10));
             rig.ctx.Frames(60);
             MenuRig::Tap("Canvas/VehicleSelectionPanel/PlayButtonOnVehicleSelection");
             rig.ctx.Frames(60);
             MenuRig::Tap("Canvas/LevelsPanel/PlayButtonOnLevelSelection");
         }},
        {"pause",
         [](MenuRig& rig) {
             rig.Play(1);
             testsupport::PlayScreenRig::Press("PlayPanel/OnPauseClick");
             ASSERT_TRUE(rig.RunUntil(
                 [] { return testsupport::PlayScreenRig::Ui()->PausePanel->Shown(); }, 3));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRig rig;
        rig.StartAds();
        rig.Open();
        // The panels slide in over half a second; the check is of where they come to rest.
        rig.ctx.Frames(120);
        c.reach(rig);
        rig.ctx.Frames(120);
        for (const std::string& problem : Covered(*rig.ctx.world)) ADD_FAILURE() << problem;
    }
}

}  // namespace
