#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"

namespace engine {

bool Button::CanBePressed() const {
    return !IsDestroyed() && Enabled() && interactable_ && Owner() && Owner()->Shown();
}

bool Button::Click() {
    if (!CanBePressed()) return false;
    // A listener may add or remove listeners (or destroy the button); run a copy.
    std::vector<Listener> copy = listeners_;
    for (auto& l : copy) l();
    return true;
}

}  // namespace engine
