// Plays a worker's "Run" clip while its animator's "Run" flag is set and "idle" otherwise, and
// bobs the plain figure's shape with the stride until the figures have limbs of their own. Only
// the drawn shape moves: the body and its collider stay where the physics puts them.
#pragma once

#include "engine/core/Component.h"

namespace scenes {

class WorkerGait : public engine::Component {
  public:
    static constexpr float kRunLength = 0.6f;  // one stride, in seconds
    static constexpr float kIdleLength = 2.0f;
    static constexpr float kCrossFade = 0.2f;
    static constexpr float kBob = 0.08f;  // metres the shape rises at mid-stride

    void Awake() override;
    void Update() override;

  private:
    float restCenterY_ = 0;
};

}  // namespace scenes
