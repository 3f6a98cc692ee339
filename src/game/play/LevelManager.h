// Turns the player's selection into a playable level: activates the selected level and bus,
// puts the bus at the level start, reports the start, and two seconds later switches traffic,
// minimap and arrow by the settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Instances.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "packages/minimap/MiniMapRoute.h"

class LevelManager : public engine::Component {
  public:
    static LevelManager* Instance() { return engine::FindInstance<LevelManager>(); }

    engine::Ref<engine::SceneObject> CityEnvironment;
    engine::Ref<engine::SceneObject> CityTraffic;
    engine::Ref<engine::SceneObject> MiniMapRenderer;
    engine::Ref<pkg::MiniMapRoute> MiniMap;
    engine::Ref<engine::SceneObject> Arrow;
    std::vector<engine::Ref<engine::SceneObject>> Levels;
    std::vector<engine::Ref<engine::SceneObject>> Vehicles;
    int32_t SelectedLevel = 0;

    // Set by the scene set-up: why a level's data cannot be played (index = Id - 1; empty when
    // it can). Such a level is never started.
    std::vector<std::string> LevelFaults;

    int32_t SelectedVehicleIndex() const { return SelectedVehicle; }
    // False when the selection could not be placed (its data is broken): nothing was activated
    // and the menu is being loaded instead.
    bool IsPlaced() const { return placed_; }

    void Awake() override;
    void Start() override;

  private:
    void ApplyLevelSettings();
    void Refuse(const std::string& why);

    int32_t SelectedVehicle = 0;
    bool placed_ = false;
};
