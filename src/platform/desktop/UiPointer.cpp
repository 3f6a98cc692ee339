/*
 * Follows one press from Down() to Up() or Cancel(), remembering the pressed object and whether it
 * is a slider being dragged. Elements are looked up in the layout passed with each call, and the
 * object is what links one call to the next. Pointer targets hear of both ends of a press, while a
 * button is clicked only from Up().
 */
#include "platform/desktop/UiPointer.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/Slider.h"

namespace engine {

namespace {

void TellTargets(SceneObject* o, bool down) {
    for (auto* t : o->GetComponents<Component>()) {
        if (auto* pt = dynamic_cast<PointerTarget*>(t); pt && t->Enabled()) {
            if (down) {
                pt->OnPointerDown();
            } else {
                pt->OnPointerUp();
            }
        }
    }
}

const UiLayout::Element* Find(const std::vector<UiLayout::Element>& elements, SceneObject* o) {
    for (const auto& e : elements) {
        if (e.object == o) return &e;
    }
    return nullptr;
}

}  // namespace

const UiLayout::Element* UiPointer::HitTest(const std::vector<UiLayout::Element>& elements,
                                            Vector2 p) {
    return UiLayout::HitTest(elements, p);
}

bool UiPointer::Down(const std::vector<UiLayout::Element>& elements, Vector2 p) {
    // A press that is still held is let go first, so its targets get their OnPointerUp() before
    // another object is pressed.
    Cancel();
    const UiLayout::Element* hit = HitTest(elements, p);
    if (!hit) return false;
    pressed_ = hit->object;
    TellTargets(hit->object, true);
    if (hit->object->GetComponent<Slider>()) {
        dragging_ = true;
        // The slider takes the value under the pointer at once, without waiting for a move.
        Drag(*hit, p);
    }
    return true;
}

void UiPointer::Move(const std::vector<UiLayout::Element>& elements, Vector2 p) {
    if (!dragging_ || !pressed_) return;
    // The slider keeps following while held, even off its rectangle.
    if (const UiLayout::Element* e = Find(elements, pressed_.Get())) Drag(*e, p);
}

void UiPointer::Up(const std::vector<UiLayout::Element>& elements, Vector2 p) {
    SceneObject* pressed = pressed_.Get();
    // Cleared before the targets and the click run, so code they call already finds Pressing()
    // false.
    pressed_.Reset();
    dragging_ = false;
    if (!pressed) return;
    TellTargets(pressed, false);
    const UiLayout::Element* hit = HitTest(elements, p);
    // Releasing over another element or empty screen ends the press without a click.
    if (hit && hit->object == pressed) {
        // A listener may destroy the button's object; it is not touched after the click.
        if (auto* b = pressed->GetComponent<Button>()) b->Click();
    }
}

void UiPointer::Cancel() {
    if (SceneObject* pressed = pressed_.Get()) TellTargets(pressed, false);
    pressed_.Reset();
    dragging_ = false;
}

void UiPointer::Drag(const UiLayout::Element& e, Vector2 p) {
    auto* s = e.object->GetComponent<Slider>();
    if (!s || e.rect.w <= 0) return;
    float t = (p.x - e.rect.x) / e.rect.w;
    // Off either end the value stays at its limit. For a slider at x 100, 200 wide, ranging from 0
    // to 10, a pointer at 150 gives 2.5 and one at 400 gives 10.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    s->Slide(s->minValue + t * (s->maxValue - s->minValue));
}

}  // namespace engine
