// The instance lock keeps a second copy off a data folder until the first is gone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "engine/store/InstanceLock.h"
#include "engine/store/StoreTestFiles.h"

namespace {

using engine::InstanceLock;

std::string Refusal(const std::filesystem::path& dir) {
    return "rallybus is already running (data folder " + dir.string() + "); close it first";
}

TEST(InstanceLock, ASecondHolderInTheSameProcessIsRefusedUntilTheFirstLetsGo) {
    storetest::TempDir dir;
    std::string problem;
    auto first = InstanceLock::Acquire(dir.Path(), &problem);
    ASSERT_TRUE(first) << problem;
    EXPECT_EQ(first->File(), dir / "rallybus.lock");
    // The lock belongs to an open file description, so a second open conflicts even here.
    bool held = false;
    EXPECT_FALSE(InstanceLock::Acquire(dir.Path(), &problem, &held));
    EXPECT_EQ(problem, Refusal(dir.Path()));
    EXPECT_TRUE(held);
    first.reset();
    EXPECT_TRUE(InstanceLock::Acquire(dir.Path(), &problem)) << problem;
}

TEST(InstanceLock, AKilledHolderFreesTheFolder) {
    storetest::TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto lock = InstanceLock::Acquire(dir.Path(), nullptr);
        char held = lock ? 1 : 0;
        if (::write(ready[1], &held, 1) != 1) std::_Exit(1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(held, 1);

    std::string problem;
    EXPECT_FALSE(InstanceLock::Acquire(dir.Path(), &problem));
    EXPECT_EQ(problem, Refusal(dir.Path()));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(InstanceLock::Acquire(dir.Path(), &problem)) << problem;
}

TEST(InstanceLock, AProgramStartedByTheGameDoesNotKeepTheLock) {
    storetest::TempDir dir;
    auto lock = InstanceLock::Acquire(dir.Path(), nullptr);
    ASSERT_TRUE(lock);
    // The pipe closes on exec, so end-of-file tells that the child now runs the other program.
    int execed[2];
    ASSERT_EQ(::pipe2(execed, O_CLOEXEC), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(execed[1]);
    char byte;
    ASSERT_EQ(::read(execed[0], &byte, 1), 0);
    ::close(execed[0]);

    lock.reset();
    std::string problem;
    EXPECT_TRUE(InstanceLock::Acquire(dir.Path(), &problem)) << problem;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

}  // namespace
