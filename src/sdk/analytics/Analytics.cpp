/*
 * Keeps the analytics service in one shared Service object behind static methods. An event that
 * passes the collection switch becomes a JSON line, then goes under the mutex into the in-memory
 * names and to the writer, which exists from the first enabling of collection until Shutdown. A
 * dependency check copies its answer and delay from the behaviour set in code or from the
 * settings, and is counted once the caller's callback has returned. The answer count has its own
 * mutex, so waiting for answers does not block logging.
 */
#include "sdk/analytics/Analytics.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/files/DataDir.h"
#include "engine/store/Settings.h"
#include "sdk/analytics/EventWriter.h"

namespace sdk {

namespace {

// Zero point of the "t" in event lines; a steady clock keeps changes of the system time out of it.
const auto kStart = std::chrono::steady_clock::now();

struct Service {
    std::mutex mutex;  // everything below except `collection`
    std::optional<AnalyticsBehaviour> behaviour;
    std::optional<std::filesystem::path> dataDir;
    std::unique_ptr<EventWriter> writer;
    std::vector<std::string> names;
    AnalyticsApp app{"default"};
    // Switched on by the dependency check's worker, read by every LogEvent on the main thread.
    std::atomic<bool> collection{false};
    std::atomic<std::size_t> answers{0};
    std::mutex answersMutex;  // only for answered's waits
    std::condition_variable answered;
    bool onRunClock = false;  // main thread only
};

Service& S() {
    static Service service;  // its destructor drains the writer at exit
    return service;
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
                    out += esc;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Caller holds s.mutex. The game's folder is looked up once and remembered, on the thread
// that starts the check, so the worker that answers never touches it.
const std::filesystem::path& ResolveDataDir(Service& s) {
    if (!s.dataDir) s.dataDir = engine::DataDir::Path();
    return *s.dataDir;
}

// Caller holds s.mutex.
AnalyticsBehaviour ResolveBehaviour(const Service& s) {
    // A behaviour set in code wins over the setting. Otherwise the setting is read and parsed on
    // each call, and bad text is logged again each time.
    if (s.behaviour) return *s.behaviour;
    std::optional<std::string> text = engine::Settings::Get("analytics");
    if (!text) return {};
    std::string error;
    if (auto parsed = AnalyticsBehaviour::Parse(*text, &error)) return *parsed;
    engine::Log::Error("analytics: " + error + "; answering available");
    return {};
}

}  // namespace

DependencyCheck Analytics::CheckDependencies(DependencyCheck::Done done) {
    AnalyticsBehaviour b;
    {
        std::lock_guard lock(S().mutex);
        ResolveDataDir(S());
        // The copy fixes the answer at the start: a later SetBehaviour does not change a check
        // already under way.
        b = ResolveBehaviour(S());
    }
    DependencyCheck::Done counted = [done = std::move(done)](DependencyState state) {
        // The callback runs before the count rises and outside answersMutex, so whoever sees the
        // new count can rely on the callback being finished.
        if (done) done(state);
        {
            // The count rises under the mutex although it is atomic: otherwise a waiter could test
            // the old count, miss the notification and sleep on until its timeout.
            std::lock_guard lock(S().answersMutex);
            S().answers.fetch_add(1, std::memory_order_release);
        }
        S().answered.notify_all();
    };
    if (S().onRunClock)
        return DependencyCheck::OnRunClock(b.answer, b.delaySeconds, std::move(counted));
    return DependencyCheck(b.answer, b.delaySeconds, std::move(counted));
}

void Analytics::SetAnswerOnRunClock(bool onRunClock) { S().onRunClock = onRunClock; }

std::size_t Analytics::AnswersGiven() { return S().answers.load(std::memory_order_acquire); }

bool Analytics::WaitForAnswers(std::size_t count, double seconds) {
    std::unique_lock lock(S().answersMutex);
    // The condition is tested before sleeping too, so answers that arrived earlier return true at
    // once.
    return S().answered.wait_for(lock, std::chrono::duration<double>(seconds), [count] {
        return S().answers.load(std::memory_order_acquire) >= count;
    });
}

void Analytics::SetBehaviour(std::optional<AnalyticsBehaviour> behaviour) {
    std::lock_guard lock(S().mutex);
    S().behaviour = behaviour;
}

AnalyticsBehaviour Analytics::Behaviour() {
    std::lock_guard lock(S().mutex);
    return ResolveBehaviour(S());
}

AnalyticsApp* Analytics::DefaultApp() { return &S().app; }

void Analytics::SetCollectionEnabled(bool enabled) {
    Service& s = S();
    if (enabled) {
        // The writer thread starts here, not on the first event, so logging never pays for it.
        std::lock_guard lock(s.mutex);
        // An existing writer is reused, and switching collection off leaves it in place. It is
        // created before the flag is set, so the first event let through finds it.
        if (!s.writer) s.writer = std::make_unique<EventWriter>(ResolveDataDir(s) / "events.jsonl");
    }
    s.collection.store(enabled, std::memory_order_release);
}

bool Analytics::CollectionEnabled() { return S().collection.load(std::memory_order_acquire); }

void Analytics::LogEvent(std::string_view name) {
    Service& s = S();
    if (!s.collection.load(std::memory_order_acquire)) return;
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count();
    char head[48];
    // At 12.3456 seconds this gives {"t": 12.346, "name": and the quoted name and closing brace
    // follow.
    std::snprintf(head, sizeof head, "{\"t\": %.3f, \"name\": ", t);
    std::string line;
    line.reserve(sizeof head + name.size() + 8);
    line += head;
    AppendJsonString(line, name);
    line += "}\n";

    std::lock_guard lock(s.mutex);
    s.names.emplace_back(name);
    // After Shutdown collection may still be on; events are then kept in memory but not written.
    if (s.writer) s.writer->Push(std::move(line));
}

std::vector<std::string> Analytics::LoggedEvents() {
    std::lock_guard lock(S().mutex);
    return S().names;
}

std::size_t Analytics::LoggedEventCount() {
    std::lock_guard lock(S().mutex);
    return S().names.size();
}

bool Analytics::WasLogged(std::string_view name) {
    std::lock_guard lock(S().mutex);
    return std::find(S().names.begin(), S().names.end(), name) != S().names.end();
}

void Analytics::SetDataDir(std::filesystem::path dir) {
    std::lock_guard lock(S().mutex);
    // The path is read when a writer is created, so an existing writer is not redirected by this
    // call.
    S().dataDir = std::move(dir);
}

std::filesystem::path Analytics::DataDir() {
    std::lock_guard lock(S().mutex);
    return ResolveDataDir(S());
}

bool Analytics::Flush() {
    std::lock_guard lock(S().mutex);
    // With no writer there is nothing to wait for, which counts as success. The mutex is held
    // during the wait, so LogEvent blocks until it ends.
    return !S().writer || S().writer->Flush();
}

void Analytics::Shutdown() {
    std::unique_ptr<EventWriter> writer;
    {
        std::lock_guard lock(S().mutex);
        writer = std::move(S().writer);
    }
    writer.reset();  // drains outside the lock
}

void Analytics::Reset() {
    S().collection.store(false, std::memory_order_release);
    S().answers.store(0);
    S().onRunClock = false;
    // Shutdown locks the same non-recursive mutex, so it has to run before the lock below is
    // taken.
    Shutdown();
    std::lock_guard lock(S().mutex);
    S().names.clear();
    S().behaviour.reset();
    S().dataDir.reset();
}

}  // namespace sdk
