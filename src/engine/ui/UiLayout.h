// Where the shown canvases' elements are on the window, in drawing order (back to front). Both
// the painter and the pointer's hit-testing read this, so what is clicked is what is seen; a
// headless run reads it to know which controls a player could reach.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class SceneObject;
class World;

class UiLayout {
  public:
    using Rect = RectTransform::Rect;

    struct Element {
        SceneObject* object = nullptr;
        Rect rect;        // window pixels, y down
        float scale = 1;  // window pixels per canvas unit (for font sizes)
    };

    // Canvases at the root of a UI tree, by sort order (scene order among equals); each one's
    // shown elements with parents before children, veiled ones left out.
    static std::vector<Element> Collect(World& world, float width, float height);
    // The same for a single canvas object.
    static void CollectCanvas(SceneObject* canvas, float width, float height,
                              std::vector<Element>& out);

    // Window pixels per canvas unit: the canvas's reference size fits inside the window.
    static float Scale(const Canvas& canvas, float width, float height);

    // The topmost element at `p` that takes the pointer: a button, a slider, a pointer target or
    // a visible image marked as a raycast target. Null over empty screen.
    static const Element* HitTest(const std::vector<Element>& elements, Vector2 p);
    // Whether a pointer at the element's centre lands on it, not on something drawn over it.
    static bool Uncovered(const std::vector<Element>& elements, const Element& e);
};

}  // namespace engine
