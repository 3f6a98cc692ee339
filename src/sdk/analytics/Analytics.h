// The stand-in analytics service: a dependency check answered on a worker thread, the default
// app handle, a collection switch and named events. Events logged while collection is on are
// appended to events.jsonl in the data folder, one JSON object a line, by a writer thread, and
// are kept in memory for tests and scenario scripts.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/analytics/AnalyticsApp.h"
#include "sdk/analytics/AnalyticsBehaviour.h"
#include "sdk/analytics/DependencyCheck.h"

namespace sdk {

class Analytics {
  public:
    // Checks (and would repair) what the service needs; `done` runs on a worker thread with the
    // answer. Keep the handle alive for as long as `done` may touch its captures.
    [[nodiscard]] static DependencyCheck CheckDependencies(DependencyCheck::Done done);

    // Answers delivered so far (their callbacks have returned): lets tests and scripts know the
    // check is over, whatever it answered.
    static std::size_t AnswersGiven();
    // Blocks until `count` answers have been delivered, for at most `seconds`; true when they
    // have. Lets a caller wait for a worker's answer without polling.
    static bool WaitForAnswers(std::size_t count, double seconds = 5);

    // Headless runs must repeat exactly: their checks then answer on the main thread, timed by
    // the world's real clock, instead of on a wall-clock worker. Main thread only.
    static void SetAnswerOnRunClock(bool onRunClock);

    // How checks answer. Unset, the "analytics" setting decides (default: available at once).
    static void SetBehaviour(std::optional<AnalyticsBehaviour> behaviour);
    static AnalyticsBehaviour Behaviour();

    static AnalyticsApp* DefaultApp();

    static void SetCollectionEnabled(bool enabled);
    static bool CollectionEnabled();

    // Costs the caller a few microseconds: the file write happens on the writer thread.
    static void LogEvent(std::string_view name);

    static std::vector<std::string> LoggedEvents();
    static std::size_t LoggedEventCount();
    static bool WasLogged(std::string_view name);

    // Folder of events.jsonl and crash reports; unset, the game's data folder.
    static void SetDataDir(std::filesystem::path dir);
    static std::filesystem::path DataDir();

    // Waits until every logged event has been written or has failed to; true when all of them
    // are in the file.
    static bool Flush();
    // Drains and stops the writer; an orderly quit calls this (exit does it as well).
    static void Shutdown();
    // Back to a fresh start: writer stopped, no events, collection off, behaviour unset.
    static void Reset();
};

}  // namespace sdk
