// The showroom and the level selection: the arrows' wrap-around, buying a bus against the balance,
// a bus lent for a watched ad, and the stored selection that only unlocked items become.
#include <gtest/gtest.h>

#include "MenuRig.h"
#include "sdk/analytics/Analytics.h"

namespace {

using testsupport::MenuRig;

// Checks the index arithmetic without a menu. One step past the end returns to the start (2 + 1 of
// 3 gives 0), one before the start goes to the end (0 - 1 of 15 gives 14), and a list of one stays
// at 0 both ways.
TEST(MainMenuStep, WrapsRoundInBothDirections) {
    struct Case {
        int32_t index;
        int step;
        int32_t count;
        int32_t next;
    };
    const Case cases[] = {
        {0, 1, 3, 1},   {1, 1, 3, 2},  {2, 1, 3, 0},   {0, -1, 3, 2},
        {2, -1, 3, 1},  {0, 1, 15, 1}, {14, 1, 15, 0}, {0, -1, 15, 14},
        {7, -1, 15, 6}, {0, 1, 1, 0},  {0, -1, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MainMenu::StepIndex(c.index, c.step, c.count), c.next)
            << c.index << " by " << c.step << " of " << c.count;
    }
}

// The steps run on one menu and build on each other, so their order matters. After each one the
// stand, the catalogue selection, the lock display and the stored index must agree.
TEST(MainMenuShowroom, ArrowsStepTheStandAndStoreOnlyUnlockedBuses) {
    MenuRig rig;
    MainMenu* menu = rig.Open();
    ASSERT_TRUE(menu);
    struct Step {
        bool right;
        int32_t shown;
        bool locked;
        // Stays 0 throughout, because buses 1 and 2 are locked and showing them must not replace
        // the stored choice.
        int stored;
    };
    // Right from the first, twice and once more round to it; then left round to the last.
    const Step steps[] = {{true, 1, true, 0},  {true, 2, true, 0},  {true, 0, false, 0},
                          {false, 2, true, 0}, {false, 1, true, 0}, {false, 0, false, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.right ? "right to " : "left to ") << s.shown);
        const int before = rig.EffectsPlaying();
        if (s.right)
            menu->OnVehicleSelectionRightArrowButtonClicked();
        else
            menu->OnVehicleSelectionLeftArrowButtonClicked();
        EXPECT_EQ(rig.EffectsPlaying(), before + 1);
        EXPECT_EQ(menu->SelectedVehicleIndex, s.shown);
        // Compares addresses: the selection points at the entry inside the catalogue, not at a
        // copy, so a change to that entry is seen through both.
        EXPECT_EQ(rig.gm->SelectedVehicle, &rig.gm->VehiclesDataList[s.shown]);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(menu->Vehicles[i]->ActiveSelf(), i == s.shown) << "stand " << i;
        EXPECT_EQ(menu->LockPanel->ActiveSelf(), s.locked);
        EXPECT_EQ(menu->PlayButtonOnVehicleSelection->ActiveSelf(), !s.locked);
        EXPECT_EQ(rig.StoredInt("SelectedVehicle"), s.stored);
        const VehicleItem& v = rig.gm->VehiclesDataList[s.shown];
        EXPECT_FLOAT_EQ(menu->SpeedFillBar->FillAmount(), v.Power);
        EXPECT_FLOAT_EQ(menu->BrakeFillBar->FillAmount(), v.Suspension);
        EXPECT_FLOAT_EQ(menu->GripFillBar->FillAmount(), v.Brakes);
        if (s.locked) {
            EXPECT_EQ(menu->VehiclePriceText->text, std::to_string(v.Price));
        }
    }
}

// Covers both sides of the price: 2999 is refused for a bus at 3000, and exactly 3000 is enough
// and leaves 0. The third bus costs 7000, as 10000 - 3000 shows.
TEST(MainMenuShowroom, BuyingComparesTheBalanceWithThePrice) {
    struct Case {
        const char* name;
        int balance;
        // Also used as the catalogue index, which works because the menu starts on index 0 and no
        // case steps far enough to wrap.
        int bus;  // steps right from the first bus
        bool bought;
        int left;
    };
    // clang-format off
    const Case cases[] = {
        {"one coin short",      2999,  1, false, 2999},
        {"exactly the price",   3000,  1, true,  0},
        {"more than the price", 10000, 2, true,  3000},
        {"third bus short",     6999,  2, false, 6999},
        {"an unlocked bus",     500,   0, false, 500},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRig rig;
        rig.ReadyAnalytics();
        // Written before the menu opens, so the purchase starts from this balance. The key's
        // spelling must stay exactly as it is, since the remaining balance is read back under the
        // same one.
        engine::Prefs::SetInt("Curreny", c.balance);
        MainMenu* menu = rig.Open();
        ASSERT_TRUE(menu);
        for (int i = 0; i < c.bus; ++i) menu->OnVehicleSelectionRightArrowButtonClicked();
        const std::string name = rig.gm->VehiclesDataList[c.bus].Name;
        // With nothing stored about locks, only the first bus starts unlocked. Pressing buy on it
        // must cost nothing and open neither panel.
        const bool wasLocked = c.bus != 0;
        const int before = rig.EffectsPlaying();
        menu->OnBuyVehicleButtonClicked();
        EXPECT_EQ(rig.EffectsPlaying(), before + 1);
        EXPECT_EQ(rig.gm->Currency, c.left);
        EXPECT_EQ(rig.StoredInt("Curreny"), c.left);
        // The offer of free coins appears only when a locked bus could not be paid for.
        EXPECT_EQ(menu->FreeCoinsPanel->ActiveSelf(), wasLocked && !c.bought);
        EXPECT_EQ(menu->NewVehicleUnlocked->ActiveSelf(), c.bought);
        EXPECT_EQ(rig.gm->VehiclesDataList[c.bus].IsLocked, wasLocked && !c.bought);
        if (c.bought) {
            // 0 under this key means unlocked. The purchase also makes the bus the stored
            // selection, which stepping to it while it was locked did not.
            EXPECT_EQ(rig.StoredInt(name + "IsLocked"), 0);
            EXPECT_EQ(rig.StoredInt("SelectedVehicle"), c.bus);
            EXPECT_EQ(menu->TotalCash->text, std::to_string(c.left));
            EXPECT_TRUE(menu->PlayButtonOnVehicleSelection->ActiveSelf());
            EXPECT_FALSE(menu->LockPanel->ActiveSelf());
            EXPECT_TRUE(sdk::Analytics::WasLogged("vehicle_unlock_with_coins" + name));
        } else if (wasLocked) {
            // A refused purchase must leave no trace in the store: no lock entry for the bus, and
            // the selection still on the first one.
            EXPECT_FALSE(engine::Prefs::HasKey(name + "IsLocked"));
            EXPECT_EQ(rig.StoredInt("SelectedVehicle"), 0);
        }
    }
}

TEST(MainMenuShowroom, AWatchedTryAdLendsTheBusInMemoryUntilTheNextMenu) {
    MenuRig rig;
    rig.StartAds(1);
    rig.ReadyAnalytics();
    MainMenu* menu = rig.Open();
    ASSERT_TRUE(menu);
    // One step left from index 0 wraps to index 2, the locked bus named Vehicle3 in the checks
    // below.
    menu->OnVehicleSelectionLeftArrowButtonClicked();
    ASSERT_TRUE(menu->LockPanel->ActiveSelf());
    const int before = rig.EffectsPlaying();
    menu->OnTryVehicleClick();
    EXPECT_EQ(rig.EffectsPlaying(), before + 1);
    EXPECT_EQ(rig.ads->RewardedAdFor, "TryVehicle");
    // The reward arrives some time after the click, so the test runs frames until the panel shows.
    // The checks below hold only from that point on.
    ASSERT_TRUE(rig.RunUntil([&] { return menu->TryNewVehicle->ActiveSelf(); }, 2));
    EXPECT_FALSE(rig.gm->VehiclesDataList[2].IsLocked);
    EXPECT_FALSE(menu->LockPanel->ActiveSelf());
    EXPECT_TRUE(menu->PlayButtonOnVehicleSelection->ActiveSelf());
    // Lending opens the catalogue entry but writes no lock key, which is what lets the next menu
    // lock the bus again.
    EXPECT_FALSE(engine::Prefs::HasKey("Vehicle3IsLocked"));
    EXPECT_EQ(rig.StoredInt("SelectedVehicle"), 0);
    EXPECT_TRUE(sdk::Analytics::WasLogged("vehicle_try_on_adVehicle3"));

    // Stepping away and back in the same visit keeps it lent (and stores it, as an unlocked
    // bus); the next menu has it locked again before it fills the stand.
    menu->OnVehicleSelectionRightArrowButtonClicked();
    menu->OnVehicleSelectionLeftArrowButtonClicked();
    EXPECT_TRUE(menu->PlayButtonOnVehicleSelection->ActiveSelf());
    // This opens a new menu, so the pointer has to be replaced before it is used again.
    menu = rig.Open();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(rig.gm->VehiclesDataList[2].IsLocked);
    // The step back onto the lent bus stored index 2, so the new menu starts there even though the
    // bus is locked again and cannot be played.
    EXPECT_EQ(menu->SelectedVehicleIndex, 2);
    EXPECT_TRUE(menu->LockPanel->ActiveSelf());
    EXPECT_FALSE(menu->PlayButtonOnVehicleSelection->ActiveSelf());
}

TEST(MainMenuLevels, ArrowsWrapAndALockedLevelIsNeverStored) {
    MenuRig rig;
    engine::Prefs::SetInt("CityLevel2IsLocked", 0);
    // Has to follow the write above, so that the catalogue takes in the unlocked second level
    // before the menu shows it.
    rig.gm->SetLevelsStatus();
    MainMenu* menu = rig.Open();
    ASSERT_TRUE(menu);
    menu->OnVehicleSelectionPlayClick();
    struct Step {
        bool right;
        int32_t shown;
        int stored;
    };
    // Level 14 is locked, so 0 stays stored. Level 1 is unlocked and becomes the stored choice,
    // and locked level 2 then leaves that 1 in place.
    const Step steps[] = {{false, 14, 0}, {true, 0, 0}, {true, 1, 1}, {true, 2, 1}, {false, 1, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.right ? "right to " : "left to ") << s.shown);
        // The description is written over every time the level is shown.
        menu->Levels[s.shown]->FindChild("Description")->GetComponent<engine::Text>()->text = "x";
        if (s.right)
            menu->OnLevelSelectionRightArrowButtonClicked();
        else
            menu->OnLevelSelectionLeftArrowButtonClicked();
        const LevelItem& level = rig.gm->LevelsDataList[s.shown];
        EXPECT_EQ(menu->SelectedLevelIndex, s.shown);
        EXPECT_EQ(rig.gm->SelectedLevel, &level);
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(menu->Levels[i]->ActiveSelf(), i == s.shown) << "level " << i;
        engine::SceneObject* shown = menu->Levels[s.shown].Get();
        EXPECT_EQ(shown->FindChild("Description")->GetComponent<engine::Text>()->text,
                  level.Description);
        EXPECT_EQ(shown->FindChild("Lock")->ActiveSelf(), level.IsLocked);
        // The play button and the lock are opposites: a level that shows its lock must offer no
        // way to start it.
        EXPECT_EQ(menu->PlayButtonOnLevelSelection->ActiveSelf(), !level.IsLocked);
        EXPECT_EQ(rig.StoredInt("SelectedLevel"), s.stored);
    }
}

}  // namespace
