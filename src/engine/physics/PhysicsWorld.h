// Rigid bodies, colliders, trigger volumes and character moves, run in fixed steps.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/PhysicsTypes.h"
#include "engine/time/Time.h"

namespace engine {

class PhysicsWorld {
  public:
    static constexpr float kFixedStep = Time::FixedDeltaTime();

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step: simulation, then the trigger pass that fills TriggerEvents().
    void Step();
    // The simulation of one fixed step alone, no trigger pass: the floor that benchmarks compare
    // the whole frame loop with.
    void SimulateOnly();
    // Enter/stay/exit of the last step: exits first, then enters, then stays.
    const std::vector<TriggerEvent>& TriggerEvents() const;
    uint64_t StepCount() const;
    void SetGravity(Vector3 g);

    // Bodies. A dynamic body moves under forces; a kinematic one only where it is placed.
    BodyId CreateBody(const BodyDesc& desc);
    void DestroyBody(BodyId id);  // its colliders become unattached and disabled
    bool HasBody(BodyId id) const;
    // An inactive body (object deactivated) is out of the simulation with all its colliders.
    void SetBodyActive(BodyId id, bool active);
    bool IsKinematic(BodyId id) const;
    void SetKinematic(BodyId id, bool kinematic);
    float Mass(BodyId id) const;
    void SetMass(BodyId id, float mass);
    uint8_t Constraints(BodyId id) const;
    void SetConstraints(BodyId id, uint8_t flags);  // also stops motion on the frozen axes
    Vector3 Velocity(BodyId id) const;
    void SetVelocity(BodyId id, Vector3 v);    // ignored by kinematic bodies
    Vector3 AngularVelocity(BodyId id) const;  // radians per second
    void SetAngularVelocity(BodyId id, Vector3 w);
    void AddForce(BodyId id, Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(BodyId id, Vector3 torque, ForceMode mode = ForceMode::Force);
    Pose BodyPose(BodyId id) const;
    // A kinematic body moves there during the next step (with the velocity that takes, so it
    // pushes what it meets); a dynamic body is teleported.
    void SetBodyPose(BodyId id, const Pose& pose);
    // Puts the body there at rest relative to its old place: no push, velocity kept if dynamic.
    void TeleportBody(BodyId id, const Pose& pose);
    void SetDamping(BodyId id, float linear, float angular);

    // While a scene ends, what leaves the simulation goes in one go at EndRemovals; when nothing
    // stays, the broad phase starts afresh instead of taking each object out of its trees.
    void BeginRemovals();
    void EndRemovals();

    // Colliders, attached to a body or static when body is none.
    ColliderId CreateCollider(BodyId body, const ColliderDesc& desc);
    void DestroyCollider(ColliderId id);
    bool HasCollider(ColliderId id) const;
    // A disabled collider leaves its trigger contacts silently (no exit); enabled again, it enters.
    void SetColliderEnabled(ColliderId id, bool enabled);
    bool ColliderEnabled(ColliderId id) const;
    bool IsTrigger(ColliderId id) const;
    void SetTrigger(ColliderId id, bool trigger);
    // Pose in the world for a static collider, relative to its body for an attached one.
    void SetColliderPose(ColliderId id, const Pose& pose);
    BodyId ColliderBody(ColliderId id) const;
    void* ColliderUser(ColliderId id) const;

    // Collide-and-slide move of a kinematic body by its first solid convex collider.
    // Slopes up to slopeLimit degrees count as ground. Returns CollisionFlag bits.
    uint8_t MoveCharacter(BodyId id, Vector3 displacement, float slopeLimit = 45.0f);

    // Closest hit along the ray; triggers are skipped unless asked for.
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                      bool hitTriggers = false, BodyId ignore = {}) const;

  private:
    friend struct PhysicsNative;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
