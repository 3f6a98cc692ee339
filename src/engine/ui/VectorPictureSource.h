// A UI component whose element shows a vector picture. A renderer asks for the picture only when
// it draws the element, so a run without a window never works one out.
#pragma once

#include "engine/ui/VectorPicture.h"

namespace engine {

class VectorPictureSource {
  public:
    virtual ~VectorPictureSource() = default;
    // Fills `out` (given empty) with what the element shows now; false leaves the element's
    // plain image alone.
    virtual bool DrawPicture(VectorPicture& out) const = 0;
};

}  // namespace engine
