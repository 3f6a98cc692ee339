// Where a merged static block goes in a frame's draw order. Near to far, so that the near blocks
// fill the depth buffer first and the pixels of those behind them fail the depth test before
// they are shaded. Where the quality asks for it, the order hides more: a block lying wholly
// below the eye (a road, the grass, the river bed) goes after every block that stands up from
// the ground, since those hide much of it and it hides nothing standing on them; and of blocks
// as near as each other (bounds around the eye) the one centred nearer goes first.
#pragma once

#include <cstdint>

#include "engine/math/Vector3.h"

namespace engine {

struct BlockOrder {
    bool low = false;    // wholly below the eye
    float distance = 0;  // squared, from the eye to the nearest point of the bounds
    float centre = 0;    // squared, from the eye to the bounds' centre (0 for the plain order)
    uint32_t index = 0;  // the block's, last so that equal keys keep an order

    // The key of the block with these world bounds, seen from `eye`; `hiding`: the order that
    // hides more, else near to far alone.
    static BlockOrder Of(const Vector3& min, const Vector3& max, const Vector3& eye, uint32_t index,
                         bool hiding);
    bool operator<(const BlockOrder& o) const;
};

}  // namespace engine
