// The folder every file the game writes goes to: --data-dir, else $XDG_DATA_HOME/rallybus.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class DataDir {
  public:
    static const std::filesystem::path& Path();
    // Sets and creates the folder; false with a message when it cannot be made.
    static bool Set(const std::filesystem::path& dir, std::string* problem = nullptr);
    static std::filesystem::path Default();
};

}  // namespace engine
