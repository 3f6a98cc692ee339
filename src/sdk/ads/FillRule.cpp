/*
 * Converts a fill rule between its one-line text form and the struct. Parse splits the text into
 * words, then matches the word count and the keyword together; rejected text leaves through Fail,
 * which fills the caller's message if there is one. ToString goes the other way with the same
 * keywords.
 */
#include "sdk/ads/FillRule.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

namespace sdk {

namespace {

// Splits on whitespace, so extra blanks vanish: "  fail   3 " gives "fail" and "3", and empty text
// gives no words.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::optional<FillRule> Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
}

}  // namespace

std::optional<FillRule> FillRule::Parse(std::string_view text, std::string* error) {
    const std::vector<std::string> w = Words(text);
    if (w.size() == 1 && w[0] == "always") return FillRule{Mode::Always, 0, 1.0};
    if (w.size() == 1 && w[0] == "never") return FillRule{Mode::Never, 0, 0.0};
    if (w.size() == 2 && w[0] == "fail") {
        int n = 0;
        const auto [end, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), n);
        // from_chars succeeds on "3x" by stopping at the x, so the comparison with the end is what
        // rejects trailing characters.
        if (ec != std::errc() || end != w[1].data() + w[1].size() || n < 0)
            return Fail(error,
                        "fail needs a whole number of refusals, 0 or more, not '" + w[1] + "'");
        return FillRule{Mode::FailThenFill, n, 1.0};
    }
    if (w.size() == 2 && w[0] == "chance") {
        double p = 0;
        const auto [end, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), p);
        // The isfinite test is needed for "nan", which from_chars accepts and which would pass
        // both range comparisons.
        if (ec != std::errc() || end != w[1].data() + w[1].size() || !std::isfinite(p) || p < 0 ||
            p > 1)
            return Fail(error, "chance needs a probability from 0 to 1, not '" + w[1] + "'");
        return FillRule{Mode::Chance, 0, p};
    }
    return Fail(error,
                "fill must be always, never, fail N or chance P, not '" + std::string(text) + "'");
}

std::string FillRule::ToString() const {
    switch (mode) {
        case Mode::Always:
            return "always";
        case Mode::Never:
            return "never";
        case Mode::FailThenFill:
            return "fail " + std::to_string(failures);
        case Mode::Chance: {
            std::ostringstream out;
            out << "chance " << chance;
            return out.str();
        }
    }
    return "always";
}

}  // namespace sdk
