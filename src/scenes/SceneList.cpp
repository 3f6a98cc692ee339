#include "scenes/SceneList.h"

#include "engine/core/World.h"
#include "game/state/GameManager.h"
#include "scenes/ConsentScene.h"
#include "scenes/GamePlayScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/MainMenuScene.h"

namespace scenes {

namespace {

// The menu and the play scene read the game state the moment they are created; reaching one
// without it is a broken set-up, reported with the program's own exit status.
engine::SceneBuilder NeedsStore(engine::SceneBuilder build) {
    return [build = std::move(build)](engine::Scene& scene) {
        if (!GameManager::Instance()) throw MissingStoreError();
        build(scene);
    };
}

}  // namespace

void RegisterScenes(engine::World& world) {
    world.AddScene("Consent", BuildConsentScene);
    world.AddScene("Loading", BuildLoadingScene);
    world.AddScene("MainMenu", NeedsStore(BuildMainMenuScene));
    world.AddScene("GamePlay", NeedsStore(BuildGamePlayScene));
}

}  // namespace scenes
