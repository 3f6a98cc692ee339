// The driving screen's HUD as rectangles on a window of a given size, and the check that no
// element covers another or the middle of the screen where the chase camera shows the bus.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/UiLayout.h"

namespace engine {
class SceneObject;
}

class HudLayout {
  public:
    using Rect = engine::UiLayout::Rect;

    struct Box {
        std::string name;
        Rect rect;  // window pixels, y down
    };

    // Kept clear for the bus: the middle third across, from a little above the middle down to
    // the bottom edge (the chase camera's bus stands there).
    static Rect BusRegion(float width, float height);

    // The shown HUD elements of the play canvas: each child of the driving panel, and the gauge
    // and minimap beside it; each one as the bounds of itself and its shown parts that draw
    // something (an element with nothing to draw, such as a placeholder, has no box).
    static std::vector<Box> Boxes(engine::SceneObject* canvas, float width, float height);

    // Every pair of boxes that overlap and every box over the bus region, one line each
    // ("Gas overlaps Brake", "Brake covers the bus"); empty when the layout is sound.
    static std::vector<std::string> Problems(const std::vector<Box>& boxes, const Rect& bus);
};
