// The full-screen promotion overlay: waits until the manager has an interstitial picture,
// loads it while hidden, and shows it when asked. Tapping the picture opens its store link; the
// close button works after a count-down of real seconds. Either prepares the next entry.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class CPInterstitialAd : public engine::Component {
  public:
    // From the scene set-up.
    bool UseCountdownToCloseAd = true;
    float CountdownTime = 3;
    engine::Ref<engine::Image> BgImage;
    engine::Ref<engine::SceneObject> AdHolder;
    engine::Ref<engine::Image> AdImage;
    engine::Ref<engine::Button> AdBtn;
    engine::Ref<engine::Button> AdCloseBtn;
    engine::Ref<engine::SceneObject> CloseIcon;
    engine::Ref<engine::SceneObject> CountdownText;

    void Start() override;

    bool CanShowAd() const;
    void ShowAd();
    void OnAdClick();
    void OnAdClose();
    void BeforeAdLoadSetup();
    engine::Co CheckForInterstitialAdCo();
    engine::Co CountdownCo();

    // A count-down value as the text shows it (3 as "3", 2.5 as "2.5").
    static std::string CountdownLabel(float remaining);

  private:
    std::string AdStoreLink;
    bool IsAdCloseableNow = false;
    bool IsAdLoaded = false;
    engine::SequenceHandle CountdownCoObj;
};
