// The moving pieces of a vehicle's model: wheels that roll by the distance the vehicle covers
// and steer with its front wheels, the door that stands open while workers board, and the
// brake lamps. Only the drawn pieces move; the body and its colliders are the physics' own.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class Gameplay;
namespace pkg {
class VehicleController;
}

namespace scenes {

class VehicleRig : public engine::Component {
  public:
    struct Wheel {
        engine::Ref<engine::SceneObject> object;
        bool steered = false;
    };
    struct DoorLeaf {
        engine::Ref<engine::SceneObject> object;
        float openYaw = 0;  // degrees about its hinge when fully open
    };
    static constexpr float kDoorSeconds = 0.4f;  // to swing fully open or shut
    static constexpr float kPlacedMetres = 20;   // a longer move in one frame is a placement

    std::vector<Wheel> Wheels;
    float WheelRadius = 0.5f;
    std::vector<DoorLeaf> Door;
    engine::Ref<engine::SceneObject> BrakeLamps;
    // Where steering, braking and boarding are read; either may be empty (a showroom bus, a car).
    engine::Ref<pkg::VehicleController> Controller;
    engine::Ref<Gameplay> Bus;

    float SpinDegrees() const { return spin_; }
    float SteerDegrees() const { return steer_; }
    bool DoorOpen() const { return doorOpen_; }
    float DoorOpening() const { return opening_; }  // 0 shut .. 1 open

    void Start() override;
    void LateUpdate() override;

  private:
    void Pose();

    engine::Vector3 last_;
    float spin_ = 0, steer_ = 0, opening_ = 0;
    bool doorOpen_ = false;
};

}  // namespace scenes
