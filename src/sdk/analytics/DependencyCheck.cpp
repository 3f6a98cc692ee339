/*
 * Answers a dependency check after a delay, from a worker thread waiting on a condition variable
 * or from a world system that looks at its pending checks each frame. Both routes work on one
 * shared State, owned jointly by the handle and by the worker or the pending list, so it outlives
 * a handle destroyed early. Cancel sets a flag there that both routes test before calling back,
 * then waits for the worker if there is one.
 */
#include "sdk/analytics/DependencyCheck.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "engine/core/World.h"
#include "engine/core/WorldSystem.h"
#include "engine/time/Time.h"

namespace sdk {

// On the worker route the last three fields keep their defaults, because the thread's lambda
// carries its own answer and callback.
struct DependencyCheck::State {
    std::mutex mutex;
    std::condition_variable wake;
    bool cancelled = false;
    bool finished = false;
    // Run-clock checks only, touched on the main thread.
    DependencyState answer = DependencyState::Available;
    double dueAt = 0;
    Done done;
};

// Delivers the run-clock checks of one world at the start of each frame.
class RunClockChecks : public engine::WorldSystem {
  public:
    void BeginFrame() override {
        if (pending_.empty()) return;
        const double now = engine::Time::RealTime();
        std::vector<std::shared_ptr<DependencyCheck::State>> due;
        // Due checks leave pending_ before any callback runs: a callback may start another check,
        // and Add would then grow the list while it is being walked.
        std::erase_if(pending_, [&](const std::shared_ptr<DependencyCheck::State>& s) {
            if (s->cancelled) return true;
            // A 0.5 s check started at real time 10 has dueAt 10.5: a frame at 10.4 keeps it, one
            // at 10.52 delivers it.
            if (now < s->dueAt) return false;
            due.push_back(s);
            return true;
        });
        for (auto& s : due) {
            if (s->cancelled) continue;  // cancelled by an earlier answer of this frame
            DependencyCheck::Done done = std::move(s->done);
            if (done) done(s->answer);
            // Set after the callback, so Pending() asked from inside it is still true.
            s->finished = true;
        }
    }
    void Add(std::shared_ptr<DependencyCheck::State> s) { pending_.push_back(std::move(s)); }

  private:
    std::vector<std::shared_ptr<DependencyCheck::State>> pending_;
};

DependencyCheck DependencyCheck::OnRunClock(DependencyState answer, double delaySeconds,
                                            Done done) {
    // Without a world no frame would ever deliver the answer.
    if (!engine::World::HasCurrent()) return DependencyCheck(answer, delaySeconds, std::move(done));
    DependencyCheck check;
    check.state_ = std::make_shared<State>();
    check.state_->answer = answer;
    check.state_->dueAt = engine::Time::RealTime() + delaySeconds;
    check.state_->done = std::move(done);
    engine::World::Current().System<RunClockChecks>().Add(check.state_);
    return check;
}

DependencyCheck::DependencyCheck(DependencyState answer, double delaySeconds, Done done)
    : state_(std::make_shared<State>()) {
    // Captures the state and not `this`, since the handle may be moved while the worker runs.
    worker_ = std::thread([state = state_, answer, delaySeconds, done = std::move(done)] {
        {
            std::unique_lock lock(state->mutex);
            auto delay = std::chrono::duration<double>(delaySeconds);
            // The predicate ignores spurious wake-ups and notices a cancel made before the wait
            // began.
            state->wake.wait_for(lock, delay, [&] { return state->cancelled; });
            if (state->cancelled) {
                state->finished = true;
                return;
            }
        }
        // The callback runs unlocked: it may take the caller's own locks or ask Pending().
        if (done) done(answer);
        std::lock_guard lock(state->mutex);
        state->finished = true;
    });
}

DependencyCheck& DependencyCheck::operator=(DependencyCheck&& other) noexcept {
    if (this != &other) {
        // Assigning over a joinable std::thread would call std::terminate, so the old check ends
        // first.
        Cancel();
        state_ = std::move(other.state_);
        worker_ = std::move(other.worker_);
    }
    return *this;
}

DependencyCheck::~DependencyCheck() { Cancel(); }

void DependencyCheck::Cancel() {
    if (state_) {
        std::lock_guard lock(state_->mutex);
        state_->cancelled = true;
        state_->wake.notify_all();
    }
    // The lock is released by now; the worker needs it to finish, so joining under it would
    // deadlock.
    if (worker_.joinable()) {
        // Cancelled from inside its own callback: the worker is finishing anyway.
        if (worker_.get_id() == std::this_thread::get_id()) {
            // A thread cannot join itself. The detached worker still holds its own reference to
            // the state.
            worker_.detach();
        } else {
            worker_.join();
        }
    }
}

bool DependencyCheck::Pending() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return !state_->finished && !state_->cancelled;
}

}  // namespace sdk
