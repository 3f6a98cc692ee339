/*
 * Keeps one collider in the physics world in step with its scene object. Build runs on enable,
 * picks an own body, a Rigidbody's body or none, and stores the handles; Release gives them back,
 * and Rebuild does both after a change of shape. Before a step, SyncBefore moves a collider that
 * rides on no Rigidbody if its object was placed anew, judged by the stored stamp and pose.
 */
#include "engine/physics/Collider.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

Vector3 WorldScale(const SceneObject* o) {
    Vector3 s = Vector3::One();
    for (; o; o = o->Parent()) s = Vector3::Scale(s, o->LocalScale());
    // A mirrored object has a negative scale, while the shape needs positive sizes.
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

Rigidbody* NearestBody(const SceneObject* o) {
    for (; o; o = o->Parent()) {
        Rigidbody* rb = o->GetComponent<Rigidbody>();
        // A body that is disabled or has no handle is passed over, and the search goes on upwards.
        if (rb && rb->IsActiveAndEnabled() && rb->Id()) return rb;
    }
    return nullptr;
}

}  // namespace

void Collider::SetTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    if (id_) PhysicsSystem::Get().Physics().SetTrigger(id_, trigger);
}

void Collider::SetCenter(Vector3 center) {
    center_ = center;
    Rebuild();
}

Rigidbody* Collider::AttachedRigidbody() const { return body_.Get(); }

void Collider::OnEnable() {
    Build();
    PhysicsSystem::Get().Add(this);
}

void Collider::OnDisable() {
    Release();
    // Find rather than Get, which would make a system just to leave it.
    if (PhysicsSystem* sys = PhysicsSystem::Find()) sys->Remove(this);
}

void Collider::Rebuild() {
    // Release comes first because Build does nothing while a handle is held; a disabled collider
    // waits for OnEnable.
    Release();
    if (IsActiveAndEnabled()) Build();
}

Pose Collider::WorldPose() const { return WorldPose(WorldScale(Owner())); }

Pose Collider::WorldPose(Vector3 scale) const {
    const SceneObject* o = Owner();
    Quaternion r = o->Rotation();
    return {o->Position() + r * Vector3::Scale(center_, scale), r};
}

void Collider::Build() {
    if (id_ || !Owner()) return;
    PhysicsWorld& world = PhysicsSystem::Get().Physics();
    const SceneObject* o = Owner();
    Vector3 scale = WorldScale(o);
    ColliderDesc d;
    d.shape = Shape(scale);
    d.isTrigger = trigger_;
    d.user = this;
    placed_ = {o->Position(), o->Rotation()};
    seenStamp_ = o->WorldStamp();
    if (OwnsBody()) {
        BodyDesc bd;
        bd.pose = placed_;
        bd.kinematic = true;
        ownBody_ = world.CreateBody(bd);
        d.pose.position = Vector3::Scale(center_, scale);
        id_ = world.CreateCollider(ownBody_, d);
    } else if (Rigidbody* rb = NearestBody(o)) {
        const SceneObject* bo = rb->Owner();
        Quaternion inv = bo->Rotation().Inverse();
        Pose mine = WorldPose(scale);
        // The world pose in the body's frame: an unturned body at x = 10 and a collider at 12 give
        // 2.
        d.pose = {inv * (mine.position - bo->Position()), inv * mine.rotation};
        body_ = rb;
        id_ = world.CreateCollider(rb->Id(), d);
    } else {
        d.pose = WorldPose(scale);
        id_ = world.CreateCollider({}, d);
    }
}

void Collider::Release() {
    body_.Reset();
    // A collider set up while its scene is built has nothing in the world yet.
    if (!id_ && !ownBody_) return;
    PhysicsSystem* sys = PhysicsSystem::Find();
    if (sys) {
        // DestroyBody only detaches its colliders, so the collider has to be destroyed by itself.
        if (id_) sys->Physics().DestroyCollider(id_);
        if (ownBody_) sys->Physics().DestroyBody(ownBody_);
    }
    id_ = {};
    ownBody_ = {};
}

void Collider::NotePlaced() {
    if (!Owner()) return;
    placed_ = {Owner()->Position(), Owner()->Rotation()};
    seenStamp_ = Owner()->WorldStamp();
}

void Collider::SyncBefore() {
    if (!id_) return;
    const SceneObject* o = Owner();
    // Most colliders are city objects that never move: nothing to compare until one does.
    if (o->WorldStamp() == seenStamp_ || body_) return;
    Pose now{o->Position(), o->Rotation()};
    // Stored before the pose test, so a stamp change without movement is compared only once.
    seenStamp_ = o->WorldStamp();
    if (now.position == placed_.position && now.rotation == placed_.rotation) return;
    placed_ = now;
    PhysicsWorld& world = PhysicsSystem::Get().Physics();
    if (ownBody_)
        world.TeleportBody(ownBody_, now);
    else
        world.SetColliderPose(id_, WorldPose());
}

}  // namespace engine
