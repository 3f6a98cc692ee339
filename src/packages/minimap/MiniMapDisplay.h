// The minimap on the screen: shows the picture of one minimap camera, with the route drawn on
// it. The display takes no camera by itself; whoever creates it gives it one.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"
#include "packages/minimap/MiniMapCamera.h"
#include "packages/minimap/MiniMapRoute.h"

namespace pkg {

class MiniMapDisplay : public engine::Component {
  public:
    engine::Ref<MiniMapCamera> camera;
    engine::Ref<MiniMapRoute> route;  // found in the scene at set-up when not given

    // What the display shows this frame, in picture coordinates (see MiniMapCamera).
    struct Picture {
        bool hasCamera = false;
        float heading = 0;
        std::vector<engine::Vector2> route;  // the route's points; the screen clips them
        engine::Vector2 destination;
        bool destinationOnPicture = false;
    };
    Picture Current() const;
    bool IsSetUp() const { return setUp_; }

    // The package's set-up; a game's own display takes its camera first, then calls this.
    void Awake() override;

  private:
    bool setUp_ = false;
};

}  // namespace pkg
