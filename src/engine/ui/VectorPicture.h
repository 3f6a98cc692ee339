// A UI picture made of lines and markers rather than pixels, for pictures worked out from the
// game's state at the moment they are drawn (the minimap). Coordinates are the element's own
// 0..1 space: x to the right, y down, (0.5, 0.5) the centre; whatever falls outside is clipped.
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

struct VectorPicture {
    struct Line {
        Vector2 from, to;
        float width = 0.01f;  // in element widths; the ends reach half a width further
        Color color;
    };
    enum class Shape { Disc, Arrow };
    struct Marker {
        Vector2 at;
        float heading = 0;   // degrees clockwise from up: where an arrow points
        float size = 0.05f;  // across, in element widths
        Shape shape = Shape::Disc;
        Color color;
    };

    Color background{0, 0, 0, 0};
    std::vector<Line> lines;  // drawn in order, the markers over them
    std::vector<Marker> markers;
};

}  // namespace engine
