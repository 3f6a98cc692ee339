// A few words about a UI element, shown beside the pointer while it rests over the element (or
// over a child of it). The desktop backend draws them; a run without a window only keeps them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class Tooltip : public Component {
  public:
    std::string text;

    // The tip of the topmost element at `p` that takes the pointer, or of its nearest parent
    // with one; null over empty screen or an element without a tip.
    static const Tooltip* At(const std::vector<UiLayout::Element>& elements, Vector2 p);
};

}  // namespace engine
