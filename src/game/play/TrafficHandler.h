// A trigger volume that follows the bus: traffic cars inside it move under physics, so the bus
// can push them, and each car that leaves it is frozen again on every axis.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class TrafficHandler : public engine::Component {
  public:
    // The bus whose placement the volume takes; from Gameplay::Instance() before the first frame.
    engine::Ref<engine::SceneObject> Player;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
