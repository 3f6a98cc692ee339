/*
 * Holds the table of command-line options, and both the parser and the help text work from it.
 * ParseOptions checks each argument against the table and stores the accepted ones in
 * engine::Settings as text, where the rest of the program looks them up by name. Whether a value
 * makes sense is not judged here, only whether one is due. A new option needs just a row in the
 * table to be parsed and listed.
 */
#include "Options.h"

#include <cstring>

#include "engine/store/Settings.h"

namespace app {

// Built on the first call and never changed afterwards, so pointers to its entries stay valid. A
// null value name marks a switch that takes no value, and the reader of the settings file uses the
// same mark to refuse such names. The order of the rows is the order of the help.
const std::vector<OptionSpec>& AllOptions() {
    static const std::vector<OptionSpec> options = {
        {"help", nullptr, "print this help and exit"},
        {"headless", nullptr, "run without a window (fixed frame step, no sound device)"},
        {"script", "FILE", "run a scenario script headless; exit 0 (held), 1 (failed), 2 (bad)"},
        {"data-dir", "DIR", "keep every file the game writes in DIR"},
        {"verbose", nullptr,
         "show the game's debug lines in the terminal too (always in the log file)"},
        {"step", "SECONDS", "frame step of the headless game (default 1/60)"},
        {"frames", "N", "headless without a script: stop after N frames"},
        {"seed", "N", "seed of the random numbers"},
        {"analytics", "MODE", "analytics service: available (default), unavailable, late:SECONDS"},
        {"ads-config", "FILE",
         "ad network behaviour from a JSON file (fill, latency, length, viewer, ...)"},
        {"ads-fill", "RULES",
         "ad fill, e.g. \"interstitial never, rewarded fail 2, banner chance 0.5\""},
        {"ads-latency", "SECONDS", "ad load latency (default 0.5)"},
        {"ads-length", "SECONDS", "length of a full-screen ad in real seconds (default 5)"},
        {"ads-viewer", "WHO",
         "watches (rewarded at the end, default) or closes (early, no reward)"},
        {"ads-show-fails", "on|off", "full-screen ads fail to show"},
        {"ads-seed", "N", "seed of the ad network's chance fills"},
        {"ads-delivery", "MODE", "ad network answers by timer (default) or from a worker thread"},
        {"privacy-link", "URL", "the privacy policy's web address"},
        {"audio-out", "FILE.wav", "record the mixed sound (after the master volume) to a WAV file"},
        {"screenshot", "FILE.png",
         "save the window's picture after --screenshot-at seconds, then quit (a script goes on; "
         "one that ends first saves its last frame)"},
        {"screenshot-at", "SECONDS", "real time of the --screenshot (default 3)"},
        {"level-data", "DIR", "read the city and levels files (city.json, levels.json) from DIR"},
        {"promo-server", "URL", "base address of the promotion feed server (none: no promotions)"},
        {"pin-raster-threads", "on|off",
         "with the software GL driver, keep each of its rasteriser threads on a processor of "
         "its own (default on)"},
        {"store-web-page", "URL", "page a market:// link opens on the desktop, before the app id"},
        {"autopilot", nullptr,
         "the autopilot plays from the menu; exit 0 only if every level was completed in time"},
        {"level", "N", "the level the autopilot plays (default 1; --bench-frames: 15)"},
        {"all-levels", nullptr, "the autopilot plays all fifteen levels"},
        {"traffic", "on|off", "the autopilot's run with or without city traffic (default on)"},
        {"repeat", "N", "the autopilot plays its levels N times"},
        {"demo", nullptr,
         "the autopilot drives a level as a demo until any key, click or pad button"},
        {"bench-frames", "N",
         "in a window, time N frames of a level with traffic and the bus driving; prints the "
         "frame times, draw calls, triangles and peak memory"},
        {"quality", "Q", "the --bench-frames quality level: low, medium (default) or high"},
        {"replay", "FILE", "drive a recorded ride (rides/levelNN.ride) again and check its poses"},
    };
    return options;
}

bool ParseOptions(int argc, char** argv, std::string* problem) {
    // Starts at 1 to pass over the program's name. Options before a bad one have already been
    // stored when the function returns false.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        if (arg.rfind("--", 0) != 0) {
            *problem = "unexpected argument \"" + arg + "\"";
            return false;
        }
        std::string name = arg.substr(2);
        std::string value;
        bool hasInlineValue = false;
        // Only the first "=" separates, so --ads-fill=a=b gives the name "ads-fill" and the value
        // "a=b".
        if (size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasInlineValue = true;
        }
        const OptionSpec* option = nullptr;
        for (const auto& o : AllOptions()) {
            if (name == o.name) option = &o;
        }
        if (!option) {
            *problem = "unknown option --" + name;
            return false;
        }
        if (option->valueName) {
            // "--seed 7" and "--seed=7" come to the same thing. An inline value may be empty,
            // since its presence is tracked by the flag and not by the text.
            if (!hasInlineValue) {
                if (i + 1 >= argc) {
                    *problem = "--" + name + " needs " + option->valueName;
                    return false;
                }
                // Takes the next argument whatever it looks like, even one that begins with
                // dashes, and moves the index on so that it is not parsed as an option itself.
                value = argv[++i];
            }
        } else if (hasInlineValue) {
            *problem = "--" + name + " takes no value";
            return false;
        } else {
            // A switch is stored as "1", so that it is present in the settings like any option
            // with a value.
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
        // Pads the left column to 26 characters: "  --seed N" has 10 and gets 16 spaces. A longer
        // entry, such as the 29 characters of --pin-raster-threads with its value, is not cut; its
        // help just starts further right.
        if (left.size() < 26) left.resize(26, ' ');
        out += left + " " + o.help + "\n";
    }
    // These lines are plain text, not drawn from the code that returns the statuses, so a changed
    // status must be changed here too.
    out +=
        "exit status:\n"
        "  0        done (with --script: every expectation held)\n"
        "  1        an expectation failed, or the preference store cannot be opened\n"
        "  2        a bad script or argument\n"
        "  3        already running on this data folder\n"
        "  4        no game-state store\n"
        "  5        the lock file cannot be created\n"
        "  128+N    stopped in order by signal N (130 SIGINT, 143 SIGTERM)\n";
    return out;
}

}  // namespace app
