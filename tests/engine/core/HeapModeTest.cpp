// Whether a middle-sized block gets pages of its own (handed back on free, mapped afresh on the
// next allocation) or comes from the heap, in each mode.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/HeapMode.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

#if defined(__GLIBC__)
// Blocks with pages of their own while one block of `size` is held.
size_t MappedWhileHolding(size_t size) {
    void* volatile p = std::malloc(size);  // volatile: the pair is not optimised away
    const size_t mapped = mallinfo2().hblks;
    std::free(p);
    return mapped;
}
#endif

TEST(HeapMode, LoadMapsMiddleBlocksAndPlayKeepsThemInTheHeap) {
#if defined(__GLIBC__)
    if (kOwnAllocator) GTEST_SKIP() << "a sanitizer's allocator takes no such settings";
    // In a process of its own: what other tests left free in this heap could serve the block.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Between the two modes' bounds.
            constexpr size_t kBlock = 512 * 1024;
            engine::HeapForPlay();
            const size_t before = mallinfo2().hblks;
            engine::HeapForLoad();
            // Every time: the allocator left to itself would take it from the heap after one
            // such block was freed.
            const bool ownPages = MappedWhileHolding(kBlock) == before + 1 &&
                                  MappedWhileHolding(kBlock) == before + 1;
            engine::HeapForPlay();
            const bool fromHeap = MappedWhileHolding(kBlock) == before;
            // ...and, freed, it stays in the heap for the next frame's.
            const bool kept = mallinfo2().keepcost >= kBlock;
            std::exit((ownPages ? 0 : 1) | (fromHeap ? 0 : 2) | (kept ? 0 : 4));
        },
        testing::ExitedWithCode(0), "");
#else
    GTEST_SKIP() << "the heap's settings are the C library's own here";
#endif
}

}  // namespace
