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
    if (!player) return nullptr;
    // The bus has many pieces: the camera found last time is kept while it is still the one
    // the search would find (shown, under the same bus).
    static engine::Ref<VehicleController> lastPlayer;
    static engine::Ref<VehicleCamera> lastCamera;
    if (VehicleCamera* cam = lastCamera.Get();
        cam && lastPlayer.Get() == player && !cam->IsDestroyed() && cam->Owner()->Shown()) {
        for (const engine::SceneObject* o = cam->Owner(); o; o = o->Parent())
            if (o == player->Owner()) return cam;
    }
    VehicleCamera* cam = player->Owner()->GetComponentInChildren<VehicleCamera>();
    lastPlayer = player;
    lastCamera = cam;
    return cam;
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
