// Scenario words for what the menu's settings set outside the store: the platform's quality
// level and the vehicle package's mobile control mode.
#include <string>

#include "engine/Application.h"
#include "packages/vehicle/MobileControls.h"
#include "scenario/Runner.h"

namespace scenario {

void RegisterMenuCommands(ScenarioRegistry& reg) {
    reg.AddCondition("quality", "quality N (the platform's quality level)",
                     [](Runner&, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 1, 1, "quality N");
                         const int want = ArgInt(a, 0, "the quality level");
                         const int have = engine::Application::QualityLevel();
                         return {have == want, std::to_string(have)};
                     });
    reg.AddCondition("control-mode", "control-mode N (the mobile control mode, package numbers)",
                     [](Runner&, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 1, 1, "control-mode N");
                         const int want = ArgInt(a, 0, "the control mode");
                         const int have = pkg::MobileControls::Mode();
                         return {have == want, std::to_string(have)};
                     });
}

}  // namespace scenario
