// Moves from one start-up scene to the next after a wait, until the consent and loading screens
// take over that job.
#pragma once

#include "engine/Component.h"

namespace scenes {

class StartupFlow : public engine::Component {
public:
    // Loads `nextScene` (build index) after `seconds`; real time when `realTime`, else game time.
    StartupFlow(int nextScene, float seconds, bool realTime = true)
        : nextScene_(nextScene), seconds_(seconds), realTime_(realTime) {}
    void Start() override;

private:
    engine::Co Run();
    int nextScene_;
    float seconds_;
    bool realTime_;
};

}  // namespace scenes
