// The answer modes a rule names: parsed without the server, so that a script's words are checked
// in a run that has not loaded it.
#include <cstdlib>

#include "promo-server/PromoServer.h"

namespace promo {

// Matches the first word together with the exact word count, so "endless now" is refused like an
// unknown mode. On failure the mode is unchanged and the problem text is set, so the problem
// pointer must not be null. A refused number may already be in the value: "status 700" leaves 700
// there.
bool PromoServer::ParseRule(const std::vector<std::string>& w, ServeRule* rule,
                            std::string* problem) {
    auto number = [&](size_t i, long* out) {
        if (i >= w.size()) return false;
        char* end = nullptr;
        *out = std::strtol(w[i].c_str(), &end, 10);
        // The whole word must be a number above zero: "20x" stops at the x, "0" and "-5" fail the
        // last test, and an empty word is refused.
        return !w[i].empty() && *end == '\0' && *out > 0;
    };
    if (w.empty()) {
        *problem = "no answer mode given";
        return false;
    }
    const std::string& mode = w[0];
    if (mode == "status" && w.size() == 2 && number(1, &rule->value) && rule->value >= 100 &&
        rule->value <= 599) {
        rule->mode = ServeRule::Mode::Status;
    } else if (mode == "slow" && w.size() == 2 && number(1, &rule->value)) {
        rule->mode = ServeRule::Mode::Slow;
    } else if (mode == "endless" && w.size() == 1) {
        rule->mode = ServeRule::Mode::Endless;
    } else if (mode == "huge-length" && w.size() == 1) {
        rule->mode = ServeRule::Mode::HugeLength;
    } else if (mode == "redirect" && w.size() == 2) {
        rule->mode = ServeRule::Mode::Redirect;
        rule->target = w[1];
    } else {
        *problem =
            "answer modes: status N (100-599), slow BYTES_PER_SECOND, endless, "
            "huge-length, redirect URL";
        return false;
    }
    return true;
}

}  // namespace promo
