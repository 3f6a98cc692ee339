#include "scenes/PlaceholderScenes.h"

#include <string>

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/state/GameManager.h"
#include "engine/ui/Button.h"
#include "game/frontend/Loading.h"
#include "game/frontend/PrivacyHandler.h"
#include "scenes/UiFactory.h"

namespace scenes {

namespace {
// Shows the coin balance of the game state, the way the menu's coin display will.
class CashDisplay : public engine::Component {
public:
    void Start() override { Refresh(); }
    void Update() override {
        if (GameManager::Instance()->IsCurrencyUpdated) Refresh();
    }

private:
    void Refresh() {
        GameManager* gm = GameManager::Instance();
        gm->IsCurrencyUpdated = false;
        if (auto* t = Owner()->GetComponent<engine::Text>()) t->text = std::to_string(gm->Currency);
    }
};
}  // namespace

void BuildLoadingScene(engine::Scene&) {
    engine::SceneObject* root = engine::SceneObject::Create("Loading");
    root->AddComponent<Loading>();
    engine::SceneObject* canvas = MakeCanvas("Canvas", root);
    MakeText(canvas, "LoadingText", "loading", At(0.5f, 0.5f, 400, 60), 40);
    MakeButton(canvas, "PrivacyPolicy", "Privacy policy", nullptr, At(0.5f, 0.1f, 240, 50))
        ->Owner()
        ->AddComponent<PrivacyHandler>();
}

void BuildMainMenuScene(engine::Scene&) {
    engine::SceneObject* menu = engine::SceneObject::Create("MainMenu");
    engine::SceneObject* canvas = MakeCanvas("Canvas", menu);
    engine::Text* cash = MakeText(canvas, "TotalCash", "0", At(0.9f, 0.93f, 200, 50), 32);
    cash->Owner()->AddComponent<CashDisplay>();
    engine::SceneObject* panel = MakePanel(canvas, "MainMenuPanel", true);
    MakeText(panel, "Title", "rallybus", At(0.5f, 0.75f, 600, 90), 64);
    MakeText(panel, "Note", "the menu comes later", At(0.5f, 0.5f, 600, 50), 28);
}

}  // namespace scenes
