// The play screen: the level timer, the driving screen's own buttons, the three ends of a level
// (time up, failed, completed) each behind an interstitial, pause, the reward and the progress
// record, the doubled reward, the rating prompt, short messages, and leaving the scene.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Instances.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Sequence.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/PlayRewardReceiver.h"
#include "game/play/LevelOutcomeReceiver.h"

class PlayUI : public engine::Component, public LevelOutcomeReceiver, public PlayRewardReceiver {
  public:
    // The play screen of the loaded play scene.
    static PlayUI* Instance() { return engine::FindInstance<PlayUI>(); }

    engine::Ref<engine::SceneObject> PlayPanel;
    engine::Ref<engine::SceneObject> PausePanel;
    engine::Ref<engine::SceneObject> LevelFailPanel;
    engine::Ref<engine::SceneObject> TimeUpPanel;
    engine::Ref<engine::SceneObject> LevelCompleteMainPanel;
    engine::Ref<engine::SceneObject> LevelCompletePanel;
    engine::Ref<engine::SceneObject> DoubleRewardPanel;
    engine::Ref<engine::SceneObject> FeedbackPanel;
    engine::Ref<engine::SceneObject> MobileDragPanel;
    engine::Ref<engine::SceneObject> OpenGateButton;
    engine::Ref<engine::SceneObject> HeadlightButtonGlow;
    engine::Ref<engine::SceneObject> RightSignalGlow;
    engine::Ref<engine::SceneObject> LeftSignalGlow;
    engine::Ref<engine::SceneObject> HazardLightGlow;
    engine::Ref<engine::SceneObject> DGlow;
    engine::Ref<engine::SceneObject> NGlow;
    engine::Ref<engine::SceneObject> RGlow;

    // The driving controls, placed for the left-hand layout, and their other places.
    engine::Ref<engine::SceneObject> Gear;
    engine::Ref<engine::RectTransform> Gas;
    engine::Ref<engine::RectTransform> Brake;
    engine::Ref<engine::RectTransform> RightButton;
    engine::Ref<engine::RectTransform> LeftButton;
    engine::Ref<engine::RectTransform> Steering;
    engine::Ref<engine::RectTransform> BrakePositionInTiltLeftControl;
    engine::Ref<engine::RectTransform> BrakePositionInTiltRightControl;
    engine::Ref<engine::RectTransform> GasPositionInRightControl;
    engine::Ref<engine::RectTransform> BrakePositionInRightControl;
    engine::Ref<engine::RectTransform> SteeringPositionInRightControl;
    engine::Ref<engine::RectTransform> RightButtonPositionInRightControl;
    engine::Ref<engine::RectTransform> LeftButtonPositionInRightControl;
    engine::Ref<engine::RectTransform> GearPositionInRightControl;

    engine::Ref<engine::Text> TimeText;
    engine::Ref<engine::Text> RewardText;
    engine::Ref<engine::Text> RewardTextOnRewardPanel;
    engine::Ref<engine::Text> DoubleRewardTextOnRewardPanel;

    engine::Ref<engine::SceneObject> NotificationPanel;
    engine::Ref<engine::SceneObject> DoubleRewardMsg;
    engine::Ref<engine::SceneObject> NoAdMsg;

    int32_t time = 0;  // seconds left
    bool IsHeadlightsOn = false;

    // Moves the driving controls onto the placeholders of the stored control type and side.
    void ApplySettings();

    void LevelFail() override;
    void LevelComplete() override;
    int32_t PlaySeconds() const override;

    void OnPauseClick();
    void OnResumeClick();
    void OnReplay();
    void OnHomeClick();
    void OnNextLevel();
    void OnHeadlightsOnOff();
    void OnOpenBusDoorClick();
    void OnChangeCameraClick();
    void OnDoubleRewardClick();
    void OnCloseDoubleRewardPanel();
    void GiveDoubleReward() override;
    void ShowNoAdMsg() override { ShowMsg(NoAdMsg.Get()); }
    // Shows `msg` over the notification backdrop for 3 s of real time.
    void ShowMsg(engine::SceneObject* msg);
    void ShowFeedbackPanel();
    void RateUs();
    void CloseFeedbackPanel();

    // "{00:00}:{01:00}": each number with at least two digits.
    static std::string FormatTime(int32_t minutes, int32_t seconds);
    static std::string StorePageLink();

    // Read-only views of the private state, for scripts and tests.
    bool RewardGiven() const { return IsRewardGiven; }
    int32_t NextLevel() const { return NextLevelIndex; }

    void Awake() override;
    void Start() override;

  private:
    enum class AdWaitFor { TimeUp, Pause, Fail, Complete };

    engine::Co LevelTimer();
    engine::Co AdWait(AdWaitFor end);
    engine::Co HideMsgLater();
    void TimeUp();
    void SaveGameStatusInCityMode();
    void SetEngineSound(bool on);
    void HideDrivingScreen();
    int32_t Reward() const;

    int32_t min = 0;
    int32_t sec = 0;
    int32_t NextLevelIndex = 0;
    bool IsRewardGiven = false;
    double startedAt_ = 0;  // game time of the first frame
};
