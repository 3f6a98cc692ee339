// The menu's shell: its Instance, the click of every button, back navigation, a stored selection
// outside the catalogues, and the launch's waits.
#include <gtest/gtest.h>

#include "MenuRig.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ads/RewardReceivers.h"
#include "game/promo/CPBannerAd.h"

namespace {

using testsupport::MenuRig;

TEST(MainMenuShell, InstanceAndRewardReceiverLiveExactlyAsLongAsTheMenuScene) {
    MenuRig rig;
    EXPECT_FALSE(MainMenu::Instance());
    EXPECT_EQ(RewardReceivers::Menu(), nullptr);
    MainMenu* menu = rig.Open();
    ASSERT_TRUE(menu);
    EXPECT_EQ(RewardReceivers::Menu(), static_cast<MenuRewardReceiver*>(menu));
    rig.Play(1);
    EXPECT_FALSE(MainMenu::Instance());
    EXPECT_EQ(RewardReceivers::Menu(), nullptr);
    // A new menu is a new controller with fresh counters.
    MainMenu* again = rig.Open();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->RewardedInterTime, 5);
    EXPECT_EQ(again->YesButtonInteractTime, 5);
}

// Every button of the scene is bound to one operation, and each press plays the click once.
TEST(MainMenuShell, EveryButtonIsBoundAndPlaysTheClickExactlyOnce) {
    MenuRig rig;
    MainMenu* menu = rig.Open();
    ASSERT_TRUE(menu);
    auto buttons = menu->Owner()->GetComponentsInChildren<engine::Button>(true);
    ASSERT_GT(buttons.size(), 60u);
    for (engine::Button* b : buttons) {
        const std::string name = b->Owner()->Name();
        // The promotion views bind their own buttons once they have a picture to show.
        if (b->Owner()->Parent()->GetComponent<CPBannerAd>() || name == "AdBtn" ||
            name == "AdCloseBtn")
            continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(b->ListenerCount(), 1u);
        // Reach it wherever it sits, as the panels that hold it would.
        for (engine::SceneObject* o = b->Owner(); o; o = o->Parent()) o->SetActive(true);
        b->SetInteractable(true);
        const int before = rig.EffectsPlaying();
        ASSERT_TRUE(b->Click());
        EXPECT_EQ(rig.EffectsPlaying(), before + 1);
    }
}

TEST(MainMenuShell, BackIndexClosesItsPanelAndOtherIndicesOnlyClick) {
    struct Case {
        int b;
        const char* open;    // shown before the press ("" none)
        const char* closed;  // hidden after it ("" none)
        const char* opened;  // shown after it ("" none)
    };
    const Case cases[] = {
        {0, "Canvas/VehicleSelectionPanel", "Canvas/VehicleSelectionPanel", "Canvas/MainMenuPanel"},
        {1, "Canvas/LevelsPanel", "Canvas/LevelsPanel", "Canvas/VehicleSelectionPanel"},
        {2, "Canvas/SettingsPanel/SoundPanel", "Canvas/SettingsPanel/SoundPanel",
         "Canvas/SettingsPanel/SettingsMainButtonsPanel"},
        {2, "Canvas/SettingsPanel/ControlsPanel", "Canvas/SettingsPanel/ControlsPanel",
         "Canvas/SettingsPanel/SettingsMainButtonsPanel"},
        {2, "Canvas/SettingsPanel/GraphicsPanel", "Canvas/SettingsPanel/GraphicsPanel",
         "Canvas/SettingsPanel/SettingsMainButtonsPanel"},
        {2, "Canvas/SettingsPanel/OptimizationPanel", "Canvas/SettingsPanel/OptimizationPanel",
         "Canvas/SettingsPanel/SettingsMainButtonsPanel"},
        // On the main settings page nothing changes.
        {2, "Canvas/SettingsPanel/SettingsMainButtonsPanel", "",
         "Canvas/SettingsPanel/SettingsMainButtonsPanel"},
        {3, "Canvas/ShopPanel", "Canvas/ShopPanel", ""},
        {4, "Canvas/SettingsPanel/SettingsMainButtonsPanel", "Canvas/SettingsPanel", ""},
        {5, "Canvas/ShopPanel", "", "Canvas/ShopPanel"},
        {-1, "Canvas/LevelsPanel", "", "Canvas/LevelsPanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "back " << c.b << " from " << c.open);
        MenuRig rig;
        MainMenu* menu = rig.Open();
        ASSERT_TRUE(menu);
        const std::string open = c.open;
        if (open.rfind("Canvas/SettingsPanel/", 0) == 0) {
            MenuRig::Obj("Canvas/SettingsPanel")->SetActive(true);
            MenuRig::Obj("Canvas/SettingsPanel/SettingsMainButtonsPanel")->SetActive(false);
        }
        MenuRig::Obj(open)->SetActive(true);
        const int before = rig.EffectsPlaying();
        menu->OnBackClick(c.b);
        EXPECT_EQ(rig.EffectsPlaying(), before + 1);
        if (*c.closed) {
            EXPECT_FALSE(MenuRig::IsShown(c.closed));
        }
        if (*c.opened) {
            EXPECT_TRUE(MenuRig::IsShown(c.opened));
        }
    }
}

TEST(MainMenuShell, AStoredSelectionOutsideTheCataloguesShowsTheFirstItems) {
    MenuRig rig;
    engine::Prefs::SetInt("SelectedVehicle", 9);
    engine::Prefs::SetInt("SelectedLevel", -3);
    rig.gm->SetVehiclesStatus();
    rig.gm->SetLevelsStatus();
    MainMenu* menu = rig.Open();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->SelectedVehicleIndex, 0);
    EXPECT_EQ(menu->SelectedLevelIndex, 0);
    EXPECT_EQ(rig.gm->SelectedVehicle, &rig.gm->VehiclesDataList[0]);
    EXPECT_EQ(rig.gm->SelectedLevel, &rig.gm->LevelsDataList[0]);
    EXPECT_TRUE(MenuRig::IsShown("Showroom/Vehicles[0]"));
    EXPECT_TRUE(engine::Log::Contains("stored SelectedVehicle 9 is outside the catalogue of 3"));
    EXPECT_TRUE(engine::Log::Contains("stored SelectedLevel -3 is outside the catalogue of 15"));
}

// From the level's play button to the scene load, in game time: 1 + 3 + 2 s around the
// interstitial with ads, 2 s without.
TEST(MainMenuShell, TheLaunchLoadsGamePlayAfterItsWaits) {
    struct Case {
        const char* name;
        bool adsRemoved;
        double atLeast, atMost;
    };
    const Case cases[] = {{"ads shown, no ad ready", false, 7.0, 7.1},
                          {"ads removed", true, 2.0, 2.05}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRig rig;
        if (c.adsRemoved) rig.ads->RemoveAdsFromGame();
        MainMenu* menu = rig.Open();
        ASSERT_TRUE(menu);
        menu->OnVehicleSelectionPlayClick();
        const double pressed = rig.ctx.world->GetClock().gameTime;
        MenuRig::Tap("Canvas/LevelsPanel/PlayButtonOnLevelSelection");
        EXPECT_TRUE(MenuRig::IsShown("Canvas/LoadingPanel"));
        EXPECT_FALSE(MenuRig::IsShown("Canvas/LevelsPanel"));
        ASSERT_TRUE(
            rig.RunUntil([] { return engine::SceneManager::ActiveSceneName() == "GamePlay"; }, 10));
        // The ad network was not started: the interstitial is the 1 s notice.
        const double waited = rig.ctx.world->GetClock().gameTime - pressed;
        EXPECT_GE(waited, c.atLeast);
        EXPECT_LE(waited, c.atMost);
    }
}

}  // namespace
