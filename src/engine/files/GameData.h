// The folder the game reads its shipped files from (city.json, levels.json): next to an installed
// binary (<prefix>/bin/rallybus reads <prefix>/share/rallybus), else the folder compiled in.
#pragma once

#include <filesystem>

namespace engine {

class GameData {
  public:
    static const std::filesystem::path& Dir();
    // The first of <exe's folder>/../share/rallybus and compiledIn that holds the city file;
    // compiledIn when neither does, so the loader's error names the folder it looked in.
    static std::filesystem::path Find(const std::filesystem::path& exe,
                                      const std::filesystem::path& compiledIn);
    static constexpr const char* kProbeFile = "city.json";
};

}  // namespace engine
