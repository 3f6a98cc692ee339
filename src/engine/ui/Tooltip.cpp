/*
 * Finds a tip by hit-testing first and then climbing from the hit object through its parents,
 * passing over tips that are disabled or empty.
 */
#include "engine/ui/Tooltip.h"

#include "engine/core/SceneObject.h"

namespace engine {

const Tooltip* Tooltip::At(const std::vector<UiLayout::Element>& elements, Vector2 p) {
    const UiLayout::Element* hit = UiLayout::HitTest(elements, p);
    if (!hit) return nullptr;
    for (SceneObject* o = hit->object; o; o = o->Parent()) {
        auto* tip = o->GetComponent<Tooltip>();
        if (tip && tip->Enabled() && !tip->text.empty()) return tip;
    }
    return nullptr;
}

}  // namespace engine
