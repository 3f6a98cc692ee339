// A pressable button: click listeners run only when it is shown and interactable.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Button : public Component {
  public:
    using Listener = std::function<void()>;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }

    // Whether a press would reach it: shown, enabled and interactable.
    bool CanBePressed() const;
    // A press from a mouse, touch, gamepad or script; false when it could not reach the button.
    bool Click();

  private:
    std::vector<Listener> listeners_;
    bool interactable_ = true;
};

}  // namespace engine
