// A physics body on a scene object: colliders on the object and its children move with it.
// Dynamic bodies write their object's placement after each step. A kinematic body follows its
// object: placing the object teleports it, MovePosition/MoveRotation move it with velocity.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;

class Rigidbody : public Component {
  public:
    using KindOf = Rigidbody;
    static constexpr uint8_t kKind = kKindRigidbody;
    Rigidbody() : Component(kKindRigidbody) {}

    bool IsKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    float Mass() const { return mass_; }
    void SetMass(float mass);
    uint8_t Constraints() const { return constraints_; }
    void SetConstraints(uint8_t flags);  // Constraint bits; frozen axes also stop at once
    Vector3 Velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(Vector3 w);
    void SetDrag(float linear, float angular);
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // Kinematic moves that push what they meet, applied on the next step.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    // The body in the physics world while this component takes part, else none.
    BodyId Id() const { return id_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsSystem;
    void SyncBefore(PhysicsWorld& w);  // object -> body
    void SyncAfter(PhysicsWorld& w);   // body -> object
    void AdoptColliders();

    BodyId id_;
    bool kinematic_ = false;
    float mass_ = 1;
    uint8_t constraints_ = ConstraintNone;
    float drag_ = 0, angularDrag_ = 0.05f;
    Vector3 velocity_, angularVelocity_;  // kept while out of the world
    bool moveQueued_ = false;
    Pose move_;
    Pose written_;            // what the last step wrote to the object
    uint64_t seenStamp_ = 0;  // the object's world stamp when written_ was last compared
    // Frozen and last read back as written, with written_ holding this rotation.
    bool heldKnown_ = false;
    Quaternion heldRotation_;
    int index_ = -1;
};

}  // namespace engine
