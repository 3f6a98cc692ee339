#include "platform/desktop/BlockOrder.h"

#include <algorithm>
#include <tuple>

namespace engine {

namespace {
// Metres under the eye a block's top must be to count as lying below it.
constexpr float kBelowEye = 0.5f;
}  // namespace

BlockOrder BlockOrder::Of(const Vector3& min, const Vector3& max, const Vector3& eye,
                          uint32_t index, bool hiding) {
    const Vector3 nearest{std::clamp(eye.x, min.x, max.x), std::clamp(eye.y, min.y, max.y),
                          std::clamp(eye.z, min.z, max.z)};
    BlockOrder o;
    o.low = hiding && max.y < eye.y - kBelowEye;
    if (hiding) o.centre = ((min + max) * 0.5f - eye).SqrMagnitude();
    o.distance = (nearest - eye).SqrMagnitude();
    o.index = index;
    return o;
}

bool BlockOrder::operator<(const BlockOrder& o) const {
    return std::tie(low, distance, centre, index) < std::tie(o.low, o.distance, o.centre, o.index);
}

}  // namespace engine
