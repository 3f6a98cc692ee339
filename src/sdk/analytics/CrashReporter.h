// The stand-in crash reporter. With the fatal switch on, an uncaught exception (std::terminate)
// or a fatal signal writes crash-<time>.txt into the data folder: the reason, the custom keys
// and a backtrace. Everything the failing process needs is prepared while the switch is on, so
// the report itself is only open() and write() calls.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace sdk {

class CrashReporter {
  public:
    // Installs (or removes) the terminate and fatal-signal handlers. The report goes to
    // Analytics::DataDir() as it is when the switch turns on.
    static void SetFatalOnUncaught(bool on);
    static bool FatalOnUncaught();

    static void SetCustomKey(std::string_view key, std::string_view value);
    static std::map<std::string, std::string> CustomKeys();

    // Switch off and forget the keys.
    static void Reset();
};

}  // namespace sdk
