#include "scenario/ScenarioRegistry.h"

#include <cmath>
#include <cstdlib>

namespace scenario {

void ScenarioRegistry::AddCommand(const std::string& name, const std::string& usage,
                                  CommandFn fn) {
    commands_[name] = {usage, std::move(fn)};
}

void ScenarioRegistry::AddCondition(const std::string& name, const std::string& usage,
                                    ConditionFn fn) {
    conditions_[name] = {usage, std::move(fn)};
}

const CommandFn* ScenarioRegistry::FindCommand(const std::string& name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second.fn;
}

const ConditionFn* ScenarioRegistry::FindCondition(const std::string& name) const {
    auto it = conditions_.find(name);
    return it == conditions_.end() ? nullptr : &it->second.fn;
}

std::string ScenarioRegistry::Usage() const {
    std::string out = "commands:\n";
    for (const auto& [name, c] : commands_) out += "  " + c.usage + "\n";
    out += "conditions:\n";
    for (const auto& [name, c] : conditions_) out += "  " + c.usage + "\n";
    return out;
}

double ArgNumber(const Args& args, size_t i, const char* what) {
    if (i >= args.size()) throw ScriptError(std::string("missing ") + what);
    const std::string& s = args[i].text;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // A trailing "s" reads as seconds ("1.5s").
    if (end && *end == 's' && end[1] == '\0') ++end;
    if (s.empty() || !end || *end != '\0' || !std::isfinite(v)) {
        throw ScriptError(std::string(what) + " must be a number, not \"" + s + "\"");
    }
    return v;
}

int ArgInt(const Args& args, size_t i, const char* what) {
    if (i >= args.size()) throw ScriptError(std::string("missing ") + what);
    const std::string& s = args[i].text;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || !end || *end != '\0' || v < INT32_MIN || v > INT32_MAX) {
        throw ScriptError(std::string(what) + " must be a whole number, not \"" + s + "\"");
    }
    return static_cast<int>(v);
}

const std::string& ArgText(const Args& args, size_t i, const char* what) {
    if (i >= args.size()) throw ScriptError(std::string("missing ") + what);
    return args[i].text;
}

void ExpectArgCount(const Args& args, size_t min, size_t max, const char* usage) {
    if (args.size() < min || args.size() > max) {
        throw ScriptError(std::string("usage: ") + usage);
    }
}

}  // namespace scenario
