/*
 * Keeps one highlighted button and moves it among the buttons of the layout handed in with each
 * call. Only the button is remembered, never its element, so Focused() finds it anew each time and
 * a button absent from the layout counts as no highlight. Move() and Step() choose a button,
 * Press() clicks it, and all three put buttons through the same Candidate() test.
 */
#include "platform/desktop/UiFocus.h"

#include <algorithm>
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
    // A highlighted button that is now covered or cannot be pressed is no starting point: the
    // search begins again from the top-left.
    if (from && !Candidate(elements, *from)) from = nullptr;
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const auto& e : elements) {
        Button* b = Candidate(elements, e);
        if (!b || (from && e.object == from->object)) continue;
        const Vector2 c = Centre(e.rect);
        float score;
        if (!from) {
            // The smallest x + y wins: a centre at (50, 40) scores 90 and beats one at (10, 100)
            // with 110.
            score = c.x + c.y;
        } else {
            const Vector2 d = c - Centre(from->rect);
            const float along = d.x * dx + d.y * dy;
            // Buttons of the same row (or column) are not below (or beside) it.
            const float halfExtent =
                (std::fabs(dx) * from->rect.w + std::fabs(dy) * from->rect.h) / 2;
            // Moving down from a button 100 wide and 40 high, a centre must lie more than 20
            // pixels lower to count.
            if (along <= halfExtent) continue;
            // With a direction of length 1 this is the sideways distance: 100 ahead and 0 aside
            // scores 100, 60 ahead and 30 aside scores 120.
            const float across = std::fabs(d.x * dy - d.y * dx);
            // Straight ahead beats nearer but far off to the side.
            score = along + 2 * across;
        }
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    // With nothing that way the highlight stays put.
    if (best) focused_ = best;
}

void UiFocus::Step(const std::vector<UiLayout::Element>& elements, bool forward) {
    std::vector<const UiLayout::Element*> order;
    for (const auto& e : elements)
        if (Candidate(elements, e)) order.push_back(&e);
    if (order.empty()) return;
    // Rows: by the middles' height, a button within half its height of the row's first one
    // joins that row; each row then reads left to right.
    auto y = [](const UiLayout::Element* e) { return e->rect.y + e->rect.h / 2; };
    auto x = [](const UiLayout::Element* e) { return e->rect.x + e->rect.w / 2; };
    std::stable_sort(order.begin(), order.end(), [&](auto* a, auto* b) { return y(a) < y(b); });
    for (std::size_t row = 0; row < order.size();) {
        // The row must be measured before it is sorted by x, while its first entry is still its
        // highest. With heights of 40, middles at 100 and 115 share a row and 125 starts the next.
        std::size_t end = row + 1;
        while (end < order.size() && y(order[end]) - y(order[row]) <= order[row]->rect.h / 2) ++end;
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(row),
                         order.begin() + static_cast<std::ptrdiff_t>(end),
                         [&](auto* a, auto* b) { return x(a) < x(b); });
        row = end;
    }
    const UiLayout::Element* from = Focused(elements);
    // The size stands for "not in the list", which also covers a highlighted button that is no
    // candidate now.
    std::size_t at = order.size();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (from && order[i]->object == from->object) at = i;
    std::size_t next;
    if (at == order.size()) {
        next = forward ? 0 : order.size() - 1;
    } else {
        // Adding the size first keeps the unsigned index from wrapping below zero: back from 0 of
        // 3 gives 2.
        next = forward ? (at + 1) % order.size() : (at + order.size() - 1) % order.size();
    }
    focused_ = order[next]->object->GetComponent<Button>();
}

bool UiFocus::Press(const std::vector<UiLayout::Element>& elements) {
    const UiLayout::Element* e = Focused(elements);
    if (!e || !Candidate(elements, *e)) return false;
    return e->object->GetComponent<Button>()->Click();
}

}  // namespace engine
