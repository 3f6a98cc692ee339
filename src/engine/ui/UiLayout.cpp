/*
 * Flattens the canvases' object trees into one list of window rectangles and answers pointer
 * questions from it. Collect finds the outermost enabled canvases, sorts them and has Walk append
 * each object before its children, so a later entry lies over an earlier one. HitTest reads the
 * list backwards to meet the topmost element first. The list is a snapshot holding bare object
 * pointers, which HitTest reads through, so the objects must still exist when it is used.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/Slider.h"

namespace engine {

namespace {

void Walk(SceneObject* o, const UiLayout::Rect& parent, float scale,
          std::vector<UiLayout::Element>& out) {
    if (o->IsDestroyed() || !o->ActiveSelf()) return;
    // An object without a RectTransform takes its parent's rectangle and hands it on to its
    // children.
    UiLayout::Rect r = parent;
    if (auto* rt = o->GetComponent<RectTransform>()) {
        if (rt->veiled) return;
        r = rt->Resolve(parent);
        // A pulse or a turn about a screen axis (a coin spinning) shows as the rectangle's
        // projected size, about its middle.
        const Vector3 size = o->LocalScale();
        const Quaternion q = o->LocalRotation();
        // Takes the share of the turned axis that still lies along the screen. A 60 degree turn
        // about y at scale 1 gives fx 0.5, so a rectangle 100 wide at x 0 becomes 50 wide at x 25.
        // The absolute value keeps the size positive when the element faces away.
        const float fx = std::fabs(size.x * (q * Vector3::Right()).x);
        const float fy = std::fabs(size.y * (q * Vector3::Up()).y);
        if (fx != 1 || fy != 1) {
            r = {r.x + r.w * (1 - fx) / 2, r.y + r.h * (1 - fy) / 2, r.w * fx, r.h * fy};
        }
    }
    out.push_back({o, {r.x * scale, r.y * scale, r.w * scale, r.h * scale}, scale});
    // Children are laid out in the projected rectangle, still in canvas units; only the stored
    // copy is in pixels, so the scale is not applied twice.
    for (SceneObject* c : o->Children()) Walk(c, r, scale, out);
}

void FindCanvases(SceneObject* o, std::vector<Canvas*>& out) {
    if (o->IsDestroyed() || !o->ActiveSelf()) return;
    // A disabled canvas does not end the search: an enabled one below it is still found and
    // becomes a root of its own.
    if (auto* c = o->GetComponent<Canvas>(); c && c->Enabled()) {
        out.push_back(c);
        return;  // a canvas inside it is drawn as part of it
    }
    for (SceneObject* c : o->Children()) FindCanvases(c, out);
}

bool Inside(const UiLayout::Rect& r, Vector2 p) {
    // The right and bottom edges are excluded, so a point on the border between two neighbours
    // belongs to just one of them.
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

bool TakesPointer(SceneObject* o) {
    for (const auto& c : o->AllComponents()) {
        if (c->IsDestroyed() || !c->Enabled()) continue;
        Component* comp = c.get();
        if (dynamic_cast<Button*>(comp) || dynamic_cast<Slider*>(comp) ||
            dynamic_cast<PointerTarget*>(comp)) {
            return true;
        }
        // An invisible image (a fade at rest) lets the pointer through.
        if (auto* img = dynamic_cast<Image*>(comp); img && img->raycastTarget && img->color.a > 0)
            return true;
    }
    return false;
}

}  // namespace

const UiLayout::Element* UiLayout::HitTest(const std::vector<Element>& elements, Vector2 p) {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        // Asked again here because an object may have been hidden or destroyed since the list was
        // collected.
        if (it->object->IsDestroyed() || !it->object->Shown()) continue;
        if (Inside(it->rect, p) && TakesPointer(it->object)) return &*it;
    }
    return nullptr;
}

bool UiLayout::Uncovered(const std::vector<Element>& elements, const Element& e) {
    // Objects are compared, not element addresses, so `e` may be a copy. An element that takes no
    // pointer gives false.
    const Element* top = HitTest(elements, {e.rect.x + e.rect.w / 2, e.rect.y + e.rect.h / 2});
    return top && top->object == e.object;
}

float UiLayout::Scale(const Canvas& canvas, float width, float height) {
    float sx = canvas.referenceWidth > 0 ? width / canvas.referenceWidth : 1;
    float sy = canvas.referenceHeight > 0 ? height / canvas.referenceHeight : 1;
    // The smaller ratio keeps the whole reference area in view: a 1920x720 window over 1280x720
    // gives 1.5 and 1, so 1 is used.
    float s = std::min(sx, sy);
    // CollectCanvas divides by this result, so a window of zero size yields 1 rather than 0.
    return s > 0 ? s : 1;
}

void UiLayout::CollectCanvas(SceneObject* canvas, float width, float height,
                             std::vector<Element>& out) {
    const Canvas* c = canvas->GetComponent<Canvas>();
    float s = c ? Scale(*c, width, height) : 1;
    // The canvas spans the window, measured in its own units.
    Walk(canvas, {0, 0, width / s, height / s}, s, out);
}

std::vector<UiLayout::Element> UiLayout::Collect(World& world, float width, float height) {
    std::vector<Canvas*> canvases;
    for (Scene* scene : world.LoadedScenes()) {
        for (SceneObject* root : scene->Roots()) FindCanvases(root, canvases);
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<Element> out;
    for (Canvas* c : canvases) CollectCanvas(c->Owner(), width, height, out);
    return out;
}

}  // namespace engine
