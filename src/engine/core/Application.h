// Application services: links, the package identifier, quitting, reachability, screen sleep,
// quality level and the window's full-screen and vsync choices.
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

    // The window's choices, remembered under their own keys for the next start. Both reach the
    // platform at once; Restore hands the remembered ones to a window that just opened.
    static constexpr const char* kFullScreenKey = "Desktop.FullScreen";  // 1 full screen
    static constexpr const char* kVsyncKey = "Desktop.Vsync";            // 0 off, default on
    static bool FullScreen();
    static void SetFullScreen(bool on);
    static bool Vsync();
    static void SetVsync(bool on);
    // For a window that changed by itself (its own full-screen key): stored, not handed back.
    static void RememberFullScreen(bool on);
    static void RestoreWindowChoices(Platform& window);

    // Frames per second a window may drop to while the player does nothing, on a screen that
    // allows it (the menu); 0, the default, keeps the full rate.
    static int CalmFrameRate();
    static void SetCalmFrameRate(int fps);

    static void SetPlatform(Platform* platform);
    static Platform* GetPlatform();
    static void Reset();
};

}  // namespace engine
