/*
 * Builds the opening scene: the service objects come first, then the privacy screen. The screen is
 * described as a table of rows, which name PrivacyCheck's methods through Op and its panel fields
 * through Field. BuildScreen receives that table together with the root that already carries the
 * PrivacyCheck component.
 */
#include "scenes/ConsentScene.h"

#include "engine/core/SceneObject.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/frontend/PrivacyCheck.h"
#include "game/state/GameManager.h"
#include "scenes/AdsSetup.h"
#include "scenes/ScreenBuilder.h"
#include "scenes/SoundSetup.h"

namespace scenes {

const std::vector<Row>& ConsentScreen() {
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // between scene builds. The rows hold member pointers rather than objects, which lets one
    // table serve a new PrivacyCheck each time.
    static const std::vector<Row> rows = {CanvasRow(
        "Canvas",
        {
            Label("Title", "rallybus", At(0.5f, 0.75f, 600, 90), 64),
            Panel("PrivacyPanel", At(0.5f, 0.45f, 760, 360),
                  {
                      Label("Message",
                            "Before you play: the game shows ads and sends anonymous play "
                            "events.\nPlease read and accept the privacy policy.",
                            At(0.5f, 0.7f, 700, 120), 24),
                      Button("AcceptPrivacyAndProceed", "Accept", At(0.7f, 0.2f, 220, 64),
                             Op(&PrivacyCheck::AcceptPrivacyAndProceed)),
                      Button("ShowPrivacyPolicy", "Privacy policy", At(0.3f, 0.2f, 260, 64),
                             Op(&PrivacyCheck::ShowPrivacyPolicy)),
                  })
                .Off()
                .Into(Field(&PrivacyCheck::PrivacyPanel)),
            Panel("LoadingPanel", At(0.5f, 0.35f, 500, 100),
                  {Label("Text", "loading...", FullScreen(), 32)})
                .Off()
                .Into(Field(&PrivacyCheck::LoadingPanel)),
        })};
    return rows;
}

void BuildConsentScene(engine::Scene&) {
    engine::SceneObject::Create("GameManager")->AddComponent<GameManager>();
    // A null parent makes the manager's object a root of this scene.
    AddAdsManager(nullptr);
    AddSoundManager(nullptr);
    // Held from the start, so its readiness has answered before the first level reports.
    engine::SceneObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();

    engine::SceneObject* root = engine::SceneObject::Create("PrivacyCheck");
    root->AddComponent<PrivacyCheck>();
    BuildScreen(root, ConsentScreen());
}

}  // namespace scenes
