// Finding a driver's worker threads by name and spreading them over the allowed processors.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/RasterThreads.h"

using namespace engine;

namespace {

// Threads named as asked that wait until told to end; their ids in the order they were named.
class NamedThreads {
  public:
    // The slots are sized once and start at zero, so each thread writes to its own element of a
    // vector that never moves.
    explicit NamedThreads(const std::vector<const char*>& names) : ids_(names.size()) {
        for (size_t i = 0; i < names.size(); ++i) {
            threads_.emplace_back([this, i, name = names[i]] {
                pthread_setname_np(pthread_self(), name);
                // The id is published after the name is set: once the constructor sees it, a
                // search by name can find the thread.
                ids_[i] = static_cast<int>(syscall(SYS_gettid));
                while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        }
        // Zero stands for "not named yet", which works because no thread has id 0. Without this
        // wait a test could search before the names exist.
        for (size_t i = 0; i < names.size(); ++i) {
            while (ids_[i] == 0) std::this_thread::yield();
        }
    }
    // The flag has to be set before the joins, or the sleeping loops would never end and join
    // would block for good.
    ~NamedThreads() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }
    int Id(size_t i) const { return ids_[i]; }

  private:
    std::vector<std::atomic<int>> ids_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
};

TEST(RasterThreadsTest, ThreadsAreFoundByNumberAndEachPinnedToTheProcessorOfItsNumber) {
    // The names are out of order on purpose, and two must be passed over: "rbtest-x" has no number
    // and "other-0" has another prefix.
    NamedThreads t({"rbtest-10", "rbtest-2", "rbtest-0", "rbtest-x", "other-0"});
    const std::vector<RasterThreads::Thread> found = RasterThreads::Find("rbtest-");
    const std::vector<RasterThreads::Thread> expected = {{0, t.Id(2)}, {2, t.Id(1)}, {10, t.Id(0)}};
    EXPECT_EQ(found, expected) << "by number, -10 after -2; no number, no thread";

    cpu_set_t mask;
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    // Processor numbers may have gaps, so the allowed ones are gathered in a list and threads are
    // matched to places in it.
    std::vector<int> allowed;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &mask)) allowed.push_back(c);
    }
    std::string placement;
    const int pinned = RasterThreads::Spread(found, &placement);
    if (allowed.size() < 2) {
        EXPECT_EQ(pinned, 0) << "one processor: nothing to spread over";
        return;
    }
    EXPECT_EQ(pinned, 3);
    for (const RasterThreads::Thread& r : found) {
        cpu_set_t one;
        ASSERT_EQ(sched_getaffinity(r.id, sizeof one, &one), 0);
        EXPECT_EQ(CPU_COUNT(&one), 1) << r.index;
        // With processors 2, 3 and 6 allowed, thread 10 belongs on allowed[10 % 3], which is
        // processor 3.
        EXPECT_TRUE(CPU_ISSET(allowed[r.index % allowed.size()], &one)) << r.index;
    }
    cpu_set_t self;
    ASSERT_EQ(sched_getaffinity(0, sizeof self, &self), 0);
    EXPECT_TRUE(CPU_EQUAL(&self, &mask)) << "the calling thread keeps its mask";
}

}  // namespace
