// The level timer: what it shows and when, the time-up end, and no time-up after another end.
#include <gtest/gtest.h>

#include "PlayScreenRig.h"

namespace {

using testsupport::PlayScreenRig;

constexpr const char* kTimeText = "PlayPanel/TimeText";

TEST(PlayUITimer, NinetySecondsCountDownFromTwoSecondsAfterTheFirstFrameToTimeUpAt91) {
    PlayScreenRig rig;
    rig.Play(1);
    LevelData::Instance()->LevelTime = 90;
    struct Sample {
        double at;  // game seconds after the play screen's first frame
        const char* text;
        bool ended;
    };
    const Sample samples[] = {
        {1.95, "--:--", false},  // the scene's own text until the first tick
        {2.05, "01:29", false},  {3.05, "01:28", false},
        {61.05, "00:30", false}, {90.95, "00:01", false},
    };
    for (const Sample& s : samples) {
        rig.RunToGameTime(s.at);
        SCOPED_TRACE(s.at);
        EXPECT_EQ(PlayScreenRig::TextOf(kTimeText), s.text);
        EXPECT_EQ(rig.gm->IsGameEnded, s.ended);
    }
    // The game freezes in the frame that shows 00:00, 91 s after the first frame.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.gm->IsGameEnded; }, 0.1));
    EXPECT_EQ(PlayScreenRig::TextOf(kTimeText), "00:00");
    EXPECT_NEAR(rig.ctx.world->GetClock().gameTime - rig.startedAt, 91, 1.5 / 60);
    // Time up: the game freezes and the panel follows the interstitial.
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_FALSE(PlayScreenRig::Shown("PlayPanel"));
    EXPECT_FALSE(PlayScreenRig::Shown("TimeUpPanel"));
    EXPECT_TRUE(rig.RunUntil([] { return PlayScreenRig::Shown("TimeUpPanel"); }, 1.5));
    EXPECT_EQ(PlayScreenRig::Ui()->time, 0);
    EXPECT_FALSE(PlayScreenRig::Shown("LevelFailPanel"));
    EXPECT_FALSE(PlayScreenRig::Shown("LevelCompleteMainPanel"));
}

TEST(PlayUITimer, FirstTickShowsMinutesAndSecondsWithAtLeastTwoDigits) {
    struct Case {
        int levelTime;
        const char* first;  // LevelTime - 1
    };
    const Case cases[] = {{76, "01:15"}, {601, "10:00"}, {6001, "100:00"}, {10, "00:09"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelTime);
        PlayScreenRig rig;
        rig.Play(1);
        LevelData::Instance()->LevelTime = c.levelTime;
        rig.RunToGameTime(2.05);
        EXPECT_EQ(PlayScreenRig::TextOf(kTimeText), c.first);
    }
    EXPECT_EQ(PlayUI::FormatTime(0, 5), "00:05");
    EXPECT_EQ(PlayUI::FormatTime(123, 59), "123:59");
}

// Another end came first: the game stands frozen, and even when the clock runs on (as it would
// if something set the scale back) reaching 0 changes nothing.
TEST(PlayUITimer, ReachingZeroAfterAnotherEndDoesNothing) {
    enum class End { Fail, Complete };
    for (End end : {End::Fail, End::Complete}) {
        SCOPED_TRACE(end == End::Fail ? "fail" : "complete");
        PlayScreenRig rig;
        rig.ReadyAnalytics();
        rig.Play(2);
        LevelData::Instance()->LevelTime = 4;
        rig.RunToGameTime(2.5);
        if (end == End::Fail)
            PlayScreenRig::Ui()->LevelFail();
        else
            PlayScreenRig::Ui()->LevelComplete();
        const double frozen = rig.ctx.world->GetClock().gameTime;
        rig.ctx.Run(3);
        EXPECT_EQ(rig.ctx.world->GetClock().gameTime, frozen) << "the clock stands still";
        engine::Time::SetTimeScale(1);
        rig.RunToGameTime(8);
        EXPECT_LE(PlayScreenRig::Ui()->time, 0);
        EXPECT_FALSE(PlayScreenRig::Shown("TimeUpPanel"));
        EXPECT_EQ(PlayScreenRig::Shown("LevelFailPanel"), end == End::Fail);
        EXPECT_EQ(PlayScreenRig::Shown("LevelCompleteMainPanel"), end == End::Complete);
        const std::vector<std::string> want = {end == End::Fail ? "faillevel02"
                                                                : "completelevel02"};
        EXPECT_EQ(PlayScreenRig::LevelEvents(), want);
    }
}

}  // namespace
