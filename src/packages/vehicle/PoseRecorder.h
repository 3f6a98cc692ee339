// A ring buffer of placements, one per physics step: the last stretch of a drive, for replay.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace pkg {

class PoseRecorder {
public:
    explicit PoseRecorder(size_t capacity = 3000);  // a minute at 50 steps a second

    void Clear();
    void Push(const engine::Pose& pose);  // the oldest goes when full
    size_t Size() const { return count_; }
    size_t Capacity() const { return poses_.size(); }
    const engine::Pose& At(size_t i) const;  // 0 = oldest kept

private:
    std::vector<engine::Pose> poses_;
    size_t start_ = 0, count_ = 0;
};

}  // namespace pkg
