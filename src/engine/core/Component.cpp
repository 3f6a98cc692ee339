#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!owner_ || !awoken_ || IsDestroyed()) return;
    World& world = World::Current();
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
    if (scheduler.IsRunning(h)) sequences_.push_back(h);
    return h;
}

void Component::StopSequence(SequenceHandle handle) {
    World::Current().GetScheduler().Stop(handle);
}

void Component::StopAllSequences() {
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
