// The pointer (mouse or touch) on the UI: finds the topmost element under it, clicks buttons
// (pressed and released on the same button), drags sliders and tells held controls.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "platform/desktop/UiLayout.h"

namespace engine {

class SceneObject;

class UiPointer {
  public:
    // The topmost element at `p` that takes the pointer: a button, a slider, a pointer target or
    // a visible image marked as a raycast target. Null over empty screen.
    static const UiLayout::Element* HitTest(const std::vector<UiLayout::Element>& elements,
                                            Vector2 p);

    // `elements` is the current layout. Down answers whether the UI took the pointer.
    bool Down(const std::vector<UiLayout::Element>& elements, Vector2 p);
    void Move(const std::vector<UiLayout::Element>& elements, Vector2 p);
    void Up(const std::vector<UiLayout::Element>& elements, Vector2 p);
    // The pointer went away (window lost focus): lets go without a click.
    void Cancel();

    bool Pressing() const { return static_cast<bool>(pressed_); }

  private:
    void Drag(const UiLayout::Element& e, Vector2 p);

    Ref<SceneObject> pressed_;
    bool dragging_ = false;
};

}  // namespace engine
