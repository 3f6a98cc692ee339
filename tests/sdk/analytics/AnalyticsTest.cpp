/*
 * Exercises the analytics service from both sides: events going out and the dependency check
 * coming back. Logged names are kept in memory and also written by a separate thread as one JSON
 * object per line, so the event tests call Flush or Shutdown before they compare the file with the
 * names. The check tests hand a callback to CheckDependencies and block on an Answer until the
 * worker has filled it in or the time runs out.
 */
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "AnalyticsFixture.h"
#include "engine/core/Log.h"
#include "engine/store/Settings.h"

using sdk::Analytics;
using sdk::AnalyticsBehaviour;
using sdk::DependencyState;

namespace {

// The answer of one check, as the worker delivers it; Wait blocks until it has come.
struct Answer {
    std::mutex mutex;
    std::condition_variable arrived;
    std::optional<DependencyState> state;
    std::thread::id thread;
    std::chrono::steady_clock::time_point at;
    // The thread and time are stored under the same lock as the state, so a waiter that sees the
    // state also sees the other two.
    void Set(DependencyState s) {
        {
            std::lock_guard lock(mutex);
            state = s;
            thread = std::this_thread::get_id();
            at = std::chrono::steady_clock::now();
        }
        arrived.notify_all();
    }
    bool Has() {
        std::lock_guard lock(mutex);
        return state.has_value();
    }
    // Returns false on timeout. The predicate covers an answer that came before the wait began, as
    // well as spurious wake-ups.
    bool Wait(double seconds = 5) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::duration<double>(seconds),
                                [&] { return state.has_value(); });
    }
};

}  // namespace

using AnalyticsEvents = AnalyticsFixture;

TEST_F(AnalyticsEvents, AppearInTheFileInOrderWhileTheGameRuns) {
    Analytics::SetCollectionEnabled(true);
    const std::vector<std::string> names = {"startlevel03", "faillevel03", "startlevel03",
                                            "completelevel03"};
    for (const auto& n : names) Analytics::LogEvent(n);

    // No shutdown, and Flush only waits for the writer: the lines must reach the file on their
    // own.
    ASSERT_TRUE(Analytics::Flush());
    std::vector<std::string> lines = FileLines();
    ASSERT_EQ(lines.size(), names.size());
    double lastT = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto j = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(j.at("name"), names[i]);
        double t = j.at("t").get<double>();
        // Events logged close together may carry the same time, so equal values pass.
        EXPECT_GE(t, lastT);
        lastT = t;
    }
    EXPECT_EQ(Analytics::LoggedEvents(), names);
}

TEST_F(AnalyticsEvents, ShutdownDrainsEverythingQueued) {
    Analytics::SetCollectionEnabled(true);
    // There is no Flush here: Shutdown alone has to write out whatever is still queued, down to
    // the last event.
    for (int i = 0; i < 5000; ++i) Analytics::LogEvent("e" + std::to_string(i));
    Analytics::Shutdown();
    std::vector<std::string> lines = FileLines();
    ASSERT_EQ(lines.size(), 5000u);
    EXPECT_EQ(nlohmann::json::parse(lines.back()).at("name"), "e4999");
}

TEST_F(AnalyticsEvents, AreDroppedWhileCollectionIsOff) {
    // Relies on collection being off after the fixture's reset; nothing here has switched it on
    // yet. An event dropped this way is not kept for later, so enabling collection does not bring
    // it back.
    Analytics::LogEvent("before");
    Analytics::SetCollectionEnabled(true);
    Analytics::LogEvent("during");
    Analytics::SetCollectionEnabled(false);
    Analytics::LogEvent("after");
    Analytics::Flush();
    EXPECT_EQ(Analytics::LoggedEvents(), std::vector<std::string>{"during"});
    ASSERT_EQ(FileLines().size(), 1u);
    EXPECT_TRUE(Analytics::WasLogged("during"));
    EXPECT_FALSE(Analytics::WasLogged("before"));
}

TEST_F(AnalyticsEvents, NamesThatNeedEscapingStayValidJson) {
    Analytics::SetCollectionEnabled(true);
    // Holds a quote, a backslash, a newline and a control byte. An unescaped newline would split
    // the event in two and break the count of two lines below.
    const std::string odd = "bus \"7\" \\ back\nslash\x01";
    Analytics::LogEvent(odd);
    Analytics::LogEvent("");
    Analytics::Flush();
    std::vector<std::string> lines = FileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0]).at("name"), odd);
    EXPECT_EQ(nlohmann::json::parse(lines[1]).at("name"), "");
}

TEST_F(AnalyticsEvents, AnUnwritableFolderKeepsEventsInMemory) {
    Analytics::SetDataDir(dir / "no" / "such" / "folder");
    Analytics::SetCollectionEnabled(true);
    Analytics::LogEvent("startlevel01");
    Analytics::Flush();
    EXPECT_EQ(Analytics::LoggedEventCount(), 1u);
    // The service must not create the folder it was given, only go on without the file.
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

using AnalyticsCheck = AnalyticsFixture;

TEST_F(AnalyticsCheck, AnswersAvailableOnAWorkerThreadByDefault) {
    Answer answer;
    sdk::DependencyCheck check =
        Analytics::CheckDependencies([&](DependencyState s) { answer.Set(s); });
    ASSERT_TRUE(answer.Wait());
    // The state becomes visible before Set has returned on the worker, so the check is cancelled
    // before asking whether it is still pending.
    check.Cancel();
    EXPECT_EQ(answer.state, DependencyState::Available);
    EXPECT_NE(answer.thread, std::this_thread::get_id());
    EXPECT_FALSE(check.Pending());
    EXPECT_NE(Analytics::DefaultApp(), nullptr);
}

TEST_F(AnalyticsCheck, AnswersAsConfigured) {
    Analytics::SetBehaviour(AnalyticsBehaviour{DependencyState::Disabled, 0});
    Answer answer;
    sdk::DependencyCheck check =
        Analytics::CheckDependencies([&](DependencyState s) { answer.Set(s); });
    ASSERT_TRUE(answer.Wait());
    EXPECT_EQ(answer.state, DependencyState::Disabled);
}

TEST_F(AnalyticsCheck, ALateAnswerWaitsItsSecondsAndCanBeCancelled) {
    Analytics::SetBehaviour(AnalyticsBehaviour::Parse("late:0.3"));
    // Taken before the check is requested, while the end is stamped on the worker as it answers.
    // The delay of this thread's own wake-up is therefore not part of the measured time.
    auto started = std::chrono::steady_clock::now();
    Answer late;
    sdk::DependencyCheck check =
        Analytics::CheckDependencies([&](DependencyState s) { late.Set(s); });
    EXPECT_TRUE(check.Pending());
    ASSERT_TRUE(late.Wait());
    EXPECT_GE(late.at - started, std::chrono::milliseconds(300));

    Answer never;
    sdk::DependencyCheck cancelled =
        Analytics::CheckDependencies([&](DependencyState s) { never.Set(s); });
    cancelled.Cancel();
    EXPECT_FALSE(cancelled.Pending());
    // The cancelled check had the same 0.3 second delay, so waiting 0.4 seconds goes past the
    // moment when its answer would have come.
    EXPECT_FALSE(never.Wait(0.4));
}

TEST_F(AnalyticsCheck, TheAnalyticsSettingChoosesTheAnswerAndABadOneIsReported) {
    struct Case {
        const char* setting;
        DependencyState answer;
        bool complains;
    } cases[] = {
        {"unavailable:outdated", DependencyState::Outdated, false},
        {"late:0.01", DependencyState::Available, false},
        {"sometimes", DependencyState::Available, true},
    };
    // No behaviour is set in code here, so the setting decides. Text that cannot be parsed falls
    // back to an immediate Available and leaves a log line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // Clears earlier messages, so that a complaint found below belongs to this row.
        engine::Log::ClearMemory();
        engine::Settings::Set("analytics", c.setting);
        Answer answer;
        sdk::DependencyCheck check =
            Analytics::CheckDependencies([&](DependencyState s) { answer.Set(s); });
        ASSERT_TRUE(answer.Wait());
        EXPECT_EQ(answer.state, c.answer);
        EXPECT_EQ(engine::Log::Contains("bad analytics behaviour 'sometimes'"), c.complains);
    }
    // The fixture does not reset the settings, so the value is put back for later tests.
    engine::Settings::Set("analytics", "available");
}
