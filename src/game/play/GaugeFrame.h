// The parking gauge's frame: on a child of the gauge's image, the empty part of the bar and a
// frame drawn around it, so the bar reads as a bar from its first step.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/VectorPictureSource.h"

class GaugeFrame : public engine::Component, public engine::VectorPictureSource {
  public:
    // The element's height over its width, for the bar's thickness in the picture.
    float Aspect = 0.1f;

    bool DrawPicture(engine::VectorPicture& out) const override;
};
