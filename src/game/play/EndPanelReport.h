// The lines of an end panel that say what happened: the cause, the time used, the level's reward
// and its best time. Filled each time the panel opens, from the result the level recorded.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class EndPanelReport : public engine::Component {
  public:
    engine::Ref<engine::Text> Reason;
    engine::Ref<engine::Text> TimeUsed;
    engine::Ref<engine::Text> Reward;
    engine::Ref<engine::Text> BestTime;

    void OnEnable() override { Fill(); }
    void Fill();
};
