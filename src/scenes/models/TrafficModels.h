// The traffic's cars as the player sees them: cars, vans and small trucks in several colours,
// with turning wheels, on the traffic package's own body and collider.
#pragma once

#include "engine/core/SceneObject.h"

namespace scenes {

// Traffic car `index`: the kind and colour follow from the index, so a run looks the same
// every time.
engine::SceneObject* MakeTrafficCar(engine::SceneObject* parent, int index);

// Builds the looks of cars 0..count-1 now, while the scene loads: the traffic starts during
// play and would otherwise build them all in one frame.
void PrepareTrafficLooks(int count);

}  // namespace scenes
