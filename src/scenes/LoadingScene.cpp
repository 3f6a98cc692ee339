#include "scenes/LoadingScene.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/frontend/Loading.h"
#include "game/frontend/PrivacyHandler.h"
#include "scenes/UiFactory.h"

namespace scenes {

void BuildLoadingScene(engine::Scene&) {
    engine::SceneObject* root = engine::SceneObject::Create("Loading");
    root->AddComponent<Loading>();
    engine::SceneObject* canvas = MakeCanvas("Canvas", root);
    MakeText(canvas, "LoadingText", "loading", At(0.5f, 0.5f, 400, 60), 40);
    MakeButton(canvas, "PrivacyPolicy", "Privacy policy", nullptr, At(0.5f, 0.1f, 240, 50))
        ->Owner()
        ->AddComponent<PrivacyHandler>();
}

}  // namespace scenes
