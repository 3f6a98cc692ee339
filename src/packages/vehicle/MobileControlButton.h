// An on-screen driving button (gas, brake, steer, handbrake): held while pressed.
#pragma once

#include "engine/core/Component.h"
#include "packages/vehicle/MobileControls.h"

namespace pkg {

class MobileControlButton : public engine::Component {
  public:
    MobileButton Kind = MobileButton::Gas;

    void Press();
    void Release();
    bool Held() const { return held_; }

    void OnDisable() override { Release(); }  // a hidden button lets go

  private:
    bool held_ = false;
};

}  // namespace pkg
