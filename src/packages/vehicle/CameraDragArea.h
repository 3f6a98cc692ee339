// The play screen's drag area: while a pointer (or a finger) holds it, its sideways movement
// turns the driven bus's chase camera round the bus; let go, the camera eases back behind.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerTarget.h"

namespace pkg {

class VehicleCamera;

class CameraDragArea : public engine::Component, public engine::PointerTarget {
  public:
    float DegreesPerUnit = 4;  // of "Mouse X"
    float ReturnPerSecond = 2;

    void OnPointerDown() override { held_ = true; }
    void OnPointerUp() override { held_ = false; }
    void OnDisable() override { held_ = false; }
    void Update() override;

    bool Held() const { return held_; }
    // The chase camera of the bus being driven, if any.
    static VehicleCamera* DrivenCamera();

  private:
    bool held_ = false;
};

}  // namespace pkg
