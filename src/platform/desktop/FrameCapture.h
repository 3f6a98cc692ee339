// Saves what was drawn into the window's back buffer as a PNG file (before the swap).
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class FrameCapture {
  public:
    static bool SavePng(const std::filesystem::path& file, int width, int height,
                        std::string* problem);
    // A file in `dir` that does not exist yet: screenshot-YYYYMMDD-HHMMSS[-N].png (local time).
    static std::filesystem::path NewShotFile(const std::filesystem::path& dir);
};

}  // namespace engine
