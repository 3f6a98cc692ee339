// A dashboard button of the driving screen: the vehicle package does the vehicle side of its
// kind; the game adds the click sound on every press, the indicator glows of the play screen,
// and the D/N/R gear selector slider with its glows and the reversing beep.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "packages/vehicle/VehicleDashboard.h"

namespace engine {
class Image;
}

class DashboardButton : public engine::Component {
  public:
    pkg::DashboardKind Kind = pkg::DashboardKind::EngineStart;
    // The slider on this button's own object; looked up only for the gear selector.
    engine::Ref<engine::Slider> GearSlider;

    // Bound to the button's click.
    void Press();
    // Runs on every change of the gear slider's value.
    void OnGearSliderChanged(float value);

    // 0 D, 1 N, 2 R: the position last applied.
    int32_t AppliedGearPosition() const { return appliedGearPosition_; }

    void Start() override;
    void Update() override;

  private:
    void PressIndicator(int mode);
    void RefreshLook();

    int32_t appliedGearPosition_ = 0;
    engine::Ref<engine::Image> image_;  // the look, found once
};
