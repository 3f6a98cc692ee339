// Weak handle to a scene object or component: reads empty once its target is destroyed.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/core/LifeToken.h"

namespace engine {

// Pairs a raw pointer with a counted hold on its target's life token, so Get can tell whether the
// target lives without touching the target's own memory. The token outlasts the target until the
// last handle drops it.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        // Life() gives null for a destroyed target, which leaves the handle empty.
        if (target && (life_ = target->Life())) {
            ptr_ = target;
            life_->Hold();
        }
    }
    // Goes through Get, so converting an expired handle yields an empty one.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}
    Ref(const Ref& other) : ptr_(other.ptr_), life_(other.life_) {
        if (life_) life_->Hold();
    }
    Ref(Ref&& other) noexcept
        : ptr_(std::exchange(other.ptr_, nullptr)), life_(std::exchange(other.life_, nullptr)) {}
    // The by-value parameter serves copy and move alike, and drops the old token as it leaves.
    Ref& operator=(Ref other) noexcept {
        swap(other);
        return *this;
    }
    ~Ref() {
        if (life_) life_->Drop();
    }

    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { Ref().swap(*this); }
    void swap(Ref& other) noexcept {
        std::swap(ptr_, other.ptr_);
        std::swap(life_, other.life_);
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  private:
    T* ptr_ = nullptr;
    LifeToken* life_ = nullptr;
};

}  // namespace engine
