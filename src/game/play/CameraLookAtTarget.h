// The free camera of the alternative views: each physics step it covers a fraction of the way
// to its viewpoint, so it glides there and never snaps unless the fraction reaches one. The bus
// logic writes the viewpoint.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class CameraLookAtTarget : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> Target;
    float Speed = 0.2f;  // fraction of the remaining way per second of physics time

    void FixedUpdate() override;
};
