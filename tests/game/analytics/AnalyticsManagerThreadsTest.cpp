// The reporter's readiness crosses from the check's worker thread to the main thread. Runs
// under ThreadSanitizer too (make tsan).
#include "AnalyticsManagerFixture.h"

using sdk::Analytics;
using sdk::AnalyticsBehaviour;

using AnalyticsManagerThreads = AnalyticsManagerFixture;

TEST_F(AnalyticsManagerThreads, ReportsWhileTheAnswerArrivesSeeAFinishedSetUp) {
    Analytics::SetBehaviour(AnalyticsBehaviour::Parse("late:0.02"));
    AnalyticsManager* m = AnalyticsManager::Instance();
    Frames(1);
    // Until the flag turns, reports touch nothing shared but the flag: no lock of the service
    // can order the worker's writes for us, only the flag's release/acquire pair.
    int dropped = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!m->IsReadyToUse.load(std::memory_order_acquire) &&
           std::chrono::steady_clock::now() < until) {
        m->StartLevel(7);
        ++dropped;
    }
    ASSERT_EQ(m->app, Analytics::DefaultApp());
    for (int i = 0; i < 100; ++i) m->StartLevel(7);
    EXPECT_GT(dropped, 0) << "the answer came before the first report: the race was not exercised";
    // The last report of the loop may already have seen the flag turn.
    std::size_t logged = Analytics::LoggedEventCount();
    EXPECT_TRUE(logged == 100 || logged == 101) << logged;
    EXPECT_TRUE(Analytics::CollectionEnabled());
}

TEST_F(AnalyticsManagerThreads, DestroyingTheReporterWhileItsAnswerArrivesIsSafe) {
    for (int round = 0; round < 50; ++round) {
        NewWorld();
        Analytics::SetBehaviour(AnalyticsBehaviour::Parse(round % 2 ? "late:0" : "late:0.001"));
        AnalyticsManager::Instance();
        Frames(1);
        world.reset();
    }
    NewWorld();
}
