// One level's layout and numbers, on its level object: start pose, pick points, waiting
// workers, drop point, time limit, reward and the destinations the minimap and arrow follow.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Instances.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class LevelData : public engine::Component {
  public:
    // The LevelData of the active level, registered when its level object is activated.
    static LevelData* Instance() { return engine::FindInstance<LevelData>(); }

    engine::Ref<engine::SceneObject> LevelStartPosition;
    std::vector<engine::Ref<engine::SceneObject>> PickPoints;
    std::vector<engine::Ref<engine::SceneObject>> ProtestorsObjects;
    engine::Ref<engine::SceneObject> DropPoint;
    int32_t NumberOfProtestorsPickPoints = 0;
    int32_t LevelTime = 0;
    int32_t LevelReward = 0;
    std::vector<engine::Ref<engine::SceneObject>> MapDestinations;

    // Moves the minimap and the arrow on to the next destination.
    void UpdateMiniMap();

    int32_t CurrentDestinationIndex() const { return CurrentDestinaionCount; }

    void Awake() override { engine::SetInstance(this); }

  private:
    int32_t CurrentDestinaionCount = 0;
};
