/*
 * Builds the loading screen by putting the Loading component on a new root object and then hanging
 * the canvas, described by a static table of rows, under that root.
 */
#include "scenes/LoadingScene.h"

#include "engine/core/SceneObject.h"
#include "game/frontend/Loading.h"
#include "game/frontend/PrivacyHandler.h"
#include "scenes/HudSetup.h"
#include "scenes/ScreenBuilder.h"

namespace scenes {

const std::vector<Row>& LoadingScreen() {
    static const std::vector<Row> rows = {CanvasRow(
        "Canvas", {
                      // The title and a bar that fills over the scene's wait.
                      LoadingProgressRows(),
                      Label("LoadingText", "loading", At(0.5f, 0.33f, 400, 60), 32),
                      Button("PrivacyPolicy", "Privacy policy", At(0.5f, 0.1f, 240, 50))
                          .Then([](engine::SceneObject* o) { o->AddComponent<PrivacyHandler>(); }),
                  })};
    return rows;
}

// Loading goes on before the rows are built, so the component is already on the root when the
// canvas appears under it.
void BuildLoadingScene(engine::Scene&) {
    engine::SceneObject* root = engine::SceneObject::Create("Loading");
    root->AddComponent<Loading>();
    BuildScreen(root, LoadingScreen());
}

}  // namespace scenes
