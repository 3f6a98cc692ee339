/*
 * Steps the arm's angle toward open or closed by an amount scaled to the frame time.
 */
#include "scenes/GateBarrier.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"

namespace scenes {

void GateBarrier::Update() {
    auto* anim = Owner()->GetComponent<engine::Animator>();
    bool open = anim && anim->GetBool("GateOpen");
    float step = OpenDegreesPerSecond * engine::Time::DeltaTime();
    angle_ = std::clamp(angle_ + (open ? step : -step), 0.0f, 90.0f);
    if (engine::SceneObject* arm = Arm.Get()) {
        // The arm pivots at its post on the road's left edge.
        arm->SetLocalRotation(engine::Quaternion::Euler(0, 0, angle_));
        // The clamp returns exactly 0 once a closing step would pass it, so this equality test
        // holds.
        if (auto* solid = arm->GetComponent<engine::Collider>()) solid->SetEnabled(angle_ == 0);
    }
}

}  // namespace scenes
