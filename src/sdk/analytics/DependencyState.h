// What the analytics service's dependency check answers: usable, or why not.
#pragma once

#include <string_view>

namespace sdk {

enum class DependencyState {
    Available,
    Missing,   // a required service component is not installed
    Outdated,  // installed but too old, and could not be updated
    Disabled,  // switched off on this device
    Failed,    // the check itself went wrong
};

std::string_view DependencyStateName(DependencyState state);

}  // namespace sdk
