// A software GL driver's rasteriser threads, placed one to a processor of the ones this process
// may run on: left to the scheduler, two of them sometimes share a processor for a whole frame,
// which then takes twice as long.
#pragma once

#include <string>
#include <vector>

namespace engine {

class RasterThreads {
  public:
    // The threads of this process whose name starts with `prefix`, in name order.
    static std::vector<int> Find(const std::string& prefix);
    // Pins each of `threads` to one of the processors in this process's affinity mask, in
    // turn. Returns how many were pinned; none when the mask has fewer than two processors.
    static int Spread(const std::vector<int>& threads, std::string* placement);
};

}  // namespace engine
