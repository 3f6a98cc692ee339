// Small blocks of the scene's objects, components and life tokens, kept by size class in slabs
// so a scene's thousands of them are made and freed without a trip through the heap each.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

namespace pool_detail {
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
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;

struct Free {
    Free* next;
};
// Each thread's free blocks by size class. Plain data set up before the thread runs, so the
// inline paths below reach it without a guard or a call; the slabs behind it stay in Pool.cpp.
struct FreeLists {
    Free* head[kLargest / kGrain];
};
extern thread_local constinit FreeLists tFree;

constexpr std::size_t Index(std::size_t size) { return (size > 0 ? size - 1 : 0) / kGrain; }
// A block from a fresh part of this thread's slab of that class, when its free list is empty.
void* Carve(std::size_t index);
}  // namespace pool_detail

// Whether blocks of that size come from the pool (never under the address sanitizer, which
// watches each allocation on its own).
constexpr bool PoolTakes(std::size_t size) {
    return pool_detail::kPooled && size <= pool_detail::kLargest;
}
// Inline: a scene's load makes and frees some twelve thousand blocks.
inline void* PoolAllocate(std::size_t size) {
    const std::size_t i = pool_detail::Index(size);
    pool_detail::Free*& head = pool_detail::tFree.head[i];
    if (pool_detail::Free* f = head) {
        head = f->next;
        return f;
    }
    return pool_detail::Carve(i);
}
inline void PoolRelease(void* p, std::size_t size) noexcept {
    pool_detail::Free*& head = pool_detail::tFree.head[pool_detail::Index(size)];
    auto* f = static_cast<pool_detail::Free*>(p);
    f->next = head;
    head = f;
}

// For the control block of a life token.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) {
        const std::size_t size = n * sizeof(T);
        return static_cast<T*>(PoolTakes(size) ? PoolAllocate(size) : ::operator new(size));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t size = n * sizeof(T);
        if (PoolTakes(size))
            PoolRelease(p, size);
        else
            ::operator delete(p);
    }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};

// The short lists every scene object keeps (children, components): made and freed by the
// thousand when a scene loads and ends.
template <class T>
using PoolVector = std::vector<T, PoolAllocator<T>>;

}  // namespace engine
