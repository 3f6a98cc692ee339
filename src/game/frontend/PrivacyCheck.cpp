/*
 * Runs the start as a chain of sequences: StartUp waits for the network if asked to, then
 * StartGame either goes straight on or shows the consent panel. Accepting joins the same path, so
 * the ads are initialized in LoadNextSceneCo whichever way it was reached.
 */
#include "game/frontend/PrivacyCheck.h"

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/store/Prefs.h"
#include "game/ads/AdsManager.h"

namespace {
constexpr const char* kAcceptedKey = "IsPrivacyAccepted";

bool NoNetwork() {
    return engine::Application::Reachability() == engine::NetworkReachability::NotReachable;
}
}  // namespace

void PrivacyCheck::Start() { StartSequence(StartUp()); }

engine::Co PrivacyCheck::StartUp() {
    if (!engine::Prefs::HasKey(kAcceptedKey)) {
        // StartGame goes on only for "Yes", so "No" leads to the panel just as a missing key
        // would.
        engine::Prefs::SetString(kAcceptedKey, "No");
        engine::Prefs::Save();
    }
    co_await engine::WaitRealSeconds{1};
    if (CheckForInternet && NoNetwork()) {
        // Kept as a Ref over the wait, which has no time limit, and tested again before the popup
        // is hidden.
        engine::Ref<engine::SceneObject> popup = AdsManager::Instance()->NoInternetPopup;
        if (popup) popup->SetActive(true);
        co_await engine::WaitUntil{[] { return !NoNetwork(); }};
        if (popup) popup->SetActive(false);
    }
    StartGame();
}

void PrivacyCheck::StartGame() {
    if (engine::Prefs::GetString(kAcceptedKey, "") == "Yes") {
        StartSequence(LoadNextSceneCo());
        return;
    }
    if (PrivacyPanel) PrivacyPanel->SetActive(true);
}

void PrivacyCheck::AcceptPrivacyAndProceed() {
    // Stored before any wait, so a start after this point skips the panel.
    engine::Prefs::SetString(kAcceptedKey, "Yes");
    engine::Prefs::Save();
    StartSequence(LoadNextSceneCo());
}

void PrivacyCheck::ShowPrivacyPolicy() { AdsManager::Instance()->ShowPrivacyPolicy(); }

engine::Co PrivacyCheck::LoadNextSceneCo() {
    if (PrivacyPanel) PrivacyPanel->SetActive(false);
    if (LoadingPanel) LoadingPanel->SetActive(true);
    AdsManager::Instance()->InitializeAdSdk(true);
    // Real seconds pass even if game time is slowed or stopped.
    co_await engine::WaitRealSeconds{TimeToLoadNextScene};
    engine::SceneManager::LoadScene(1);
}
