// The city as the player sees it, built from its layout: ground, roads with their markings,
// crossings, kerbs and pavements, buildings of several kinds, trees, street lamps, the river
// with its banks, bridges with railings and a distant horizon; also the stop markers and the
// gate arms. Everything here only draws: the physics keeps its own boxes.
#pragma once

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/mesh/MeshBuilder.h"
#include "game/play/CityLayout.h"

namespace scenes {

// The scenery of a layout as a few large static meshes per district, made once per layout and
// shared by every load of the scene that uses it.
struct CityScenery;
std::shared_ptr<const CityScenery> MakeCityScenery(const CityLayout& layout);
// True when a window let go of the scenery's arrays once it merged them and is gone since: the
// scenery has to be made again for the next window.
bool CitySceneryLost(const CityScenery& scenery);
// Adds the scenery's objects under `parent` ("Scenery", one child per district and kind).
void AddCityScenery(engine::SceneObject* parent, const CityScenery& scenery);

// One building of `size` standing on the ground at `centre` (its middle), added to a builder
// whose mesh draws the window grid. `variety` picks colours and roof.
void AddBuilding(engine::MeshBuilder& b, engine::Vector3 centre, engine::Vector3 size, float yaw,
                 int variety);

// A stop's painted bay on the road and a beacon above the bus; `ground` is the road's height in
// the zone's axes. The drop point is painted in another colour.
void AddZoneLook(engine::SceneObject* zone, float width, float length, bool drop, float ground);

// A gate's striped arm, drawn along the arm object's +x for `width`, and the post it hangs on.
void AddGateLook(engine::SceneObject* gate, engine::SceneObject* arm, float width);

}  // namespace scenes
