// The play screen of the "GamePlay" scene: the driving screen with its controls, dashboard and
// layout placeholders, the pause and level-end panels, the rating prompt and the messages, all
// held by a PlayUI.
#pragma once

class PlayUI;

namespace engine {
class SceneObject;
}

namespace scenes {

// Creates "PlayUI" under `canvas` with every object its fields and buttons need. Objects a field
// holds are named after the field; a button no field holds after the operation it is bound to,
// a dashboard button after its kind ("DashboardButton(RightIndicator)").
PlayUI* BuildPlayScreen(engine::SceneObject* canvas);

}  // namespace scenes
