// The parking gauge's frame and label: on a child of the gauge's image, the empty part of the
// bar and a frame drawn around it, and a label that says what the gauge is filling for
// ("Stop here" while the bus stands in a zone, "Boarding" while the workers walk in).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "engine/ui/VectorPictureSource.h"

class GaugeFrame : public engine::Component, public engine::VectorPictureSource {
  public:
    engine::Ref<engine::Text> Label;
    // The element's height over its width, for the bar's thickness in the picture.
    float Aspect = 0.1f;

    static const char* LabelFor(bool boarding) { return boarding ? "Boarding" : "Stop here"; }

    void Update() override;
    bool DrawPicture(engine::VectorPicture& out) const override;
};
