#include "engine/core/HeapMode.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {
constexpr int kLoadMapBound = 64 * 1024;
// Above a frame's largest block, and the free top of the heap is kept up to a few frames' worth.
constexpr int kPlayMapBound = 1024 * 1024;
constexpr int kPlayTrimBound = 16 * 1024 * 1024;
constexpr int kDefaultTrimBound = 128 * 1024;
}  // namespace

void HeapForLoad() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kLoadMapBound);
    mallopt(M_TRIM_THRESHOLD, kDefaultTrimBound);
#endif
}

void HeapForPlay() {
#if defined(__GLIBC__)
    malloc_trim(0);
    mallopt(M_MMAP_THRESHOLD, kPlayMapBound);
    mallopt(M_TRIM_THRESHOLD, kPlayTrimBound);
#endif
}

}  // namespace engine
