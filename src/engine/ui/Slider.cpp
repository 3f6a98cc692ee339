/*
 * Keeps the value within its range and tells the listeners when SetValue changes it; Slide first
 * checks that a player can reach the control.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/SceneObject.h"

namespace engine {

float Slider::Clamp(float v) const {
    // Rounding comes before the limits: with a range of 0 to 2, 2.6 becomes 3 and then 2.
    if (wholeNumbers) v = std::round(v);
    return v < minValue ? minValue : (v > maxValue ? maxValue : v);
}

void Slider::SetValue(float value) {
    float v = Clamp(value);
    if (v == value_) return;
    value_ = v;
    // Runs a copy, so a listener may add another during the loop.
    std::vector<Listener> copy = listeners_;
    for (auto& l : copy) l(v);
}

void Slider::SetValueWithoutNotify(float value) { value_ = Clamp(value); }

bool Slider::Slide(float value) {
    if (IsDestroyed() || !Enabled() || !interactable_ || !Owner() || !Owner()->Shown())
        return false;
    SetValue(value);
    return true;
}

}  // namespace engine
