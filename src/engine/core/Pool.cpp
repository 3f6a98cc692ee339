#include "engine/core/Pool.h"

#include <algorithm>
#include <memory>
#include <vector>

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
class SlabPool {
  public:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kLargest = 1024;
    static constexpr std::size_t kSlab = 64 * 1024;

    static bool Takes(std::size_t size) { return kPooled && size <= kLargest; }

    void* Allocate(std::size_t size) {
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

    Class classes_[kLargest / kGrain];
    std::vector<std::unique_ptr<std::byte[]>> slabs_;
};

// One pool per thread, so no lock: a block freed on another thread than the one that made it
// joins that thread's free list, which is as good (slabs are never given back). A pool outlives
// its thread and every static object.
SlabPool& ThePool() {
    static thread_local SlabPool* pool = new SlabPool;
    return *pool;
}

}  // namespace

bool PoolTakes(std::size_t size) { return SlabPool::Takes(size); }
void* PoolAllocate(std::size_t size) { return ThePool().Allocate(size); }
void PoolRelease(void* p, std::size_t size) noexcept { ThePool().Release(p, size); }

}  // namespace engine
