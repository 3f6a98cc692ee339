// What the store says when its file cannot be used, how often it says it, and how large its
// write-ahead log may grow.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/Prefs.h"
#include "engine/store/StoreTestFiles.h"

namespace {

using engine::PreferenceStore;
using storetest::FileSizeLimit;
using storetest::Names;
using storetest::OpenClean;
using storetest::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// Runs `body` in a child that must finish within a few seconds; a hang fails instead of
// blocking the test run.
void InChildWithin(const std::function<void()>& body) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        body();
        // Assertion failures are recorded only in the child's memory, so the exit code carries
        // them to the parent. _Exit also keeps the child from running on into the rest of the test
        // program.
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    // WNOHANG makes waitpid return at once while the child still runs. 500 polls with 10 ms
    // between them give it at least five seconds.
    for (int i = 0; i < 500; ++i) {
        if (waitpid(child, &status, WNOHANG) == child) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see the failures above";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The child is killed before the blocking waitpid, which would otherwise wait on the hang
    // itself; the wait then clears the dead process away.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    ADD_FAILURE() << "opening the store hung";
}

// Opening a FIFO can block until something opens the other end, so each case opens its store in a
// child with a time limit. The store must still work in memory: the value 5 can be read back
// although Save refuses.
TEST(PreferenceStoreFile, ThatIsNotARegularFileIsRefusedLeftAloneAndTheGameStartsFromDefaults) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* kind;
    };
    const std::vector<Case> cases = {
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }, "FIFO"},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "folder"},
        {"a link to a FIFO",
         [](const fs::path& f) {
             fs::path target = f.parent_path() / "pipe";
             ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
             fs::create_symlink(target, f);
         },
         "FIFO"},
        {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/null", f); },
         "device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "prefs.db";
        c.make(file);
        // Taken after the case is set up, so for the link to a FIFO the list also holds the
        // target, "pipe".
        const std::vector<std::string> before = Names(dir.Path());
        InChildWithin([&] {
            std::string problem;
            auto store = PreferenceStore::Open(file, &problem);
            EXPECT_THAT(problem, HasSubstr(file.string()));
            EXPECT_THAT(problem, HasSubstr(std::string("not a regular file (it is a ") + c.kind));
            EXPECT_THAT(problem, HasSubstr("default settings"));
            EXPECT_FALSE(store->HasKey("Curreny"));
            store->SetInt("Curreny", 5);
            EXPECT_FALSE(store->Save());
            EXPECT_THAT(store->LastError(), HasSubstr("not a regular file"));
            EXPECT_EQ(store->GetInt("Curreny", 0), 5);
        });
        EXPECT_EQ(Names(dir.Path()), before) << "nothing is renamed or made beside it";
        // is_regular_file follows links, so this also shows that a link's target was not replaced
        // by a real file.
        EXPECT_FALSE(fs::is_regular_file(file));
    }
}

TEST(PreferenceStoreFile, AFullDiskIsCalledAFullDiskWhenOpeningAndSaving) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    {
        auto store = OpenClean(file);
        for (int i = 0; i < 50; ++i) store->SetString("key" + std::to_string(i), "value");
        ASSERT_TRUE(store->Save());
    }
    // The limit starts only after the first store has been saved and closed, so the 50 values are
    // on disk and only the second Open meets the full disk.
    FileSizeLimit diskFull(1024);
    std::string problem;
    auto store = PreferenceStore::Open(file, &problem);
    EXPECT_THAT(problem, HasSubstr("the disk is full"));
    EXPECT_THAT(problem, Not(HasSubstr("reading it failed")));
    EXPECT_EQ(store->GetString("key7", ""), "value") << "the values are still read";

    // 100,000 bytes cannot fit under the 1024-byte limit, so this save has to fail.
    store->SetString("Big", std::string(100000, 'x'));
    EXPECT_FALSE(store->Save());
    EXPECT_THAT(store->LastError(),
                HasSubstr("Could not save the preferences to " + file.string()));
    EXPECT_THAT(store->LastError(), HasSubstr("the disk is full"));
}

// The count runs on from the last ClearMemory, so the test below expects totals of 1, 2 and 3 and
// not a fresh count for each stage.
int SaveLines() {
    int n = 0;
    for (const std::string& line : engine::Log::Recent())
        if (line.find("save the preferences") != std::string::npos) ++n;
    return n;
}

// Twenty full-disk failures give one line, two lock failures add a second, and three more
// full-disk failures after a good save add a third.
TEST(PreferenceStoreFile, EachKindOfSaveFailureIsLoggedOnceUntilItChanges) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    engine::Prefs::Attach(OpenClean(file));
    engine::Prefs::SetInt("Curreny", 1);
    ASSERT_TRUE(engine::Prefs::Save());
    engine::Log::ClearMemory();

    int value = 1;
    // Both values change on every attempt, so each Save has something new to write. The first call
    // raises value to 2 and fills the text with 'c'.
    auto saveFails = [&](int times) {
        for (int i = 0; i < times; ++i) {
            engine::Prefs::SetInt("Curreny", ++value);
            engine::Prefs::SetString("Big",
                                     std::string(200000, static_cast<char>('a' + value % 26)));
            EXPECT_FALSE(engine::Prefs::Save());
        }
    };
    {
        FileSizeLimit diskFull(1024);
        saveFails(20);
    }
    EXPECT_EQ(SaveLines(), 1);
    EXPECT_TRUE(engine::Log::Contains("the disk is full")) << "the log says why";

    // Another program holding the file's write lock is a different kind of failure.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock straight away; a plain BEGIN would take none
    // before its first statement, and the saves could get through.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    saveFails(2);
    EXPECT_EQ(SaveLines(), 2);
    EXPECT_TRUE(engine::Log::Contains("locked"));
    // The lock must be gone before the next Save, which is expected to work.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // A save that works ends the run of failures: the next one is reported again.
    EXPECT_TRUE(engine::Prefs::Save());
    {
        FileSizeLimit diskFull(1024);
        saveFails(3);
    }
    EXPECT_EQ(SaveLines(), 3);
    // Prefs is reached through static calls, so the store is detached here, before TempDir removes
    // the folder under it.
    engine::Prefs::Attach(nullptr);
}

// 4000 saves of 1500 characters come to about 6 MB of text, more than the 4 MiB allowed below, so
// a log that only ever grew would fail the test.
TEST(PreferenceStoreFile, TheWriteAheadLogStaysSmallDuringABurstOfSaves) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    fs::path wal = file;
    wal += "-wal";
    auto store = OpenClean(file);
    std::uintmax_t peak = 0;
    const std::string text(1500, 't');
    constexpr int kSaves = 4000;
    for (int i = 1; i <= kSaves; ++i) {
        store->SetInt("Curreny", i);
        // Cycling through 40 keys keeps the live text near 60 KB, while the number at the end
        // makes each saved text different.
        store->SetString("Text" + std::to_string(i % 40), text + std::to_string(i));
        ASSERT_TRUE(store->Save()) << store->LastError();
        std::error_code ec;
        // With an error code, file_size returns the largest possible value on failure, for example
        // when there is no log file. That counts as 0 here, or it would become the peak.
        peak = std::max(peak, fs::file_size(wal, ec) == static_cast<std::uintmax_t>(-1)
                                  ? 0
                                  : fs::file_size(wal, ec));
    }
    EXPECT_LT(peak, 4u << 20) << "the -wal file grew to " << peak << " bytes";
    // Reopening must find the value of the last save, so keeping the log small has cost no data.
    store.reset();
    EXPECT_EQ(OpenClean(file)->GetInt("Curreny", 0), kSaves);
}

}  // namespace
