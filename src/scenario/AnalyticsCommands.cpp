// Scenario commands for the analytics service: how its dependency check answers (set before
// the game starts), and which events have been logged.
#include <string>

#include "scenario/Runner.h"
#include "scenario/ScenarioRegistry.h"
#include "sdk/analytics/Analytics.h"

namespace scenario {

namespace {

const char* const kUsage =
    "analytics available | analytics unavailable [missing|outdated|disabled|failed] | "
    "analytics late SECONDS";

// Lists the logged names for the "found" part of a check, as in "events a, b", or "no events" when
// there are none.
std::string LoggedList() {
    std::string out;
    for (const std::string& name : sdk::Analytics::LoggedEvents())
        out += (out.empty() ? "" : ", ") + name;
    return out.empty() ? "no events" : "events " + out;
}

}  // namespace

void RegisterAnalyticsCommands(ScenarioRegistry& reg) {
    reg.AddCommand("analytics", kUsage, [](Runner& r, const Args& a) {
        ExpectArgCount(a, 1, 2, kUsage);
        if (r.Started())
            throw ScriptError("analytics must come before start: the check runs at start-up");
        // Builds the single text that Parse reads, with a colon before the detail: "late 2.5"
        // becomes "late:2.5" and "unavailable missing" becomes "unavailable:missing".
        std::string text = a[0].text;
        if (a[0].text == "late") {
            ExpectArgCount(a, 2, 2, "analytics late SECONDS");
            // Called for its range check alone, 0 to one day. The seconds go on as written.
            ArgSeconds(a, 1, "the seconds", 0, 86400);
            text += ":" + a[1].text;
        } else if (a[0].text == "unavailable" && a.size() == 2) {
            text += ":" + a[1].text;
        } else {
            // The remaining forms are one word long, so "available missing" is refused here.
            // Unknown single words are left to Parse.
            ExpectArgCount(a, 1, 1, kUsage);
        }
        std::string problem;
        auto behaviour = sdk::AnalyticsBehaviour::Parse(text, &problem);
        if (!behaviour) throw ScriptError(problem);
        sdk::Analytics::SetBehaviour(*behaviour);
    });
    // Looks for one name among the logged events; a failed check lists them all.
    reg.AddCondition("event", "event \"NAME\" (that event was logged)",
                     [](Runner&, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 1, 1, "event \"NAME\"");
                         return {sdk::Analytics::WasLogged(a[0].text), LoggedList()};
                     });
    reg.AddCondition("events", "events N (exactly N events logged)",
                     [](Runner&, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 1, 1, "events N");
                         int want = ArgInt(a, 0, "the event count");
                         std::size_t count = sdk::Analytics::LoggedEventCount();
                         // The sign is tested before the cast, because -1 turned into size_t would
                         // be a huge count. A negative N is therefore just false.
                         return {want >= 0 && count == static_cast<std::size_t>(want),
                                 std::to_string(count) + " (" + LoggedList() + ")"};
                     });
}

}  // namespace scenario
