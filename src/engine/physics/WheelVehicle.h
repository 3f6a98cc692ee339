// A chassis body on raycast wheels: each wheel's ray finds the ground (solid surfaces only, never
// the chassis itself), its spring holds the body up and its tyre pushes along the ground. The
// chassis frame is right X, up Y, forward Z. The owner's step handler runs once a physics step
// while the chassis is in the simulation; it sets steering, drive and brakes and calls Simulate.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

class WheelVehicle {
  public:
    struct Wheel {
        Vector3 connection;  // where the suspension meets the chassis, chassis frame
        float restLength = 0.5f;
        float radius = 0.5f;
        bool front = false;
        float stiffness = 20;
        float dampingRelaxation = 2.3f;
        float dampingCompression = 4.4f;
        float frictionSlip = 10.5f;
        float rollInfluence = 0.1f;
        float maxTravel = 0.5f;  // m
        float maxForce = 6000;   // N
    };

    WheelVehicle(PhysicsWorld& world, BodyId chassis);
    ~WheelVehicle();
    WheelVehicle(const WheelVehicle&) = delete;
    WheelVehicle& operator=(const WheelVehicle&) = delete;

    bool HasChassis() const;  // false once the body is gone
    // Replaces every wheel; steering, forces and contacts start afresh.
    void SetWheels(const std::vector<Wheel>& wheels);
    void SetStepHandler(std::function<void(float step)> handler);

    // One step of the wheels: rays, suspension, tyre and brake forces on the chassis.
    void Simulate(float step);

    // True while the chassis moves under forces (not kinematic, not massless).
    bool ChassisDynamic() const;
    Vector3 Forward() const;  // the chassis' +Z in the world
    Vector3 Up() const;       // the chassis' +Y in the world
    float ForwardSpeed() const;

    int WheelCount() const;
    bool IsFront(int wheel) const;
    void SetSteering(int wheel, float radians);  // positive to the right
    void SetEngineForce(int wheel, float newtons);
    void SetBrake(int wheel, float impulse);
    void SetFrictionSlip(int wheel, float slip);
    bool InContact(int wheel) const;
    float SuspensionForce(int wheel) const;
    float FrictionSlip(int wheel) const;
    // 1 while the tyre grips; below 1 it slides.
    float SkidInfo(int wheel) const;
    Pose WheelPose(int wheel) const;  // world placement, for the wheel's model

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
