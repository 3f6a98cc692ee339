// The 3D guidance arrow above the bus. Level setup writes its target and switches it on; the
// arrow's own following and pointing come with the small gameplay behaviours.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

class ArrowFollow : public engine::Component {
  public:
    static engine::Ref<ArrowFollow> Instance;

    engine::Ref<engine::SceneObject> ArrowTarget;
    bool ArrowLookAtTarget = false;
    float ArrowHeightFromPlayer = 2.25f;

    void Awake() override { Instance = this; }
};
