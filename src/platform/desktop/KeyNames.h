// Readable names of the keyboard's keys as the game asks for them ("W", "Up", "Space",
// "Escape"). engine::Input compares names without regard to case.
#pragma once

#include <SDL.h>

#include <string>

namespace engine {

class KeyNames {
  public:
    // Empty for a key the game has no name for.
    static std::string ForKey(SDL_Keycode key);
    // "Gamepad A", "Gamepad Start", "Gamepad DpadUp", ...; empty for an unknown button.
    static std::string ForGamepadButton(int button);
};

}  // namespace engine
