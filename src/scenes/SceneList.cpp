#include "scenes/SceneList.h"

#include "engine/core/World.h"
#include "scenes/ConsentScene.h"
#include "scenes/GamePlayScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/MainMenuScene.h"

namespace scenes {

void RegisterScenes(engine::World& world) {
    world.AddScene("Consent", BuildConsentScene);
    world.AddScene("Loading", BuildLoadingScene);
    world.AddScene("MainMenu", BuildMainMenuScene);
    world.AddScene("GamePlay", BuildGamePlayScene);
}

}  // namespace scenes
