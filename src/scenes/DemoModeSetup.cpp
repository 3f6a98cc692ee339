/*
 * Creates the demo object with its hidden label canvas, unless a DemoMode instance already exists.
 */
#include "scenes/DemoModeSetup.h"

#include "engine/store/Settings.h"
#include "engine/ui/Text.h"
#include "game/play/DemoMode.h"
#include "scenes/UiFactory.h"

namespace scenes {

void AddDemoMode() {
    if (DemoMode::Instance()) return;
    engine::SceneObject* holder = engine::SceneObject::Create("DemoMode");
    engine::SceneObject* canvas = MakeCanvas("DemoCanvas", holder);
    engine::Text* label = MakeText(canvas, "DemoLabel", "Demo", At(0.16f, 0.8f, 260, 64), 48);
    label->color = {1, 0.85f, 0.2f, 1};
    canvas->SetActive(false);
    auto* demo = holder->AddComponent<DemoMode>();
    demo->Label = canvas;
    // Only the setting's presence counts, not its value.
    demo->StartAtOnce = engine::Settings::Has("demo");
}

}  // namespace scenes
