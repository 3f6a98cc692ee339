// Base of the collider components: a shape on its object, solid or a trigger. It joins the body
// of the nearest Rigidbody on its object or a parent, else it is static.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
  public:
    using KindOf = Collider;
    static constexpr uint8_t kKind = kKindCollider;
    Collider() : Component(kKindCollider) {}

    bool IsTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 center);  // offset in the object's frame
    Rigidbody* AttachedRigidbody() const;
    ColliderId Id() const { return id_; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // The shape in the object's frame, already scaled.
    virtual ShapeDesc Shape(Vector3 scale) const = 0;
    // Builds the collider anew after a change of shape or of body.
    void Rebuild();
    // A character carries its own kinematic body instead of joining a Rigidbody.
    virtual bool OwnsBody() const { return false; }
    BodyId OwnBody() const { return ownBody_; }
    void NotePlaced();  // the object was placed by this collider's own move

  private:
    friend class PhysicsSystem;
    friend class Rigidbody;
    void Build();
    void Release();
    void SyncBefore();  // static colliders follow their object
    Pose WorldPose() const;
    Pose WorldPose(Vector3 scale) const;  // with the object's world scale already worked out

    ColliderId id_;
    BodyId ownBody_;
    Ref<Rigidbody> body_;
    bool trigger_ = false;
    Vector3 center_;
    Pose placed_;             // object placement a static collider was last put at
    uint64_t seenStamp_ = 0;  // the object's world stamp when placed_ was last compared
    int index_ = -1;
};

}  // namespace engine
