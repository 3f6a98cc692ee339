/*
 * Turns anchors, pivot, offset and size into rectangles, in two axis systems that read the same
 * fields. Resolve works with y down inside a parent rectangle the caller hands in; CanvasRect
 * works with y up and finds its parent by climbing the object tree. The world position calls are
 * built on CanvasRect. Nothing is cached, so a changed field shows in the next call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// The size layouts are authored in when an element sits under no canvas.
constexpr float kDefaultWidth = 1280, kDefaultHeight = 720;
}  // namespace

RectTransform::Rect RectTransform::Resolve(const Rect& parent) const {
    // Anchors in 0..1 of the parent, measured from its bottom-left as layouts are authored.
    float minX = parent.x + anchorMin.x * parent.w;
    float maxX = parent.x + anchorMax.x * parent.w;
    // Turning y downwards swaps the anchors: anchorMax.y gives the smaller y. In a parent 720 high
    // at y 0, anchors 0.25 and 1 give maxY 540 and minY 0.
    float minY = parent.y + (1 - anchorMax.y) * parent.h;
    float maxY = parent.y + (1 - anchorMin.y) * parent.h;
    float w = (maxX - minX) + sizeDelta.x;
    float h = (maxY - minY) + sizeDelta.y;
    float px = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    float py = maxY - (maxY - minY) * pivot.y - anchoredPosition.y;
    return {px - w * pivot.x, py - h * (1 - pivot.y), w, h};
}

RectTransform::Rect RectTransform::InParent(const Rect& parent) const {
    float minX = parent.x + anchorMin.x * parent.w;
    float maxX = parent.x + anchorMax.x * parent.w;
    float minY = parent.y + anchorMin.y * parent.h;
    float maxY = parent.y + anchorMax.y * parent.h;
    float w = (maxX - minX) + sizeDelta.x;
    float h = (maxY - minY) + sizeDelta.y;
    float px = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    float py = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

RectTransform::Rect RectTransform::ParentCanvasRect() const {
    for (SceneObject* p = Owner() ? Owner()->Parent() : nullptr; p; p = p->Parent()) {
        // The nearest ancestor with a rectangle ends the climb, and its own CanvasRect recurses
        // through the rest; ancestors with neither component are passed through.
        if (auto* rt = p->GetComponent<RectTransform>()) return rt->CanvasRect();
        if (auto* canvas = p->GetComponent<Canvas>())
            return {0, 0, canvas->referenceWidth, canvas->referenceHeight};
    }
    return {0, 0, kDefaultWidth, kDefaultHeight};
}

RectTransform::Rect RectTransform::CanvasRect() const {
    if (Owner()) {
        if (auto* canvas = Owner()->GetComponent<Canvas>())
            return {0, 0, canvas->referenceWidth, canvas->referenceHeight};
    }
    return InParent(ParentCanvasRect());
}

Vector3 RectTransform::WorldPosition() const {
    Rect r = CanvasRect();
    return {r.x + r.w * pivot.x, r.y + r.h * pivot.y, 0};
}

void RectTransform::SetWorldPosition(const Vector3& p) {
    Vector3 now = WorldPosition();
    // The pivot's point moves one for one with anchoredPosition, so adding the difference is
    // enough and the anchors and size stay as they are.
    anchoredPosition = anchoredPosition + Vector2{p.x - now.x, p.y - now.y};
}

}  // namespace engine
