#include "game/play/GaugeFrame.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

bool GaugeFrame::DrawPicture(engine::VectorPicture& out) const {
    const engine::SceneObject* parent = Owner()->Parent();
    const auto* gauge = parent ? parent->GetComponent<engine::Image>() : nullptr;
    const float fill = gauge ? gauge->FillAmount() : 0;
    const float h = Aspect;  // the bar's height in element widths
    // The part still to fill, dimmed, so the bar's length shows from the start.
    if (fill + h < 1)
        out.lines.push_back({{fill + h / 2, 0.5f}, {1 - h / 2, 0.5f}, h, {0, 0, 0, 0.45f}});
    const engine::Color edge{1, 1, 1, 0.9f};
    const float t = 0.006f;
    out.lines.push_back({{0, 0}, {1, 0}, t, edge});
    out.lines.push_back({{0, 1}, {1, 1}, t, edge});
    out.lines.push_back({{0, 0}, {0, 1}, t, edge});
    out.lines.push_back({{1, 0}, {1, 1}, t, edge});
    return true;
}
