// The menu scene "MainMenu": the showroom stand with one model per bus, the backdrop building
// sets, and the menu's canvas with every panel, overlay and notification its MainMenu holds.
#pragma once

namespace engine {
class Scene;
}

namespace scenes {

// Objects a field of MainMenu holds are named after the field ("Vehicles[1]" for an element of
// a list); a button no field holds after the operation it is bound to, with its fixed argument
// in parentheses ("OnBackClick(4)", "SetControl(2)").
void BuildMainMenuScene(engine::Scene& scene);

}  // namespace scenes
