/*
 * Keeps the script language's words in two maps, one for commands and one for conditions, and
 * reads the numbers among their arguments. The number readers share one path: Word fetches the
 * argument, WithoutPlus trims it, from_chars reads it and a range check follows. A missing,
 * malformed or out-of-range word throws ScriptError, so a caller that gets a value back can use it
 * without checking again.
 */
#include "scenario/ScenarioRegistry.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace scenario {

void ScenarioRegistry::AddCommand(const std::string& name, const std::string& usage, CommandFn fn) {
    // A name added twice keeps the later usage and function.
    commands_[name] = {usage, std::move(fn)};
}

void ScenarioRegistry::AddCondition(const std::string& name, const std::string& usage,
                                    ConditionFn fn) {
    conditions_[name] = {usage, std::move(fn)};
}

const CommandFn* ScenarioRegistry::FindCommand(const std::string& name) const {
    auto it = commands_.find(name);
    // The pointer leads into the map's own entry; adding other names does not move it.
    return it == commands_.end() ? nullptr : &it->second.fn;
}

const ConditionFn* ScenarioRegistry::FindCondition(const std::string& name) const {
    auto it = conditions_.find(name);
    return it == conditions_.end() ? nullptr : &it->second.fn;
}

std::string ScenarioRegistry::Usage() const {
    std::string out = "commands:\n";
    // Map order, so the lines come sorted by name, not in order of registration.
    for (const auto& [name, c] : commands_) out += "  " + c.usage + "\n";
    out += "conditions:\n";
    for (const auto& [name, c] : conditions_) out += "  " + c.usage + "\n";
    return out;
}

namespace {

const std::string& Word(const Args& args, size_t i, const char* what) {
    if (i >= args.size()) throw ScriptError(std::string("missing ") + what);
    return args[i].text;
}

std::string Format(double v) {
    char buf[32];
    // Six significant digits: a limit of 1e6 reads "1e+06" in the message, 3600 stays "3600".
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// from_chars takes no leading "+"; a script may write one.
std::string_view WithoutPlus(const std::string& s) {
    std::string_view v = s;
    // "+5" becomes "5", but "+-5" keeps its plus so that from_chars refuses it instead of reading
    // -5.
    if (v.size() > 1 && v[0] == '+' && v[1] != '-') v.remove_prefix(1);
    return v;
}

double Number(const std::string& s, std::string_view v, const char* what, double min, double max,
              const char* unit) {
    double d = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    // The end test refuses "5x", where from_chars stops at the x. isfinite is needed because a NaN
    // would pass both range comparisons.
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d) ||
        d < min || d > max) {
        throw ScriptError(std::string(what) + " must be a number" + unit + " from " + Format(min) +
                          " to " + Format(max) + ", not \"" + s + "\"");
    }
    return d;
}

}  // namespace

double ArgNumber(const Args& args, size_t i, const char* what, double min, double max) {
    const std::string& s = Word(args, i, what);
    return Number(s, WithoutPlus(s), what, min, max, "");
}

double ArgSeconds(const Args& args, size_t i, const char* what, double min, double max) {
    const std::string& s = Word(args, i, what);
    std::string_view v = WithoutPlus(s);
    // "1.5s" becomes "1.5"; a lone "s" stays and fails as a number.
    if (v.size() > 1 && v.back() == 's') v.remove_suffix(1);
    return Number(s, v, what, min, max, " of seconds");
}

long long ArgInteger(const Args& args, size_t i, const char* what, long long min, long long max) {
    const std::string& s = Word(args, i, what);
    const std::string_view v = WithoutPlus(s);
    long long n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // "1.5" fails here because parsing stops at the point, and a value too big for long long fails
    // through ec.
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < min || n > max) {
        throw ScriptError(std::string(what) + " must be a whole number from " +
                          std::to_string(min) + " to " + std::to_string(max) + ", not \"" + s +
                          "\"");
    }
    return n;
}

int ArgInt(const Args& args, size_t i, const char* what, int min, int max) {
    // The cast loses nothing, as both bounds are ints.
    return static_cast<int>(ArgInteger(args, i, what, min, max));
}

void ExpectArgCount(const Args& args, size_t min, size_t max, const char* usage) {
    if (args.size() < min || args.size() > max) {
        throw ScriptError(std::string("usage: ") + usage);
    }
}

}  // namespace scenario
