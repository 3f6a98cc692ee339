/*
 * Passes each suspended coroutine to the current world's scheduler, in the queue or list that fits
 * its wait.
 */
#include "engine/time/Sequence.h"

#include "engine/core/World.h"

namespace engine {

void WaitSeconds::await_suspend(std::coroutine_handle<> h) {
    World::Current().GetScheduler().WaitGame(h, seconds);
}

void WaitRealSeconds::await_suspend(std::coroutine_handle<> h) {
    World::Current().GetScheduler().WaitReal(h, seconds);
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) {
    World::Current().GetScheduler().WaitCondition(h, std::move(condition));
}

void NextFrame::await_suspend(std::coroutine_handle<> h) {
    World::Current().GetScheduler().WaitNextFrame(h);
}

// The handle is captured by value; for one that is empty or already ended, the waiter still
// suspends until a later frame's pump.
WaitUntil WaitFor(SequenceHandle other) {
    return WaitUntil{[other] { return !World::Current().GetScheduler().IsRunning(other); }};
}

}  // namespace engine
