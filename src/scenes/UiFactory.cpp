/*
 * Creates the basic UI objects that the screen builder and scene set-ups start from. MakeElement
 * gives each object its name, parent and layout, and the other helpers add their components and
 * default look on top. They return the main component, or the object itself for elements, canvases
 * and panels, so that callers can adjust it afterwards.
 */
#include "scenes/UiFactory.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace scenes {

// With both anchors on one point, as At gives, the size is the element's own: At(0.9f, 0.62f, 120,
// 120) is a 120 by 120 box placed at 90% of the parent's width and 62% of its height. With
// FullScreen the anchors span the parent and the zero size adds nothing to it.
engine::SceneObject* MakeElement(engine::SceneObject* parent, const std::string& name, Rect r) {
    engine::SceneObject* o = engine::SceneObject::Create(name, parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = r.anchorMin;
    rt->anchorMax = r.anchorMax;
    rt->anchoredPosition = r.position;
    rt->sizeDelta = r.size;
    return o;
}

engine::SceneObject* MakeCanvas(const std::string& name, engine::SceneObject* parent) {
    engine::SceneObject* o = MakeElement(parent, name, FullScreen());
    o->AddComponent<engine::Canvas>();
    return o;
}

engine::SceneObject* MakePanel(engine::SceneObject* parent, const std::string& name, bool active,
                               Rect rect) {
    engine::SceneObject* o = MakeElement(parent, name, rect);
    auto* img = o->AddComponent<engine::Image>();
    // The default tint, slightly see-through; a panel row with its own colour replaces it.
    img->color = {0.08f, 0.1f, 0.14f, 0.85f};
    o->SetActive(active);
    return o;
}

engine::Text* MakeText(engine::SceneObject* parent, const std::string& name,
                       const std::string& text, Rect rect, int fontSize) {
    engine::SceneObject* o = MakeElement(parent, name, rect);
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    return t;
}

engine::Image* MakeImage(engine::SceneObject* parent, const std::string& name, Rect rect,
                         const std::string& sprite) {
    engine::SceneObject* o = MakeElement(parent, name, rect);
    auto* img = o->AddComponent<engine::Image>();
    img->sprite = sprite;
    return img;
}

engine::Button* MakeButton(engine::SceneObject* parent, const std::string& name,
                           const std::string& label, std::function<void()> onClick, Rect rect) {
    engine::SceneObject* o = MakeElement(parent, name, rect);
    // The screen builder applies a button row's tint to this image, so it has to stay on the
    // button's own object.
    auto* img = o->AddComponent<engine::Image>();
    img->color = {0.95f, 0.75f, 0.15f, 1};
    auto* b = o->AddComponent<engine::Button>();
    if (onClick) b->AddListener(std::move(onClick));
    // An empty label makes no child at all, which suits buttons that show only a picture.
    if (!label.empty()) {
        auto* t = MakeText(o, "Text", label, FullScreen(), 26);
        t->color = {0.1f, 0.1f, 0.1f, 1};
    }
    return b;
}

engine::Slider* MakeSlider(engine::SceneObject* parent, const std::string& name, float min,
                           float max, float value, Rect rect) {
    engine::SceneObject* o = MakeElement(parent, name, rect);
    // Gives the slider's object the image that a slider row's tint colours.
    o->AddComponent<engine::Image>();
    auto* s = o->AddComponent<engine::Slider>();
    s->minValue = min;
    s->maxValue = max;
    // The start value goes in after the range, and before the builder attaches the row's change
    // listener.
    s->SetValueWithoutNotify(value);
    return s;
}

}  // namespace scenes
