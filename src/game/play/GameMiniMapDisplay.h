// The game's own minimap display: when created it takes the minimap camera carried by the
// active bus, then does the package's set-up. Created while no bus has registered, it has no
// camera to show.
#pragma once

#include "packages/minimap/MiniMapDisplay.h"

class GameMiniMapDisplay : public pkg::MiniMapDisplay {
  public:
    void Awake() override;
};
