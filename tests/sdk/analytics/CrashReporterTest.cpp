// Each crash happens in a forked child (a death test); the parent reads the report it left.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

#include "AnalyticsFixture.h"

using sdk::CrashReporter;

namespace {

// A child killed by a signal has no exit code and counts as well: exit 3 and SIGSEGV both pass,
// and only a normal exit with 0 does not.
bool DiedNonZero(int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); }

// Directory order is unspecified, so a caller that reads reports[0] first asserts that there is
// exactly one. The name filter leaves out other files in the folder, such as the event log.
std::vector<std::filesystem::path> Reports(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("crash-") && name.ends_with(".txt")) found.push_back(entry.path());
    }
    return found;
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An exception that leaves a thread's function goes to std::terminate. Thrown in the test body, it
// would be caught by gtest instead.
void ThrowOnAThread() {
    std::thread([] { throw std::runtime_error("bus fell into the harbour"); }).join();
}

// The page allows no access, so the write raises a real SIGSEGV; volatile keeps the compiler from
// dropping the store.
void FaultOnAProtectedPage() {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

}  // namespace

// The "fast" style forks in the middle of the test, so the child writes into the folder that SetUp
// made and the parent reads. The "threadsafe" style would run the test again from the start, with
// a new folder of its own.
class CrashReports : public AnalyticsFixture {
  protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        // No other thread may be running when the death test forks.
        GTEST_FLAG_SET(death_test_style, "fast");
    }
};

TEST_F(CrashReports, AnUncaughtExceptionWritesTheReasonAndTheKeysThenExitsNonZero) {
    EXPECT_EXIT(
        {
            CrashReporter::SetCustomKey("level", "3");
            CrashReporter::SetFatalOnUncaught(true);
            CrashReporter::SetCustomKey("bus", "Vehicle2\nsecond line");  // set after the switch
            ThrowOnAThread();
        },
        DiedNonZero, "crash report written to");
    std::vector<std::filesystem::path> reports = Reports(dir);
    ASSERT_EQ(reports.size(), 1u);
    std::string text = ReadAll(reports[0]);
    EXPECT_NE(text.find("uncaught exception std::runtime_error: bus fell into the harbour"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  level = 3\n"), std::string::npos) << text;
    // The newline in the value is written as a backslash and an n, so each key stays on one line
    // of the report.
    EXPECT_NE(text.find("  bus = Vehicle2\\nsecond line\n"), std::string::npos) << text;
    EXPECT_NE(text.find("backtrace:\n"), std::string::npos);
    EXPECT_EQ(text.find("SIGABRT"), std::string::npos)
        << "the abort after terminate wrote a second reason";
}

TEST_F(CrashReports, AFatalSignalIsReported) {
    EXPECT_EXIT(
        {
            CrashReporter::SetCustomKey("scene", "GamePlay");
            CrashReporter::SetFatalOnUncaught(true);
            FaultOnAProtectedPage();
        },
        DiedNonZero, "");
    std::vector<std::filesystem::path> reports = Reports(dir);
    ASSERT_EQ(reports.size(), 1u);
    std::string text = ReadAll(reports[0]);
    EXPECT_NE(text.find("SIGSEGV"), std::string::npos) << text;
    EXPECT_NE(text.find("  scene = GamePlay\n"), std::string::npos) << text;
}

// Turning the switch on first makes this a test of undoing it. The child must still die from the
// exception, only without leaving a file.
TEST_F(CrashReports, NoReportWhileTheSwitchIsOff) {
    EXPECT_EXIT(
        {
            CrashReporter::SetFatalOnUncaught(true);
            CrashReporter::SetFatalOnUncaught(false);
            ThrowOnAThread();
        },
        DiedNonZero, "");
    EXPECT_TRUE(Reports(dir).empty());
}

TEST_F(CrashReports, AnEarlierReportIsNeverOverwritten) {
    for (int i = 0; i < 2; ++i) {
        EXPECT_EXIT(
            {
                CrashReporter::SetFatalOnUncaught(true);
                ThrowOnAThread();
            },
            DiedNonZero, "");
    }
    EXPECT_EQ(Reports(dir).size(), 2u);
}

TEST_F(CrashReports, TenCrashesInTheSameSecondLeaveTenReports) {
    // Switched on before forking, so that each child inherits the reporting already in place.
    CrashReporter::SetFatalOnUncaught(true);
    // The children wait on one pipe, so they all crash together when it closes.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 10; ++i) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A read on the pipe ends only when no write end is open anywhere. Each child has to
            // close its own copy, or the children would keep each other waiting after the parent
            // lets go.
            close(gate[1]);
            char byte;
            while (read(gate[0], &byte, 1) > 0) {
            }
            // Odd children abort and even ones fault, so five of each compete for a report name.
            if (i % 2) abort();
            FaultOnAProtectedPage();
            // Reached only if the write did not fault. Leaving with 0 makes the parent's check
            // fail and keeps the child from running on into the rest of the test.
            _exit(0);
        }
        children.push_back(child);
    }
    close(gate[0]);
    // Closing the last write end releases all the children at once.
    close(gate[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(DiedNonZero(status));
    }
    EXPECT_EQ(Reports(dir).size(), 10u);
}
