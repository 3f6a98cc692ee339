// Layout rectangle of a UI element, relative to its parent's rectangle.
#pragma once

#include "engine/Component.h"
#include "engine/Vector3.h"

namespace engine {

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    // The world position is the owner's placement.
    Vector3 WorldPosition() const;
    void SetWorldPosition(const Vector3& p);

    // Screen rectangle inside a parent rectangle (x, y, w, h; y grows downwards).
    struct Rect {
        float x = 0, y = 0, w = 0, h = 0;
    };
    Rect Resolve(const Rect& parent) const;
};

}  // namespace engine
