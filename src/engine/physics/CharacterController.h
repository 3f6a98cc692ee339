// A walking capsule that moves by collide-and-slide instead of forces; other bodies and triggers
// meet it like a kinematic body.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CharacterController : public Collider {
  public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);
    float SlopeLimit() const { return slopeLimit_; }  // degrees of slope still walked on
    void SetSlopeLimit(float degrees) { slopeLimit_ = degrees; }

    // Moves by `motion` now, sliding along what it meets; returns CollisionFlag bits.
    uint8_t Move(Vector3 motion);
    // Walks at `velocity` (units per second, vertical part ignored) for this frame, with gravity.
    bool SimpleMove(Vector3 velocity);
    // Standing on ground after the last move.
    bool IsGrounded() const { return (flags_ & CollidedBelow) != 0; }
    uint8_t CollisionFlags() const { return flags_; }
    Vector3 Velocity() const { return velocity_; }  // of the last move

  protected:
    ShapeDesc Shape(Vector3 s) const override;
    bool OwnsBody() const override { return true; }

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float slopeLimit_ = 45.0f;
    float fallSpeed_ = 0;
    uint8_t flags_ = CollidedNone;
    Vector3 velocity_;
};

}  // namespace engine
