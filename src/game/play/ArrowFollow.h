// The 3D guidance arrow: while switched on it floats above the bus and points at the current
// destination. Level setup writes its target and switches it on.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Instances.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class ArrowFollow : public engine::Component {
  public:
    // The arrow of the current play scene: the latest one created.
    static ArrowFollow* Instance() { return engine::FindInstance<ArrowFollow>(); }

    // The first bus is taller; its arrow floats at this height whatever the set-up gives.
    static constexpr float kFirstBusHeight = 3.0f;

    engine::Ref<engine::SceneObject> PlayerTarget;
    engine::Ref<engine::SceneObject> ArrowTarget;
    bool ArrowLookAtTarget = false;
    float ArrowHeightFromPlayer = 2.25f;

    void Awake() override { engine::SetInstance(this); }
    void Start() override;
    void Update() override;
};
