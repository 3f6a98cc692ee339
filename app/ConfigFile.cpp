/*
 * Reads settings line by line, checks each name against the option table and stops at the first
 * line it cannot accept; what earlier lines have set stays set.
 */
#include "ConfigFile.h"

#include <fstream>

#include "Options.h"
#include "engine/store/Settings.h"

namespace app {

namespace {
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    // Leaves early for a blank line, as there is no last character to measure to.
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}
}  // namespace

bool ReadConfigFile(const std::filesystem::path& file, std::string* problem) {
    std::ifstream in(file);
    if (!in) return true;  // no file, no settings
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = Trim(line);
        if (text.empty() || text[0] == '#') continue;
        const size_t eq = text.find('=');
        const std::string name = eq == std::string::npos ? text : Trim(text.substr(0, eq));
        const OptionSpec* option = nullptr;
        for (const auto& o : AllOptions()) {
            // These two take a value but are refused in the file.
            if (name == o.name && o.valueName && name != "data-dir" && name != "script")
                option = &o;
        }
        if (eq == std::string::npos || !option) {
            *problem = file.string() + ":" + std::to_string(number) + ": \"" + name +
                       "\" is not a setting of the file (name = value, names as the options "
                       "that take a value)";
            return false;
        }
        // Only the first "=" splits the line, so a web address may contain more. Of two lines with
        // the same name the first counts.
        if (!engine::Settings::Has(name)) engine::Settings::Set(name, Trim(text.substr(eq + 1)));
    }
    return true;
}

}  // namespace app
