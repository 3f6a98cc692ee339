// The top-down camera that each bus carries for the minimap. It hangs above its object, looks
// straight down and turns with the object's heading, so the map shows the way ahead as up.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace pkg {

class MiniMapCamera : public engine::Component {
  public:
    float height = 80;    // above the carrier
    float halfSize = 70;  // half the width of ground the picture shows, in metres
    bool turnWithCarrier = true;

    // The picture's centre and turn at one moment, for placing many points without asking the
    // carrier each time.
    struct View {
        engine::Vector3 centre;
        float sin = 0, cos = 1, halfSize = 1;
        engine::Vector2 ToPicture(const engine::Vector3& world) const;
    };
    View CurrentView() const;
    // Where a world point falls in the picture: -1..1 across (right positive) and up (ahead
    // positive); outside that range it is off the picture.
    engine::Vector2 ToPicture(const engine::Vector3& world) const;
    // How far the picture is turned, in degrees: the carrier's heading, or 0 (north up).
    float Heading() const;
    // The object the camera follows: its parent (the bus), or its own object without one.
    engine::SceneObject* Carrier() const;
    // The carrier's own heading in degrees, whether or not the picture turns with it.
    float CarrierHeading() const;

    void LateUpdate() override;
};

}  // namespace pkg
