// The consent scene's controller: asks once for the privacy policy, holds the start while there
// is no network, starts the ads and moves on to the loading scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class PrivacyCheck : public engine::Component {
  public:
    void Start() override;

    void AcceptPrivacyAndProceed();
    void ShowPrivacyPolicy();

    // Set by the scene set-up.
    engine::Ref<engine::SceneObject> PrivacyPanel;
    engine::Ref<engine::SceneObject> LoadingPanel;
    bool CheckForInternet = true;
    float TimeToLoadNextScene = 5;  // real seconds

  private:
    engine::Co StartUp();
    void StartGame();
    engine::Co LoadNextSceneCo();
};
