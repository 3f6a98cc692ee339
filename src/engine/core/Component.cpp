/*
 * Takes component memory from the size pools and passes enabling, timed sequences and named calls
 * on to the current world and its scheduler. The scheduler runs the sequences while the component
 * keeps just their handles, dropping ended ones at each new start.
 */
#include "engine/core/Component.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Pool.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

// Zeroed entries hold null type pointers, which match no real typeid, so the first lookup of a
// pair misses and fills its slot.
thread_local constinit cast_detail::Entry cast_detail::tEntries[cast_detail::kEntries]{};

void* Component::operator new(std::size_t size) {
    return PoolTakes(size) ? PoolAllocate(size) : ::operator new(size);
}

void* Component::operator new(std::size_t size, std::align_val_t align) {
    return ::operator new(size, align);
}

void Component::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    // The size must lead to the same choice as in operator new: with pooling on, 1024 bytes go
    // back to a free list and 1025 to the heap.
    if (PoolTakes(size))
        PoolRelease(p, size);
    else
        ::operator delete(p);
}

void Component::operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(p, align);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an owner, before awakening or after destruction, the change stays a plain flag.
    if (!owner_ || !awoken_ || IsDestroyed()) return;
    World& world = World::Current();
    // enabledCalled_ pairs the two calls: no second enable, and no disable without an enable
    // before it. On a hidden object enabling sets just the flag.
    if (enabled && !enabledCalled_ && owner_->Shown()) {
        world.EnableComponent(this);
    } else if (!enabled && enabledCalled_) {
        world.DisableComponent(this);
    }
}

SequenceHandle Component::StartSequence(Co co) {
    Scheduler& scheduler = World::Current().GetScheduler();
    // Forget the handles of sequences that have ended, so the list stays short.
    std::erase_if(sequences_, [&](SequenceHandle h) { return !scheduler.IsRunning(h); });
    if (IsDestroyed() || !owner_ || !owner_->Shown()) return {};
    SequenceHandle h = scheduler.Start(std::move(co), this);
    // A sequence may already have ended here; its handle is returned but not listed.
    if (scheduler.IsRunning(h)) {
        sequences_.push_back(h);
        owner_->NoteWoken();
    }
    return h;
}

void Component::StopSequence(SequenceHandle handle) {
    World::Current().GetScheduler().Stop(handle);
}

void Component::StopAllSequences() {
    // The list is swapped out first, so the loop walks a local copy that nothing reaching this
    // component can change.
    std::vector<SequenceHandle> handles;
    handles.swap(sequences_);
    Scheduler& scheduler = World::Current().GetScheduler();
    for (SequenceHandle h : handles) scheduler.Stop(h);
}

bool Component::IsSequenceRunning(SequenceHandle handle) const {
    return World::Current().GetScheduler().IsRunning(handle);
}

void Component::Invoke(const std::string& name, float seconds, std::function<void()> fn) {
    if (IsDestroyed()) return;
    invoked_ = true;
    World::Current().GetScheduler().Invoke(this, name, seconds, std::move(fn));
}

void Component::CancelInvoke(const std::string& name) {
    World::Current().GetScheduler().CancelInvoke(this, &name);
}

void Component::CancelInvoke() { World::Current().GetScheduler().CancelInvoke(this, nullptr); }

bool Component::IsInvoking(const std::string& name) const {
    return World::Current().GetScheduler().IsInvoking(this, name);
}

}  // namespace engine
