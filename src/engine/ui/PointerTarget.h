// A UI component that wants to know when a pointer presses it and lets go (held controls such as
// on-screen pedals). The desktop backend calls it for the element under the pointer.
#pragma once

namespace engine {

class PointerTarget {
  public:
    virtual ~PointerTarget() = default;
    virtual void OnPointerDown() {}
    // Also when the pointer is let go elsewhere, or the window loses it.
    virtual void OnPointerUp() {}
};

}  // namespace engine
