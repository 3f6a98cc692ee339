#include "sdk/analytics/DependencyCheck.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace sdk {

struct DependencyCheck::State {
    std::mutex mutex;
    std::condition_variable wake;
    bool cancelled = false;
    bool finished = false;
};

DependencyCheck::DependencyCheck(DependencyState answer, double delaySeconds, Done done)
    : state_(std::make_shared<State>()) {
    worker_ = std::thread([state = state_, answer, delaySeconds, done = std::move(done)] {
        {
            std::unique_lock lock(state->mutex);
            auto delay = std::chrono::duration<double>(delaySeconds);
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
    if (worker_.joinable()) {
        // Cancelled from inside its own callback: the worker is finishing anyway.
        if (worker_.get_id() == std::this_thread::get_id()) {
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
