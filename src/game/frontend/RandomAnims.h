// Starts one of the figure's clips at random before its first frame, so that a crowd does not
// move in step.
#pragma once

#include "engine/core/Component.h"

class RandomAnims : public engine::Component {
  public:
    void Start() override;

    // The clip each draw plays; a draw beyond the list plays nothing.
    static constexpr const char* kClips[] = {"idle",        "applause",     "applause2",
                                             "celebration", "celebration2", "celebration3"};
};
