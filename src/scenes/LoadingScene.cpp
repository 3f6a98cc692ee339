#include "scenes/LoadingScene.h"

#include "engine/core/SceneObject.h"
#include "game/frontend/Loading.h"
#include "game/frontend/PrivacyHandler.h"
#include "scenes/ScreenBuilder.h"

namespace scenes {

const std::vector<Row>& LoadingScreen() {
    static const std::vector<Row> rows = {CanvasRow(
        "Canvas", {
                      Label("LoadingText", "loading", At(0.5f, 0.5f, 400, 60), 40),
                      Button("PrivacyPolicy", "Privacy policy", At(0.5f, 0.1f, 240, 50))
                          .Then([](engine::SceneObject* o) { o->AddComponent<PrivacyHandler>(); }),
                  })};
    return rows;
}

void BuildLoadingScene(engine::Scene&) {
    engine::SceneObject* root = engine::SceneObject::Create("Loading");
    root->AddComponent<Loading>();
    BuildScreen(root, LoadingScreen());
}

}  // namespace scenes
