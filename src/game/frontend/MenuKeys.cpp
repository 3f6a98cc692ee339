/*
 * Turns the back key into a click on a button that already exists, so the key and the button run
 * the same handler. Each press walks the fixed list from the top layer down and searches the
 * canvas afresh, which means panels created later are found too.
 */
#include "game/frontend/MenuKeys.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace {

// Depth first, in child order: with duplicate names the first match wins, shown or not. A
// destroyed child is skipped with everything below it.
engine::SceneObject* Below(engine::SceneObject* o, const std::string& name) {
    for (engine::SceneObject* c : o->Children()) {
        if (c->IsDestroyed()) continue;
        if (c->Name() == name) return c;
        if (engine::SceneObject* found = Below(c, name)) return found;
    }
    return nullptr;
}

}  // namespace

const std::vector<MenuKeys::Back>& MenuKeys::BackButtons() {
    // Order is the rule here: ExitPanel must stand before MainMenuPanel, or the key would press
    // the exit button again while the question is open.
    static const std::vector<Back> kButtons = {
        {"CPInterAd", "AdCloseBtn"},
        {"ExitPanel", "OnExitYesNoButtonClick(No)"},
        {"RewardedInterPopup", "OnSkipRewardedInterBtnClick"},
        {"FreeCoinsPanel", "OnFreeCoinsYesNoBtnClick(No)"},
        {"ShopPanel", "OnBackClick(3)"},
        {"SoundPanel", "OnBackClick(2)"},
        {"ControlsPanel", "OnBackClick(2)"},
        {"GraphicsPanel", "OnBackClick(2)"},
        {"OptimizationPanel", "OnBackClick(2)"},
        {"KeysPanel", "OnKeysBackClick"},
        {"SettingsMainButtonsPanel", "OnBackClick(4)"},
        {"LevelsPanel", "OnBackClick(1)"},
        {"VehicleSelectionPanel", "OnBackClick(0)"},
        {"MainMenuPanel", "OnExitButtonClick"},
    };
    return kButtons;
}

void MenuKeys::Update() {
    using engine::Input;
    if (!Input::GetKeyDown("Escape") && !Input::GetKeyDown("Gamepad B")) return;
    engine::SceneObject* canvas = Canvas.Get();
    if (!canvas) return;
    for (const Back& back : BackButtons()) {
        // A panel or button that is not found just passes the turn to the next entry.
        engine::SceneObject* panel = Below(canvas, back.panel);
        engine::SceneObject* o = panel ? Below(panel, back.button) : nullptr;
        auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
        // The top layer holds the key even while its button cannot be pressed (a count-down).
        if (b && o->Shown()) {
            b->Click();
            return;
        }
    }
}
