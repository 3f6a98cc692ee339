#include "Options.h"

#include <cstring>

#include "engine/Settings.h"

namespace app {

const std::vector<OptionSpec>& AllOptions() {
    static const std::vector<OptionSpec> options = {
        {"help", nullptr, "print this help and exit"},
        {"headless", nullptr, "run without a window (fixed frame step, no sound device)"},
        {"script", "FILE", "run a scenario script headless and exit 0 (held), 1 (failed), 2 (bad)"},
        {"data-dir", "DIR", "keep every file the game writes in DIR"},
        {"step", "SECONDS", "frame step of the headless game (default 1/60)"},
        {"frames", "N", "headless without a script: stop after N frames"},
        {"seed", "N", "seed of the random numbers"},
        {"analytics", "MODE", "analytics service: available (default), unavailable, late:SECONDS"},
        {"audio-out", "FILE.wav", "record the mixed sound (after the master volume) to a WAV file"},
    };
    return options;
}

bool ParseOptions(int argc, char** argv, std::string* problem) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            *problem = "unexpected argument \"" + arg + "\"";
            return false;
        }
        std::string name = arg.substr(2);
        std::string value;
        bool hasInlineValue = false;
        if (size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasInlineValue = true;
        }
        const OptionSpec* spec = nullptr;
        for (const auto& o : AllOptions()) {
            if (name == o.name) spec = &o;
        }
        if (!spec) {
            *problem = "unknown option --" + name;
            return false;
        }
        if (spec->valueName) {
            if (!hasInlineValue) {
                if (i + 1 >= argc) {
                    *problem = "--" + name + " needs " + spec->valueName;
                    return false;
                }
                value = argv[++i];
            }
        } else if (hasInlineValue) {
            *problem = "--" + name + " takes no value";
            return false;
        } else {
            value = "1";
        }
        engine::Settings::Set(name, value);
    }
    return true;
}

std::string OptionsHelp() {
    std::string out = "usage: rallybus [options]\n";
    for (const auto& o : AllOptions()) {
        std::string left = std::string("  --") + o.name;
        if (o.valueName) left += std::string(" ") + o.valueName;
        if (left.size() < 26) left.resize(26, ' ');
        out += left + " " + o.help + "\n";
    }
    return out;
}

}  // namespace app
