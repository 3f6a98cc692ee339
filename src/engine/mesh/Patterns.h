// Pictures made by code for the models: made once on first use and shared by every mesh that
// draws them. They repeat: coordinates past 1 wrap round.
#pragma once

#include <memory>

#include "engine/mesh/MeshBuilder.h"
#include "engine/render/Texture.h"

namespace engine::patterns {

// One bay of one floor of a facade: a window with its frame and sill in white wall, so the
// vertex colour paints the wall. Repeat it once a bay across and once a floor up.
std::shared_ptr<const Texture> WindowGrid();
// A stretch of road, once across and a dash long: asphalt, white edge lines, a dashed centre
// line.
std::shared_ptr<const Texture> RoadMarkings();
// Asphalt grain, for junctions and car parks.
std::shared_ptr<const Texture> Asphalt();
// Grass and earth in mottled greens.
std::shared_ptr<const Texture> Grass();

// Coordinates that land every vertex of a part on one plain texel of the picture named, so
// untextured pieces (roofs, kerbs, markings) can share a textured mesh and its draw.
UvRect WallTexel();   // white wall of WindowGrid
UvRect GlassTexel();  // window glass of WindowGrid
UvRect LineTexel();   // white paint of RoadMarkings
// The unmarked asphalt between RoadMarkings' lines: a rectangle, so a junction keeps the grain.
UvRect BareAsphalt();

// The ground-cover noise itself: a repeatable value in 0..1 for whole-number coordinates.
float Noise(int x, int y, uint32_t seed);

}  // namespace engine::patterns
