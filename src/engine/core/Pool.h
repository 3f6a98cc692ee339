// Small blocks of the scene's objects, components and life tokens, kept by size class in slabs
// so a scene's thousands of them are made and freed without a trip through the heap each.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Whether blocks of that size come from the pool (never under the address sanitizer, which
// watches each allocation on its own).
bool PoolTakes(std::size_t size);
void* PoolAllocate(std::size_t size);
void PoolRelease(void* p, std::size_t size) noexcept;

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
