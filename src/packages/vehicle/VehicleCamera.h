// The chase-camera rig: sits behind and above its target and looks at it, easing after it.
// The rig's child carries the Camera; the game sets that camera's far distance.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class SceneObject;
}

namespace pkg {

class VehicleCamera : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> Target;  // empty: the active player vehicle
    float Distance = 12;                      // behind the target, world units
    float Height = 4.5f;                      // above the target's origin
    float LookHeight = 1.5f;                  // the point looked at, above the target's origin
    float Follow = 4;                         // how fast it catches up, per second
    float OrbitYaw = 0;  // degrees round the target, turned by a drag (CameraDragArea)

    void SetDistance(float distance) { Distance = distance > 1 ? distance : 1; }
    // Puts the rig at its place behind the target at once.
    void Snap();

    void OnEnable() override;
    void LateUpdate() override;

  private:
    engine::SceneObject* CurrentTarget() const;
    engine::Vector3 Wanted(const engine::SceneObject& target) const;
};

}  // namespace pkg
