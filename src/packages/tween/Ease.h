// The standard ease curves: each maps the progress 0..1 of a tween onto the eased progress,
// 0 at the start and 1 at the end (back and bounce overshoot or rebound in between).
#pragma once

namespace pkg::tween {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// t outside 0..1 is clamped first.
float Evaluate(Ease ease, float t);

}  // namespace pkg::tween
