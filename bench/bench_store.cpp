// What a save costs the main thread: one settings change (set + save) against the same commit on
// a bare connection, a save of 50 keys, and a burst of saves with no pause between them (with
// the largest size the -wal file reached).
// Each iteration is timed on its own so the median and the 99th percentile can be reported.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/store/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A store in a fresh folder under the temporary folder (set TMPDIR to measure another disk).
class ScratchStore {
  public:
    ScratchStore() {
        std::string pattern = (fs::temp_directory_path() / "rb-bench-store-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) dir_ = made;
        store = engine::PreferenceStore::Open(dir_ / "prefs.db", &problem);
    }
    ~ScratchStore() {
        store.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::unique_ptr<engine::PreferenceStore> store;
    std::string problem;
    fs::path Wal() const { return dir_ / "prefs.db-wal"; }

  private:
    fs::path dir_;
};

// Runs one timed step per iteration and reports its median, 99th percentile and worst case.
// `after` runs outside the timed part of each iteration.
struct Nothing {
    void operator()() const {}
};
template <typename Step, typename After = Nothing>
void TimeEach(benchmark::State& state, Step step, After after = {}) {
    std::vector<double> micros;
    micros.reserve(state.max_iterations);
    for (auto _ : state) {
        auto start = Clock::now();
        bool ok = step();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!ok) {
            state.SkipWithError("Save failed");
            return;
        }
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
        after();
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<size_t>(q * (micros.size() - 1))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}

void BM_SetIntAndSave(benchmark::State& state) {
    ScratchStore s;
    if (!s.problem.empty()) return state.SkipWithError(s.problem.c_str());
    // A store the size the game keeps: money, selections, settings, 18 lock/completion flags.
    for (int i = 0; i < 40; ++i) s.store->SetInt("Key" + std::to_string(i), i);
    s.store->Save();
    int value = 0;
    TimeEach(state, [&] {
        s.store->SetInt("Curreny", ++value);
        return s.store->Save();
    });
}
BENCHMARK(BM_SetIntAndSave)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

// The floor for one settings save: the same one-row transaction on a bare connection in WAL mode
// with NORMAL sync and the default automatic checkpoint, with no store around it.
void BM_RawWalCommit(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "rb-bench-raw-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return state.SkipWithError("no temporary folder");
    const fs::path dir = pattern;
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir / "raw.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                    nullptr);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    for (int i = 0; i < 40; ++i)
        sqlite3_exec(
            db,
            ("INSERT INTO prefs VALUES('Key" + std::to_string(i) + "', " + std::to_string(i) + ")")
                .c_str(),
            nullptr, nullptr, nullptr);
    sqlite3_stmt *begin = nullptr, *put = nullptr, *commit = nullptr;
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES('Curreny', ?1)", -1,
                       &put, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    auto run = [](sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    };
    int value = 0;
    TimeEach(state, [&] {
        sqlite3_bind_int(put, 1, ++value);
        return run(begin) && run(put) && run(commit);
    });
    sqlite3_finalize(begin);
    sqlite3_finalize(put);
    sqlite3_finalize(commit);
    sqlite3_close_v2(db);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_RawWalCommit)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_Save50Keys(benchmark::State& state) {
    ScratchStore s;
    if (!s.problem.empty()) return state.SkipWithError(s.problem.c_str());
    std::vector<std::string> keys;
    for (int i = 0; i < 50; ++i) keys.push_back("Level" + std::to_string(i) + "IsCompleted");
    int value = 0;
    TimeEach(state, [&] {
        ++value;
        for (const std::string& key : keys) s.store->SetInt(key, value);
        return s.store->Save();
    });
}
BENCHMARK(BM_Save50Keys)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

// 11,000 saves back to back, each changing the balance and one of 40 texts; the -wal file is
// measured after every save.
void BM_BurstOfSaves(benchmark::State& state) {
    ScratchStore s;
    if (!s.problem.empty()) return state.SkipWithError(s.problem.c_str());
    const std::string text(1500, 't');
    std::uintmax_t walPeak = 0;
    int value = 0;
    TimeEach(
        state,
        [&] {
            ++value;
            s.store->SetInt("Curreny", value);
            s.store->SetString("Text" + std::to_string(value % 40), text + std::to_string(value));
            return s.store->Save();
        },
        [&] {
            std::error_code ec;
            std::uintmax_t size = fs::file_size(s.Wal(), ec);
            if (!ec) walPeak = std::max(walPeak, size);
        });
    state.counters["wal_peak_kb"] = static_cast<double>(walPeak) / 1024;
}
BENCHMARK(BM_BurstOfSaves)->UseManualTime()->Iterations(11000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
