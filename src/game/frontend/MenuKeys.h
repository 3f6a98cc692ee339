// Escape (or the pad's B) in the menu goes back one step, as the back button of whatever is on
// top does: a confirmation says no, an overlay closes, a page returns to the one before, and
// the main panel asks whether to quit.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class MenuKeys : public engine::Component {
  public:
    // Scene set-up: the menu's canvas, below which the back buttons are found by name.
    engine::Ref<engine::SceneObject> Canvas;

    // The back buttons (a panel and its button's name) from the top layer down; the first one
    // shown is pressed.
    struct Back {
        const char* panel;
        const char* button;
    };
    static const std::vector<Back>& BackButtons();

    void Update() override;
};
