// A slider between a minimum and maximum with a change event.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Slider : public Component {
  public:
    using Listener = std::function<void(float)>;

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;

    float Value() const { return value_; }
    // Clamps, and raises the change event when the value changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // A player's drag to `value`; false when the slider cannot be reached.
    bool Slide(float value);

  private:
    float Clamp(float v) const;
    float value_ = 0;
    bool interactable_ = true;
    std::vector<Listener> listeners_;
};

}  // namespace engine
