// What the promo server module (librallybus-promo.so, beside the game) hands the game that loads
// it: the server's calls, on an object the module made.
#pragma once

#include <filesystem>
#include <string>

#include "promo-server/PromoServer.h"

namespace promo {

struct ModuleApi {
    static constexpr int kVersion = 1;
    int version;
    void* (*make)(const std::filesystem::path& root);
    void (*destroy)(void* server);
    bool (*start)(void* server, int port, std::string* problem);
    std::string (*baseUrl)(const void* server);
    void (*addRule)(void* server, const ServeRule& rule);
    void (*clearRules)(void* server);
    int (*hits)(const void* server, const std::string& path);
};

// The module's one entry point.
using ModuleEntry = const ModuleApi* (*)();
constexpr const char* kModuleEntry = "rb_promo_module";
constexpr const char* kModuleFile = "librallybus-promo.so";

}  // namespace promo
