// Marks the root of a screen-space UI tree; the desktop renderer draws its elements in order.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class Canvas : public Component {
  public:
    int sortOrder = 0;
    // Reference resolution the layout rectangles are authored in.
    float referenceWidth = 1280;
    float referenceHeight = 720;
};

}  // namespace engine
