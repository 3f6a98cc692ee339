#include "game/frontend/Loading.h"

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "game/ads/AdsManager.h"

void Loading::Start() {
    engine::Time::SetTimeScale(1);
    StartSequence(LoadingMain());
}

engine::Co Loading::LoadingMain() {
    co_await engine::WaitSeconds{3};
    // Only an existing manager shows the banner; none is made here.
    if (AdsManager* ads = engine::FindObjectOfType<AdsManager>(true)) ads->ShowBigBanner();
    co_await engine::WaitSeconds{4};
    engine::SceneManager::LoadScene("MainMenu");
}
