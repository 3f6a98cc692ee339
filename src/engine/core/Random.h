// Uniform random numbers with a settable seed, so a scripted run repeats exactly.
#pragma once

#include <cstdint>

namespace engine {

class Random {
  public:
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static void SetSeed(uint64_t seed);
};

}  // namespace engine
