// A waiting worker's walk into the bus: enabled by the pick-up, it walks along the bus's
// waypoint chain by setting its body's velocity and leaves the scene after the last waypoint.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"

namespace engine {
class Rigidbody;
}

class PassengerMove : public engine::Component {
  public:
    std::vector<engine::Ref<engine::SceneObject>> wayPoints;
    float speed = 3;
    int32_t curWaypoint = 0;
    engine::Vector3 target;
    engine::Vector3 moveDirection;
    engine::Vector3 velocity;
    engine::Ref<engine::SceneObject> wayPointsObject;

    void Awake() override;
    void Start() override { GetData(); }
    void Update() override;

  private:
    void GetData();
    void Sit();

    int32_t numberOfWaypoints = 0;
    bool IsSit = false;
};
