#include "scenes/WorkerGait.h"

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/math/Quaternion.h"
#include "engine/math/SameBits.h"
#include "engine/mesh/MeshBuilder.h"
#include "engine/time/Time.h"

namespace scenes {

namespace {
constexpr float kPi = 3.14159265f;
// Made once: the names are asked for every frame of every worker.
const std::string kRun = "Run";
const std::string kIdle = "idle";

void Turn(engine::SceneObject* limb, float degrees) {
    if (limb) limb->SetLocalRotation(engine::Quaternion::Euler(degrees, 0, 0));
}
}  // namespace

void WorkerGait::Awake() {
    auto* anim = Owner()->GetComponent<engine::Animator>();
    if (!anim) anim = Owner()->AddComponent<engine::Animator>();
    anim->AddClip("Run", kRunLength);
    anim->AddClip("idle", kIdleLength);
    anim->Play("idle");
    anim_ = anim;
    if (Figure) restY_ = Figure->LocalPosition().y;
}

void WorkerGait::Update() {
    engine::Animator* anim = anim_.Get();
    if (!anim || anim->IsDestroyed()) {
        anim = Owner()->GetComponent<engine::Animator>();
        anim_ = anim;
    }
    if (!anim) return;
    if (anim->Revision() != seenRevision_) {
        const std::string& wanted = anim->GetBool(kRun) ? kRun : kIdle;
        if (anim->CurrentClip() != wanted) anim->CrossFade(wanted, kCrossFade);
        running_ = anim->CurrentClip() == kRun;
        seenRevision_ = anim->Revision();
    }

    engine::Vector3 now = Owner()->Position();
    engine::Vector3 moved = now - last_;
    moved.y = 0;
    last_ = now;
    if (!started_) {
        started_ = true;
        moved = {};
    }
    const bool running = running_;
    const float weight = running ? anim->Weight() : 0.0f;
    // The stride follows the ground covered: a worker held in place keeps its feet still.
    if (running) phase_ = std::fmod(phase_ + 2 * kPi * moved.Magnitude() / kStride, 2 * kPi);
    if (!engine::SameBits(sinOf_, phase_)) {
        sinOf_ = phase_;
        sinPhase_ = std::sin(phase_);
    }
    swing_ = kSwing * weight * sinPhase_;
    // Without triangles nothing shows the limbs: the stride is kept, the poses skipped.
    if (!engine::MeshBuilder::GeometryWanted()) return;
    const float sway =
        (1 - weight) * kIdleSway *
        std::sin(2 * kPi * static_cast<float>(engine::Time::GameTime()) / kIdleLength);
    // Arms swing against the legs on the same side.
    Turn(LeftLeg.Get(), -swing_);
    Turn(RightLeg.Get(), swing_);
    Turn(LeftArm.Get(), swing_ * 0.8f + sway);
    Turn(RightArm.Get(), -swing_ * 0.8f - sway);
    if (engine::SceneObject* f = Figure.Get()) {
        engine::Vector3 p = f->LocalPosition();
        p.y = restY_ + kBob * weight * std::fabs(sinPhase_);
        f->SetLocalPosition(p);
    }
}

}  // namespace scenes
