// The words over the parking gauge: "Stop here" while the gauge fills in a zone, "Boarding"
// while the bus stands frozen and the workers walk in (the gauge itself is hidden then), and
// nothing otherwise or while the driving screen is hidden.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class GaugeLabel : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> Gauge;

    static std::string For(bool gaugeShown, bool boarding);

    void Update() override;
};
