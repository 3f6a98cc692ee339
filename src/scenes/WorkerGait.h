// Plays a worker's "Run" clip while its animator's "Run" flag is set and "idle" otherwise, and
// moves the figure's limbs to match: arms and legs swing from the shoulders and hips one stride
// per kStride metres walked, so they keep step with the walk speed, and the figure rises at
// mid-stride; standing, the arms sway a little. Only the drawn pieces move: the body and its
// collider stay where the physics puts them.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"

namespace engine {
class Animator;
}

namespace scenes {

class WorkerGait : public engine::Component {
  public:
    static constexpr float kRunLength = 0.6f;  // one stride, in seconds
    static constexpr float kIdleLength = 2.0f;
    static constexpr float kCrossFade = 0.2f;
    static constexpr float kBob = 0.08f;    // metres the figure rises at mid-stride
    static constexpr float kStride = 2.4f;  // metres walked per swing of both legs
    static constexpr float kSwing = 32;     // degrees a leg swings either way at full walk
    static constexpr float kIdleSway = 4;   // degrees the arms sway standing

    // The drawn figure and its limbs; any may be empty.
    engine::Ref<engine::SceneObject> Figure, LeftArm, RightArm, LeftLeg, RightLeg;

    // The leg swing now, degrees: the left leg forward when positive.
    float Swing() const { return swing_; }

    void Awake() override;
    void Update() override;

  private:
    engine::Ref<engine::Animator> anim_;
    // Whether the run clip plays, as found at the animator's revision seen: its flag and clip
    // are looked up by name again only once the animator has changed.
    uint64_t seenRevision_ = 0;
    bool running_ = false;
    engine::Vector3 last_;
    float phase_ = 0;  // radians of the stride
    float swing_ = 0;
    // sin of the stride as last worked out, and the phase it was for: a worker standing still
    // keeps its phase frame after frame.
    float sinPhase_ = 0, sinOf_ = 0;
    float restY_ = 0;
    bool started_ = false;
};

}  // namespace scenes
