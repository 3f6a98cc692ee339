/*
 * Fills the vector up to the capacity, then overwrites the slot at start_, which holds the oldest
 * pose; At counts from there.
 */
#include "packages/vehicle/PoseRecorder.h"

#include <algorithm>

namespace pkg {

PoseRecorder::PoseRecorder(size_t capacity) : capacity_(std::max<size_t>(1, capacity)) {}

void PoseRecorder::Clear() {
    poses_.clear();
    start_ = count_ = 0;
}

void PoseRecorder::Push(const engine::Pose& pose) {
    size_t n = poses_.size();
    if (n < capacity_) {
        poses_.push_back(pose);
        ++count_;
    } else {
        poses_[start_] = pose;
        start_ = (start_ + 1) % n;
    }
}

const engine::Pose& PoseRecorder::At(size_t i) const {
    static const engine::Pose none{};
    if (poses_.empty()) return none;
    // With three slots and start_ at 1, index 2 reads slot 0; larger indices stop at the newest
    // pose.
    return poses_[(start_ + std::min(i, count_ - 1)) % poses_.size()];
}

}  // namespace pkg
