/*
 * Eases its owner towards the target's position and rotation, and stays put without a target.
 */
#include "game/play/CameraLookAtTarget.h"

#include <algorithm>

#include "engine/math/Quaternion.h"
#include "engine/time/Time.h"

void CameraLookAtTarget::FixedUpdate() {
    engine::SceneObject* target = Target.Get();
    if (!target) return;
    engine::SceneObject* cam = Owner();
    const float step = Speed * engine::Time::DeltaTime();
    // Capped at 1 so a large step cannot overshoot: Speed 0.2 over 0.02 s covers 0.004 of the way.
    const float f = std::clamp(step, 0.0f, 1.0f);
    cam->SetPosition(cam->Position() + (target->Position() - cam->Position()) * f);
    cam->SetRotation(engine::Quaternion::Slerp(cam->Rotation(), target->Rotation(), step));
}
