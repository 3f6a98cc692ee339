// Measures each frame on the steady clock and, when the display does not pace the swaps, sleeps
// off what is left of the shortest frame.
#pragma once

#include <chrono>

namespace engine {

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    explicit FramePacer(double minFrameSeconds)
        : minFrame_(std::chrono::duration_cast<Clock::duration>(
              std::chrono::duration<double>(minFrameSeconds))) {}

    void SetMinFrame(double seconds) {
        minFrame_ =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }
    // Seconds since the previous call; the first call answers the shortest frame's length.
    double Tick();
    // Sleeps until the shortest frame has passed since the last Tick.
    void Wait() const;

  private:
    Clock::duration minFrame_;
    Clock::time_point last_{};
    bool started_ = false;
};

}  // namespace engine
