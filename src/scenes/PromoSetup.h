// The menu's promotion views: two icon banners and a rectangle banner on the main panel, clear of
// its buttons, and the full-screen promotion interstitial over everything.
#pragma once

namespace engine {
class SceneObject;
}
class MainMenu;

namespace scenes {

void BuildPromotion(engine::SceneObject* canvas, MainMenu* menu);

}  // namespace scenes
