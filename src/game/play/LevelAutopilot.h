// Points the vehicle package's autopilot on the active bus at the level's current stop: each
// pick-up zone in turn, then the drop-off zone. The autopilot stands in a zone until the next
// stop is switched on, that is until the gauge has filled and boarding has ended.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pkg {
class Autopilot;
}

class LevelAutopilot : public engine::Component {
  public:
    // Puts an autopilot on the bus of the loaded play scene (Gameplay::Instance()) with the city's
    // roads and traffic, and this component beside it. Null when no bus is in play.
    static LevelAutopilot* AttachToActiveBus();

    engine::Ref<pkg::Autopilot> autopilot;

    void FixedUpdate() override;
};
