// The driving screen's touch controls (pedals, steer buttons, wheel, tilt brake) are drawn and
// reached by a pointer only while the player uses a mouse or a touch, or while a setting pins
// them; a player on the keyboard or a gamepad sees the road instead. They stay active objects
// either way, so whatever reads or holds them behaves the same.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

class TouchControlsVeil : public engine::Component {
  public:
    // Scene set-up.
    std::vector<engine::Ref<engine::RectTransform>> Controls;

    // Whether the controls are out of sight now.
    bool Veiled() const { return veiled_; }

    void Update() override;
    void OnDestroy() override;

  private:
    void Apply(bool veiled);

    bool veiled_ = false;
};
