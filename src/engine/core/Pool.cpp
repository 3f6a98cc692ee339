#include "engine/core/Pool.h"

#include <memory>
#include <vector>

namespace engine {
namespace pool_detail {

thread_local constinit FreeLists tFree{};

namespace {

// Blocks of one size class are cut from 64 KiB slabs and go back to the thread's free list;
// slabs are kept for the life of the program.
class Slabs {
  public:
    static constexpr std::size_t kSlab = 64 * 1024;

    void* Carve(std::size_t index) {
        Class& c = classes_[index];
        const std::size_t block = (index + 1) * kGrain;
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

  private:
    struct Class {
        std::byte* next = nullptr;
        std::size_t left = 0;
    };
    Class classes_[kLargest / kGrain];
    std::vector<std::unique_ptr<std::byte[]>> slabs_;
};

// One per thread, so no lock: a block freed on another thread than the one that made it joins
// that thread's free list, which is as good (slabs are never given back). The slabs outlive
// their thread and every static object.
Slabs& TheSlabs() {
    static thread_local Slabs* slabs = new Slabs;
    return *slabs;
}

}  // namespace

void* Carve(std::size_t index) { return TheSlabs().Carve(index); }

}  // namespace pool_detail
}  // namespace engine
