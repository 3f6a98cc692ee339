// The scenario language's commands and conditions, by first word. Each area of the game adds
// its own from a Register...Commands function listed in AllCommands.cpp.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace scenario {

class Runner;

// One word of a script line; `quoted` tells "5" (text) from 5 (number).
struct Token {
    std::string text;
    bool quoted = false;
};
using Args = std::vector<Token>;

// A line the runner cannot carry out as written: the run ends with status 2.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command whose effect failed as a player would see it (e.g. a click that cannot reach its
// button): the run ends with status 1.
class ScriptFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CheckResult {
    bool ok = false;
    std::string found;  // what was there, for the failure message
};

using CommandFn = std::function<void(Runner&, const Args&)>;
using ConditionFn = std::function<CheckResult(Runner&, const Args&)>;

class ScenarioRegistry {
public:
    void AddCommand(const std::string& name, const std::string& usage, CommandFn fn);
    void AddCondition(const std::string& name, const std::string& usage, ConditionFn fn);
    const CommandFn* FindCommand(const std::string& name) const;
    const ConditionFn* FindCondition(const std::string& name) const;
    // Every command and condition with its usage, for error messages and documentation.
    std::string Usage() const;

private:
    struct Command {
        std::string usage;
        CommandFn fn;
    };
    struct Condition {
        std::string usage;
        ConditionFn fn;
    };
    std::map<std::string, Command> commands_;
    std::map<std::string, Condition> conditions_;
};

// Argument helpers that raise ScriptError with a clear message.
double ArgNumber(const Args& args, size_t i, const char* what);
int ArgInt(const Args& args, size_t i, const char* what);
const std::string& ArgText(const Args& args, size_t i, const char* what);
void ExpectArgCount(const Args& args, size_t min, size_t max, const char* usage);

// Fills the registry with every area's commands.
void RegisterAllCommands(ScenarioRegistry& registry);

}  // namespace scenario
