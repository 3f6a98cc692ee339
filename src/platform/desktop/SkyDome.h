// The sky as a dome of unit directions with a colour at each vertex: zenith blue down to the
// horizon's haze, a ridge of far hills whose height wanders with the bearing, and the sun's disc.
// Colours per vertex keep the per-pixel work of the sky to a copy. The dome ends at the horizon:
// the view under it is to be cleared to the horizon's colour.
#pragma once

#include "engine/math/Color.h"
#include "engine/render/Mesh.h"

namespace engine {

class SkyDome {
  public:
    static Mesh Build(const Color& zenith, const Color& horizon, const Color& hills,
                      const Vector3& sun);
    // The ridge's height (the sine of its elevation) at a bearing in radians.
    static float RidgeAt(float bearing);
};

}  // namespace engine
