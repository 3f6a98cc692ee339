// Application services: links, the package identifier, quitting, reachability, screen sleep and
// quality level.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Platform.h"

namespace engine {

class Application {
  public:
    static void OpenUrl(const std::string& url);
    // Every link opened this run, in order (scripts check them).
    static const std::vector<std::string>& OpenedLinks();
    static std::string Identifier();
    static void Quit();
    static NetworkReachability Reachability();
    static constexpr int kSleepNever = -1;
    static void SetSleepTimeout(int value);
    static int SleepTimeout();
    static int QualityLevel();
    static void SetQualityLevel(int level);

    static void SetPlatform(Platform* platform);
    static Platform* GetPlatform();
    static void Reset();
};

}  // namespace engine
