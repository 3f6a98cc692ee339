/*
 * Runs a level's screen from its first frame to the scene change: it counts down the time, ends or
 * pauses the level, pays the reward and unlocks the next level. Awake registers the object for
 * level outcomes and ad rewards, and Start begins the countdown. The three endings share the
 * IsGameEnded flag of GameManager, so the first one shuts out the others. Endings and pause stop
 * game time and hand over to AdWait, which shows the matching panel once the interstitial is done.
 */
#include "game/play/PlayUI.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RewardReceivers.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/audio/SoundManager.h"
#include "game/play/Gameplay.h"
#include "game/play/LevelData.h"
#include "game/play/LevelManager.h"
#include "game/play/LevelOutcome.h"
#include "game/play/LevelResult.h"
#include "game/state/GameManager.h"

using engine::SceneObject;

namespace {

constexpr const char* kRateUsDone = "RateUsDone";

void SetShown(const engine::Ref<SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void Click() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}

void StopBeep() {
    if (SoundManager* sound = SoundManager::Instance()) sound->StopReverseBeep();
}

// The sign stays outside the two digits, so -5 gives "-05". Widening to 64 bits first keeps abs
// defined for the smallest int32_t.
std::string TwoDigits(int32_t n) {
    std::string digits = std::to_string(std::abs(static_cast<int64_t>(n)));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return n < 0 ? "-" + digits : digits;
}

// The placement of a control onto a placeholder, in the order the layouts rely on.
void MoveOnto(const engine::Ref<engine::RectTransform>& control,
              const engine::Ref<engine::RectTransform>& place) {
    // A missing control or placeholder leaves the layout as it stands.
    if (!control || !place) return;
    control->anchorMin = place->anchorMin;
    control->anchorMax = place->anchorMax;
    control->pivot = place->pivot;
    control->SetWorldPosition(place->WorldPosition());
}

// Gives 0 when there is no LevelManager.
int32_t PlayedLevelId() {
    return LevelManager::Instance() ? LevelManager::Instance()->SelectedLevel : 0;
}

}  // namespace

std::string PlayUI::FormatTime(int32_t minutes, int32_t seconds) {
    return TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

std::string PlayUI::StorePageLink() {
    return "market://details?id=" + engine::Application::Identifier();
}

void PlayUI::Awake() {
    // Pause and the endings leave the time scale at 0, and OnReplay loads the scene without
    // restoring it, so a new level has to set it running here.
    engine::Time::SetTimeScale(1);
    AdsManager::Instance()->HideBigBanner();
    if (GameManager* gm = GameManager::Instance()) gm->IsGameEnded = false;
    if (SoundManager* sound = SoundManager::Instance()) {
        if (sound->backgroundLoop) sound->backgroundLoop->SetVolume(0.3f);
    }
    engine::SetInstance(this);
    LevelResult::Reset();
    LevelOutcome::SetReceiver(this);
    RewardReceivers::SetPlay(this);
    StopBeep();
    ApplySettings();
}

void PlayUI::Start() {
    startedAt_ = engine::Time::GameTime();
    StartSequence(LevelTimer());
}

// Whole game seconds since Start, held between 0 and the level's time. With a limit of 120, 89.9 s
// gives 89 and 121.2 s gives 120. A limit of 0, also used when there is no LevelData, means no
// cap.
int32_t PlayUI::PlaySeconds() const {
    const double used = std::floor(engine::Time::GameTime() - startedAt_);
    const int32_t limit = LevelData::Instance() ? LevelData::Instance()->LevelTime : 0;
    if (used <= 0) return 0;
    return limit > 0 && used > limit ? limit : static_cast<int32_t>(used);
}

engine::Co PlayUI::LevelTimer() {
    // Each tick is due a whole second after the first frame's time, not a second after the
    // frame that ran the last one: frame steps never add up to a late time-up.
    double due = engine::Time::GameTime() + 1;
    auto untilDue = [&due] {
        return engine::WaitSeconds{static_cast<float>(due - engine::Time::GameTime())};
    };
    co_await untilDue();
    // A level that could not be placed has no data and no time to run out.
    if (!LevelData::Instance()) co_return;
    // The count is loaded one second after the start and first lowered a second later. For a level
    // of 120 s the label is first written at 2 s, as "01:59", and 0 is reached at 121 s; the cap
    // in PlaySeconds still reports 120.
    time = LevelData::Instance()->LevelTime;
    for (;;) {
        due += 1;
        co_await untilDue();
        time = time - 1;
        // For 119 seconds left this gives 1 minute, and the next line leaves 59 seconds.
        min = static_cast<int32_t>(std::floor(static_cast<float>(time) / 60.0f));
        sec = time - 60 * min;
        if (TimeText) TimeText->text = FormatTime(min, sec);
        GameManager* gm = GameManager::Instance();
        // The flag is tested because the countdown does not stop itself when the level is
        // completed or failed; without the test a finished level could also run out of time.
        if (time == 0 && gm && !gm->IsGameEnded) TimeUp();
    }
}

// The shared tail of the pause and the three endings. Callers start it and then hide the driving
// screen and freeze time, so the panel for `end` appears over a stopped game once AdsManager lets
// play move on.
engine::Co PlayUI::AdWait(AdWaitFor end) {
    AdsManager::Instance()->ShowInterstitial();
    // Tested once a frame whatever the time scale: the game is frozen while it waits.
    co_await engine::WaitUntil{[] { return AdsManager::Instance()->MoveOnAfterAd(); }};
    AdsManager::Instance()->ShowBigBanner();
    switch (end) {
        case AdWaitFor::TimeUp:
            SetShown(TimeUpPanel, true);
            break;
        case AdWaitFor::Pause:
            SetShown(PausePanel, true);
            // A pause is no result, so it leaves before the analytics below.
            co_return;
        case AdWaitFor::Fail:
            SetShown(LevelFailPanel, true);
            break;
        case AdWaitFor::Complete:
            SetShown(LevelCompleteMainPanel, true);
            break;
    }
    if (!LevelManager::Instance()) co_return;
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    if (!analytics) co_return;
    const int32_t level = PlayedLevelId();
    if (end == AdWaitFor::TimeUp) analytics->FailLevelOnTime(level);
    if (end == AdWaitFor::Fail) analytics->FailLevel(level);
    if (end == AdWaitFor::Complete) analytics->CompleteLevel(level);
}

// Switches the bus's EngineSound object on or off as a whole; nothing happens while there is no
// bus.
void PlayUI::SetEngineSound(bool on) {
    if (Gameplay* bus = Gameplay::Instance()) SetShown(bus->EngineSound, on);
}

void PlayUI::HideDrivingScreen() {
    SetShown(PlayPanel, false);
    SetShown(MobileDragPanel, false);
}

int32_t PlayUI::Reward() const {
    return LevelData::Instance() ? LevelData::Instance()->LevelReward : 0;
}

// LevelTimer has already tested IsGameEnded before calling this. Setting the flag here makes a
// later LevelFail or LevelComplete return at once.
void PlayUI::TimeUp() {
    LevelResult::Record(LevelResult::Cause::TimeUp, PlaySeconds());
    if (GameManager* gm = GameManager::Instance()) gm->IsGameEnded = true;
    SetEngineSound(false);
    StartSequence(AdWait(AdWaitFor::TimeUp));
    HideDrivingScreen();
    engine::Time::SetTimeScale(0);
}

void PlayUI::LevelFail() {
    GameManager* gm = GameManager::Instance();
    // Whichever ending comes first wins: a second failure, or a failure after completion, changes
    // nothing. Without a GameManager the level cannot be failed.
    if (!gm || gm->IsGameEnded) return;
    SetShown(MobileDragPanel, false);
    SetEngineSound(false);
    gm->IsGameEnded = true;
    StartSequence(AdWait(AdWaitFor::Fail));
    HideDrivingScreen();
    engine::Time::SetTimeScale(0);
}

void PlayUI::LevelComplete() {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->IsGameEnded) return;
    const int32_t reward = Reward();
    // Recorded before the next line, which reads the time back from LevelResult to offer it under
    // the level's name.
    LevelResult::Record(LevelResult::Cause::Completed, PlaySeconds());
    if (gm->SelectedLevel) LevelResult::OfferTime(gm->SelectedLevel->Name, LevelResult::TimeUsed());
    SetEngineSound(false);
    gm->IsGameEnded = true;
    HideDrivingScreen();
    StartSequence(AdWait(AdWaitFor::Complete));
    // Paid and saved at once, while the interstitial is still to come.
    SaveGameStatusInCityMode();
    if (RewardText) RewardText->text = std::to_string(reward);
    // Pays the single reward. GiveDoubleReward later adds only the second half, so the two
    // payments must stay in step.
    gm->UpdateCurrencyStatus(reward);
    if (RewardTextOnRewardPanel) RewardTextOnRewardPanel->text = std::to_string(reward);
    if (DoubleRewardTextOnRewardPanel)
        DoubleRewardTextOnRewardPanel->text = std::to_string(2 * reward);
    // Levels 3, 6, 9 and so on prompt for a rating; ShowFeedbackPanel drops the prompt once the
    // player has gone through RateUs.
    if (LevelManager::Instance() && PlayedLevelId() % 3 == 0) ShowFeedbackPanel();
    engine::Time::SetTimeScale(0);
}

void PlayUI::SaveGameStatusInCityMode() {
    GameManager* gm = GameManager::Instance();
    LevelItem* completed = gm ? gm->SelectedLevel : nullptr;
    if (!completed) return;
    // The 1-based Id of the completed level is the 0-based place of the one after it.
    NextLevelIndex = completed->Id;
    // Completing Id 4 gives index 4, the fifth entry. With 20 levels, Id 20 gives 20, past the
    // last index of 19, so there is no level to unlock.
    if (NextLevelIndex < 0 || NextLevelIndex >= static_cast<int32_t>(gm->LevelsDataList.size()))
        return;
    LevelItem& next = gm->LevelsDataList[static_cast<size_t>(NextLevelIndex)];
    const std::string nextLock = GameManager::LockKey(next.Name);
    // A lock that was never stored reads as 1, locked. Once it is stored as 0, completing the same
    // level again skips this block, so replaying an old level does not move the selected index
    // back.
    if (engine::Prefs::GetInt(nextLock, 1) == 1) {
        engine::Prefs::SetInt(nextLock, 0);
        gm->UpdateSelectedLevelIndex(NextLevelIndex);
        const std::string done = GameManager::CompletedKey(completed->Name);
        if (engine::Prefs::GetInt(done, 0) == 0) engine::Prefs::SetInt(done, 1);
    }
    next.IsLocked = false;
    completed->IsCompleted = true;
    engine::Prefs::Save();
}

// Only asks for the ad; the payment is made in GiveDoubleReward. Once that has run, IsRewardGiven
// blocks further requests.
void PlayUI::OnDoubleRewardClick() {
    if (IsRewardGiven) return;
    AdsManager* ads = AdsManager::Instance();
    ads->RewardedAdFor = "DoubleReward";
    ads->ShowRewardedVideoAd();
}

// LevelComplete has already paid the reward once, so the labels show twice the amount while the
// currency grows by one more share. For a reward of 100 the label reads 200 and 100 is added here.
void PlayUI::GiveDoubleReward() {
    const int32_t reward = Reward();
    if (RewardText) RewardText->text = std::to_string(2 * reward);
    if (RewardTextOnRewardPanel) RewardTextOnRewardPanel->text = std::to_string(2 * reward);
    if (GameManager* gm = GameManager::Instance()) gm->UpdateCurrencyStatus(reward);
    IsRewardGiven = true;
    SetShown(LevelCompletePanel, true);
    SetShown(DoubleRewardPanel, false);
    ShowMsg(DoubleRewardMsg.Get());
}

void PlayUI::OnCloseDoubleRewardPanel() {
    SetShown(LevelCompletePanel, true);
    SetShown(DoubleRewardPanel, false);
    Click();
}

void PlayUI::ShowMsg(SceneObject* msg) {
    SetShown(NotificationPanel, true);
    if (msg) msg->SetActive(true);
    StartSequence(HideMsgLater());
}

engine::Co PlayUI::HideMsgLater() {
    // The wait is in real time because the end screens hold the time scale at 0, where a wait in
    // game time would not run out.
    co_await engine::WaitRealSeconds{3};
    // Whichever message was shown: a second one shown meanwhile goes with the first.
    SetShown(NoAdMsg, false);
    SetShown(DoubleRewardMsg, false);
    SetShown(NotificationPanel, false);
}

void PlayUI::ShowFeedbackPanel() {
    if (engine::Prefs::GetInt(kRateUsDone, 0) == 0) SetShown(FeedbackPanel, true);
}

void PlayUI::RateUs() {
    Click();
    SetShown(FeedbackPanel, false);
    engine::Prefs::SetInt(kRateUsDone, 1);
    // Saved at once: a player who went to the store is not asked again after a crash.
    engine::Prefs::Save();
    engine::Application::OpenUrl(StorePageLink());
}

void PlayUI::CloseFeedbackPanel() {
    Click();
    SetShown(FeedbackPanel, false);
}

// IsGameEnded is left alone, since the level can still be completed or failed after OnResumeClick
// has undone these steps.
void PlayUI::OnPauseClick() {
    Click();
    SetEngineSound(false);
    StartSequence(AdWait(AdWaitFor::Pause));
    HideDrivingScreen();
    engine::Time::SetTimeScale(0);
}

void PlayUI::OnResumeClick() {
    Click();
    AdsManager::Instance()->HideBigBanner();
    SetEngineSound(true);
    engine::Time::SetTimeScale(1);
    SetShown(MobileDragPanel, true);
    SetShown(PlayPanel, true);
    SetShown(PausePanel, false);
}

void PlayUI::OnReplay() {
    Click();
    StopBeep();
    engine::SceneManager::LoadScene("GamePlay");
}

void PlayUI::OnHomeClick() {
    Click();
    StopBeep();
    // Home and Next load the same scene; the flag raised on GameManager tells them apart, so it is
    // set before the load.
    if (GameManager* gm = GameManager::Instance()) gm->IsHomeButtonClick = true;
    engine::SceneManager::LoadScene("MainMenu");
}

void PlayUI::OnNextLevel() {
    Click();
    StopBeep();
    if (GameManager* gm = GameManager::Instance()) gm->IsNextButtonClick = true;
    engine::SceneManager::LoadScene("MainMenu");
}

void PlayUI::OnHeadlightsOnOff() {
    // Both the lamps and the button glow are set from the flipped flag, not toggled one by one, so
    // they cannot drift apart.
    IsHeadlightsOn = !IsHeadlightsOn;
    if (Gameplay* bus = Gameplay::Instance()) SetShown(bus->Headlights, IsHeadlightsOn);
    SetShown(HeadlightButtonGlow, IsHeadlightsOn);
    Click();
}

void PlayUI::OnOpenBusDoorClick() {
    SetShown(OpenGateButton, false);
    if (Gameplay* bus = Gameplay::Instance()) bus->OpenDoor();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayDoorSound();
}

void PlayUI::OnChangeCameraClick() {
    if (Gameplay* bus = Gameplay::Instance()) bus->ChangeCamera();
    Click();
}

// The controls start in the left-hand layout, so types 0 and 1 with side 0 match no branch and
// move nothing. Type 2 with side 0 moves only the brake. Without a GameManager the layout stays as
// placed.
void PlayUI::ApplySettings() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const int type = gm->GetControlType();
    const int side = gm->GetControlSide();
    engine::Ref<engine::RectTransform> gear;
    if (Gear) gear = Gear->GetComponent<engine::RectTransform>();
    if (type == 0 && side == 1) {
        MoveOnto(Gas, GasPositionInRightControl);
        MoveOnto(Brake, BrakePositionInRightControl);
        MoveOnto(RightButton, RightButtonPositionInRightControl);
        MoveOnto(LeftButton, LeftButtonPositionInRightControl);
        MoveOnto(gear, GearPositionInRightControl);
    } else if (type == 1 && side == 1) {
        engine::Log::Debug("RightControl");
        MoveOnto(Gas, GasPositionInRightControl);
        MoveOnto(Brake, BrakePositionInRightControl);
        MoveOnto(gear, GearPositionInRightControl);
        MoveOnto(Steering, SteeringPositionInRightControl);
    } else if (type == 2 && side == 0) {
        MoveOnto(Brake, BrakePositionInTiltLeftControl);
    } else if (type == 2 && side == 1) {
        MoveOnto(Gas, GasPositionInRightControl);
        MoveOnto(Brake, BrakePositionInTiltRightControl);
        MoveOnto(gear, GearPositionInRightControl);
    }
}
