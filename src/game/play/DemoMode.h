// The demo: after a minute without input in the main menu (or at once with --demo) the autopilot
// drives a level with a "Demo" label, until any key, click or pad button, or the level's end;
// then the menu returns as it was. The demo plays on a scratch preference store and restores
// the game state, so it pays, unlocks and records nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Instances.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/store/PreferenceStore.h"
#include "game/state/LevelItem.h"
#include "game/state/VehicleItem.h"

class DemoMode : public engine::Component {
  public:
    static DemoMode* Instance() { return engine::FindInstance<DemoMode>(); }
    // Off for runs that drive the game themselves (the autopilot run, replays).
    static bool Allowed;

    float IdleSeconds = 60;                  // real seconds in the main menu
    bool StartAtOnce = false;                // --demo: the first time the menu shows
    engine::Ref<engine::SceneObject> Label;  // shown while the demo plays

    bool Playing() const { return playing_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Begin();
    void End();
    bool InMainMenu() const;

    bool playing_ = false;
    bool startedOnce_ = false;
    bool driving_ = false;
    float idle_ = 0;
    uint64_t presses_ = 0;
    // What the demo must leave as it found it.
    struct Saved {
        int32_t currency = 0, levelIndex = 0, vehicleIndex = 0;
        int selectedLevel = -1, selectedVehicle = -1;
        std::vector<LevelItem> levels;
        std::vector<VehicleItem> vehicles;
    } saved_;
    std::unique_ptr<engine::PreferenceStore> playerStore_;
    std::filesystem::path scratch_;
};
