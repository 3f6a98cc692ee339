// Four raycast wheels on a physics body: front steering, rear drive, brakes and driving aids.
#pragma once

#include <memory>

#include "engine/physics/PhysicsWorld.h"
#include "packages/vehicle/VehicleSpec.h"

namespace pkg {

class RaycastVehicle {
  public:
    // What the wheels do on the next steps; forces are totals for the driven axle.
    struct Command {
        float driveForce = 0;  // N along the body's forward, negative backwards
        float brake = 0;       // 0..1 of the tuning's brake deceleration
        float steer = 0;       // -1 full left .. 1 full right
        bool handbrake = false;
        bool abs = true;          // brakes stop short of locking the wheels
        bool esp = true;          // yaw held to what the steering asks for
        bool tcs = true;          // drive force kept within the tyres' grip
        bool steerHelper = true;  // less lock at speed
    };

    RaycastVehicle(engine::PhysicsWorld& world, engine::BodyId chassis, const VehicleSpec& tuning);
    ~RaycastVehicle();
    RaycastVehicle(const RaycastVehicle&) = delete;
    RaycastVehicle& operator=(const RaycastVehicle&) = delete;

    void SetCommand(const Command& command);
    const Command& GetCommand() const;
    void SetTuning(const VehicleSpec& tuning);  // mass, wheels and tuning anew
    const VehicleSpec& Tuning() const;

    float ForwardSpeed() const;   // m/s along the body's forward, negative backwards
    float SteerAngleDeg() const;  // front wheels, positive to the right
    int WheelsOnGround() const;
    bool Skidding() const;  // some wheel slides
    int WheelCount() const;
    engine::Pose WheelPose(int wheel) const;  // world placement of a wheel, for its model

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pkg
