// Layout rectangle of a UI element, relative to its parent's rectangle.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

class RectTransform : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};
    // Laid out and running but neither drawn nor reached by a pointer, with its children: the
    // element stays an active object for the game, only the screen leaves it out.
    bool veiled = false;

    // Screen rectangle inside a parent rectangle (x, y, w, h; y grows downwards).
    struct Rect {
        float x = 0, y = 0, w = 0, h = 0;
    };
    Rect Resolve(const Rect& parent) const;

    // The element's rectangle in canvas units (origin bottom-left, y up), through its parents'
    // rectangles up to the canvas's reference size. A canvas's own rectangle is that size.
    Rect CanvasRect() const;
    // The world position is the pivot's point in canvas units (z 0). Setting it moves the
    // element by its anchored position, so a control can be put onto a placeholder whatever
    // the two rectangles' parents are.
    Vector3 WorldPosition() const;
    void SetWorldPosition(const Vector3& p);

  private:
    Rect ParentCanvasRect() const;
    // Same as Resolve, in canvas axes (y up).
    Rect InParent(const Rect& parent) const;
};

}  // namespace engine
