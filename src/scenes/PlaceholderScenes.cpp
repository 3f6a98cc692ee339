/*
 * Builds the loading and menu scenes as object trees in code. In the menu, one PlaceholderMenu on
 * the root object owns the choice: it writes to the two texts handed to it here, and the buttons
 * call its handlers. The coin text stands apart, kept current by its own component, which watches
 * a flag in the game state.
 */
#include "scenes/PlaceholderScenes.h"

#include <string>

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/state/GameManager.h"
#include "engine/ui/Button.h"
#include "game/frontend/Loading.h"
#include "game/frontend/PrivacyHandler.h"
#include "scenes/PlaceholderMenu.h"
#include "scenes/UiFactory.h"

namespace scenes {

namespace {
// Shows the coin balance of the game state, the way the menu's coin display will.
class CashDisplay : public engine::Component {
public:
    void Start() override { Refresh(); }
    void Update() override {
        // Polled every frame, but the text is rewritten only after a change is flagged.
        if (GameManager::Instance()->IsCurrencyUpdated) Refresh();
    }

private:
    void Refresh() {
        GameManager* gm = GameManager::Instance();
        // Cleared even when the owner has no Text; any other reader of this flag could miss the
        // change.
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
    // No click callback is passed; PrivacyHandler goes on the button's own object.
    MakeButton(canvas, "PrivacyPolicy", "Privacy policy", nullptr, At(0.5f, 0.1f, 240, 50))
        ->Owner()
        ->AddComponent<PrivacyHandler>();
}

void BuildMainMenuScene(engine::Scene&) {
    engine::SceneObject* menu = engine::SceneObject::Create("MainMenu");
    auto* quick = menu->AddComponent<PlaceholderMenu>();
    engine::SceneObject* canvas = MakeCanvas("Canvas", menu);
    engine::SceneObject* panel = MakePanel(canvas, "MainMenuPanel", true);
    // After the full-screen panel, so it is drawn over it.
    engine::Text* cash = MakeText(canvas, "TotalCash", "0", At(0.9f, 0.93f, 200, 50), 32);
    // Must share the object with the text, as CashDisplay looks for a Text on its owner.
    cash->Owner()->AddComponent<CashDisplay>();
    MakeText(panel, "Title", "rallybus", At(0.5f, 0.85f, 600, 90), 64);
    // Left empty here, since PlaceholderMenu's Start fills it through Refresh.
    quick->LevelText = MakeText(panel, "LevelText", "", At(0.5f, 0.62f, 900, 110), 28);
    // The callbacks capture a raw pointer, so the menu component must outlive these buttons; both
    // live under the same root object.
    MakeButton(panel, "OnLevelStep(-1)", "<", [quick] { quick->OnLevelStep(-1); },
               At(0.12f, 0.62f, 80, 64));
    MakeButton(panel, "OnLevelStep(1)", ">", [quick] { quick->OnLevelStep(1); },
               At(0.88f, 0.62f, 80, 64));
    quick->VehicleText = MakeText(panel, "VehicleText", "", At(0.5f, 0.42f, 400, 60), 30);
    MakeButton(panel, "OnVehicleStep(-1)", "<", [quick] { quick->OnVehicleStep(-1); },
               At(0.3f, 0.42f, 80, 64));
    MakeButton(panel, "OnVehicleStep(1)", ">", [quick] { quick->OnVehicleStep(1); },
               At(0.7f, 0.42f, 80, 64));
    MakeButton(panel, "OnPlayClick", "Play", [quick] { quick->OnPlayClick(); },
               At(0.5f, 0.22f, 260, 80));
    MakeButton(panel, "OnQuitClick", "Quit", [quick] { quick->OnQuitClick(); },
               At(0.1f, 0.08f, 160, 56));
}

}  // namespace scenes
