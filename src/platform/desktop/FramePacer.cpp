/*
 * Tick stores the time from which the next Tick measures and Wait sleeps; before the first Tick,
 * Wait returns at once.
 */
#include "platform/desktop/FramePacer.h"

#include <thread>

namespace engine {

double FramePacer::Tick() {
    const Clock::time_point now = Clock::now();
    const Clock::duration d = started_ ? now - last_ : minFrame_;
    last_ = now;
    started_ = true;
    return std::chrono::duration<double>(d).count();
}

void FramePacer::Wait() const {
    if (started_) std::this_thread::sleep_until(last_ + minFrame_);
}

}  // namespace engine
