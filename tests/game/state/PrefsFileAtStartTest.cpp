// The real game with a prefs.db that is no regular file: it starts, runs and quits, and leaves
// the thing where it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Puts a named pipe where the store belongs in a fresh temporary directory, runs the real binary
// on that directory in a child process, then checks its exit status, the pipe and the log. The
// child has to be reaped before the log is read, because the log is complete only once the process
// has ended. A destructor removes the directory, so a failed assertion cleans up too.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PrefsFileAtStart, AFifoInPlaceOfTheStoreDoesNotHangStartUp) {
    std::string pattern = (fs::temp_directory_path() / "rb-fifo-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup{dir};
    const fs::path store = dir / "prefs.db";
    ASSERT_EQ(mkfifo(store.c_str(), 0644), 0);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(RB_BINARY, RB_BINARY, "--headless", "--data-dir", dir.c_str(), "--frames", "30",
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit ends the forked copy without running the test's
        // destructors, and 127 fails the status check in the parent.
        _exit(127);
    }
    int status = 0;
    bool ended = false;
    // Up to 1000 polls with 10 ms sleeps, roughly 10 s; a blocking waitpid would hang together
    // with the child.
    for (int i = 0; i < 1000 && !ended; ++i) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "start-up hung on the FIFO";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    struct stat st {};
    ASSERT_EQ(lstat(store.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is left where it was";
    const std::string log = ReadAll(dir / "rallybus.log");
    EXPECT_NE(log.find("is not a regular file (it is a FIFO)"), std::string::npos) << log;
    EXPECT_NE(log.find("Start Called"), std::string::npos) << "the first scene came up";
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find("prefs.db."), std::string::npos)
            << entry.path();
}

}  // namespace
