// Scenario words for what the menu's settings show and set outside the store: a slider's
// position, the platform's quality level and the vehicle package's mobile control mode.
#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "packages/vehicle/MobileControls.h"
#include "scenario/Runner.h"

namespace scenario {

// The handlers registered here return a false CheckResult when the object is missing or of the
// wrong kind. Runner::Evaluate flips only the ok flag for a leading "not", so "not slider PATH X"
// also holds when PATH finds nothing.
void RegisterMenuCommands(ScenarioRegistry& reg) {
    reg.AddCondition("slider", "slider PATH X (the slider's value, within 1e-4)",
                     [](Runner& r, const Args& a) -> CheckResult {
                         // The arguments start after the condition's own name, so a[0] is the path
                         // and a[1] the value.
                         ExpectArgCount(a, 2, 2, "slider PATH X");
                         const double want = ArgNumber(a, 1, "the value");
                         Runner::Resolved res = r.Resolve(a[0].text);
                         if (!res.object) return {false, res.problem};
                         auto* s = res.object->GetComponent<engine::Slider>();
                         if (!s) return {false, a[0].text + " is not a slider"};
                         std::ostringstream have;
                         // The stream prints six significant digits, so a value of 123.4567 reads
                         // 123.457 in the result, while the comparison below uses the unrounded
                         // value.
                         have << s->Value();
                         return {std::fabs(s->Value() - want) <= 1e-4, have.str()};
                     });
    reg.AddCondition(
        "on-screen", "on-screen PATH (the element's rectangle lies inside its canvas)",
        [](Runner& r, const Args& a) -> CheckResult {
            ExpectArgCount(a, 1, 1, "on-screen PATH");
            Runner::Resolved res = r.Resolve(a[0].text);
            if (!res.object) return {false, res.problem};
            auto* rect = res.object->GetComponent<engine::RectTransform>();
            if (!rect) return {false, a[0].text + " is no UI element"};
            const engine::Canvas* canvas = nullptr;
            // The search starts at the object itself and climbs, so the nearest canvas is the one
            // that counts when canvases are nested.
            for (const engine::SceneObject* o = res.object; o && !canvas; o = o->Parent())
                canvas = o->GetComponent<engine::Canvas>();
            if (!canvas) return {false, a[0].text + " is on no canvas"};
            const auto c = rect->CanvasRect();
            std::ostringstream have;
            have << "x " << c.x << " y " << c.y << " w " << c.w << " h " << c.h << " on "
                 << canvas->referenceWidth << "x" << canvas->referenceHeight;
            // Half a unit of slack: an eased slide ends within rounding of its place.
            const float e = 0.5f;
            // All four edges must hold, with the slack on each. On a canvas 800 wide, an element
            // at x 700.3 with w 100 ends at 800.3 and passes the limit of 800.5; at x 700.6 it
            // ends at 800.6 and fails.
            const bool inside = c.x >= -e && c.y >= -e && c.x + c.w <= canvas->referenceWidth + e &&
                                c.y + c.h <= canvas->referenceHeight + e;
            return {inside, have.str()};
        });
    reg.AddCondition(
        "drawn", "drawn PATH (shown and neither it nor a parent veiled: drawn and reachable)",
        [](Runner& r, const Args& a) -> CheckResult {
            ExpectArgCount(a, 1, 1, "drawn PATH");
            Runner::Resolved res = r.Resolve(a[0].text);
            if (!res.object) return {false, res.problem};
            // This is asked once, of the object itself, while the veil is looked up level by level
            // in the loop below.
            if (!res.object->Shown()) return {false, "not shown"};
            for (const engine::SceneObject* o = res.object; o; o = o->Parent()) {
                // Objects without a RectTransform cannot carry the veil flag, so the climb passes
                // over them and goes on to their parents.
                if (auto* rt = o->GetComponent<engine::RectTransform>(); rt && rt->veiled)
                    return {false, "veiled"};
            }
            return {true, "drawn"};
        });
    reg.AddCondition("quality", "quality N (the platform's quality level)",
                     [](Runner&, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 1, 1, "quality N");
                         const int want = ArgInt(a, 0, "the quality level");
                         // The level comes from the application and not from a scene object, so
                         // the handler needs no path and leaves the runner unnamed.
                         const int have = engine::Application::QualityLevel();
                         return {have == want, std::to_string(have)};
                     });
    reg.AddCondition("control-mode", "control-mode N (the mobile control mode, package numbers)",
                     [](Runner&, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 1, 1, "control-mode N");
                         const int want = ArgInt(a, 0, "the control mode");
                         const int have = pkg::MobileControls::Mode();
                         // The present mode is returned on success as well as on failure, so the
                         // caller can report it either way.
                         return {have == want, std::to_string(have)};
                     });
}

}  // namespace scenario
