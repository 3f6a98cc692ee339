// What weak handles watch: whether their object still lives. An object gets one when the first
// handle to it is made, so the many objects nothing points at carry none. Objects and their
// handles belong to the world's thread, so the count is a plain one, not an atomic.
#pragma once

#include <cstdint>
#include <new>

#include "engine/core/Pool.h"

namespace engine {

struct LifeToken {
    uint32_t holders = 1;  // the living object, and each handle
    bool alive = true;

    static LifeToken* Make() { return new (PoolAllocator<LifeToken>{}.allocate(1)) LifeToken; }
    void Hold() { ++holders; }
    void Drop() {
        if (--holders == 0) Free(this);
    }
    // Out of line: inlined, the compiler cannot see that a second holder outlives the first.
    static void Free(LifeToken* token) noexcept;
};

}  // namespace engine
