/*
 * Finds this process's threads by name under /proc and ties each to one processor. Find yields the
 * numbered threads in a fixed order, and Spread takes such a list and uses each thread's number to
 * choose from the processors allowed.
 */
#include "platform/desktop/RasterThreads.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace engine {

namespace {

// A whole number made of digits only, or -1.
long Whole(const std::string& text) {
    // Nine digits at most keep the value below 2^31, so the casts to int in Find lose nothing.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    return std::strtol(text.c_str(), nullptr, 10);
}

}  // namespace

std::vector<RasterThreads::Thread> RasterThreads::Find(const std::string& prefix) {
    std::vector<Thread> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        const long id = Whole(entry.path().filename().string());
        if (id <= 0) continue;
        std::string name;
        // If the thread has ended since it was listed, the name stays empty and the entry is
        // skipped below.
        std::getline(std::ifstream(entry.path() / "comm"), name);
        if (name.rfind(prefix, 0) != 0) continue;
        // The rest of the name must be a number: with prefix "abc", "abc3" gives 3, while "abc"
        // and "abc3x" are passed over.
        const long index = Whole(name.substr(prefix.size()));
        if (index >= 0) found.push_back({static_cast<int>(index), static_cast<int>(id)});
    }
    // Several threads may carry the same number; the id settles their order.
    std::sort(found.begin(), found.end(), [](const Thread& a, const Thread& b) {
        return a.index != b.index ? a.index < b.index : a.id < b.id;
    });
    return found;
}

int RasterThreads::Spread(const std::vector<Thread>& threads, std::string* placement) {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) != 0) return 0;
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &mask)) cpus.push_back(c);
    }
    if (cpus.size() < 2) return 0;
    int pinned = 0;
    for (const Thread& t : threads) {
        // With processors 2, 3 and 6 allowed, thread 4 takes entry 4 % 3 = 1, processor 3.
        const int cpu = cpus[static_cast<size_t>(t.index) % cpus.size()];
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        // A thread that can't be pinned, for instance because it has ended, is neither counted nor
        // listed.
        if (sched_setaffinity(t.id, sizeof one, &one) != 0) continue;
        ++pinned;
        if (placement) {
            *placement += (placement->empty() ? "on processors " : ", ") + std::to_string(cpu);
        }
    }
    return pinned;
}

}  // namespace engine
