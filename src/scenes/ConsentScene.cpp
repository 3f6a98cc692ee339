#include "scenes/ConsentScene.h"

#include "engine/SceneObject.h"
#include "game/state/GameManager.h"
#include "scenes/AdsSetup.h"
#include "scenes/SoundSetup.h"
#include "scenes/StartupFlow.h"
#include "scenes/UiFactory.h"

namespace scenes {

void BuildConsentScene(engine::Scene&) {
    engine::SceneObject::Create("GameManager")->AddComponent<GameManager>();
    AddAdsManager(nullptr);
    AddSoundManager(nullptr);

    engine::SceneObject* canvas = MakeCanvas("Canvas");
    MakeText(canvas, "Title", "rallybus", At(0.5f, 0.7f, 600, 90), 64);
    MakeText(canvas, "Status", "starting", At(0.5f, 0.4f, 600, 50), 28);

    engine::SceneObject::Create("StartupFlow")->AddComponent<StartupFlow>(1, 1.0f);
}

}  // namespace scenes
