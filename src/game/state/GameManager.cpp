/*
 * Keeps the run's progress in memory and mirrors it to Prefs. Start rebuilds both catalogues
 * first, then the two status methods lay the stored locks, selection and balance over them.
 * Currency and the selected indices are cached in fields and saved at each update, while the play
 * settings have no field and are read from Prefs on each call.
 */
#include "game/state/GameManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/Instances.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/store/Prefs.h"
#include "game/state/DataProvider.h"
#include "game/state/GameUtils.h"

using engine::Prefs;

GameManager* GameManager::Instance() { return engine::FindOrAdoptInstance<GameManager>(); }

// For Vehicle2 the key is Vehicle2IsLocked.
std::string GameManager::LockKey(const std::string& itemName) {
    return itemName + GameUtils::TAG_IS_LOCKED;
}

std::string GameManager::CompletedKey(const std::string& itemName) {
    return itemName + GameUtils::TAG_IS_COMPLETED;
}

void GameManager::Awake() {
    engine::Log::Debug("Awake Called");
    if (engine::ClaimInstance(this)) {
        engine::DontDestroyOnLoad(Owner());
    } else {
        // When the claim fails the whole owning object goes, not just this component.
        engine::Destroy(Owner());
    }
}

void GameManager::Start() {
    engine::Log::Debug("Start Called");
    IsGameEnded = false;
    IsCurrencyUpdated = false;
    // Both pointers aim into the lists replaced just below; kept, they would point at destroyed
    // items.
    SelectedVehicle = nullptr;
    SelectedLevel = nullptr;
    VehiclesDataList = DataProvider::GetVehiclesDataList();
    LevelsDataList = DataProvider::GetCityLevelsDataList();
    engine::Application::SetSleepTimeout(engine::Application::kSleepNever);
    SetVehiclesStatus();
    SetLevelsStatus();
}

void GameManager::SetVehiclesStatus() {
    Currency = Prefs::GetInt(GameUtils::TAG_CURRENCY, 0);
    SelectedVehicleIndex = Prefs::GetInt(GameUtils::SELECTED_VEHICLE, 0);
    // A missing lock key reads as 1, locked, so the first vehicle's key is set to 0 before the
    // loop, which overwrites the flags from the catalogue.
    if (!VehiclesDataList.empty()) Prefs::SetInt(LockKey(VehiclesDataList.front().Name), 0);
    for (VehicleItem& v : VehiclesDataList) v.IsLocked = Prefs::GetInt(LockKey(v.Name), 1) != 0;
}

void GameManager::SetLevelsStatus() {
    SelectedLevelIndex = Prefs::GetInt(GameUtils::SELECTED_LEVEL, 0);
    for (LevelItem& l : LevelsDataList) {
        int lock = Prefs::GetInt(LockKey(l.Name), 1);
        int completed = Prefs::GetInt(CompletedKey(l.Name), 0);
        // Only a stored 0 changes anything: a level without a lock key keeps its catalogue flag,
        // which leaves CityLevel1 open. Completion is taken over only where the stored lock is 0.
        if (lock == 0) {
            l.IsLocked = false;
            if (completed == 1) l.IsCompleted = true;
        }
    }
}

// The value is added to the balance, so a negative one spends: 500 with -200 saves 300.
void GameManager::UpdateCurrencyStatus(int value) {
    // A balance near the limit must not wrap negative and be saved that way.
    const int64_t sum = static_cast<int64_t>(Currency) + value;
    Currency = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    Prefs::SetInt(GameUtils::TAG_CURRENCY, Currency);
    Prefs::Save();
    IsCurrencyUpdated = true;
}

// Only the index changes; SelectedVehicle keeps pointing where it did.
void GameManager::UpdateSelectedVehicleIndex(int index) {
    SelectedVehicleIndex = index;
    Prefs::SetInt(GameUtils::SELECTED_VEHICLE, index);
    Prefs::Save();
}

void GameManager::UpdateSelectedLevelIndex(int index) {
    SelectedLevelIndex = index;
    Prefs::SetInt(GameUtils::SELECTED_LEVEL, index);
    Prefs::Save();
}

namespace {
void StoreSetting(const char* key, int value) {
    Prefs::SetInt(key, value);
    Prefs::Save();
}
}  // namespace

void GameManager::UpdateControlType(int value) { StoreSetting(GameUtils::CONTROL_TYPE, value); }
int GameManager::GetControlType() { return Prefs::GetInt(GameUtils::CONTROL_TYPE, 0); }
void GameManager::UpdateControlSide(int value) { StoreSetting(GameUtils::CONTROL_SIDE, value); }
int GameManager::GetControlSide() { return Prefs::GetInt(GameUtils::CONTROL_SIDE, 0); }
void GameManager::UpdateGraphicsSettings(int value) {
    StoreSetting(GameUtils::TAG_GRAPHICS, value);
}
// Graphics, traffic and the minimap read as 1 until stored; control type, control side and the
// arrow read as 0.
int GameManager::GetGraphics() { return Prefs::GetInt(GameUtils::TAG_GRAPHICS, 1); }
void GameManager::UpdateTrafficStatus(int value) { StoreSetting(GameUtils::TAG_TRAFFIC, value); }
int GameManager::GetTrafficStatus() { return Prefs::GetInt(GameUtils::TAG_TRAFFIC, 1); }
void GameManager::UpdateMiniMapStatus(int value) { StoreSetting(GameUtils::TAG_MAP, value); }
int GameManager::GetMiniMapStatus() { return Prefs::GetInt(GameUtils::TAG_MAP, 1); }
void GameManager::UpdateArrowStatus(int value) { StoreSetting(GameUtils::TAG_ARROW, value); }
int GameManager::GetArrowStatus() { return Prefs::GetInt(GameUtils::TAG_ARROW, 0); }

namespace {
template <class Items>
void UnlockAll(Items& items) {
    for (auto& item : items) {
        std::string key = GameManager::LockKey(item.Name);
        Prefs::SetInt(key, 0);
        // The flag in memory follows what the store reads back, so it stays as it was if the write
        // did not take.
        if (Prefs::GetInt(key, 1) == 0) item.IsLocked = false;
    }
}
}  // namespace

void GameManager::UnlockAllVehicles() { UnlockAll(VehiclesDataList); }
void GameManager::UnlockAllLevels() { UnlockAll(LevelsDataList); }
void GameManager::UnlockEverything() {
    UnlockAllVehicles();
    UnlockAllLevels();
}
