// Where the current stop is while it is off the screen: an arrow turned towards it (up is ahead
// of the camera) and its distance from the bus. Hidden while the stop is in view.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Text.h"
#include "engine/ui/VectorPictureSource.h"

namespace engine {
class SceneObject;
}

class StopFinder : public engine::Component, public engine::VectorPictureSource {
  public:
    engine::Ref<engine::Text> DistanceText;
    // The pointer's drawing (its arrow and text) is a child, so that the finder can hide it
    // while it keeps watching.
    engine::Ref<engine::SceneObject> Pointer;

    // Where a point lies for a camera at `eye` looking along `forward` (with `up`): whether it
    // is inside the view of `verticalFov` degrees at `aspect`, and the direction to it as
    // degrees clockwise from straight ahead.
    struct Bearing {
        bool inView = false;
        float heading = 0;
    };
    static Bearing Look(const engine::Vector3& eye, const engine::Vector3& forward,
                        const engine::Vector3& up, float verticalFov, float aspect,
                        const engine::Vector3& point);
    static std::string DistanceLabel(float metres);

    float Heading() const { return heading_; }

    void LateUpdate() override;
    bool DrawPicture(engine::VectorPicture& out) const override;

  private:
    float heading_ = 0;
    // The text last written and the value it shows.
    const engine::Text* labelFor_ = nullptr;
    int64_t labelValue_ = -1;
};
