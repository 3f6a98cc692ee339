// The scenario language's commands and conditions, by first word. Each area of the game adds
// its own from a Register...Commands function listed in AllCommands.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Limits of script numbers. The frame step shares --step's range, and every wait is bounded, so
// a script always comes to an end.
inline constexpr double kMinStep = 1e-4;
inline constexpr double kMaxStep = 1.0;
inline constexpr double kMaxWaitSeconds = 3600;
inline constexpr long long kMaxFrames = 10'000'000;
// Positions, angles, values: far beyond any city, and still exact enough as a float.
inline constexpr double kNumberLimit = 1e6;
// How many leading "not"s a condition may have.
inline constexpr size_t kMaxNots = 16;

// The one parser of script numbers. A word that is not a number, or one outside [min, max]
// (NaN and infinities included), is a ScriptError that names `what` and the range.
double ArgNumber(const Args& args, size_t i, const char* what, double min = -kNumberLimit,
                 double max = kNumberLimit);
// Seconds from `min` to `max`, written "1.5" or "1.5s".
double ArgSeconds(const Args& args, size_t i, const char* what, double min = 0,
                  double max = kMaxWaitSeconds);
long long ArgInteger(const Args& args, size_t i, const char* what, long long min, long long max);
int ArgInt(const Args& args, size_t i, const char* what, int min = INT32_MIN, int max = INT32_MAX);
void ExpectArgCount(const Args& args, size_t min, size_t max, const char* usage);

// Fills the registry with every area's commands.
void RegisterAllCommands(ScenarioRegistry& registry);

}  // namespace scenario
