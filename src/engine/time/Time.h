// Game time (scaled), real time and the global time scale of the current world.
#pragma once

#include <cstdint>

namespace engine {

class Time {
  public:
    static float DeltaTime();          // this frame's game seconds; the step length in FixedUpdate
    static float UnscaledDeltaTime();  // this frame's real seconds
    static double GameTime();
    static double RealTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    // The physics step: the one place its length is set.
    static constexpr float FixedDeltaTime() { return 0.02f; }
    static uint64_t FrameCount();
};

}  // namespace engine
