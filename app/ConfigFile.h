// The optional settings file rallybus.conf in the data folder: "name = value" lines for the
// options that take a value (e.g. "promo-server = https://promo.example"), "#" comments. The
// command line wins over the file.
#pragma once

#include <filesystem>
#include <string>

namespace app {

constexpr const char* kConfigFileName = "rallybus.conf";

// Reads the file when it exists into engine::Settings (names not already set); false with the
// file, line and reason when a line is not a known setting.
bool ReadConfigFile(const std::filesystem::path& file, std::string* problem);

}  // namespace app
