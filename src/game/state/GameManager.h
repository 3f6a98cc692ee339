// The player's progress and settings for the whole run: coins, locks, selection, play settings
// and the two catalogues. Lives in the consent scene and survives every scene load.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/state/LevelItem.h"
#include "game/state/VehicleItem.h"

// Thrown when a scene that reads the store is loaded and none exists: a broken scene set-up, not
// a game flow.
class MissingStoreError : public std::runtime_error {
  public:
    MissingStoreError()
        : std::runtime_error(
              "the game-state store (GameManager) is missing: no loaded scene holds one; the "
              "consent scene must be loaded first") {}
};

class GameManager : public engine::Component {
  public:
    std::vector<VehicleItem> VehiclesDataList;
    std::vector<LevelItem> LevelsDataList;
    bool IsCurrencyUpdated = false;
    int32_t Currency = 0;
    int32_t SelectedVehicleIndex = 0;
    int32_t SelectedLevelIndex = 0;
    LevelItem* SelectedLevel = nullptr;      // points into LevelsDataList
    VehicleItem* SelectedVehicle = nullptr;  // points into VehiclesDataList
    bool IsGameEnded = false;
    bool IsHomeButtonClick = false;
    bool IsNextButtonClick = false;

    // The registered store; finds one in the loaded scenes if none is registered yet, never
    // creates one. Null when there is none anywhere.
    static GameManager* Instance();

    void SetVehiclesStatus();
    void SetLevelsStatus();
    void UpdateCurrencyStatus(int value);
    void UpdateSelectedVehicleIndex(int index);
    void UpdateSelectedLevelIndex(int index);

    void UpdateControlType(int value);
    int GetControlType();
    void UpdateControlSide(int value);
    int GetControlSide();
    void UpdateGraphicsSettings(int value);
    int GetGraphics();
    void UpdateTrafficStatus(int value);
    int GetTrafficStatus();
    void UpdateMiniMapStatus(int value);
    int GetMiniMapStatus();
    void UpdateArrowStatus(int value);
    int GetArrowStatus();

    void UnlockAllVehicles();
    void UnlockAllLevels();
    void UnlockEverything();

    // The per-item keys: the item's name followed directly by the suffix.
    static std::string LockKey(const std::string& itemName);
    static std::string CompletedKey(const std::string& itemName);

    void Awake() override;
    void Start() override;
};
