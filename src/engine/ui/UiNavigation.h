// Whether the keyboard's arrows, Tab and Enter move and press the UI's focus (as the gamepad's
// d-pad does). A screen whose arrows drive switches it off while it shows.
#pragma once

namespace engine {

class UiNavigation {
  public:
    static bool KeysMoveFocus();
    static void SetKeysMoveFocus(bool on);
};

}  // namespace engine
