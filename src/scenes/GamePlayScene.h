// The play scene "GamePlay": the city, its traffic and minimap, the fifteen levels and the three
// buses, all deactivated until LevelManager activates the selected level and bus.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {
class Scene;
}
namespace pkg {
class RoadGraph;
}

namespace scenes {

void BuildGamePlayScene(engine::Scene& scene);

// Where the city and levels files are read from: the "level-data" setting, else the game's
// data folder.
std::string LevelDataDir();

// Height of a bus's origin (its centre of mass) above the road when it stands on its wheels.
// Start poses and stop zones are raised by it, so a bus put there stands on the road.
float BusRestHeight();

// What a level's card in the menu shows of a level: its time and reward, the places it visits
// in order (start, pick-ups, drop point) and the city's roads. `valid` is false for a level the
// data files cannot give.
struct LevelSummary {
    bool valid = false;
    int time = 0;
    int reward = 0;
    std::vector<engine::Vector3> stops;
    std::shared_ptr<const pkg::RoadGraph> roads;
};
LevelSummary SummarizeLevel(int id);

}  // namespace scenes
