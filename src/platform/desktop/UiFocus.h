// The gamepad's way into the UI: the d-pad moves a highlight to the nearest pressable button in
// that direction and A presses it, so a click from a gamepad reaches buttons as a mouse's does.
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
    // Clicks the highlighted button; false when there is none or it cannot be pressed now.
    bool Press(const std::vector<UiLayout::Element>& elements);
    void Clear() { focused_.Reset(); }

    // The highlighted button's rectangle in this layout, or null.
    const UiLayout::Element* Focused(const std::vector<UiLayout::Element>& elements) const;

  private:
    Ref<Button> focused_;
};

}  // namespace engine
