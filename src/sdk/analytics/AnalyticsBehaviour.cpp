/*
 * Translates an analytics behaviour between its text form and the struct, and names dependency
 * states. Parse tries the exact words first, then the two prefixes. Each form sets just its own
 * field, so parsed text yields either an unavailable answer or a delay, not both.
 */
#include "sdk/analytics/AnalyticsBehaviour.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace sdk {

namespace {

// The reasons Parse accepts after "unavailable:"; "available" is not among them, so
// "unavailable:available" is refused.
constexpr std::array<std::pair<std::string_view, DependencyState>, 4> kUnavailable{{
    {"missing", DependencyState::Missing},
    {"outdated", DependencyState::Outdated},
    {"disabled", DependencyState::Disabled},
    {"failed", DependencyState::Failed},
}};

// A late answer longer than a day is a typo, not a test.
constexpr double kMaxDelaySeconds = 86400.0;

std::optional<AnalyticsBehaviour> Fail(std::string* error, std::string_view text) {
    if (error) {
        *error = "bad analytics behaviour '" + std::string(text) +
                 "' (expected available, unavailable[:missing|outdated|disabled|failed] or "
                 "late:SECONDS)";
    }
    return std::nullopt;
}

}  // namespace

std::string_view DependencyStateName(DependencyState state) {
    switch (state) {
        case DependencyState::Available:
            return "available";
        case DependencyState::Missing:
            return "missing";
        case DependencyState::Outdated:
            return "outdated";
        case DependencyState::Disabled:
            return "disabled";
        case DependencyState::Failed:
            return "failed";
    }
    return "unknown";
}

std::optional<AnalyticsBehaviour> AnalyticsBehaviour::Parse(std::string_view text,
                                                            std::string* error) {
    AnalyticsBehaviour b;
    if (text == "available") return b;
    if (text == "unavailable") {
        b.answer = DependencyState::Missing;
        return b;
    }
    if (text.starts_with("unavailable:")) {
        // 12 is the length of "unavailable:". With nothing after the colon the reason is empty,
        // matches no entry and is rejected.
        std::string_view why = text.substr(12);
        for (const auto& [name, state] : kUnavailable) {
            if (name == why) {
                b.answer = state;
                return b;
            }
        }
        return Fail(error, text);
    }
    if (text.starts_with("late:")) {
        std::string_view num = text.substr(5);
        double seconds = 0;
        auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), seconds);
        // "5s" parses as 5 and stops at the s, so the end comparison rejects it. isfinite catches
        // "nan", which the range tests would let through.
        if (num.empty() || ec != std::errc() || end != num.data() + num.size() ||
            !std::isfinite(seconds) || seconds < 0 || seconds > kMaxDelaySeconds) {
            return Fail(error, text);
        }
        b.delaySeconds = seconds;
        return b;
    }
    return Fail(error, text);
}

std::string AnalyticsBehaviour::ToString() const {
    // The answer takes precedence: a struct holding both an unavailable answer and a delay is
    // written without the delay.
    if (answer != DependencyState::Available)
        return "unavailable:" + std::string(DependencyStateName(answer));
    if (delaySeconds <= 0) return "available";
    char buf[64];
    // %g drops trailing zeros and keeps six significant digits, so 2.50 is written as late:2.5.
    std::snprintf(buf, sizeof buf, "late:%g", delaySeconds);
    return buf;
}

}  // namespace sdk
