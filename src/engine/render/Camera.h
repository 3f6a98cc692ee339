// A viewpoint of the scene: the renderer draws what the shown cameras see, the one with the
// highest depth last. The game only sets distances and projection.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class Camera : public Component {
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the height seen, for orthographic cameras
    int depth = 0;
};

}  // namespace engine
