// The top-down camera that each bus carries for the minimap. It hangs above its object, looks
// straight down and turns with the object's heading, so the map shows the way ahead as up.
#pragma once

#include "engine/Component.h"
#include "engine/Vector3.h"

namespace pkg {

class MiniMapCamera : public engine::Component {
  public:
    float height = 80;    // above the carrier
    float halfSize = 70;  // half the width of ground the picture shows, in metres
    bool turnWithCarrier = true;

    // Where a world point falls in the picture: -1..1 across (right positive) and up (ahead
    // positive); outside that range it is off the picture.
    engine::Vector2 ToPicture(const engine::Vector3& world) const;
    // The carrier's heading in degrees, as the picture is turned.
    float Heading() const;

    void LateUpdate() override;

  private:
    engine::Vector3 Centre() const;
};

}  // namespace pkg
