// Free walk: leaves the bus standing with its brakes on and puts the walker beside it, looking
// through the walker's own camera; leaving puts the bus's camera back. The F key toggles it;
// the pause panel's walk button enters it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace pkg {
class VehicleController;
}

class FreeWalk : public engine::Component {
  public:
    static constexpr const char* kKey = "F";
    static constexpr float kBeside = 3.5f;  // from the bus's middle to its right

    // Inactive until walking; carries the walker behaviour and a child "Camera".
    engine::Ref<engine::SceneObject> Walker;

    bool Walking() const { return Walker && Walker->ActiveSelf(); }
    void Enter();
    void Leave();
    // Registered as the instance, so the keys find it without searching the scene.
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    engine::Ref<engine::SceneObject> busCamera_;
    engine::Ref<pkg::VehicleController> bus_;
};
