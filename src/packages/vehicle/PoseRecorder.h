// A ring buffer of placements, one per physics step: a drive, or its last stretch once it has
// run longer than the capacity, for replay. Memory grows with the drive, not with the capacity.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace pkg {

class PoseRecorder {
  public:
    explicit PoseRecorder(size_t capacity = 3000);  // 3000: a minute at 50 steps a second

    void Clear();
    void Push(const engine::Pose& pose);  // the oldest goes when full
    size_t Size() const { return count_; }
    size_t Capacity() const { return capacity_; }
    const engine::Pose& At(size_t i) const;  // 0 = oldest kept

  private:
    std::vector<engine::Pose> poses_;
    size_t capacity_;
    size_t start_ = 0, count_ = 0;
};

}  // namespace pkg
