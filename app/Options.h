// Command-line options of the rallybus program. Every option's value lands in engine::Settings
// under its name (without the dashes).
#pragma once

#include <string>
#include <vector>

namespace app {

struct OptionSpec {
    const char* name;       // "data-dir"
    const char* valueName;  // "DIR", or nullptr for a switch
    const char* help;
};

const std::vector<OptionSpec>& AllOptions();

// Parses argv into engine::Settings; false with a message for an unknown option or a missing value.
bool ParseOptions(int argc, char** argv, std::string* problem);
std::string OptionsHelp();

}  // namespace app
