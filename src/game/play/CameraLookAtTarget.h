// The free camera of the alternative views: the bus logic writes the viewpoint it glides to;
// the glide itself comes with the small gameplay behaviours.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

class CameraLookAtTarget : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> Target;
    float Speed = 0.2f;
};
