/*
 * Tests that the reporter turns game happenings into named analytics events, but only once the
 * service's availability check has succeeded, and that one reporter lives on across scenes. The
 * usual path is to choose how the check will answer, get the reporter from its accessor, run a
 * frame so that its start-up begins the check, and wait for the answer before reporting. The
 * chosen behaviour has to be in place before that frame. Service state such as the event log, the
 * answer count and the custom keys is read through static calls, while IsReadyToUse on the
 * reporter is the gate that reports pass.
 */
#include <functional>

#include "AnalyticsManagerFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

using sdk::Analytics;
using sdk::AnalyticsBehaviour;
using sdk::CrashReporter;
using sdk::DependencyState;

namespace {

using Report = std::function<void(AnalyticsManager&)>;

// Every event operation once, for the tests that check nothing gets through.
const Report kEveryReport = [](AnalyticsManager& m) {
    m.StartLevel(1);
    m.CompleteLevel(1);
    m.FailLevel(1);
    m.FailLevelOnTime(1);
    m.VehicleUnlockWithCoins("Vehicle2");
    m.VehicleTry("Vehicle3");
    m.RewardedAdWatchedFor("DoubleReward");
    // Unlike the calls above, this one lands in CrashReporter::CustomKeys and not in the event
    // log, so tests using this list check both places.
    m.SetCustomKey("level", "1");
};

}  // namespace

using AnalyticsManagerEvents = AnalyticsManagerFixture;

// Level numbers are padded to at least two digits: 3 gives "03", 100 stays whole, and -3 gives
// "-03" with the sign outside the padding. Vehicle names and reward tags are appended as they are,
// so an empty one leaves just the prefix.
TEST_F(AnalyticsManagerEvents, EachReportLogsOneEventNamedByTheTable) {
    struct Case {
        const char* expected;
        Report report;
    } cases[] = {
        {"startlevel01", [](AnalyticsManager& m) { m.StartLevel(1); }},
        {"startlevel03", [](AnalyticsManager& m) { m.StartLevel(3); }},
        {"startlevel10", [](AnalyticsManager& m) { m.StartLevel(10); }},
        {"startlevel15", [](AnalyticsManager& m) { m.StartLevel(15); }},
        {"startlevel100", [](AnalyticsManager& m) { m.StartLevel(100); }},
        {"startlevel00", [](AnalyticsManager& m) { m.StartLevel(0); }},
        {"startlevel-03", [](AnalyticsManager& m) { m.StartLevel(-3); }},
        {"completelevel03", [](AnalyticsManager& m) { m.CompleteLevel(3); }},
        {"faillevel03", [](AnalyticsManager& m) { m.FailLevel(3); }},
        {"failontimelevel03", [](AnalyticsManager& m) { m.FailLevelOnTime(3); }},
        {"failontimelevel12", [](AnalyticsManager& m) { m.FailLevelOnTime(12); }},
        {"vehicle_unlock_with_coinsVehicle2",
         [](AnalyticsManager& m) { m.VehicleUnlockWithCoins("Vehicle2"); }},
        {"vehicle_unlock_with_coins", [](AnalyticsManager& m) { m.VehicleUnlockWithCoins(""); }},
        {"vehicle_try_on_adVehicle3", [](AnalyticsManager& m) { m.VehicleTry("Vehicle3"); }},
        {"vehicle_try_on_ad", [](AnalyticsManager& m) { m.VehicleTry(""); }},
        {"rewarded_for_FreeCoinsRV",
         [](AnalyticsManager& m) { m.RewardedAdWatchedFor("FreeCoinsRV"); }},
        {"rewarded_for_None", [](AnalyticsManager& m) { m.RewardedAdWatchedFor("None"); }},
        {"rewarded_for_", [](AnalyticsManager& m) { m.RewardedAdWatchedFor(""); }},
    };
    AnalyticsManager* m = StartedAndAnswered();
    ASSERT_TRUE(m->IsReadyToUse.load());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Comparing the count before and after catches a dropped report as well as a doubled one,
        // and makes sure that the last entry read below belongs to this case.
        std::size_t before = Analytics::LoggedEventCount();
        c.report(*m);
        ASSERT_EQ(Analytics::LoggedEventCount(), before + 1);
        EXPECT_EQ(Analytics::LoggedEvents().back(), c.expected);
    }
    // Events are counted in memory first; the flush comes before the look at the file so that they
    // have been written out.
    Analytics::Flush();
    EXPECT_TRUE(std::filesystem::exists(dir / "events.jsonl"));
}

// Once the flag is seen true, the app, the collection switch and the fatal switch must already be
// set, since reports are let through on the flag alone.
TEST_F(AnalyticsManagerEvents, ReadinessSetsUpTheServiceFirst) {
    AnalyticsManager* m = StartedAndAnswered();
    ASSERT_TRUE(m->IsReadyToUse.load());
    EXPECT_EQ(m->app, Analytics::DefaultApp());
    EXPECT_TRUE(Analytics::CollectionEnabled());
    EXPECT_TRUE(CrashReporter::FatalOnUncaught());
    m->SetCustomKey("scene", "GamePlay");
    EXPECT_EQ(CrashReporter::CustomKeys().at("scene"), "GamePlay");
}

TEST_F(AnalyticsManagerEvents, ReportsBeforeReadinessAreDroppedNotReplayed) {
    Analytics::SetBehaviour(AnalyticsBehaviour::Parse("late:0.3"));
    AnalyticsManager* m = AnalyticsManager::Instance();
    Frames(1);
    // The check's answer is still 0.3 s away, so these reports meet a reporter that has started
    // but is not ready.
    kEveryReport(*m);
    ASSERT_FALSE(m->IsReadyToUse.load());

    ASSERT_TRUE(Analytics::WaitForAnswers(1) && m->IsReadyToUse.load());
    // Extra frames after readiness give a queued report the chance to surface; the log must stay
    // empty until the new report below.
    Frames(5);
    EXPECT_TRUE(Analytics::LoggedEvents().empty());
    EXPECT_TRUE(CrashReporter::CustomKeys().empty());
    m->StartLevel(2);
    EXPECT_EQ(Analytics::LoggedEvents(), std::vector<std::string>{"startlevel02"});
}

TEST_F(AnalyticsManagerEvents, AnUnavailableServiceNeverLogsNorCollects) {
    for (DependencyState why : {DependencyState::Missing, DependencyState::Outdated,
                                DependencyState::Disabled, DependencyState::Failed}) {
        SCOPED_TRACE(std::string(sdk::DependencyStateName(why)));
        // Destroys the last round's reporter, so that the accessor makes a new one whose start-up
        // runs a check under this round's state.
        NewWorld();
        Analytics::SetBehaviour(AnalyticsBehaviour{why, 0});
        AnalyticsManager* m = StartedAndAnswered();
        kEveryReport(*m);
        // The reports are made both right after the refusal and half a second of frames later, so
        // a reporter that became ready with time would be caught too.
        Frames(30);
        kEveryReport(*m);
        EXPECT_FALSE(m->IsReadyToUse.load());
        EXPECT_EQ(m->app, nullptr);
        EXPECT_FALSE(Analytics::CollectionEnabled());
        EXPECT_FALSE(CrashReporter::FatalOnUncaught());
        EXPECT_EQ(Analytics::LoggedEventCount(), 0u);
        EXPECT_TRUE(CrashReporter::CustomKeys().empty());
    }
    // Checked after the loop, so it covers all four states: none of them may create the event
    // file.
    EXPECT_FALSE(std::filesystem::exists(dir / "events.jsonl"));
}

using AnalyticsManagerLife = AnalyticsManagerFixture;

TEST_F(AnalyticsManagerLife, TheAccessorCreatesOneReporterThatStartsItsOwnCheck) {
    AnalyticsManager* m = AnalyticsManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(AnalyticsManager::Instance(), m);
    EXPECT_EQ(m->Owner()->Name(), "AnalyticsManager");
    EXPECT_EQ(m->Owner()->GetScene(), world->PersistentScene());
    // Creating the reporter does not yet bring an answer; that takes its start-up, which runs with
    // the first frame.
    EXPECT_EQ(Analytics::AnswersGiven(), 0u);
    Frames(1);  // its start-up runs before its first frame
    EXPECT_TRUE(Analytics::WaitForAnswers(1) && m->IsReadyToUse.load());
}

TEST_F(AnalyticsManagerLife, ASecondReporterDestroysItselfAndTheFirstSurvivesSceneLoads) {
    // This scene holds no reporter, so the first one comes from the accessor. The second scene
    // then brings its own component and sets up the clash.
    world->AddScene("One", [](engine::Scene&) {});
    world->AddScene("Two", [](engine::Scene&) {
        engine::SceneObject::Create("SceneReporter")->AddComponent<AnalyticsManager>();
    });
    world->LoadSceneNow(0);
    AnalyticsManager* first = AnalyticsManager::Instance();
    // The reference turns false once its object is destroyed, which the raw pointer cannot show.
    engine::Ref<AnalyticsManager> firstRef(first);
    Frames(1);

    world->LoadScene(1);
    Frames(2);
    ASSERT_TRUE(firstRef);
    EXPECT_EQ(AnalyticsManager::Instance(), first);
    // No roots left means that the duplicate removed its whole scene object, not just the
    // component on it.
    EXPECT_EQ(world->ActiveScene()->Roots().size(), 0u) << "the scene's duplicate should be gone";
    EXPECT_EQ(world->PersistentScene()->Roots().size(), 1u);
}

TEST_F(AnalyticsManagerLife, ASceneHeldReporterIsTheInstance) {
    world->AddScene("Boot", [](engine::Scene&) {
        engine::SceneObject::Create("Services")->AddComponent<AnalyticsManager>();
    });
    world->LoadSceneNow(0);
    AnalyticsManager* m = AnalyticsManager::Instance();
    // The name shows that the accessor took the scene's own component and did not create an object
    // called "AnalyticsManager". The single persistent root shows that this object was moved out
    // of its scene.
    EXPECT_EQ(m->Owner()->Name(), "Services");
    EXPECT_EQ(world->PersistentScene()->Roots().size(), 1u);
}

// A scene set-up that asks for the reporter while it is being built: the creation step runs
// only when the scene comes up, and must not take its own registration for a duplicate.
TEST_F(AnalyticsManagerLife, TheAccessorWorksWhileASceneIsBeingBuilt) {
    // Held as a reference and not as a pointer, so that a reporter which destroys itself during
    // the frame shows up as false.
    engine::Ref<AnalyticsManager> ref;
    world->AddScene("Boot", [&](engine::Scene&) { ref = AnalyticsManager::Instance(); });
    world->LoadSceneNow(0);
    Frames(1);
    ASSERT_TRUE(ref) << "the reporter destroyed itself";
    AnalyticsManager* asked = ref.Get();
    EXPECT_EQ(AnalyticsManager::Instance(), asked);
    EXPECT_EQ(asked->Owner()->GetScene(), world->PersistentScene());
    EXPECT_TRUE(Analytics::WaitForAnswers(1) && asked->IsReadyToUse.load());
}

TEST_F(AnalyticsManagerLife, ALateAnswerAfterTheReporterIsGoneTouchesNothing) {
    Analytics::SetBehaviour(AnalyticsBehaviour::Parse("late:0.05"));
    AnalyticsManager::Instance();
    Frames(1);
    world.reset();  // destroys the reporter with its check still waiting
    // Waits 0.1 s, twice the check's delay of 0.05 s, so a check that outlived its reporter would
    // have answered by now. A false result means that the wait ran out.
    EXPECT_FALSE(Analytics::WaitForAnswers(1, 0.1));
    EXPECT_FALSE(Analytics::CollectionEnabled());
    NewWorld();
}

TEST_F(AnalyticsManagerEvents, OnTheRunClockALateAnswerComesWithTheFramesNotTheWallClock) {
    // Makes the delay count in the world's frame time, so the test can step right up to the answer
    // without sleeping.
    Analytics::SetAnswerOnRunClock(true);
    Analytics::SetBehaviour(AnalyticsBehaviour::Parse("late:3"));
    AnalyticsManager* m = AnalyticsManager::Instance();
    Frames(1);
    // Taken after the frame that starts the check, as the 3 s run from there. The loop stops 0.05
    // s short: its last frame ends at most about 2.97 s after this point, where the reporter must
    // still be unready. The five frames that follow add about 0.083 s and carry the clock past 3
    // s.
    const double asked = world->GetClock().realTime;
    // Frames run far faster than the wall clock here: 3 s of frames take milliseconds.
    while (world->GetClock().realTime < asked + 3 - 0.05) {
        Frames(1);
        ASSERT_FALSE(m->IsReadyToUse.load()) << "at run second " << world->GetClock().realTime;
    }
    Frames(5);
    EXPECT_TRUE(m->IsReadyToUse.load());
    m->StartLevel(1);
    EXPECT_EQ(Analytics::LoggedEvents(), std::vector<std::string>{"startlevel01"});
}

TEST_F(AnalyticsManagerLife, ARunClockCheckCancelledByItsReporterNeverAnswers) {
    Analytics::SetAnswerOnRunClock(true);
    Analytics::SetBehaviour(AnalyticsBehaviour::Parse("late:0.1"));
    AnalyticsManager::Instance();
    Frames(1);
    engine::DestroyImmediate(AnalyticsManager::Instance()->Owner());
    // Thirty frames are 0.5 s on the run clock, five times the check's delay, so a check that was
    // not cancelled would have answered.
    Frames(30);
    EXPECT_EQ(Analytics::AnswersGiven(), 0u);
}
