#include "scenes/WorkerGait.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace scenes {

namespace {
constexpr float kPi = 3.14159265f;
}

void WorkerGait::Awake() {
    auto* anim = Owner()->GetComponent<engine::Animator>();
    if (!anim) anim = Owner()->AddComponent<engine::Animator>();
    anim->AddClip("Run", kRunLength);
    anim->AddClip("idle", kIdleLength);
    anim->Play("idle");
    if (auto* mesh = Owner()->GetComponent<engine::MeshRenderer>()) restCenterY_ = mesh->center.y;
}

void WorkerGait::Update() {
    auto* anim = Owner()->GetComponent<engine::Animator>();
    if (!anim) return;
    const char* wanted = anim->GetBool("Run") ? "Run" : "idle";
    if (anim->CurrentClip() != wanted) anim->CrossFade(wanted, kCrossFade);
    auto* mesh = Owner()->GetComponent<engine::MeshRenderer>();
    if (!mesh) return;
    float lift = 0;
    if (anim->CurrentClip() == "Run") {
        lift = kBob * anim->Weight() * std::fabs(std::sin(kPi * anim->ClipTime() / kRunLength));
    }
    mesh->center.y = restCenterY_ + lift;
}

}  // namespace scenes
