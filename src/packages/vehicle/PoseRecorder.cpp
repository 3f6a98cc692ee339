#include "packages/vehicle/PoseRecorder.h"

#include <algorithm>

namespace pkg {

PoseRecorder::PoseRecorder(size_t capacity) : poses_(std::max<size_t>(1, capacity)) {}

void PoseRecorder::Clear() { start_ = count_ = 0; }

void PoseRecorder::Push(const engine::Pose& pose) {
    size_t n = poses_.size();
    if (count_ < n) {
        poses_[(start_ + count_++) % n] = pose;
    } else {
        poses_[start_] = pose;
        start_ = (start_ + 1) % n;
    }
}

const engine::Pose& PoseRecorder::At(size_t i) const {
    return poses_[(start_ + std::min(i, count_ ? count_ - 1 : 0)) % poses_.size()];
}

}  // namespace pkg
