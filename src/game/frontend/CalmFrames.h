// A screen with nothing urgent on it (the menu) lets the window draw fewer frames while the
// player does nothing, so an idle menu does not keep a core busy; the next input brings the
// full rate back at once.
#pragma once

#include "engine/core/Component.h"

class CalmFrames : public engine::Component {
  public:
    int FramesPerSecond = 8;

    void OnEnable() override;
    void OnDisable() override;
};
