// The gamepad's and the keyboard's way into the UI: the d-pad or the arrows move a highlight to the
// nearest pressable button in that direction, Tab steps through them in reading order, and A or
// Enter presses it, so a click from a gamepad or the keyboard reaches buttons as a mouse's does.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "platform/desktop/UiLayout.h"

namespace engine {

class Button;

class UiFocus {
  public:
    // Moves the highlight along (dx, dy) (y down); with none yet, it lands on the button nearest
    // the top-left. A button counts when it can be pressed and nothing covers its centre.
    void Move(const std::vector<UiLayout::Element>& elements, float dx, float dy);
    // Tab and Shift+Tab: the next (or previous) pressable button in reading order (rows top to
    // bottom, each left to right), round from the last to the first.
    void Step(const std::vector<UiLayout::Element>& elements, bool forward);
    // Clicks the highlighted button; false when there is none or it cannot be pressed now.
    bool Press(const std::vector<UiLayout::Element>& elements);
    void Clear() { focused_.Reset(); }

    // The highlighted button's rectangle in this layout, or null.
    const UiLayout::Element* Focused(const std::vector<UiLayout::Element>& elements) const;

  private:
    Ref<Button> focused_;
};

}  // namespace engine
