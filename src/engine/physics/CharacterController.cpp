/*
 * Moves a character's capsule through the physics world the moment it is asked. Move sweeps it,
 * writes the end position to the object and keeps the contact flags and velocity; SimpleMove adds
 * gravity and goes through Move. Radius and height changes rebuild the collider.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/time/Time.h"

namespace engine {

void CharacterController::SetRadius(float radius) {
    radius_ = radius;
    Rebuild();
}

void CharacterController::SetHeight(float height) {
    height_ = height;
    Rebuild();
}

ShapeDesc CharacterController::Shape(Vector3 s) const {
    // A capsule stays round, so the wider horizontal scale wins: radius 0.5 at (2, 1, 3) gives
    // 1.5.
    return ShapeDesc::Capsule(radius_ * std::max(s.x, s.z), height_ * s.y);
}

uint8_t CharacterController::Move(Vector3 motion) {
    PhysicsSystem* sys = PhysicsSystem::Find();
    if (!sys || !OwnBody() || !Owner()) return CollidedNone;
    PhysicsWorld& world = sys->Physics();
    SceneObject* o = Owner();
    Pose now{o->Position(), o->Rotation()};
    Pose body = world.BodyPose(OwnBody());
    // The object may have been placed since the last move.
    if (!(body.position == now.position) || !(body.rotation == now.rotation))
        world.TeleportBody(OwnBody(), now);
    flags_ = world.MoveCharacter(OwnBody(), motion, slopeLimit_);
    Vector3 after = world.BodyPose(OwnBody()).position;
    float dt = Time::DeltaTime();
    velocity_ = dt > 0 ? (after - now.position) / dt : Vector3{};
    o->SetPosition(after);
    // Records the new placement, or SyncBefore would take this move for an outside one.
    NotePlaced();
    return flags_;
}

bool CharacterController::SimpleMove(Vector3 velocity) {
    float dt = Time::DeltaTime();
    // Always a little fall, so standing still still finds the ground below.
    fallSpeed_ += 9.81f * dt;
    Vector3 motion{velocity.x * dt, -fallSpeed_ * dt, velocity.z * dt};
    Move(motion);
    // Falling speed builds up from call to call until ground is touched.
    if (IsGrounded()) fallSpeed_ = 0;
    return IsGrounded();
}

}  // namespace engine
