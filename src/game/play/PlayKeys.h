// The play screen's keys and pad buttons (the table in KeyBindings): each calls the operation
// its on-screen button calls, so a key and a click always agree.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Slider.h"

class DashboardButton;
class Horn;

class PlayKeys : public engine::Component {
  public:
    // Scene set-up.
    engine::Ref<Horn> HornButton;
    engine::Ref<DashboardButton> LeftIndicator, RightIndicator, HazardLights, GearSelector;
    engine::Ref<engine::Slider> GearSlider;
    engine::Ref<engine::SceneObject> Dashboard;
    engine::Ref<engine::SceneObject> HelpPanel;

    // Game seconds the brake is held at a standstill before reverse is selected.
    static constexpr float kBrakeHoldForReverse = 0.4f;
    static constexpr float kStandstillKmh = 1.0f;

    bool DashboardFolded() const { return folded_; }
    // Folds the dashboard away or back (Tab, or its fold button).
    void FoldDashboard(bool folded);

    void Update() override;

  private:
    void DrivingKeys();
    void Gears();
    void SelectGear(float sliderValue);

    float brakeHeldFor_ = 0;
    bool folded_ = false;
    bool hornDown_ = false;
};
