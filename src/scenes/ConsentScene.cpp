#include "scenes/ConsentScene.h"

#include "engine/core/SceneObject.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/frontend/PrivacyCheck.h"
#include "game/state/GameManager.h"
#include "scenes/AdsSetup.h"
#include "scenes/SoundSetup.h"
#include "scenes/UiFactory.h"

namespace scenes {

void BuildConsentScene(engine::Scene&) {
    engine::SceneObject::Create("GameManager")->AddComponent<GameManager>();
    AddAdsManager(nullptr);
    AddSoundManager(nullptr);
    // Held from the start, so its readiness has answered before the first level reports.
    engine::SceneObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();

    engine::SceneObject* root = engine::SceneObject::Create("PrivacyCheck");
    auto* check = root->AddComponent<PrivacyCheck>();
    engine::SceneObject* canvas = MakeCanvas("Canvas", root);
    MakeText(canvas, "Title", "rallybus", At(0.5f, 0.75f, 600, 90), 64);

    engine::SceneObject* privacy =
        MakePanel(canvas, "PrivacyPanel", false, At(0.5f, 0.45f, 760, 360));
    MakeText(privacy, "Message",
             "Before you play: the game shows ads and sends anonymous play events.\nPlease read "
             "and accept the privacy policy.",
             At(0.5f, 0.7f, 700, 120), 24);
    MakeButton(
        privacy, "AcceptPrivacyAndProceed", "Accept", [check] { check->AcceptPrivacyAndProceed(); },
        At(0.7f, 0.2f, 220, 64));
    MakeButton(
        privacy, "ShowPrivacyPolicy", "Privacy policy", [check] { check->ShowPrivacyPolicy(); },
        At(0.3f, 0.2f, 260, 64));

    engine::SceneObject* loading =
        MakePanel(canvas, "LoadingPanel", false, At(0.5f, 0.35f, 500, 100));
    MakeText(loading, "Text", "loading...", FullScreen(), 32);

    check->PrivacyPanel = privacy;
    check->LoadingPanel = loading;
}

}  // namespace scenes
