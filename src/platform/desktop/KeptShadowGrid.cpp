/*
 * Decides where a kept shadow map is centred, how long it serves and how fast its successor is
 * filled. Positions are whole texels.
 */
#include "platform/desktop/KeptShadowGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

long KeptShadowGrid::Snap(long at) const {
    if (step <= 0) return at;
    const double cells = std::floor(static_cast<double>(at) / static_cast<double>(step) + 0.5);
    // Rounds to the nearest multiple, halves upwards: with step 100, 150 gives 200 and -150 gives
    // -100.
    return static_cast<long>(cells) * step;
}

bool KeptShadowGrid::Covers(long keptX, long keptY, long x, long y) const {
    return std::labs(x - keptX) <= margin && std::labs(y - keptY) <= margin;
}

bool KeptShadowGrid::Due(long keptX, long keptY, long x, long y) const {
    // A snapped centre is at most about half a step away, so `lead` adds slack before a new one is
    // due.
    const long far = step / 2 + lead;
    return std::labs(x - keptX) > far || std::labs(y - keptY) > far;
}

size_t KeptShadowGrid::NextSlice(size_t done, size_t total, int parts) {
    if (done >= total) return total;
    const size_t triangles = (total + 2) / 3;
    // Rounded up to whole triangles: 30 indices in 4 parts end at 9, 18, 27 and 30. The minimum of
    // 1 guarantees progress.
    const size_t share =
        std::max<size_t>(1, (triangles + std::max(parts, 1) - 1) / std::max(parts, 1));
    return std::min(total, done + share * 3);
}

}  // namespace engine
