/*
 * Keeps the run's application state in one static object and passes requests on to the platform
 * when one is set. Without a platform, setters still store their values and queries give defaults.
 * Full screen and vsync live in Prefs instead, so they last between runs, and
 * RestoreWindowChoices() applies them to a new window.
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/Prefs.h"
#include "engine/store/Settings.h"
#include "engine/web/LinkPolicy.h"

namespace engine {

namespace {
struct AppState {
    // Not owned: nothing here deletes it, so it must outlive its use or be cleared with
    // SetPlatform(nullptr).
    Platform* platform = nullptr;
    std::vector<std::string> links;
    int sleepTimeout = 0;
    int quality = 1;
    int calmFrameRate = 0;
};
AppState& S() {
    static AppState s;
    return s;
}
}  // namespace

void Application::OpenUrl(const std::string& url) {
    // Links come from outside (the promotion feed): one that could act as an option or carry
    // another scheme never reaches the opener.
    std::string why;
    if (LinkPolicy::Check(url, &why) == LinkPolicy::Verdict::Refused) {
        Log::Warn("link refused (" + why + "): " + LinkPolicy::Printable(url));
        return;
    }
    // Recorded before the platform is asked, so the list also holds links that failed to open or
    // had no platform to open them.
    S().links.push_back(url);
    Log::Info("open link: " + url);
    if (S().platform && !S().platform->OpenUrl(url)) Log::Warn("could not open link " + url);
}

const std::vector<std::string>& Application::OpenedLinks() { return S().links; }

std::string Application::Identifier() {
    return Settings::GetOr("package-id", "com.rallybus.citybus");
}

void Application::Quit() {
    Log::Info("quit");
    if (World::HasCurrent()) World::Current().RequestQuit();
}

NetworkReachability Application::Reachability() {
    return S().platform ? S().platform->Reachability() : NetworkReachability::ViaLocalArea;
}

void Application::SetSleepTimeout(int value) { S().sleepTimeout = value; }
int Application::SleepTimeout() { return S().sleepTimeout; }
int Application::QualityLevel() { return S().quality; }
void Application::SetQualityLevel(int level) { S().quality = level; }

bool Application::FullScreen() { return Prefs::GetInt(kFullScreenKey, 0) == 1; }

void Application::RememberFullScreen(bool on) {
    Prefs::SetInt(kFullScreenKey, on ? 1 : 0);
    // Saved at once rather than left for a later save.
    Prefs::Save();
}

void Application::SetFullScreen(bool on) {
    RememberFullScreen(on);
    if (S().platform) S().platform->SetFullScreen(on);
}

bool Application::Vsync() { return Prefs::GetInt(kVsyncKey, 1) != 0; }

void Application::SetVsync(bool on) {
    Prefs::SetInt(kVsyncKey, on ? 1 : 0);
    Prefs::Save();
    if (S().platform) S().platform->SetVsync(on);
}

void Application::RestoreWindowChoices(Platform& window) {
    window.SetVsync(Vsync());
    // Full screen is requested just when it was remembered as on, while vsync is set either way.
    if (FullScreen()) window.SetFullScreen(true);
}

int Application::CalmFrameRate() { return S().calmFrameRate; }
void Application::SetCalmFrameRate(int fps) { S().calmFrameRate = fps < 0 ? 0 : fps; }

void Application::SetPlatform(Platform* platform) { S().platform = platform; }
Platform* Application::GetPlatform() { return S().platform; }
// Assigns over the same object, so a reference from OpenedLinks() stays valid and sees an empty
// list. Choices stored in Prefs are kept.
void Application::Reset() { S() = AppState{}; }

}  // namespace engine
