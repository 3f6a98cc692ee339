/*
 * Ties a scene object to a body in the physics world and carries placements both ways around a
 * step. OnEnable creates the body from the stored settings; OnDisable saves its velocities and
 * destroys it, so the next enable can resume them. SyncBefore hands a queued move or an outside
 * change of the object to the body, and SyncAfter writes the simulated pose back. Both lean on
 * written_ and seenStamp_, the pose and world stamp last agreed with the object, to tell a real
 * move from none.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/SameBits.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {
PhysicsWorld* WorldOf(BodyId id) {
    PhysicsSystem* sys = id ? PhysicsSystem::Find() : nullptr;
    return sys ? &sys->Physics() : nullptr;
}
}  // namespace

void Rigidbody::SetKinematic(bool kinematic) {
    kinematic_ = kinematic;
    heldKnown_ = false;
    if (PhysicsWorld* w = WorldOf(id_)) w->SetKinematic(id_, kinematic);
}

void Rigidbody::SetMass(float mass) {
    // Negated so that NaN is refused along with zero and negative masses: NaN > 0 is false.
    if (!(mass > 0)) return;
    mass_ = mass;
    heldKnown_ = false;
    if (PhysicsWorld* w = WorldOf(id_)) w->SetMass(id_, mass);
}

void Rigidbody::SetConstraints(uint8_t flags) {
    // Stray bits are dropped, so SyncAfter can test for a fully frozen body with a plain ==.
    constraints_ = flags & FreezeAll;
    heldKnown_ = false;
    if (PhysicsWorld* w = WorldOf(id_)) w->SetConstraints(id_, constraints_);
}

Vector3 Rigidbody::Velocity() const {
    PhysicsWorld* w = WorldOf(id_);
    return w ? w->Velocity(id_) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (PhysicsWorld* w = WorldOf(id_))
        w->SetVelocity(id_, v);
    else if (!kinematic_)
        velocity_ = v;
}

Vector3 Rigidbody::AngularVelocity() const {
    PhysicsWorld* w = WorldOf(id_);
    return w ? w->AngularVelocity(id_) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 v) {
    if (PhysicsWorld* w = WorldOf(id_))
        w->SetAngularVelocity(id_, v);
    else if (!kinematic_)
        angularVelocity_ = v;
}

void Rigidbody::SetDrag(float linear, float angular) {
    drag_ = linear;
    angularDrag_ = angular;
    if (PhysicsWorld* w = WorldOf(id_)) w->SetDamping(id_, linear, angular);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (PhysicsWorld* w = WorldOf(id_)) w->AddForce(id_, force, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (PhysicsWorld* w = WorldOf(id_)) w->AddTorque(id_, torque, mode);
}

void Rigidbody::MovePosition(Vector3 position) {
    // The first move queued captures the whole pose, so MovePosition alone keeps the rotation, and
    // a MoveRotation before the same step adds to it instead of undoing it.
    if (!moveQueued_) move_ = {Owner()->Position(), Owner()->Rotation()};
    move_.position = position;
    moveQueued_ = true;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (!moveQueued_) move_ = {Owner()->Position(), Owner()->Rotation()};
    move_.rotation = rotation;
    moveQueued_ = true;
}

void Rigidbody::OnEnable() {
    PhysicsSystem& sys = PhysicsSystem::Get();
    BodyDesc d;
    d.pose = {Owner()->Position(), Owner()->Rotation()};
    d.mass = mass_;
    d.kinematic = kinematic_;
    d.constraints = constraints_;
    d.linearDamping = drag_;
    d.angularDamping = angularDrag_;
    id_ = sys.Physics().CreateBody(d);
    // The body starts where the object stands, so the next SyncBefore finds nothing to teleport.
    written_ = d.pose;
    seenStamp_ = Owner()->WorldStamp();
    heldKnown_ = false;
    if (!kinematic_) {
        sys.Physics().SetVelocity(id_, velocity_);
        sys.Physics().SetAngularVelocity(id_, angularVelocity_);
    }
    sys.Add(this);
    AdoptColliders();
}

void Rigidbody::OnDisable() {
    PhysicsSystem* sys = PhysicsSystem::Find();
    if (!sys || !id_) return;
    // The velocities and the attached colliders must be read before DestroyBody, while id_ still
    // names a body.
    velocity_ = sys->Physics().Velocity(id_);
    angularVelocity_ = sys->Physics().AngularVelocity(id_);
    const std::vector<Collider*> attached = sys->AttachedTo(this);
    sys->Physics().DestroyBody(id_);
    id_ = {};
    moveQueued_ = false;
    sys->Remove(this);
    // Colliders fall back to a parent's body, or stand static while they still take part;
    // one about to be destroyed with its object is only let go.
    World& world = World::Current();
    for (Collider* c : attached) {
        if (world.BeingDestroyed(c->Owner())) {
            c->Release();
        } else {
            c->Rebuild();
        }
    }
}

void Rigidbody::AdoptColliders() {
    for (Collider* c : Owner()->GetComponentsInChildren<Collider>()) {
        if (!c->IsActiveAndEnabled() || c->OwnsBody() || c->AttachedRigidbody() == this) continue;
        // A collider under a nearer body stays with that one.
        bool nearer = false;
        // Walks from the collider up to, but not including, this object. With bodies on A and its
        // child B, a collider on B's child C meets B first and is left alone.
        for (const SceneObject* o = c->Owner(); o && o != Owner(); o = o->Parent()) {
            Rigidbody* rb = o->GetComponent<Rigidbody>();
            if (rb && rb->IsActiveAndEnabled() && rb->Id()) nearer = true;
        }
        if (!nearer) c->Rebuild();
    }
}

void Rigidbody::SyncBefore(PhysicsWorld& w) {
    SceneObject* o = Owner();
    if (moveQueued_) {
        moveQueued_ = false;
        heldKnown_ = false;
        // A queued move wins over any placement made since it was queued, since the object is
        // overwritten with move_ too.
        w.SetBodyPose(id_, move_);
        o->SetPositionAndRotation(move_.position, move_.rotation);
        written_ = {o->Position(), o->Rotation()};
        seenStamp_ = o->WorldStamp();
        return;
    }
    if (o->WorldStamp() == seenStamp_) return;  // not moved since written_ was taken
    Pose now{o->Position(), o->Rotation()};
    seenStamp_ = o->WorldStamp();
    // The stamp can change while the pose ends up equal. It is already stored, so the next step
    // leaves at the check above.
    if (now.position == written_.position && now.rotation == written_.rotation) return;
    w.TeleportBody(id_, now);
    written_ = now;
}

void Rigidbody::SyncAfter(PhysicsWorld& w) {
    if (kinematic_) return;
    SceneObject* o = Owner();
    // A frozen body is moved only by the placements written to it above: its position reads
    // back as written, and its rotation as it did the last time it was written with the same
    // bits. Found as written then, it still is (a traffic car along its lane).
    const bool frozen = constraints_ == FreezeAll;
    // A teleport does not clear heldKnown_; the bit comparison covers it. Sliding along with the
    // same rotation keeps the shortcut, while any turn forces a fresh read of the body.
    if (frozen && heldKnown_ && o->WorldStamp() == seenStamp_ &&
        SameBits(heldRotation_, written_.rotation) && written_.position == written_.position)
        return;
    Pose p = w.BodyPose(id_);
    // A body at rest leaves its object, and the object's children, unmarked.
    if (o->WorldStamp() == seenStamp_ && p.position == written_.position &&
        p.rotation == written_.rotation) {
        heldKnown_ = frozen;
        heldRotation_ = written_.rotation;
        return;
    }
    heldKnown_ = false;
    o->SetPositionAndRotation(p.position, p.rotation);
    // Read back from the object after the write, so the next SyncBefore does not take this
    // placement for an outside move.
    written_ = {o->Position(), o->Rotation()};
    seenStamp_ = o->WorldStamp();
}

}  // namespace engine
