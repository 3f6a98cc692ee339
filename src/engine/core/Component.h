// The unit of behaviour, attached to a scene object. The world calls the lifecycle callbacks in
// this order: Awake, OnEnable, Start, then per step FixedUpdate and triggers, per frame Update and
// LateUpdate, and OnDisable, OnDestroy at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/time/Sequence.h"

namespace engine {

class Collider;
class SceneObject;

class Component : public Object {
  public:
    ~Component() override = default;

    SceneObject* Owner() const { return owner_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on a shown object, and its creation step has run.
    bool IsActiveAndEnabled() const { return enabledCalled_; }

    // Timed sequences owned by this component; they end when its object is deactivated.
    SequenceHandle StartSequence(Co co);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();
    bool IsSequenceRunning(SequenceHandle handle) const;

    // Scheduled calls after `seconds` of game time, known by name for cancel and pending test.
    void Invoke(const std::string& name, float seconds, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    // Components sit together in pools by size rather than among their objects, so the
    // per-frame passes read memory that lies close together.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t align);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions note that the class has no use for them, so the world stops calling
    // them: a per-frame pass visits only the components that override it.
    virtual void Update() { unused_ |= kUsesNoUpdate; }
    virtual void LateUpdate() { unused_ |= kUsesNoLateUpdate; }
    virtual void FixedUpdate() { unused_ |= kUsesNoFixedUpdate; }
    virtual void OnTriggerEnter(Collider&) { unused_ |= kUsesNoTriggerEnter; }
    virtual void OnTriggerStay(Collider&) { unused_ |= kUsesNoTriggerStay; }
    virtual void OnTriggerExit(Collider&) { unused_ |= kUsesNoTriggerExit; }
    // Whether the trigger callback of that phase (0 enter, 1 stay, 2 exit) may do anything:
    // false once its base version has run.
    bool MayUseTrigger(int phase) const { return !(unused_ & (kUsesNoTriggerEnter << phase)); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  protected:
    Component() = default;
    // Bodies and colliders are searched for on every collider's enable and every body's wake-up:
    // their components carry a bit of their kind, so a search tests it instead of a cast.
    enum Kind : uint8_t { kKindRigidbody = 1, kKindCollider = 2 };
    explicit Component(Kind kind) : kind_(kind) {}

  private:
    friend class SceneObject;
    friend class World;

    // The callbacks class T leaves to the base versions, known from its declarations, so its
    // components join only the passes they use: none is called once just to learn it has no
    // use for a pass (a scene's first frame would otherwise do that for thousands).
    template <class T>
    static constexpr uint8_t UnusedBy();

    enum : uint8_t {
        kUsesNoUpdate = 1,
        kUsesNoLateUpdate = 2,
        kUsesNoFixedUpdate = 4,
        kUsesNoTriggerEnter = 8,
        kUsesNoTriggerStay = 16,
        kUsesNoTriggerExit = 32,
        // Start left to the base and no per-frame pass used: nothing waits for its start, so
        // it counts as started once enabled and never joins the start queue.
        kStartsAtOnce = 64,
    };

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    uint8_t unused_ = 0;
    uint8_t kind_ = 0;
    bool invoked_ = false;        // has scheduled a call, so a destroy has calls to cancel
    int slot_[3] = {-1, -1, -1};  // place in each of the world's per-frame passes
    int startSlot_ = -1;          // place in the world's start queue while startQueued_
    std::vector<SequenceHandle> sequences_;
};

namespace cast_detail {
// What dynamic_cast said for a pair of classes (the component's own and the one asked for): the
// offset to add, or kNotA. The cast walks the class tree and compares names across shared
// objects; a scene search asks it of thousands of components whose classes repeat.
struct Entry {
    const std::type_info* from;
    const std::type_info* to;
    std::ptrdiff_t offset;
};
constexpr int kEntryBits = 10;
constexpr std::size_t kEntries = std::size_t(1) << kEntryBits;
constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
extern thread_local constinit Entry tEntries[kEntries];
}  // namespace cast_detail

// dynamic_cast<T*>(c) for a component, remembered per pair of classes on this thread.
template <class T>
T* ComponentCast(Component* c) {
    using namespace cast_detail;
    const std::type_info* from = &typeid(*c);
    const std::type_info* to = &typeid(T);
    const std::uint64_t key =
        (reinterpret_cast<std::uintptr_t>(from) ^ (reinterpret_cast<std::uintptr_t>(to) << 5)) *
        0x9E3779B97F4A7C15u;
    Entry& e = tEntries[key >> (64 - kEntryBits)];
    if (e.from != from || e.to != to) {
        T* t = dynamic_cast<T*>(c);
        e = {from, to, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotA};
        return t;
    }
    return e.offset == kNotA ? nullptr
                             : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset);
}

template <class T>
constexpr uint8_t Component::UnusedBy() {
    // &T::Update names Component's member unless T or a class between declares its own (an
    // overload set names none, and counts as used).
    using Plain = void (Component::*)();
    using Trigger = void (Component::*)(Collider&);
    uint8_t bits = 0;
    if constexpr (requires { requires std::is_same_v<decltype(&T::Update), Plain>; })
        bits |= kUsesNoUpdate;
    if constexpr (requires { requires std::is_same_v<decltype(&T::LateUpdate), Plain>; })
        bits |= kUsesNoLateUpdate;
    if constexpr (requires { requires std::is_same_v<decltype(&T::FixedUpdate), Plain>; })
        bits |= kUsesNoFixedUpdate;
    if constexpr (requires { requires std::is_same_v<decltype(&T::OnTriggerEnter), Trigger>; })
        bits |= kUsesNoTriggerEnter;
    if constexpr (requires { requires std::is_same_v<decltype(&T::OnTriggerStay), Trigger>; })
        bits |= kUsesNoTriggerStay;
    if constexpr (requires { requires std::is_same_v<decltype(&T::OnTriggerExit), Trigger>; })
        bits |= kUsesNoTriggerExit;
    constexpr uint8_t kNoPass = kUsesNoUpdate | kUsesNoLateUpdate | kUsesNoFixedUpdate;
    if constexpr (requires { requires std::is_same_v<decltype(&T::Start), Plain>; })
        if ((bits & kNoPass) == kNoPass) bits |= kStartsAtOnce;
    return bits;
}

}  // namespace engine
