#include "engine/ui/RectTransform.h"

#include "engine/SceneObject.h"

namespace engine {

Vector3 RectTransform::WorldPosition() const { return Owner()->Position(); }
void RectTransform::SetWorldPosition(const Vector3& p) { Owner()->SetPosition(p); }

RectTransform::Rect RectTransform::Resolve(const Rect& parent) const {
    // Anchors in 0..1 of the parent, measured from its bottom-left as layouts are authored.
    float minX = parent.x + anchorMin.x * parent.w;
    float maxX = parent.x + anchorMax.x * parent.w;
    float minY = parent.y + (1 - anchorMax.y) * parent.h;
    float maxY = parent.y + (1 - anchorMin.y) * parent.h;
    float w = (maxX - minX) + sizeDelta.x;
    float h = (maxY - minY) + sizeDelta.y;
    float px = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    float py = maxY - (maxY - minY) * pivot.y - anchoredPosition.y;
    return {px - w * pivot.x, py - h * (1 - pivot.y), w, h};
}

}  // namespace engine
