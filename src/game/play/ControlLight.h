// Lights an on-screen driving control while the bus's driver input it stands for is held, from
// whatever device the input came: a key, a pad, the pointer or the tilt.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "packages/vehicle/MobileControls.h"

namespace engine {
class Image;
}

class ControlLight : public engine::Component {
  public:
    pkg::MobileButton Kind = pkg::MobileButton::Gas;
    engine::Color Idle{0.9f, 0.9f, 0.92f, 0.8f};
    engine::Color Lit{0.45f, 0.95f, 0.55f, 0.95f};

    // Whether `input` holds the control of `kind`.
    static bool Held(pkg::MobileButton kind, const pkg::DriverInput& input);

    void Update() override;

  private:
    engine::Ref<engine::Image> image_;  // the look, found once
};
