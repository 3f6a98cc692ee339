// How the stand-in analytics service answers its dependency check, set from the
// command line ("--analytics"), a scenario, or a test.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sdk/analytics/DependencyState.h"

namespace sdk {

struct AnalyticsBehaviour {
    DependencyState answer = DependencyState::Available;
    double delaySeconds = 0.0;  // real seconds before the answer arrives

    // Accepts "available", "unavailable", "unavailable:<missing|outdated|disabled|failed>" and
    // "late:SECONDS". On bad text returns nothing and, if given, fills *error.
    static std::optional<AnalyticsBehaviour> Parse(std::string_view text,
                                                   std::string* error = nullptr);
    std::string ToString() const;
};

}  // namespace sdk
