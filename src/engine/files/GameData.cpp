/*
 * Picks the folder of shipped files once, on the first call to Dir, and returns that same path for
 * the rest of the run.
 */
#include "engine/files/GameData.h"

#include <system_error>

#include "engine/core/Log.h"

namespace engine {

std::filesystem::path GameData::Find(const std::filesystem::path& exe,
                                     const std::filesystem::path& compiledIn) {
    std::error_code ec;
    if (!exe.empty()) {
        // Two parents up from /usr/bin/rallybus is /usr, giving /usr/share/rallybus.
        auto installed = exe.parent_path().parent_path() / "share" / "rallybus";
        if (std::filesystem::is_regular_file(installed / kProbeFile, ec)) return installed;
    }
    return compiledIn;
}

const std::filesystem::path& GameData::Dir() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        // The binary's real place, so a symlink in another bin folder still finds the data.
        auto exe = std::filesystem::canonical("/proc/self/exe", ec);
        // When the link can't be resolved, the empty path makes Find go straight to the
        // compiled-in folder.
        auto found = Find(ec ? std::filesystem::path() : exe, RB_DATA_DIR);
        Log::Debug("game data: " + found.string());
        return found;
    }();
    return dir;
}

}  // namespace engine
