#include "platform/desktop/UiFocus.h"

#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

namespace engine {

namespace {

Vector2 Centre(const UiLayout::Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// Pressable and not hidden under another element.
Button* Candidate(const std::vector<UiLayout::Element>& elements, const UiLayout::Element& e) {
    auto* b = e.object->GetComponent<Button>();
    if (!b || !b->CanBePressed()) return nullptr;
    return UiLayout::Uncovered(elements, e) ? b : nullptr;
}

}  // namespace

const UiLayout::Element* UiFocus::Focused(const std::vector<UiLayout::Element>& elements) const {
    Button* b = focused_.Get();
    if (!b) return nullptr;
    for (const auto& e : elements) {
        if (e.object == b->Owner()) return &e;
    }
    return nullptr;
}

void UiFocus::Move(const std::vector<UiLayout::Element>& elements, float dx, float dy) {
    const UiLayout::Element* from = Focused(elements);
    if (from && !Candidate(elements, *from)) from = nullptr;
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const auto& e : elements) {
        Button* b = Candidate(elements, e);
        if (!b || (from && e.object == from->object)) continue;
        const Vector2 c = Centre(e.rect);
        float score;
        if (!from) {
            score = c.x + c.y;
        } else {
            const Vector2 d = c - Centre(from->rect);
            const float along = d.x * dx + d.y * dy;
            // Buttons of the same row (or column) are not below (or beside) it.
            const float halfExtent =
                (std::fabs(dx) * from->rect.w + std::fabs(dy) * from->rect.h) / 2;
            if (along <= halfExtent) continue;
            const float across = std::fabs(d.x * dy - d.y * dx);
            // Straight ahead beats nearer but far off to the side.
            score = along + 2 * across;
        }
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (best) focused_ = best;
}

bool UiFocus::Press(const std::vector<UiLayout::Element>& elements) {
    const UiLayout::Element* e = Focused(elements);
    if (!e || !Candidate(elements, *e)) return false;
    return e->object->GetComponent<Button>()->Click();
}

}  // namespace engine
