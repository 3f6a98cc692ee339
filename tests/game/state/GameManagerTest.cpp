// The game-state store: first run, locks and flags read from the store, saves, and the catalogues.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/store/Prefs.h"
#include "game/state/DataProvider.h"
#include "game/state/GameManager.h"
#include "scenes/SceneList.h"
#include "support/GameTestContext.h"

using engine::Prefs;

namespace {

// Boot creates the store, and its set-up reads the saved keys. A test that wants certain saved
// values therefore writes them before calling Boot; what it writes later is seen only when the
// store reads again.
class GameManagerTest : public ::testing::Test {
  protected:
    // Builds a consent-like scene holding the store and runs its set-up.
    GameManager* Boot() {
        ctx.world->AddScene("Consent", [](engine::Scene&) {
            engine::SceneObject::Create("GameManager")->AddComponent<GameManager>();
        });
        ctx.world->LoadSceneNow(0);
        ctx.Frames(1);
        return GameManager::Instance();
    }
    testsupport::GameTestContext ctx;
};

TEST_F(GameManagerTest, FirstRunDefaults) {
    GameManager* gm = Boot();
    EXPECT_EQ(gm->Currency, 0);
    // The list sizes are asserted because the checks below index into the lists.
    ASSERT_EQ(gm->VehiclesDataList.size(), 3u);
    ASSERT_EQ(gm->LevelsDataList.size(), 15u);
    EXPECT_FALSE(gm->VehiclesDataList[0].IsLocked);
    EXPECT_TRUE(gm->VehiclesDataList[1].IsLocked);
    EXPECT_TRUE(gm->VehiclesDataList[2].IsLocked);
    EXPECT_FALSE(gm->LevelsDataList[0].IsLocked);
    for (int i = 1; i < 15; ++i) EXPECT_TRUE(gm->LevelsDataList[i].IsLocked) << i;
    for (const auto& l : gm->LevelsDataList) EXPECT_FALSE(l.IsCompleted);
    EXPECT_EQ(gm->SelectedVehicleIndex, 0);
    EXPECT_EQ(gm->SelectedLevelIndex, 0);
    // Index 0 is only the saved number; no level record is chosen until something sets the
    // pointer.
    EXPECT_EQ(gm->SelectedLevel, nullptr);
    EXPECT_EQ(gm->GetControlType(), 0);
    EXPECT_EQ(gm->GetControlSide(), 0);
    EXPECT_EQ(gm->GetGraphics(), 1);
    EXPECT_EQ(gm->GetTrafficStatus(), 1);
    EXPECT_EQ(gm->GetMiniMapStatus(), 1);
    EXPECT_EQ(gm->GetArrowStatus(), 0);
    EXPECT_EQ(engine::Application::SleepTimeout(), engine::Application::kSleepNever);
    // Starting the store for the first time must not leave this key behind.
    EXPECT_FALSE(Prefs::HasKey("GameStatus"));
}

// A saved lock on the first vehicle is overruled: 1 before set-up and 7 afterwards both end as 0,
// in the record and in the saved key. The second has no key and keeps the catalogue's lock, while
// the third is opened by its saved 0.
TEST_F(GameManagerTest, FirstBusLockIsRewrittenAtEveryStatusRead) {
    Prefs::SetInt("Vehicle1IsLocked", 1);
    Prefs::SetInt("Vehicle3IsLocked", 0);
    GameManager* gm = Boot();
    EXPECT_FALSE(gm->VehiclesDataList[0].IsLocked);
    EXPECT_TRUE(gm->VehiclesDataList[1].IsLocked);
    EXPECT_FALSE(gm->VehiclesDataList[2].IsLocked);
    Prefs::SetInt("Vehicle1IsLocked", 7);
    gm->VehiclesDataList[1].IsLocked = false;  // a one-ride loan, in memory only
    gm->SetVehiclesStatus();
    // The fallback is 1, so a missing key would fail the check as well as a wrong value.
    EXPECT_EQ(Prefs::GetInt("Vehicle1IsLocked", 1), 0);
    EXPECT_TRUE(gm->VehiclesDataList[1].IsLocked) << "the loan ends when the menu re-reads";
}

// The completed key counts only beside a lock key saved as 0. CityLevel1 is open through the
// catalogue but has no lock key, so its saved 1 is ignored; CityLevel2 has the 0 and counts as
// completed.
TEST_F(GameManagerTest, LevelFlagsOnlyWhenLockKeyIsZero) {
    struct Case {
        const char* level;
        int lock;  // -1: key absent
        int completed;
        bool locked, isCompleted;
    };
    const Case cases[] = {
        {"CityLevel1", -1, 1, false, false},  // unlocked by the catalogue, never completed
        {"CityLevel2", 0, 1, false, true},   {"CityLevel3", 0, 0, false, false},
        {"CityLevel4", -1, 1, true, false},  {"CityLevel5", 1, 1, true, false},
        {"CityLevel6", 0, 2, false, false},  // only exactly 1 counts as completed
    };
    for (const auto& c : cases) {
        // A lock of -1 writes nothing, which leaves the key absent; that is a different case from
        // a saved 0 or 1.
        if (c.lock >= 0) Prefs::SetInt(GameManager::LockKey(c.level), c.lock);
        Prefs::SetInt(GameManager::CompletedKey(c.level), c.completed);
    }
    GameManager* gm = Boot();
    // The table starts at the first level and skips none, so a row's index is also the level's
    // index in the list.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].level);
        EXPECT_EQ(gm->LevelsDataList[i].IsLocked, cases[i].locked);
        EXPECT_EQ(gm->LevelsDataList[i].IsCompleted, cases[i].isCompleted);
    }
}

TEST_F(GameManagerTest, ChangesAreSavedAtOnce) {
    GameManager* gm = Boot();
    gm->UpdateCurrencyStatus(0);
    EXPECT_TRUE(gm->IsCurrencyUpdated) << "even a change of 0 raises the flag";
    gm->UpdateCurrencyStatus(350);
    gm->UpdateCurrencyStatus(-50);
    gm->UpdateSelectedVehicleIndex(2);
    gm->UpdateSelectedLevelIndex(4);
    gm->UpdateControlType(7);  // out of range values are kept as they are
    EXPECT_EQ(gm->GetControlType(), 7) << "the getter reads afresh";
    gm->UpdateArrowStatus(1);
    // Nothing is saved by hand before the restart, so the values read below must have been stored
    // by the update calls themselves. The balance is 0 + 350 - 50 = 300.
    ctx.Restart();
    EXPECT_EQ(Prefs::GetInt("Curreny", -1), 300);
    EXPECT_EQ(Prefs::GetInt("SelectedVehicle", -1), 2);
    EXPECT_EQ(Prefs::GetInt("SelectedLevel", -1), 4);
    EXPECT_EQ(Prefs::GetInt("ControlType", -1), 7);
    EXPECT_EQ(Prefs::GetInt("Arrow", -1), 1);
}

// Sums beyond the 32-bit range stop at its ends: 10 below the top plus 500 would pass it by 490
// and gives the top. Adding exactly 10 reaches the top without clamping, and taking 1 from the top
// shows that a full balance can still go down.
TEST_F(GameManagerTest, BalanceNearTheLimitClampsInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    constexpr int kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        int start, add, expected;
    } cases[] = {
        {kMax - 10, 500, kMax}, {kMax, kMax, kMax},   {kMax - 10, 10, kMax},
        {kMin + 5, -100, kMin}, {kMax, -1, kMax - 1},
    };
    GameManager* gm = Boot();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.add));
        // The start value is set in memory only; the update that follows is what stores the sum,
        // so record and saved key can be compared.
        gm->Currency = c.start;
        gm->UpdateCurrencyStatus(c.add);
        EXPECT_EQ(gm->Currency, c.expected);
        EXPECT_EQ(Prefs::GetInt("Curreny", 0), c.expected) << "the saved balance";
    }
    // The last row left the largest value minus 1, and no later call changed it.
    ctx.Restart();
    EXPECT_EQ(Prefs::GetInt("Curreny", 0), cases[std::size(cases) - 1].expected)
        << "the clamped balance is what a restart reads";
}

// Unlocking changes the records in memory and writes no lock key, so after a restart the key is
// still absent.
TEST_F(GameManagerTest, UnlockEverythingIsNotSavedByItself) {
    GameManager* gm = Boot();
    gm->UnlockEverything();
    for (const auto& v : gm->VehiclesDataList) EXPECT_FALSE(v.IsLocked);
    for (const auto& l : gm->LevelsDataList) EXPECT_FALSE(l.IsLocked);
    ctx.Restart();
    EXPECT_FALSE(Prefs::HasKey("Vehicle3IsLocked")) << "the lock keys wait for the next save";
}

// Both scenes create a store. The one already there must outlive the change of scene, and the
// later one must remove itself without touching the balance or the choice.
TEST_F(GameManagerTest, SecondStoreDestroysItselfAndFirstKeepsItsState) {
    ctx.world->AddScene("Consent", [](engine::Scene&) {
        engine::SceneObject::Create("GameManager")->AddComponent<GameManager>();
    });
    ctx.world->AddScene("Other", [](engine::Scene&) {
        engine::SceneObject::Create("GameManager")->AddComponent<GameManager>();
    });
    ctx.world->LoadSceneNow(0);
    ctx.Frames(1);
    GameManager* first = GameManager::Instance();
    first->UpdateCurrencyStatus(120);
    // This points into the store's own list, so it stays valid only while that list is neither
    // rebuilt nor destroyed.
    first->SelectedLevel = &first->LevelsDataList[3];
    ctx.world->LoadScene(1);
    // The frames give the scene change, the second store's set-up and its removal time to happen.
    ctx.Frames(3);
    EXPECT_EQ(GameManager::Instance(), first);
    EXPECT_EQ(first->Currency, 120);
    EXPECT_EQ(first->SelectedLevel, &first->LevelsDataList[3]);
    // The second store's object is gone from the scene, and the surviving one is not among that
    // scene's roots either.
    EXPECT_EQ(ctx.world->ActiveScene()->FindRoot("GameManager"), nullptr);
}

// Boot is not called, so there is no store. Asking for the instance gives null, while loading a
// screen that depends on it throws an error of its own type instead of following the null pointer.
TEST_F(GameManagerTest, MissingStoreReadsAbsentAndAScreenThatReadsItIsAClearError) {
    EXPECT_EQ(GameManager::Instance(), nullptr);
    scenes::RegisterScenes(*ctx.world);
    for (const char* scene : {"MainMenu", "GamePlay"}) {
        SCOPED_TRACE(scene);
        EXPECT_THROW(ctx.world->LoadSceneNow(ctx.world->BuildIndexOf(scene)), MissingStoreError);
    }
}

TEST(DataProvider, CatalogueRecords) {
    // Two separate results are taken, so that a change to one shows whether they share records.
    auto a = DataProvider::GetVehiclesDataList();
    auto b = DataProvider::GetVehiclesDataList();
    a[1].IsLocked = false;
    EXPECT_TRUE(b[1].IsLocked) << "each call builds new records";
    auto levels = DataProvider::GetCityLevelsDataList();
    // Ids count from 1 and list positions from 0, hence the added 1 here and in the level names.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].Id, static_cast<int>(i) + 1);
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].Id, static_cast<int>(i) + 1);
        EXPECT_EQ(levels[i].Name, "CityLevel" + std::to_string(i + 1));
        // Only the first level starts open.
        EXPECT_EQ(levels[i].IsLocked, i != 0);
    }
    EXPECT_EQ(a[2].Price, 7000);
    EXPECT_FLOAT_EQ(a[1].Torque, 0.45f);
    // Positions 1, 6 and 10 are CityLevel2, CityLevel7 and CityLevel11, which share one
    // description; the last level has a different one.
    EXPECT_EQ(levels[1].Description, levels[6].Description);
    EXPECT_EQ(levels[1].Description, levels[10].Description);
    EXPECT_NE(levels[14].Description, levels[1].Description);
    // The line break with a blank on either side is part of the text and must not be trimmed.
    EXPECT_NE(levels[2].Description.find(" \n "), std::string::npos);
}

}  // namespace
