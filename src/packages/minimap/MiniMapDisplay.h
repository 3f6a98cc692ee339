// The minimap on the screen: shows the picture of one minimap camera, with the roads, the route,
// the carrier and the destination drawn on it. The display takes no camera by itself; whoever
// creates it gives it one.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/ui/VectorPictureSource.h"
#include "packages/minimap/MiniMapCamera.h"
#include "packages/minimap/MiniMapRoute.h"

namespace pkg {

class MiniMapDisplay : public engine::Component, public engine::VectorPictureSource {
  public:
    engine::Ref<MiniMapCamera> camera;
    engine::Ref<MiniMapRoute> route;  // found in the scene at set-up when not given; its roads
                                      // are the ones drawn

    engine::Color backgroundColor{0.13f, 0.17f, 0.15f, 0.9f};
    engine::Color roadColor{0.52f, 0.55f, 0.58f, 1};
    engine::Color routeColor{0.2f, 0.65f, 1, 1};
    engine::Color carrierColor{1, 0.82f, 0.1f, 1};
    engine::Color destinationColor{0.95f, 0.25f, 0.2f, 1};
    float routeWidth = 5;  // metres on the ground

    // What the display shows this frame, in picture coordinates (see MiniMapCamera).
    struct Picture {
        bool hasCamera = false;
        float heading = 0;
        std::vector<engine::Vector2> route;  // the route's points; the screen clips them
        engine::Vector2 destination;
        bool destinationOnPicture = false;
    };
    Picture Current() const;
    // The same as something to draw, in the element's 0..1 space: the roads around the carrier,
    // the route over them, the destination (kept at the edge in its direction when it is off
    // the picture) and the carrier as an arrow along its heading. Nothing without a camera.
    bool DrawPicture(engine::VectorPicture& out) const override;
    bool IsSetUp() const { return setUp_; }

    // The package's set-up; a game's own display takes its camera first, then calls this.
    void Awake() override;

  private:
    bool setUp_ = false;
};

}  // namespace pkg
