// The barrier arm of a gate: follows the gate's animation parameter "GateOpen", swinging up in
// about a second. The arm stops the bus only while it is fully down.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace scenes {

class GateBarrier : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> Arm;  // its solid collider blocks the road when closed
    float OpenDegreesPerSecond = 90;

    float Opening() const { return angle_ / 90.0f; }  // 0 closed .. 1 open
    void Update() override;

  private:
    float angle_ = 0;
};

}  // namespace scenes
