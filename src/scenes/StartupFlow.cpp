/*
 * Waits once, then loads the next scene.
 */
#include "scenes/StartupFlow.h"

#include "engine/SceneManager.h"
#include "engine/Time.h"

namespace scenes {

void StartupFlow::Start() {
    // A time scale of zero carried over from earlier would keep the game-time wait from ending.
    if (!realTime_) engine::Time::SetTimeScale(1);
    StartSequence(Run());
}

engine::Co StartupFlow::Run() {
    if (realTime_) {
        co_await engine::WaitRealSeconds{seconds_};
    } else {
        co_await engine::WaitSeconds{seconds_};
    }
    engine::SceneManager::LoadScene(nextScene_);
}

}  // namespace scenes
