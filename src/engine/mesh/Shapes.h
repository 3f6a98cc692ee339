// The low-poly shapes models are made of. Each is centred on its origin (a cone and an
// extrusion on their middle too), closed where a solid would be, with unit normals pointing
// out and white vertices, so a builder tints and places it.
#pragma once

#include <vector>

#include "engine/mesh/Geometry.h"

namespace engine::shapes {

// Texture coordinates of a box or plane face: 0..1 across each face when `tile` is zero, else
// metres over tile (a picture that repeats, such as a window grid one bay a repeat).
struct UvTile {
    float u = 0, v = 0;
};

// A box of `size` whose twelve edges are cut by `bevel` metres (flat chamfers, clamped to under
// half the smallest side); no bevel gives the plain six faces.
Geometry Box(Vector3 size, float bevel = 0, UvTile tile = {});
// Round around the y axis; smooth sides and flat caps.
Geometry Cylinder(float radius, float height, int segments);
// Base at -height/2, tip at +height/2, flat faces.
Geometry Cone(float radius, float height, int segments);
// Smooth, `segments` round the y axis and `rings` from pole to pole.
Geometry Sphere(float radius, int segments, int rings);
// A cylinder with half-spheres on its ends, `height` from tip to tip (at least the diameter);
// `rings` per half-sphere.
Geometry Capsule(float radius, float height, int segments, int rings);
// A 2D outline in the x-y plane (either winding, convex or not, no self-crossing) pushed
// `depth` along z; flat sides and caps. Fewer than three points give nothing.
Geometry Extrude(const std::vector<Vector2>& outline, float depth);
// One face of `width` (x) by `length` (z), facing up. Open: a road surface, a marking.
Geometry Plane(float width, float length, UvTile tile = {});

}  // namespace engine::shapes
