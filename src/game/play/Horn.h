// The play screen's horn button: a press sounds one of the horn clips at random on the button's
// own audio source, and letting go silences it at once, even mid-clip.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerTarget.h"

class Horn : public engine::Component, public engine::PointerTarget {
  public:
    std::vector<engine::AudioClipPtr> Horns;

    void OnPointerDown() override;
    void OnPointerUp() override;
};
