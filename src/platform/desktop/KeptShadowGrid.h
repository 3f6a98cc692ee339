// Where the kept map of the static casters' shadow depth lies, in texels of the sun's view. It
// reaches `margin` texels past the sun's box on each side, its centre on a grid of `step`
// texels, so that the box moves about inside it for a while. Once the box is past the middle
// between two grid points by `lead`, the map for the new grid point is filled over a few frames
// while the old one is still in use; the margin leaves room for the box to move meanwhile.
#pragma once

#include <cstddef>

namespace engine {

struct KeptShadowGrid {
    long step = 0, margin = 0, lead = 0;

    // The grid point nearest to `at` (ties go up).
    long Snap(long at) const;
    // Whether the box centred at (x, y) lies wholly in the kept map centred at (keptX, keptY).
    bool Covers(long keptX, long keptY, long x, long y) const;
    // Whether the box at (x, y) has gone far enough from the kept map's centre that the next
    // map is due.
    bool Due(long keptX, long keptY, long x, long y) const;
    // The end of the next share of `total` indices (whole triangles) after `done`, when the
    // whole is drawn in `parts` frames.
    static size_t NextSlice(size_t done, size_t total, int parts);
};

}  // namespace engine
