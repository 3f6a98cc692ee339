#include "packages/vehicle/CameraDragArea.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "packages/vehicle/VehicleCamera.h"
#include "packages/vehicle/VehicleController.h"

namespace pkg {

VehicleCamera* CameraDragArea::DrivenCamera() {
    VehicleController* player = VehicleController::ActivePlayer();
    return player ? player->Owner()->GetComponentInChildren<VehicleCamera>() : nullptr;
}

void CameraDragArea::Update() {
    VehicleCamera* cam = DrivenCamera();
    if (!cam) return;
    if (held_) {
        // Kept within a turn either way, so a long drag never loses precision.
        cam->OrbitYaw = std::remainder(
            cam->OrbitYaw + engine::Input::GetAxis("Mouse X") * DegreesPerUnit, 360.0f);
    } else if (cam->OrbitYaw != 0) {
        const float k = 1.0f - std::exp(-ReturnPerSecond * engine::Time::UnscaledDeltaTime());
        cam->OrbitYaw -= cam->OrbitYaw * k;
        if (std::fabs(cam->OrbitYaw) < 0.01f) cam->OrbitYaw = 0;
    }
}

}  // namespace pkg
