/*
 * Moves the rig towards a place behind and above its target and turns it to a point over the
 * target's origin. Snap and LateUpdate both take that place from Wanted: Snap jumps there,
 * LateUpdate goes part of the way on each call. Without a target both leave the rig as it is.
 */
#include "packages/vehicle/VehicleCamera.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"
#include "packages/vehicle/VehicleController.h"

namespace pkg {

engine::SceneObject* VehicleCamera::CurrentTarget() const {
    if (Target) return Target.Get();
    VehicleController* player = VehicleController::ActivePlayer();
    return player ? player->Owner() : nullptr;
}

engine::Vector3 VehicleCamera::Wanted(const engine::SceneObject& target) const {
    // Behind along the target's heading only, so a bus leaning in a turn does not tilt the view.
    engine::Vector3 f = target.Forward();
    f.y = 0;
    // A target pointing straight up or down has no level heading; world forward stands in.
    f = f.SqrMagnitude() > 1e-6f ? f.Normalized() : engine::Vector3::Forward();
    if (OrbitYaw != 0) f = engine::Quaternion::AngleAxis(OrbitYaw, engine::Vector3::Up()) * f;
    return target.Position() - f * Distance + engine::Vector3{0, Height, 0};
}

void VehicleCamera::Snap() {
    engine::SceneObject* t = CurrentTarget();
    if (!t) return;
    engine::Vector3 at = Wanted(*t);
    Owner()->SetPosition(at);
    Owner()->SetRotation(
        engine::Quaternion::LookRotation(t->Position() + engine::Vector3{0, LookHeight, 0} - at));
}

void VehicleCamera::OnEnable() { Snap(); }

void VehicleCamera::LateUpdate() {
    engine::SceneObject* t = CurrentTarget();
    if (!t) return;
    // The exponential makes the easing independent of the frame rate: with Follow at 4, 0.1 s
    // covers about 33% of the gap.
    float k = 1.0f - std::exp(-Follow * engine::Time::DeltaTime());
    engine::Vector3 at = engine::Vector3::Lerp(Owner()->Position(), Wanted(*t), k);
    Owner()->SetPosition(at);
    engine::Vector3 look = t->Position() + engine::Vector3{0, LookHeight, 0} - at;
    if (look.SqrMagnitude() > 1e-6f) Owner()->SetRotation(engine::Quaternion::LookRotation(look));
}

}  // namespace pkg
