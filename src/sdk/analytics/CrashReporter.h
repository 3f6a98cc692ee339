// The stand-in crash reporter. Once installed (at start-up, or by the fatal switch), an uncaught
// exception (std::terminate) or a fatal signal writes crash-<time>-<pid>.txt into the data
// folder: the reason, the state of the fatal switch, the custom keys and a backtrace.
// Everything the failing process needs is prepared beforehand, so the report itself is only
// open() and write() calls.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace sdk {

class CrashReporter {
  public:
    // Installs the handlers for the whole run, before the game's first scene: a crash before
    // the analytics service is ready still leaves a report. Reports go to Analytics::DataDir().
    static void Install();

    // Installs (or removes) the terminate and fatal-signal handlers. The report goes to
    // Analytics::DataDir() as it is when the switch turns on. After Install the handlers stay
    // either way and the switch is only recorded in the report.
    static void SetFatalOnUncaught(bool on);
    static bool FatalOnUncaught();

    static void SetCustomKey(std::string_view key, std::string_view value);
    static std::map<std::string, std::string> CustomKeys();

    // Switch off, remove the handlers and forget the keys.
    static void Reset();
};

}  // namespace sdk
