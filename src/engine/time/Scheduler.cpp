/*
 * Runs coroutines in reusable slots and delayed calls from a queue. A sequence runs until it
 * awaits something; the awaitable calls a Wait method, which files an entry naming the slot, its
 * generation and its token, and Pump later resumes the entries that are due. Stopping a sequence
 * leaves its entries where they are: their numbers no longer match, and they are dropped when met.
 * Waits are measured from the clock last set, which Pump sets again before it resumes anything.
 */
#include "engine/time/Scheduler.h"

#include "engine/core/Assert.h"
#include "engine/core/Component.h"

namespace engine {

Scheduler::~Scheduler() { StopAll(); }

void Scheduler::SetClock(double gameTime, double realTime, uint64_t frame) {
    gameNow_ = gameTime;
    realNow_ = realTime;
    frame_ = frame;
}

// Takes over the coroutine frame, which Finish later destroys. The handle is built before Resume
// because a sequence that ends in its first run bumps the slot's generation, so its handle reads
// as finished. That run may also grow records_, so rec is not used after it.
SequenceHandle Scheduler::Start(Co co, Component* /*owner*/) {
    Co::Handle root = co.Release();
    if (!root) return {};
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& rec = records_[slot];
    rec.alive = true;
    rec.stopRequested = false;
    rec.root = root;
    rec.leaf = root;
    ++running_;
    SequenceHandle handle{slot, rec.generation};
    Resume(slot);
    return handle;
}

// A slot is reused, so the generation tells sequences apart: a handle to slot 3, generation 1
// reads as finished once slot 3 moves on to generation 2.
bool Scheduler::IsRunning(SequenceHandle h) const {
    return h && h.slot < records_.size() && records_[h.slot].alive &&
           records_[h.slot].generation == h.generation;
}

void Scheduler::Stop(SequenceHandle h) {
    if (!IsRunning(h)) return;
    Record& rec = records_[h.slot];
    if (rec.executing) {
        // It is on the stack right now; it ends at its next wait.
        rec.stopRequested = true;
        return;
    }
    Finish(h.slot);
}

void Scheduler::StopAll() {
    for (uint32_t i = 0; i < records_.size(); ++i) {
        if (records_[i].alive && !records_[i].executing) Finish(i);
    }
    calls_.clear();
}

Scheduler::Record& Scheduler::Current() {
    RB_ASSERT(!currentStack_.empty(), "a wait was awaited outside a timed sequence");
    return records_[currentStack_.back()];
}

// The leaf is the innermost coroutine of a nested await, so Resume continues there and not at the
// root. The new token voids older entries of this sequence and shows Resume that a known wait was
// reached.
void Scheduler::Park(std::coroutine_handle<> leaf) {
    Record& rec = Current();
    rec.leaf = leaf;
    ++rec.token;
}

void Scheduler::WaitTimed(std::coroutine_handle<> leaf, double due, TimedQueue& queue,
                          std::vector<TimedEntry>& incoming) {
    Park(leaf);
    uint32_t slot = currentStack_.back();
    const Record& rec = records_[slot];
    TimedEntry e{due, order_++, slot, rec.generation, rec.token, frame_};
    if (pumping_) {
        incoming.push_back(e);
    } else {
        queue.push(e);
    }
}

void Scheduler::WaitGame(std::coroutine_handle<> leaf, double seconds) {
    WaitTimed(leaf, gameNow_ + seconds, gameQueue_, incomingGame_);
}

void Scheduler::WaitReal(std::coroutine_handle<> leaf, double seconds) {
    WaitTimed(leaf, realNow_ + seconds, realQueue_, incomingReal_);
}

void Scheduler::WaitCondition(std::coroutine_handle<> leaf, std::function<bool()> condition) {
    Park(leaf);
    uint32_t slot = currentStack_.back();
    const Record& rec = records_[slot];
    conditions_.push_back({slot, rec.generation, rec.token, frame_, std::move(condition)});
}

void Scheduler::WaitNextFrame(std::coroutine_handle<> leaf) {
    Park(leaf);
    uint32_t slot = currentStack_.back();
    const Record& rec = records_[slot];
    nextFrame_.push_back({0, 0, slot, rec.generation, rec.token, frame_});
}

void Scheduler::Resume(uint32_t slot) {
    records_[slot].executing = true;
    std::coroutine_handle<> leaf = records_[slot].leaf;
    uint32_t tokenBefore = records_[slot].token;
    // A stack, because a running sequence can Start another: while B runs inside A, waits park B,
    // and the pop makes A current again.
    currentStack_.push_back(slot);
    leaf.resume();
    currentStack_.pop_back();
    Record& rec = records_[slot];  // the vector may have grown meanwhile
    rec.executing = false;
    bool done = rec.root.done();
    if (!done && rec.token == tokenBefore && !rec.stopRequested) {
        // Suspended on something that is not one of our waits: nothing would ever resume it.
        RB_ASSERT(false, "a timed sequence suspended on an unknown awaitable");
    }
    if (done || rec.stopRequested) {
        // The error lives in the promise, so it is copied out before Finish destroys the frame.
        std::exception_ptr error = done ? rec.root.promise().error : nullptr;
        Finish(slot);
        if (error) std::rethrow_exception(error);
    }
}

void Scheduler::Finish(uint32_t slot) {
    Record& rec = records_[slot];
    Co::Handle root = rec.root;
    rec.root = {};
    rec.leaf = {};
    rec.alive = false;
    rec.stopRequested = false;
    // Zero marks an empty handle, so the count skips it when it wraps.
    if (++rec.generation == 0) rec.generation = 1;
    freeSlots_.push_back(slot);
    --running_;
    // Destroyed last and through a local copy: destructors in the frame may call back into the
    // scheduler, which by now sees the slot as free.
    if (root) root.destroy();
}

bool Scheduler::Valid(uint32_t slot, uint32_t generation, uint32_t token) const {
    const Record& rec = records_[slot];
    return rec.alive && rec.generation == generation && rec.token == token && !rec.executing;
}

void Scheduler::Invoke(Component* owner, const std::string& name, double seconds,
                       std::function<void()> fn) {
    uint64_t id = ++callId_;
    calls_.emplace(id, Call{id, Ref<Component>(owner), owner, name, std::move(fn)});
    callQueue_.push({gameNow_ + seconds, order_++, id, frame_});
}

void Scheduler::CancelInvoke(const Component* owner, const std::string* name) {
    bool cancelled = false;
    for (auto it = calls_.begin(); it != calls_.end();) {
        if (it->second.ownerKey == owner && (!name || it->second.name == *name)) {
            it = calls_.erase(it);
            cancelled = true;
        } else {
            ++it;
        }
    }
    if (cancelled) DropCancelledEntries();
}

void Scheduler::DropCancelledEntries() {
    // A cancelled call's entry stays in the queue until it is due, and every scene's end cancels
    // dozens, so the queue would grow with each load and every pump would sift through them.
    // Once they outnumber the live calls, the queue is made again of the live ones: entries are
    // ordered by due time and then by order of scheduling, so they come out as before.
    if (callQueue_.size() < 2 * calls_.size() + 64) return;
    std::vector<CallEntry> live;
    live.reserve(calls_.size());
    for (; !callQueue_.empty(); callQueue_.pop()) {
        if (calls_.count(callQueue_.top().id)) live.push_back(callQueue_.top());
    }
    callQueue_ = CallQueue(std::greater<CallEntry>(), std::move(live));
}

bool Scheduler::IsInvoking(const Component* owner, const std::string& name) const {
    for (const auto& [id, call] : calls_) {
        if (call.ownerKey == owner && call.name == name) return true;
    }
    return false;
}

void Scheduler::PumpTimed(TimedQueue& q, double now, uint64_t frame) {
    std::vector<TimedEntry>& later = laterScratch_;
    later.clear();
    while (!q.empty() && q.top().due <= now) {
        TimedEntry e = q.top();
        q.pop();
        if (!Valid(e.slot, e.generation, e.token)) continue;
        if (e.frame >= frame) {  // began this very frame: due from the next one
            later.push_back(e);
            continue;
        }
        Resume(e.slot);
    }
    // Put back only after the loop, since an entry still due would otherwise be popped again
    // without end.
    for (auto& e : later) q.push(e);
}

void Scheduler::Pump(double gameTime, double realTime, uint64_t frame) {
    SetClock(gameTime, realTime, frame);
    pumping_ = true;
    PumpCalls(gameTime, frame);
    PumpTimed(gameQueue_, gameTime, frame);
    PumpTimed(realQueue_, realTime, frame);
    PumpConditions(frame);
    pumping_ = false;
    for (auto& e : incomingGame_) gameQueue_.push(e);
    for (auto& e : incomingReal_) realQueue_.push(e);
    incomingGame_.clear();
    incomingReal_.clear();
}

void Scheduler::PumpCalls(double gameTime, uint64_t frame) {
    std::vector<CallEntry> laterCalls;
    while (!callQueue_.empty() && callQueue_.top().due <= gameTime) {
        CallEntry e = callQueue_.top();
        callQueue_.pop();
        auto it = calls_.find(e.id);
        if (it == calls_.end()) continue;
        // A call scheduled with 0 seconds from inside another call in frame 7 is due at once but
        // carries frame 7, so it waits for frame 8.
        if (e.frame >= frame) {
            laterCalls.push_back(e);
            continue;
        }
        Call call = std::move(it->second);
        // Taken out of the map before it runs, so fn can cancel its owner's calls or schedule
        // itself again while its own copy stays intact.
        calls_.erase(it);
        if (call.owner) call.fn();
    }
    for (auto& e : laterCalls) callQueue_.push(e);
}

void Scheduler::PumpConditions(uint64_t frame) {
    conditionsScratch_.clear();
    // The swap leaves conditions_ empty for entries kept or added while the loop runs, so the
    // vector being walked does not change under it.
    std::swap(conditions_, conditionsScratch_);
    for (size_t i = 0; i < conditionsScratch_.size(); ++i) {
        ConditionEntry& e = conditionsScratch_[i];
        if (!Valid(e.slot, e.generation, e.token)) continue;
        if (e.frame >= frame || !e.condition()) {
            conditions_.push_back(std::move(e));
            continue;
        }
        // Checked again because the condition itself may have stopped this sequence.
        if (Valid(e.slot, e.generation, e.token)) Resume(e.slot);
    }

    nextFrameScratch_.clear();
    std::swap(nextFrame_, nextFrameScratch_);
    for (auto& e : nextFrameScratch_) {
        if (!Valid(e.slot, e.generation, e.token)) continue;
        // A sequence resumed earlier in this pump may have just asked for the next frame; its
        // entry carries the current frame and is kept.
        if (e.frame >= frame) {
            nextFrame_.push_back(e);
            continue;
        }
        Resume(e.slot);
    }
}

}  // namespace engine
