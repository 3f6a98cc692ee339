// The real game, crashed in its first scene before analytics has started, still leaves a report.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so the log can be polled before the game
// has created it.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The name filter matters because the same folder also holds stderr.txt and the game's log.
std::vector<fs::path> Reports(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("crash-") && name.ends_with(".txt")) found.push_back(entry.path());
    }
    return found;
}

TEST(CrashAtStart, AFatalSignalInTheConsentSceneLeavesAReport) {
    for (int sig : {SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(strsignal(sig));
        // mkdtemp replaces the X characters in place, so the path may be copied into `dir` only
        // after the call.
        std::string pattern = (fs::temp_directory_path() / "rb-crash-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        const fs::path dir = pattern;
        // A failed ASSERT returns from the test early; the destructor still removes the folder.
        // The error_code overload keeps remove_all from reporting a failure by throwing inside a
        // destructor.
        struct Cleanup {
            fs::path dir;
            ~Cleanup() {
                std::error_code ec;
                fs::remove_all(dir, ec);
            }
        } cleanup{dir};

        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen((dir / "stderr.txt").c_str(), "w", stderr);
            execl(RB_BINARY, RB_BINARY, "--headless", "--data-dir", dir.c_str(), "--frames",
                  "100000", static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit ends the child without running the exit handlers
            // and stream flushes it inherited from the test process.
            _exit(127);
        }
        // The game-state store logs this while the consent scene is being built.
        bool inConsent = false;
        // Polls up to 500 times at 10 ms, so it gives up after about five seconds.
        for (int i = 0; i < 500 && !inConsent; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            inConsent = ReadAll(dir / "rallybus.log").find("Start Called") != std::string::npos;
        }
        // Does not stop the test, so the child is still killed and waited for below.
        EXPECT_TRUE(inConsent) << "the game never reached its first scene";
        kill(child, sig);
        int status = 0;
        // The folder is searched only after the child has ended, when its report can no longer
        // change.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // It still dies of the signal (or, under a sanitizer, its handler exits non-zero).
        EXPECT_TRUE(WIFSIGNALED(status) ? WTERMSIG(status) == sig : WEXITSTATUS(status) != 0)
            << "status " << status;

        std::vector<fs::path> reports = Reports(dir);
        ASSERT_EQ(reports.size(), 1u) << ReadAll(dir / "stderr.txt");
        const std::string text = ReadAll(reports[0]);
        EXPECT_NE(text.find(sig == SIGSEGV ? "SIGSEGV" : "SIGABRT"), std::string::npos) << text;
        EXPECT_NE(text.find("fatal switch: off"), std::string::npos) << "analytics had not started";
        EXPECT_NE(ReadAll(dir / "stderr.txt").find("crash report written to"), std::string::npos);
    }
}

}  // namespace
