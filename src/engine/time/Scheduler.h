// Resumes timed sequences and runs scheduled calls. Time waits sit in time-ordered queues, so a
// waiting sequence costs nothing per frame until it is due.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/time/Sequence.h"

namespace engine {

class Component;

class Scheduler {
  public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the sequence up to its first wait and returns its handle.
    SequenceHandle Start(Co co, Component* owner);
    void Stop(SequenceHandle h);
    bool IsRunning(SequenceHandle h) const;
    size_t RunningCount() const { return running_; }

    // Parks the sequence being resumed; called by the awaitables.
    void WaitGame(std::coroutine_handle<> leaf, double seconds);
    void WaitReal(std::coroutine_handle<> leaf, double seconds);
    void WaitCondition(std::coroutine_handle<> leaf, std::function<bool()> condition);
    void WaitNextFrame(std::coroutine_handle<> leaf);

    // Scheduled calls, in game seconds.
    void Invoke(Component* owner, const std::string& name, double seconds,
                std::function<void()> fn);
    void CancelInvoke(const Component* owner, const std::string* name);
    bool IsInvoking(const Component* owner, const std::string& name) const;

    // The clock that new waits are measured from; the world sets it at the start of each frame.
    void SetClock(double gameTime, double realTime, uint64_t frame);

    // One frame's resume pass: due calls, due time waits, conditions, next-frame waits.
    void Pump(double gameTime, double realTime, uint64_t frame);

    // Stops everything (used when the world shuts down).
    void StopAll();

  private:
    struct Record {
        uint32_t generation = 1;
        bool alive = false;
        bool executing = false;
        bool stopRequested = false;
        uint32_t token = 0;  // bumps on each wait so stale queue entries are ignored
        Co::Handle root;
        std::coroutine_handle<> leaf;
    };
    struct TimedEntry {
        double due;
        uint64_t order;
        uint32_t slot, generation, token;
        uint64_t frame;
        bool operator>(const TimedEntry& o) const {
            return due != o.due ? due > o.due : order > o.order;
        }
    };
    struct ConditionEntry {
        uint32_t slot, generation, token;
        uint64_t frame;
        std::function<bool()> condition;
    };
    struct Call {
        uint64_t id;
        Ref<Component> owner;
        const Component* ownerKey;
        std::string name;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct CallEntry {
        double due;
        uint64_t order;
        uint64_t id;
        uint64_t frame;
        bool operator>(const CallEntry& o) const {
            return due != o.due ? due > o.due : order > o.order;
        }
    };
    using TimedQueue =
        std::priority_queue<TimedEntry, std::vector<TimedEntry>, std::greater<TimedEntry>>;

    Record& Current();
    void Park(std::coroutine_handle<> leaf);
    void Resume(uint32_t slot);
    void Finish(uint32_t slot);
    bool Valid(uint32_t slot, uint32_t generation, uint32_t token) const;
    void WaitTimed(std::coroutine_handle<> leaf, double due, TimedQueue& queue,
                   std::vector<TimedEntry>& incoming);
    void PumpTimed(TimedQueue& q, double now, uint64_t frame);
    void PumpCalls(double gameTime, uint64_t frame);
    void PumpConditions(uint64_t frame);
    void DropCancelledEntries();

    std::vector<Record> records_;
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> currentStack_;
    size_t running_ = 0;
    uint64_t order_ = 0;
    uint64_t frame_ = 0;
    double gameNow_ = 0, realNow_ = 0;
    TimedQueue gameQueue_, realQueue_;
    // Waits begun while the pump runs wait here, so the pump never meets them again this frame.
    bool pumping_ = false;
    std::vector<TimedEntry> incomingGame_, incomingReal_, laterScratch_;
    std::vector<ConditionEntry> conditions_, conditionsScratch_;
    std::vector<TimedEntry> nextFrame_, nextFrameScratch_;
    std::unordered_map<uint64_t, Call> calls_;
    using CallQueue =
        std::priority_queue<CallEntry, std::vector<CallEntry>, std::greater<CallEntry>>;
    CallQueue callQueue_;
    uint64_t callId_ = 0;
};

}  // namespace engine
