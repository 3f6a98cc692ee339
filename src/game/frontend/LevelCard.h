// The content of a level's card in the level selection beyond its description: the time limit,
// the reward, the best time, and a locked card's look (its map greyed, a padlock over it).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class RouteMap;

class LevelCard : public engine::Component {
  public:
    int32_t LevelId = 0;  // 1-based, as the catalogue's Id
    int32_t TimeLimit = 0;
    int32_t Reward = 0;

    engine::Ref<engine::Text> TimeText;
    engine::Ref<engine::Text> RewardText;
    engine::Ref<engine::Text> BestText;
    engine::Ref<RouteMap> Map;
    engine::Ref<engine::SceneObject> Padlock;
    engine::Ref<engine::Image> Backdrop;  // the card's own panel, darkened while locked

    static std::string TimeLabel(int32_t seconds);

    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    void Refresh();

  private:
    bool shownLocked_ = false;
    bool filled_ = false;
};
