// The game's preference store: values live in memory, Save() writes them durably.
#pragma once

#include <memory>
#include <string>

namespace engine {

class PreferenceStore;

class Prefs {
  public:
    static int GetInt(const std::string& key, int fallback = 0);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetInt(const std::string& key, int value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static bool Save();

    // The store behind the facade; without one, a store in the data folder is opened on first use.
    static void Attach(std::unique_ptr<PreferenceStore> store);
    static std::unique_ptr<PreferenceStore> Detach();
    static PreferenceStore& Store();
    static constexpr const char* kFileName = "prefs.db";
};

}  // namespace engine
