#include "engine/core/Component.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // the sanitizer watches each allocation on its own
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// Blocks of one size class come from 64 KiB slabs and go back to a free list; slabs are kept
// for the life of the program.
class ComponentPool {
  public:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kLargest = 1024;
    static constexpr std::size_t kSlab = 64 * 1024;

    static bool Takes(std::size_t size) { return kPooled && size <= kLargest; }

    void* Allocate(std::size_t size) {
        std::lock_guard lock(mutex_);
        Class& c = classes_[Index(size)];
        if (c.free) {
            Free* f = c.free;
            c.free = f->next;
            return f;
        }
        std::size_t block = (Index(size) + 1) * kGrain;
        if (c.left < block) {
            slabs_.emplace_back(new std::byte[kSlab]);
            c.next = slabs_.back().get();
            c.left = kSlab;
        }
        void* p = c.next;
        c.next += block;
        c.left -= block;
        return p;
    }
    void Release(void* p, std::size_t size) {
        std::lock_guard lock(mutex_);
        Class& c = classes_[Index(size)];
        auto* f = static_cast<Free*>(p);
        f->next = c.free;
        c.free = f;
    }

  private:
    struct Free {
        Free* next;
    };
    struct Class {
        Free* free = nullptr;
        std::byte* next = nullptr;
        std::size_t left = 0;
    };
    static std::size_t Index(std::size_t size) {
        return (std::max<std::size_t>(size, 1) - 1) / kGrain;
    }

    std::mutex mutex_;
    Class classes_[kLargest / kGrain];
    std::vector<std::unique_ptr<std::byte[]>> slabs_;
};

ComponentPool& Pool() {
    static ComponentPool* pool = new ComponentPool;  // outlives every static component
    return *pool;
}

}  // namespace

void* Component::operator new(std::size_t size) {
    return ComponentPool::Takes(size) ? Pool().Allocate(size) : ::operator new(size);
}

void* Component::operator new(std::size_t size, std::align_val_t align) {
    return ::operator new(size, align);
}

void Component::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (ComponentPool::Takes(size))
        Pool().Release(p, size);
    else
        ::operator delete(p);
}

void Component::operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(p, align);
}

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
