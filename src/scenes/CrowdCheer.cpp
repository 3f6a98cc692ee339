/*
 * Poses a figure from its animator's current clip. Awake stores the rest position, and Update
 * works out each pose afresh from it, so movement never adds up and a change to idle brings the
 * figure back to rest. The figure must therefore be in place before Awake runs.
 */
#include "scenes/CrowdCheer.h"

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"

namespace scenes {

namespace {
constexpr float kTwoPi = 6.2831853f;
}

void CrowdCheer::AddClips(engine::SceneObject* figure) {
    auto* anim = figure->GetComponent<engine::Animator>();
    if (!anim) anim = figure->AddComponent<engine::Animator>();
    const std::pair<const char*, float> clips[] = {{"idle", 2.0f},         {"applause", 1.0f},
                                                   {"applause2", 1.2f},    {"celebration", 0.8f},
                                                   {"celebration2", 1.0f}, {"celebration3", 1.4f}};
    for (const auto& [name, length] : clips) anim->AddClip(name, length);
}

void CrowdCheer::Awake() { rest_ = Owner()->LocalPosition(); }

void CrowdCheer::Update() {
    auto* anim = Owner()->GetComponent<engine::Animator>();
    if (!anim) return;
    const std::string& clip = anim->CurrentClip();
    // A clip without a length counts as 1 second, which avoids dividing by zero.
    const float length = anim->ClipLength() > 0 ? anim->ClipLength() : 1;
    const float phase = clip.empty() ? 0 : std::sin(kTwoPi * anim->ClipTime() / length);
    engine::Vector3 at = rest_;
    engine::Quaternion turn;
    if (clip.rfind("celebration", 0) == 0) {
        // The absolute value gives two hops per clip: "celebration" lasts 0.8 s and peaks at 0.2 s
        // and 0.6 s.
        at.y += 0.35f * std::fabs(phase);
    } else if (clip.rfind("applause", 0) == 0) {
        turn = engine::Quaternion::Euler(0, 0, 8 * phase);
    }
    Owner()->SetLocalPosition(at);
    Owner()->SetLocalRotation(turn);
}

}  // namespace scenes
