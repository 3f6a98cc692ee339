#include "platform/desktop/RasterThreads.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

namespace engine {

std::vector<int> RasterThreads::Find(const std::string& prefix) {
    std::vector<std::pair<std::string, int>> named;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        const std::string tid = entry.path().filename().string();
        char* end = nullptr;
        const long id = std::strtol(tid.c_str(), &end, 10);
        if (tid.empty() || *end != '\0' || id <= 0) continue;
        std::string name;
        std::getline(std::ifstream(entry.path() / "comm"), name);
        if (name.rfind(prefix, 0) == 0) named.emplace_back(name, static_cast<int>(id));
    }
    // "x-10" after "x-9": by length first.
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a < b;
    });
    std::vector<int> ids;
    for (const auto& n : named) ids.push_back(n.second);
    return ids;
}

int RasterThreads::Spread(const std::vector<int>& threads, std::string* placement) {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) != 0) return 0;
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &mask)) cpus.push_back(c);
    }
    if (cpus.size() < 2) return 0;
    int pinned = 0;
    for (size_t i = 0; i < threads.size(); ++i) {
        const int cpu = cpus[i % cpus.size()];
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (sched_setaffinity(threads[i], sizeof one, &one) != 0) continue;
        ++pinned;
        if (placement) {
            *placement += (placement->empty() ? "on processors " : ", ") + std::to_string(cpu);
        }
    }
    return pinned;
}

}  // namespace engine
