// The three ends of a level (time up, failed, completed) and what each freezes, silences, shows
// and reports; the first end wins; the progress record and the reward of a completion.
#include <gtest/gtest.h>

#include "PlayScreenRig.h"
#include "game/play/LevelOutcome.h"

namespace {

using testsupport::PlayScreenRig;

enum class End { TimeUp, Fail, Complete };

struct EndCase {
    End end;
    const char* name;
    const char* panel;
    const char* event;  // for level 2
};

const EndCase kEnds[] = {
    {End::TimeUp, "time up", "TimeUpPanel", "failontimelevel02"},
    {End::Fail, "fail", "LevelFailPanel", "faillevel02"},
    {End::Complete, "complete", "LevelCompleteMainPanel", "completelevel02"},
};

// Each end freezes the game at once, silences the bus, hides the driving screen, and shows its
// panel only when the interstitial before it has closed; then reports the level.
TEST(PlayUIEnds, EachPanelFollowsItsInterstitialWithTheGameFrozenAndTheBusSilent) {
    for (const EndCase& c : kEnds) {
        SCOPED_TRACE(c.name);
        PlayScreenRig rig;
        rig.ReadyAnalytics();
        rig.StartAds(2);
        rig.Play(2);
        LevelData::Instance()->LevelTime = 4;  // time up 5 s after the first frame
        rig.UntilEngineSound();
        engine::SceneObject* engineSound = Gameplay::Instance()->EngineSound.Get();
        ASSERT_TRUE(engineSound->ActiveSelf());
        ASSERT_TRUE(PlayScreenRig::Shown("PlayPanel") && PlayScreenRig::Shown("MobileDragPanel"));

        // The bus logic's outcomes reach the play screen through LevelOutcome.
        if (c.end == End::TimeUp) rig.RunUntil([&] { return rig.gm->IsGameEnded; }, 3);
        if (c.end == End::Fail) LevelOutcome::Fail("Water");
        if (c.end == End::Complete) LevelOutcome::Complete();
        ASSERT_TRUE(rig.gm->IsGameEnded);
        EXPECT_EQ(engine::Time::TimeScale(), 0);
        EXPECT_FALSE(engineSound->ActiveSelf());
        EXPECT_FALSE(PlayScreenRig::Shown("PlayPanel"));
        EXPECT_FALSE(PlayScreenRig::Shown("MobileDragPanel"));
        const double frozenAt = rig.ctx.world->GetClock().gameTime;

        // The 1 s notice, then the ad itself, with the panel still hidden.
        ASSERT_TRUE(rig.RunUntil([] { return PlayScreenRig::AdShowing(); }, 1.5));
        EXPECT_FALSE(PlayScreenRig::Shown(c.panel));
        EXPECT_TRUE(PlayScreenRig::LevelEvents().empty());
        ASSERT_TRUE(rig.RunUntil([] { return !PlayScreenRig::AdShowing(); }, 2.5));
        ASSERT_TRUE(rig.RunUntil([&] { return PlayScreenRig::Shown(c.panel); }, 0.1));
        rig.ctx.Frames(2);
        EXPECT_EQ(PlayScreenRig::LevelEvents(), std::vector<std::string>{c.event});
        EXPECT_EQ(rig.ctx.world->GetClock().gameTime, frozenAt) << "game time stood still";
        EXPECT_FALSE(engineSound->ActiveSelf());
        for (const EndCase& other : kEnds) {
            if (other.end != c.end) {
                EXPECT_FALSE(PlayScreenRig::Shown(other.panel)) << other.panel;
            }
        }
        EXPECT_FALSE(PlayScreenRig::Shown("PausePanel"));
    }
}

// Two ends in one physics step, or one after the other: only the first has any effect.
TEST(PlayUIEnds, TheFirstEndWins) {
    struct Case {
        End first, second;
        const char* panel;
        int coins;  // paid for level 1 (reward 300)
    };
    const Case cases[] = {
        {End::Fail, End::Complete, "LevelFailPanel", 0},
        {End::Complete, End::Fail, "LevelCompleteMainPanel", 300},
        {End::Complete, End::Complete, "LevelCompleteMainPanel", 300},
        {End::Fail, End::Fail, "LevelFailPanel", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel + std::string(" ") + std::to_string(c.coins));
        PlayScreenRig rig;
        rig.ReadyAnalytics();
        rig.Play(1);
        rig.ctx.Frames(10);
        for (End e : {c.first, c.second}) {
            if (e == End::Fail) PlayScreenRig::Ui()->LevelFail();
            if (e == End::Complete) PlayScreenRig::Ui()->LevelComplete();
        }
        ASSERT_TRUE(rig.RunUntil([&] { return PlayScreenRig::Shown(c.panel); }, 1.5));
        rig.ctx.Run(1.5);
        EXPECT_EQ(rig.gm->Currency, c.coins);
        EXPECT_EQ(rig.StoredInt("Curreny"), c.coins == 0 ? -12345 : c.coins);
        EXPECT_EQ(PlayScreenRig::LevelEvents().size(), 1u);
        EXPECT_FALSE(PlayScreenRig::Shown(c.first == End::Fail ? "LevelCompleteMainPanel"
                                                               : "LevelFailPanel"));
    }
}

// The progress record of a completion: whether the next level was locked decides what is
// stored; the reward is paid in every case, and saved before the panel shows.
TEST(PlayUIEnds, CompletionPaysTheRewardAndUnlocksTheNextLevelOnlyOnce) {
    struct Case {
        const char* name;
        int level;
        bool nextUnlockedBefore;
        bool stores;  // unlock, selection and completion written
    };
    const Case cases[] = {
        {"successor locked", 1, false, true},
        {"successor already unlocked", 4, true, false},
        {"last level", 15, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayScreenRig rig;
        engine::Prefs::SetInt("Curreny", 50);
        const std::string next = "CityLevel" + std::to_string(c.level + 1);
        const std::string done = "CityLevel" + std::to_string(c.level);
        if (c.nextUnlockedBefore) engine::Prefs::SetInt(next + "IsLocked", 0);
        rig.gm->SetVehiclesStatus();
        rig.gm->SetLevelsStatus();
        rig.Play(c.level);
        const int reward = LevelData::Instance()->LevelReward;
        ASSERT_GT(reward, 0);
        rig.ctx.Frames(5);
        PlayScreenRig::Ui()->LevelComplete();

        // Paid and saved at once, while the panel still waits for its interstitial.
        EXPECT_FALSE(PlayScreenRig::Shown("LevelCompleteMainPanel"));
        rig.ctx.Restart();
        EXPECT_EQ(rig.StoredInt("Curreny"), 50 + reward);
        EXPECT_EQ(rig.gm->Currency, 50 + reward);
        EXPECT_EQ(PlayScreenRig::TextOf("LevelCompleteMainPanel/LevelCompletePanel/RewardText"),
                  std::to_string(reward));
        const std::string offer = "LevelCompleteMainPanel/DoubleRewardPanel/";
        EXPECT_EQ(PlayScreenRig::TextOf(offer + "RewardTextOnRewardPanel"), std::to_string(reward));
        EXPECT_EQ(PlayScreenRig::TextOf(offer + "DoubleRewardTextOnRewardPanel"),
                  std::to_string(2 * reward));

        const int selected = c.stores ? c.level : c.level - 1;
        EXPECT_EQ(rig.StoredInt("SelectedLevel"), selected);
        EXPECT_EQ(rig.gm->SelectedLevelIndex, selected);
        EXPECT_EQ(rig.StoredInt(done + "IsCompleted"), c.stores ? 1 : -12345);
        if (c.level < 15) {
            EXPECT_EQ(rig.StoredInt(next + "IsLocked"),
                      c.stores || c.nextUnlockedBefore ? 0 : -12345);
            EXPECT_FALSE(rig.gm->LevelsDataList[c.level].IsLocked) << "in memory, in every case";
            EXPECT_EQ(PlayScreenRig::Ui()->NextLevel(), c.level);
        }
        if (c.level < 15) {
            EXPECT_TRUE(rig.gm->LevelsDataList[c.level - 1].IsCompleted);
        }

        // The offer first; the plain completion panel waits behind it.
        ASSERT_TRUE(
            rig.RunUntil([] { return PlayScreenRig::Shown("LevelCompleteMainPanel"); }, 1.5));
        EXPECT_TRUE(PlayScreenRig::Shown("LevelCompleteMainPanel/DoubleRewardPanel"));
        EXPECT_FALSE(PlayScreenRig::Shown("LevelCompleteMainPanel/LevelCompletePanel"));
        EXPECT_EQ(rig.StoredInt("Curreny"), 50 + reward) << "paid once";
    }
}

}  // namespace
