/*
 * Update works as a small state machine: it counts idle time in the main menu, Begin saves the
 * game state, swaps the preference store and loads the level, and End undoes this and loads the
 * menu. While playing, Update first waits for the autopilot to attach and only then looks for the
 * level's end. The component survives scene loads, so the saved state lasts from Begin to End.
 */
#include "game/play/DemoMode.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/files/DataDir.h"
#include "engine/input/Input.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "game/frontend/MainMenu.h"
#include "game/play/Gameplay.h"
#include "game/play/LevelAutopilot.h"
#include "game/play/RideKeeper.h"
#include "game/state/GameManager.h"

bool DemoMode::Allowed = true;

void DemoMode::Awake() {
    if (!engine::ClaimInstance(this)) {
        engine::Destroy(Owner());
        return;
    }
    engine::DontDestroyOnLoad(Owner());
    if (Label) Label->SetActive(false);
    presses_ = engine::Input::PressCount();
}

void DemoMode::OnDestroy() {
    // Destroyed in mid-demo, it still has to hand back the player's store and state.
    if (playing_) End();
}

bool DemoMode::InMainMenu() const {
    engine::Scene* scene = engine::World::Current().ActiveScene();
    if (!scene || scene->Name() != "MainMenu") return false;
    MainMenu* menu = MainMenu::Instance();
    return menu && menu->MainMenuPanel && menu->MainMenuPanel->Shown();
}

void DemoMode::Update() {
    const uint64_t presses = engine::Input::PressCount();
    const bool pressed = presses != presses_;
    // Taken whatever the state, so a press made outside the menu is not seen as new later.
    presses_ = presses;
    if (playing_) {
        if (pressed) {
            End();
            return;
        }
        if (!driving_ && Gameplay::Instance() && LevelAutopilot::AttachToActiveBus())
            driving_ = true;
        GameManager* gm = GameManager::Instance();
        if (driving_ && gm && gm->IsGameEnded) End();  // one level, then the menu again
        return;
    }
    if (!Allowed || !InMainMenu()) {
        idle_ = 0;
        return;
    }
    // Unscaled, so the count goes on even at time scale 0.
    idle_ = pressed ? 0 : idle_ + engine::Time::UnscaledDeltaTime();
    if ((StartAtOnce && !startedOnce_) || idle_ >= IdleSeconds) Begin();
}

void DemoMode::Begin() {
    GameManager* gm = GameManager::Instance();
    // idle_ and startedOnce_ stay as they are here, so the next Update in the menu can try again.
    if (!gm || gm->LevelsDataList.empty() || gm->VehiclesDataList.empty()) return;
    startedOnce_ = true;
    playing_ = true;
    driving_ = false;
    idle_ = 0;
    saved_.currency = gm->Currency;
    saved_.levelIndex = gm->SelectedLevelIndex;
    saved_.vehicleIndex = gm->SelectedVehicleIndex;
    saved_.levels = gm->LevelsDataList;
    saved_.vehicles = gm->VehiclesDataList;
    // Kept as an index, since restoring the vector may move its items and leave a pointer
    // dangling: the third level is saved as 2, no selection as -1.
    saved_.selectedLevel =
        gm->SelectedLevel ? int(gm->SelectedLevel - gm->LevelsDataList.data()) : -1;
    saved_.selectedVehicle =
        gm->SelectedVehicle ? int(gm->SelectedVehicle - gm->VehiclesDataList.data()) : -1;

    // The demo's level end would pay and unlock: it plays on a scratch store instead.
    const int traffic = engine::Prefs::GetInt("Traffic", 1);
    // From here the player's store is detached, which is why Traffic was read first; it is written
    // to the scratch store below.
    playerStore_ = engine::Prefs::Detach();
    scratch_ = engine::DataDir::Path() / "demo-scratch";
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
    std::filesystem::create_directories(scratch_, ec);
    std::string problem;
    engine::Prefs::Attach(engine::PreferenceStore::Open(scratch_ / "prefs.db", &problem));
    engine::Prefs::SetInt("Traffic", traffic);
    RideKeeper::Enabled = false;

    // The selected level if it is free to play, else the first; the first bus.
    LevelItem* level = gm->SelectedLevel && !gm->SelectedLevel->IsLocked ? gm->SelectedLevel
                                                                         : &gm->LevelsDataList[0];
    gm->SelectedLevel = level;
    gm->SelectedVehicle = &gm->VehiclesDataList[0];
    // A flag left from an earlier level would end the demo as soon as the autopilot attached.
    gm->IsGameEnded = false;
    if (Label) Label->SetActive(true);
    engine::SceneManager::LoadScene("GamePlay");
}

void DemoMode::End() {
    playing_ = false;
    driving_ = false;
    idle_ = 0;
    if (Label) Label->SetActive(false);
    RideKeeper::Enabled = true;
    // Put back before the folder goes, so the scratch store is no longer the attached one when its
    // files are deleted.
    if (playerStore_) engine::Prefs::Attach(std::move(playerStore_));
    std::error_code ec;
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_, ec);
    // The level's end may have stopped game time, and the menu must not start that way.
    engine::Time::SetTimeScale(1);
    GameManager* gm = GameManager::Instance();
    if (!gm) return;  // the game is shutting down
    {
        gm->Currency = saved_.currency;
        gm->LevelsDataList = saved_.levels;
        gm->VehiclesDataList = saved_.vehicles;
        gm->SelectedLevelIndex = saved_.levelIndex;
        gm->SelectedVehicleIndex = saved_.vehicleIndex;
        gm->SelectedLevel =
            saved_.selectedLevel >= 0 ? &gm->LevelsDataList[saved_.selectedLevel] : nullptr;
        gm->SelectedVehicle =
            saved_.selectedVehicle >= 0 ? &gm->VehiclesDataList[saved_.selectedVehicle] : nullptr;
        gm->IsGameEnded = false;
        gm->IsHomeButtonClick = false;
        gm->IsNextButtonClick = false;
    }
    engine::SceneManager::LoadScene("MainMenu");
}
