// Named settings from the command line and config files (e.g. "ads-config", "audio-out").
#pragma once

#include <optional>
#include <string>

namespace engine {

class Settings {
  public:
    static std::optional<std::string> Get(const std::string& name);
    static std::string GetOr(const std::string& name, const std::string& fallback);
    static bool Has(const std::string& name);
    static void Set(const std::string& name, const std::string& value);
    static void Clear();
};

}  // namespace engine
