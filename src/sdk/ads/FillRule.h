// Whether the network fills a load request of one ad kind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sdk {

struct FillRule {
    enum class Mode { Always, Never, FailThenFill, Chance };
    Mode mode = Mode::Always;
    int failures = 0;     // FailThenFill: requests refused before the first fill
    double chance = 1.0;  // Chance: probability of a fill, drawn from the network's seeded stream

    // "always", "never", "fail N", "chance P" (0 <= P <= 1). On failure returns nothing and says
    // why.
    static std::optional<FillRule> Parse(std::string_view text, std::string* error = nullptr);
    std::string ToString() const;
    bool operator==(const FillRule&) const = default;
};

}  // namespace sdk
