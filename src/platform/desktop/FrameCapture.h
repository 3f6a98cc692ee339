// Saves what was drawn into the window's back buffer as a PNG file (before the swap).
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class FrameCapture {
  public:
    static bool SavePng(const std::filesystem::path& file, int width, int height,
                        std::string* problem);
};

}  // namespace engine
