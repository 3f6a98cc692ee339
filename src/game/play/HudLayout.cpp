/*
 * Measures the laid-out canvas and reports clashes between its HUD elements. Boxes takes
 * rectangles from UiLayout, drops those that draw nothing and merges the rest into one box per HUD
 * item; Problems then compares the boxes with each other and with the bus region. Boxes and
 * BusRegion need the same window size, or the comparison means nothing.
 */
#include "game/play/HudLayout.h"

#include <algorithm>
#include <map>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/VectorPictureSource.h"

namespace {

using Rect = HudLayout::Rect;

bool Draws(const engine::SceneObject* o) {
    if (auto* img = o->GetComponent<engine::Image>(); img && img->Enabled() && img->color.a > 0)
        return true;
    if (auto* t = o->GetComponent<engine::Text>(); t && t->Enabled() && !t->text.empty())
        return true;
    // VectorPictureSource is a base class beside Component, as in GaugeFrame, so it is found by
    // casting across from each component.
    for (auto* c : o->GetComponents<engine::Component>())
        if (c->Enabled() && dynamic_cast<const engine::VectorPictureSource*>(c)) return true;
    return false;
}

// The HUD element an element belongs to: the child of the driving panel it sits in, or the
// canvas's own child for the gauge and minimap. Null for the screens over the play (pause and
// end panels, the help) and for the invisible drag area.
const engine::SceneObject* HudItem(const engine::SceneObject* o,
                                   const engine::SceneObject* canvas) {
    // Climbs until a parent settles the question, so a label inside a button of PlayPanel yields
    // the button.
    for (; o && o->Parent(); o = o->Parent()) {
        const engine::SceneObject* parent = o->Parent();
        if (parent->Name() == "PlayPanel") return o;
        if (parent == canvas) return o->Name() == "PlayUI" ? nullptr : o;
    }
    return nullptr;
}

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that only touch along an edge do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
    // A right edge at 100 and a left edge at 99.6 count as touching, since 100 is not above 100.1;
    // a left edge at 99 overlaps.
    constexpr float kTouch = 0.5f;
    return a.x + a.w > b.x + kTouch && b.x + b.w > a.x + kTouch && a.y + a.h > b.y + kTouch &&
           b.y + b.h > a.y + kTouch;
}

}  // namespace

Rect HudLayout::BusRegion(float width, float height) {
    // A 1000 by 500 window gives x 360 to 640 and y 180 to 500.
    return {width * 0.36f, height * 0.36f, width * 0.28f, height * 0.64f};
}

std::vector<HudLayout::Box> HudLayout::Boxes(engine::SceneObject* canvas, float width,
                                             float height) {
    std::vector<engine::UiLayout::Element> elements;
    engine::UiLayout::CollectCanvas(canvas, width, height, elements);
    std::vector<Box> boxes;
    std::map<const engine::SceneObject*, size_t> index;
    for (const auto& e : elements) {
        if (!Draws(e.object) || e.rect.w <= 0 || e.rect.h <= 0) continue;
        const engine::SceneObject* item = HudItem(e.object, canvas);
        if (!item) continue;
        // The first drawing part opens the item's box and later parts widen it. The map holds
        // positions, not pointers, because boxes may reallocate as it grows.
        auto [it, added] = index.emplace(item, boxes.size());
        if (added) {
            boxes.push_back({item->Name(), e.rect});
        } else {
            boxes[it->second].rect = Union(boxes[it->second].rect, e.rect);
        }
    }
    return boxes;
}

std::vector<std::string> HudLayout::Problems(const std::vector<Box>& boxes, const Rect& bus) {
    std::vector<std::string> out;
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Starting at i + 1 reports a pair once and keeps a box from meeting itself.
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (Overlap(boxes[i].rect, boxes[j].rect))
                out.push_back(boxes[i].name + " overlaps " + boxes[j].name);
        if (Overlap(boxes[i].rect, bus)) out.push_back(boxes[i].name + " covers the bus");
    }
    return out;
}
