// The play scene "GamePlay": the city, its traffic and minimap, the fifteen levels and the three
// buses, all deactivated until LevelManager activates the selected level and bus.
#pragma once

#include <string>

namespace engine {
class Scene;
}

namespace scenes {

void BuildGamePlayScene(engine::Scene& scene);

// Where the city and levels files are read from: the "level-data" setting, else the game's
// data folder.
std::string LevelDataDir();

// Height of a bus's origin (its centre of mass) above the road when it stands on its wheels.
// Start poses and stop zones are raised by it, so a bus put there stands on the road.
float BusRestHeight();

}  // namespace scenes
