// Turns a stop's beacon slowly and lifts it up and down, so it catches the eye over the roofs.
#pragma once

#include "engine/core/Component.h"

namespace scenes {

class Beacon : public engine::Component {
  public:
    float DegreesPerSecond = 60;
    float Lift = 0.25f;  // metres up and down
    float Period = 2;    // seconds per lift

    void Awake() override;
    void Update() override;

  private:
    float restY_ = 0, angle_ = 0;
};

}  // namespace scenes
