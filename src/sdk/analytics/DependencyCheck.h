// One running dependency check of the analytics service. Its answer is delivered on a
// worker thread, or, on the run's clock, on the main thread at the start of the first frame
// whose real time reaches the delay (headless runs, so that two runs answer alike).
// Cancelling (or destroying the handle) guarantees that the answer callback has finished or
// will never run, so its owner can go away safely.
#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "sdk/analytics/DependencyState.h"

namespace sdk {

class DependencyCheck {
  public:
    using Done = std::function<void(DependencyState)>;

    DependencyCheck() = default;
    DependencyCheck(DependencyState answer, double delaySeconds, Done done);
    // Answered by the current world's frames; a worker thread answers when there is no world.
    static DependencyCheck OnRunClock(DependencyState answer, double delaySeconds, Done done);
    DependencyCheck(DependencyCheck&& other) noexcept = default;
    DependencyCheck& operator=(DependencyCheck&& other) noexcept;
    DependencyCheck(const DependencyCheck&) = delete;
    DependencyCheck& operator=(const DependencyCheck&) = delete;
    ~DependencyCheck();

    // Blocks until a running answer callback has returned; afterwards none will start.
    void Cancel();
    // True from the start until the answer callback has returned (or the check was cancelled).
    bool Pending() const;

  private:
    friend class RunClockChecks;
    struct State;
    std::shared_ptr<State> state_;
    std::thread worker_;
};

}  // namespace sdk
