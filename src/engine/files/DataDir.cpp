/*
 * Holds the process-wide data folder in one function-local static that Set replaces and Path
 * reads. Default only works out a path and neither stores nor creates it, so it takes effect once
 * a caller passes it to Set.
 */
#include "engine/files/DataDir.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {

namespace {
std::filesystem::path& Current() {
    static std::filesystem::path dir;
    return dir;
}
}  // namespace

std::filesystem::path DataDir::Default() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty variable counts as unset; otherwise the result would be the relative path
    // "rallybus" under the working directory.
    if (xdg && *xdg) return std::filesystem::path(xdg) / "rallybus";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local/share/rallybus";
    return std::filesystem::temp_directory_path() / "rallybus";
}

const std::filesystem::path& DataDir::Path() {
    if (Current().empty()) {
        // Unit tests and tools that never chose a folder get a private one of their own.
        auto dir = std::filesystem::temp_directory_path() /
                   ("rallybus-" + std::to_string(static_cast<long>(::getpid())));
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        Current() = dir;
    }
    return Current();
}

bool DataDir::Set(const std::filesystem::path& dir, std::string* problem) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        if (problem) *problem = "cannot use data folder " + dir.string() + ": " + ec.message();
        return false;
    }
    // Reached only once the folder exists, so a failed Set leaves the earlier choice in force.
    Current() = dir;
    return true;
}

}  // namespace engine
