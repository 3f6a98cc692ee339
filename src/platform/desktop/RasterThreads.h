// A software GL driver's rasteriser threads, placed one to a processor of the ones this process
// may run on: left to the scheduler, two of them sometimes share a processor for a whole frame,
// which then takes twice as long.
#pragma once

#include <string>
#include <vector>

namespace engine {

class RasterThreads {
  public:
    struct Thread {
        int index = 0;  // N of a name `prefix` N
        int id = 0;     // the kernel's thread id
        bool operator==(const Thread&) const = default;
    };
    // The threads of this process named `prefix` and a number, by that number.
    static std::vector<Thread> Find(const std::string& prefix);
    // Pins thread N to the N-th processor (wrapping around) of this process's affinity mask, so
    // that the threads of one context never share one. Returns how many were pinned; none when
    // the mask has fewer than two processors.
    static int Spread(const std::vector<Thread>& threads, std::string* placement);
};

}  // namespace engine
