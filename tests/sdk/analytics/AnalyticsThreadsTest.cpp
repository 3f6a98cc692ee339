// The dependency check answers on a worker thread while the main thread keeps reporting. These
// run under ThreadSanitizer too (make tsan).
#include <atomic>

#include "AnalyticsFixture.h"

using sdk::Analytics;
using sdk::AnalyticsBehaviour;
using sdk::DependencyState;

using AnalyticsThreads = AnalyticsFixture;

// The completion step's order: set up, then publish readiness; the main thread reports only
// after it has seen the flag, and then must see the whole set-up.
TEST_F(AnalyticsThreads, SetUpOnTheWorkerIsSeenByTheMainThreadAfterReadiness) {
    Analytics::SetBehaviour(AnalyticsBehaviour::Parse("late:0.02"));
    sdk::AnalyticsApp* app = nullptr;  // plain field, published by the flag alone
    std::atomic<bool> ready{false};
    sdk::DependencyCheck check = Analytics::CheckDependencies([&](DependencyState s) {
        if (s != DependencyState::Available) return;
        app = Analytics::DefaultApp();
        Analytics::SetCollectionEnabled(true);
        sdk::CrashReporter::SetFatalOnUncaught(true);
        ready.store(true, std::memory_order_release);
    });

    int reports = 0, seenReady = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (seenReady < 200 && std::chrono::steady_clock::now() < until) {
        ++reports;
        if (!ready.load(std::memory_order_acquire)) continue;  // dropped, as the game does
        ++seenReady;
        ASSERT_NE(app, nullptr);
        EXPECT_TRUE(Analytics::CollectionEnabled());
        EXPECT_TRUE(sdk::CrashReporter::FatalOnUncaught());
        Analytics::LogEvent("startlevel01");
    }
    check.Cancel();
    EXPECT_GT(reports, seenReady);
    EXPECT_EQ(Analytics::LoggedEventCount(), 200u);
    Analytics::Shutdown();
    EXPECT_EQ(FileLines().size(), 200u);
}

// Logging while the writer thread is writing, and enabling collection from the worker while
// the main thread logs, must neither race nor lose or reorder a line.
TEST_F(AnalyticsThreads, LoggingRacesWithTheWriterAndTheWorker) {
    Analytics::SetBehaviour(AnalyticsBehaviour::Parse("late:0.01"));
    sdk::DependencyCheck check = Analytics::CheckDependencies(
        [](DependencyState) { Analytics::SetCollectionEnabled(true); });
    int i = 0;
    while (Analytics::LoggedEventCount() < 3000 && i < 10'000'000)
        Analytics::LogEvent(std::to_string(i++));
    check.Cancel();
    Analytics::Flush();
    std::vector<std::string> names = Analytics::LoggedEvents();
    std::vector<std::string> lines = FileLines();
    ASSERT_EQ(lines.size(), names.size());
    for (std::size_t k = 1; k < names.size(); ++k)
        ASSERT_LT(std::stoi(names[k - 1]), std::stoi(names[k]));
    EXPECT_NE(lines.back().find("\"" + names.back() + "\""), std::string::npos);
}

// Whoever owns the callback's captures may cancel at any moment, even while the answer is
// being delivered; after Cancel the captures may be gone.
TEST_F(AnalyticsThreads, CancelNeverLetsTheAnswerOutliveItsOwner) {
    for (int round = 0; round < 200; ++round) {
        auto owner = std::make_unique<std::atomic<int>>(0);
        sdk::DependencyCheck check =
            Analytics::CheckDependencies([p = owner.get()](DependencyState) {
                p->fetch_add(1);
                std::this_thread::yield();
                p->fetch_add(1);
            });
        if (round % 3 == 0) std::this_thread::yield();
        check.Cancel();
        int seen = owner->load();
        EXPECT_TRUE(seen == 0 || seen == 2) << seen;
        owner.reset();
    }
}
