// The play screen's other flows: the doubled reward, the rating prompt, short messages, pause
// and resume, the driving-screen buttons, and leaving the scene by replay, home and next.
#include <gtest/gtest.h>

#include "PlayScreenRig.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/Slider.h"
#include "packages/vehicle/MobileControls.h"

namespace {

using testsupport::PlayScreenRig;

const std::string kOffer = "LevelCompleteMainPanel/DoubleRewardPanel";
const std::string kDone = "LevelCompleteMainPanel/LevelCompletePanel";

// Completes level 1 (reward 300) and waits for the completion panel.
void CompleteLevel(PlayScreenRig& rig) {
    rig.ctx.Frames(5);
    PlayScreenRig::Ui()->LevelComplete();
    ASSERT_TRUE(rig.RunUntil([] { return PlayScreenRig::Shown("LevelCompleteMainPanel"); }, 4));
}

TEST(PlayUIDoubleReward, PaidOnceForAWatchedAdAndNeverForNoAdOrAnAdClosedEarly) {
    enum class Viewer { Watches, Closes, NoAd };
    struct Case {
        const char* name;
        Viewer viewer;
        int coins;
        bool doubled;
    };
    const Case cases[] = {
        {"watched", Viewer::Watches, 600, true},
        {"closed early", Viewer::Closes, 300, false},
        {"no ad", Viewer::NoAd, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayScreenRig rig;
        rig.StartAds(1);
        if (c.viewer == Viewer::Closes) PlayScreenRig::Set({"viewer", "closes"});
        rig.Play(1);
        CompleteLevel(rig);
        ASSERT_EQ(rig.gm->Currency, 300);
        if (c.viewer == Viewer::NoAd)
            rig.ctx.platform.SetReachability(engine::NetworkReachability::NotReachable);
        const int clicks = rig.EffectsPlaying();
        PlayScreenRig::Press(kOffer + "/OnDoubleRewardClick");
        EXPECT_EQ(rig.ads->RewardedAdFor, "DoubleReward");
        EXPECT_EQ(rig.EffectsPlaying(), clicks) << "no click sound";
        rig.ctx.Run(1.5);
        EXPECT_FALSE(PlayScreenRig::AdShowing());

        EXPECT_EQ(rig.gm->Currency, c.coins);
        EXPECT_EQ(rig.StoredInt("Curreny"), c.coins);
        EXPECT_EQ(PlayScreenRig::Ui()->RewardGiven(), c.doubled);
        EXPECT_EQ(PlayScreenRig::Shown(kOffer), !c.doubled) << "the offer stays open";
        EXPECT_EQ(PlayScreenRig::Shown(kDone), c.doubled);
        EXPECT_EQ(PlayScreenRig::Shown("NotificationPanel/DoubleRewardMsg"), c.doubled);
        EXPECT_EQ(PlayScreenRig::Shown("NotificationPanel/NoAdMsg"), c.viewer == Viewer::NoAd);
        if (c.doubled) {
            EXPECT_EQ(PlayScreenRig::TextOf(kDone + "/RewardText"), "600");
            EXPECT_EQ(PlayScreenRig::TextOf(kOffer + "/RewardTextOnRewardPanel"), "600");
            // A second press (the offer is gone, so straight to the handler) does nothing.
            PlayScreenRig::Ui()->OnDoubleRewardClick();
            EXPECT_FALSE(PlayScreenRig::AdShowing());
            rig.ctx.Run(1.5);
            EXPECT_EQ(rig.gm->Currency, 600);
        }
    }
}

TEST(PlayUIDoubleReward, ClosingTheOfferShowsTheCompletionPanelWithThePlainReward) {
    PlayScreenRig rig;
    rig.Play(1);
    CompleteLevel(rig);
    const int clicks = rig.EffectsPlaying();
    PlayScreenRig::Press(kOffer + "/OnCloseDoubleRewardPanel");
    EXPECT_EQ(rig.EffectsPlaying(), clicks + 1);
    EXPECT_FALSE(PlayScreenRig::Shown(kOffer));
    EXPECT_TRUE(PlayScreenRig::Shown(kDone));
    EXPECT_EQ(PlayScreenRig::TextOf(kDone + "/RewardText"), "300");
    EXPECT_EQ(rig.gm->Currency, 300);
}

// Every third level asks for a rating until the player went to the store; "later" only puts it
// off to the next third level.
TEST(PlayUIRating, EveryThirdLevelUntilRated) {
    PlayScreenRig rig;
    struct Step {
        int level;
        bool prompt;
        const char* answer;  // the button pressed on the prompt, or null
    };
    const Step steps[] = {
        {3, true, "CloseFeedbackPanel"},
        {4, false, nullptr},
        {6, true, "RateUs"},
        {9, false, nullptr},
        {12, false, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.level);
        rig.Play(s.level);
        rig.ctx.Frames(5);
        PlayScreenRig::Ui()->LevelComplete();
        EXPECT_EQ(PlayScreenRig::Shown("FeedbackPanel"), s.prompt) << "with the reward, at once";
        if (!s.answer) continue;
        const int clicks = rig.EffectsPlaying();
        PlayScreenRig::Press(std::string("FeedbackPanel/") + s.answer);
        EXPECT_EQ(rig.EffectsPlaying(), clicks + 1);
        EXPECT_FALSE(PlayScreenRig::Shown("FeedbackPanel"));
    }
    EXPECT_EQ(rig.StoredInt("RateUsDone"), 1);
    rig.ctx.Restart();
    EXPECT_EQ(rig.StoredInt("RateUsDone"), 1) << "saved";
    const std::vector<std::string> links = {"market://details?id=" +
                                            engine::Application::Identifier()};
    EXPECT_EQ(engine::Application::OpenedLinks(), links);
}

// Messages last 3 s of real time, frozen game or not; a second one shown meanwhile goes with
// the first.
TEST(PlayUIMessages, TwoMessagesWithinThreeSecondsBothGoThreeSecondsAfterTheFirst) {
    PlayScreenRig rig;
    rig.Play(1);
    CompleteLevel(rig);  // the game is frozen now
    PlayUI* ui = PlayScreenRig::Ui();
    ui->ShowMsg(ui->NoAdMsg.Get());
    EXPECT_TRUE(PlayScreenRig::Shown("NotificationPanel/NoAdMsg"));
    rig.ctx.Run(1.5);
    ui->ShowMsg(ui->DoubleRewardMsg.Get());
    EXPECT_TRUE(PlayScreenRig::Shown("NotificationPanel/NoAdMsg"));
    EXPECT_TRUE(PlayScreenRig::Shown("NotificationPanel/DoubleRewardMsg"));
    rig.ctx.Run(1.4);
    EXPECT_TRUE(PlayScreenRig::Shown("NotificationPanel"));
    rig.ctx.Run(0.2);
    EXPECT_FALSE(PlayScreenRig::Shown("NotificationPanel"));
    EXPECT_FALSE(ui->NoAdMsg->ActiveSelf());
    EXPECT_FALSE(ui->DoubleRewardMsg->ActiveSelf());
}

bool BigBannerShown(const PlayScreenRig& rig) {
    const auto& view = rig.ads->bannerAd.at(1).BannerAdView;
    return view && view->IsVisible();
}

// Whatever the last scene left behind (frozen time, an ended game, the big banner up, loud music,
// the reverse beep), the play screen's set-up starts a clean attempt.
TEST(PlayUISetUp, UnfreezesHidesTheBigBannerLowersTheMusicAndStopsTheBeep) {
    PlayScreenRig rig;
    rig.ads->ShowBigBanner();
    ASSERT_TRUE(BigBannerShown(rig));
    rig.sound->backgroundLoop->SetVolume(1);
    rig.sound->PlayReverseBeep();
    ASSERT_TRUE(rig.BeepPlaying());
    rig.gm->IsGameEnded = true;
    engine::Time::SetTimeScale(0);

    ASSERT_TRUE(rig.Play(1));
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_FALSE(rig.gm->IsGameEnded);
    EXPECT_FALSE(BigBannerShown(rig));
    EXPECT_FLOAT_EQ(rig.sound->backgroundLoop->Volume(), 0.3f);
    EXPECT_FALSE(rig.BeepPlaying());
}

TEST(PlayUIPause, PauseFreezesBehindAnInterstitialAndResumeDrivesOn) {
    PlayScreenRig rig;
    rig.Play(1);
    rig.UntilEngineSound();
    engine::SceneObject* engineSound = Gameplay::Instance()->EngineSound.Get();
    const std::string before = PlayScreenRig::TextOf("PlayPanel/TimeText");
    PlayScreenRig::Press("PlayPanel/OnPauseClick");
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_FALSE(engineSound->ActiveSelf());
    EXPECT_FALSE(PlayScreenRig::Shown("PlayPanel"));
    EXPECT_FALSE(PlayScreenRig::Shown("MobileDragPanel"));
    EXPECT_FALSE(PlayScreenRig::Shown("PausePanel"));
    EXPECT_FALSE(BigBannerShown(rig)) << "the banner comes with the panel";
    ASSERT_TRUE(rig.RunUntil([] { return PlayScreenRig::Shown("PausePanel"); }, 1.5));
    EXPECT_TRUE(BigBannerShown(rig));
    rig.ctx.Run(3);
    EXPECT_EQ(PlayScreenRig::TextOf("PlayPanel/TimeText"), before) << "the timer stands still";
    EXPECT_FALSE(rig.gm->IsGameEnded);

    PlayScreenRig::Press("PausePanel/OnResumeClick");
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_FALSE(BigBannerShown(rig));
    EXPECT_TRUE(engineSound->ActiveSelf());
    EXPECT_TRUE(PlayScreenRig::Shown("PlayPanel"));
    EXPECT_TRUE(PlayScreenRig::Shown("MobileDragPanel"));
    EXPECT_FALSE(PlayScreenRig::Shown("PausePanel"));
    rig.ctx.Run(1.1);
    EXPECT_NE(PlayScreenRig::TextOf("PlayPanel/TimeText"), before);
}

TEST(PlayUIButtons, HeadlightsCameraAndDoor) {
    PlayScreenRig rig;
    rig.Play(1);
    Gameplay* bus = Gameplay::Instance();
    PlayUI* ui = PlayScreenRig::Ui();
    for (bool on : {true, false, true}) {
        const int clicks = rig.EffectsPlaying();
        PlayScreenRig::Press("PlayPanel/OnHeadlightsOnOff");
        EXPECT_EQ(ui->IsHeadlightsOn, on);
        EXPECT_EQ(bus->Headlights->ActiveSelf(), on);
        EXPECT_EQ(ui->HeadlightButtonGlow->ActiveSelf(), on);
        EXPECT_EQ(rig.EffectsPlaying(), clicks + 1);
    }
    PlayScreenRig::Press("PlayPanel/OnChangeCameraClick");
    EXPECT_EQ(bus->PlayerCamera(), 1);
    // Nobody shows the door button; pressed anyway, it hides and outside a pick-up opens nothing.
    EXPECT_FALSE(PlayScreenRig::Shown("PlayPanel/OpenGateButton"));
    ui->OpenGateButton->SetActive(true);
    const int sounds = rig.EffectsPlaying();
    PlayScreenRig::Press("PlayPanel/OpenGateButton");
    EXPECT_FALSE(ui->OpenGateButton->ActiveSelf());
    EXPECT_EQ(rig.EffectsPlaying(), sounds + 1) << "the door sound";
    EXPECT_FALSE(bus->Boarding());
}

// Replay loads the play scene again; home and next load the menu with their flag raised. The
// reverse beep stops and the click plays before the scene goes.
TEST(PlayUILeave, ReplayHomeAndNextLoadTheirSceneWithTheRightFlags) {
    struct Case {
        const char* button;
        const char* scene;
        bool home, next;
    };
    const Case cases[] = {
        {"LevelFailPanel/OnReplay", "GamePlay", false, false},
        {"LevelFailPanel/OnHomeClick", "MainMenu", true, false},
        {"PausePanel/OnReplay", "GamePlay", false, false},
        {"PausePanel/OnHomeClick", "MainMenu", true, false},
        {"TimeUpPanel/OnHomeClick", "MainMenu", true, false},
        {"LevelCompleteMainPanel/LevelCompletePanel/OnNextLevel", "MainMenu", false, true},
        {"LevelCompleteMainPanel/LevelCompletePanel/OnReplay", "GamePlay", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        PlayScreenRig rig;
        PlayUI* first = rig.Play(1);
        // The new screen may reuse the old one's memory: the handle tells them apart.
        const engine::Ref<PlayUI> firstScreen(first);
        rig.ctx.Frames(5);
        // Open the button's panel the way the player would get there.
        const std::string button = c.button;
        if (button.rfind("LevelFail", 0) == 0) first->LevelFail();
        if (button.rfind("Pause", 0) == 0) PlayScreenRig::Press("PlayPanel/OnPauseClick");
        if (button.rfind("TimeUp", 0) == 0) LevelData::Instance()->LevelTime = 1;
        if (button.rfind("LevelComplete", 0) == 0) {
            first->LevelComplete();
            ASSERT_TRUE(rig.RunUntil([] { return PlayScreenRig::Shown(kOffer); }, 2));
            PlayScreenRig::Press(kOffer + "/OnCloseDoubleRewardPanel");
        }
        const std::string panel = button.substr(0, button.rfind('/'));
        ASSERT_TRUE(rig.RunUntil([&] { return PlayScreenRig::Shown(panel); }, 4));
        rig.sound->PlayReverseBeep();
        ASSERT_TRUE(rig.BeepPlaying());
        const int clicks = rig.EffectsPlaying();

        PlayScreenRig::Press(button);
        EXPECT_EQ(rig.EffectsPlaying(), clicks + 1);
        EXPECT_FALSE(rig.BeepPlaying());
        EXPECT_EQ(engine::Time::TimeScale(), 0) << "still frozen while the scene loads";
        // Raised before the load, which happens at the end of the frame; the menu's set-up
        // reads and lowers them, so they are checked here.
        EXPECT_EQ(rig.gm->IsHomeButtonClick, c.home);
        EXPECT_EQ(rig.gm->IsNextButtonClick, c.next);
        EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "GamePlay");
        rig.ctx.Frames(2);
        EXPECT_EQ(engine::SceneManager::ActiveSceneName(), c.scene);
        if (std::string(c.scene) == "GamePlay") {
            PlayUI* again = PlayScreenRig::Ui();
            ASSERT_TRUE(again);
            EXPECT_FALSE(firstScreen) << "the scene was built anew";
            EXPECT_EQ(engine::Time::TimeScale(), 1);
            EXPECT_FALSE(rig.gm->IsGameEnded);
            EXPECT_FALSE(again->RewardGiven());
            EXPECT_FALSE(again->IsHeadlightsOn);
            EXPECT_TRUE(PlayScreenRig::Shown("PlayPanel"));
        } else {
            EXPECT_FALSE(PlayScreenRig::Ui()) << "the play screen is gone with its scene";
        }
    }
}

}  // namespace

namespace {

// The on-screen pedals and steer buttons are held while a pointer presses them; the wheel
// springs back when let go.
using testsupport::PlayScreenRig;

TEST(PlayUIControls, PointerHeldControlsDriveTheBus) {
    PlayScreenRig rig;
    rig.Play(1);
    pkg::MobileControls::ReleaseAll();
    auto target = [](const std::string& path) {
        engine::SceneObject* o = PlayScreenRig::At(path);
        for (auto* c : o->GetComponents<engine::Component>())
            if (auto* t = dynamic_cast<engine::PointerTarget*>(c)) return t;
        ADD_FAILURE() << path << " takes no pointer presses";
        static engine::PointerTarget none;
        return &none;
    };
    target("PlayPanel/Gas")->OnPointerDown();
    target("PlayPanel/LeftButton")->OnPointerDown();
    pkg::DriverInput in = pkg::MobileControls::Read();
    EXPECT_EQ(in.throttle, 1);
    EXPECT_EQ(in.steer, -1);
    target("PlayPanel/Gas")->OnPointerUp();
    target("PlayPanel/LeftButton")->OnPointerUp();
    target("PlayPanel/Brake")->OnPointerDown();
    in = pkg::MobileControls::Read();
    EXPECT_EQ(in.throttle, 0);
    EXPECT_EQ(in.steer, 0);
    EXPECT_EQ(in.brake, 1);
    target("PlayPanel/Brake")->OnPointerUp();

    auto* wheel = PlayScreenRig::At("PlayPanel/Steering")->GetComponent<engine::Slider>();
    wheel->SetValue(0.6f);
    target("PlayPanel/Steering")->OnPointerUp();
    EXPECT_EQ(wheel->Value(), 0);
    pkg::MobileControls::ReleaseAll();
}

}  // namespace
