#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

PhysicsSystem& PhysicsSystem::Get() { return World::Current().System<PhysicsSystem>(); }

PhysicsSystem* PhysicsSystem::Find() {
    return World::HasCurrent() ? World::Current().FindSystem<PhysicsSystem>() : nullptr;
}

template <class T>
void PhysicsSystem::AddIndexed(std::vector<T*>& list, T* item) {
    if (item->index_ >= 0) return;
    item->index_ = int(list.size());
    list.push_back(item);
}

template <class T>
void PhysicsSystem::RemoveIndexed(std::vector<T*>& list, T* item) {
    int i = item->index_;
    if (i < 0 || size_t(i) >= list.size() || list[size_t(i)] != item) return;
    list[size_t(i)] = list.back();
    list[size_t(i)]->index_ = i;
    list.pop_back();
    item->index_ = -1;
}

void PhysicsSystem::Add(Rigidbody* body) { AddIndexed(bodies_, body); }
void PhysicsSystem::Remove(Rigidbody* body) { RemoveIndexed(bodies_, body); }
void PhysicsSystem::Add(Collider* collider) { AddIndexed(colliders_, collider); }
void PhysicsSystem::Remove(Collider* collider) { RemoveIndexed(colliders_, collider); }

std::vector<Collider*> PhysicsSystem::AttachedTo(const Rigidbody* body) const {
    std::vector<Collider*> out;
    for (Collider* c : colliders_)
        if (c->AttachedRigidbody() == body) out.push_back(c);
    return out;
}

void PhysicsSystem::PhysicsStep(float) {
    // A body with no move queued whose object has not moved since, and a kinematic one after
    // the step, have nothing to pass on: they are passed over without a call.
    for (Rigidbody* rb : bodies_)
        if (rb->moveQueued_ || rb->Owner()->WorldStamp() != rb->seenStamp_) rb->SyncBefore(world_);
    // Most colliders never move or ride on a body: the look at their stamp is made here, which
    // saves a call for each.
    for (Collider* c : colliders_)
        if (c->id_ && c->Owner()->WorldStamp() != c->seenStamp_ && !c->body_) c->SyncBefore();
    world_.Step();
    for (Rigidbody* rb : bodies_)
        if (!rb->kinematic_) rb->SyncAfter(world_);
    // Callbacks may add, remove or disable anything, so they work from a copy.
    events_.assign(world_.TriggerEvents().begin(), world_.TriggerEvents().end());
    for (const TriggerEvent& e : events_) Dispatch(e);
}

namespace {

// Whether any enabled component of the collider's object, or of its body's object, may do
// something with the phase: most contacts (walkers on the road, cars past a zone) have no one.
bool AnyListener(const Collider* c, int phase) {
    auto on = [&](const SceneObject* o) {
        for (const auto& comp : o->AllComponents())
            if (comp->IsActiveAndEnabled() && comp->MayUseTrigger(phase)) return true;
        return false;
    };
    if (on(c->Owner())) return true;
    const Rigidbody* rb = c->AttachedRigidbody();
    return rb && rb->Owner() != c->Owner() && on(rb->Owner());
}

}  // namespace

void PhysicsSystem::Dispatch(const TriggerEvent& e) {
    auto* ca = static_cast<Collider*>(world_.ColliderUser(e.a));
    auto* cb = static_cast<Collider*>(world_.ColliderUser(e.b));
    if (!ca || !cb || ca->IsDestroyed() || cb->IsDestroyed()) return;
    const int phase = static_cast<int>(e.phase);
    if (!AnyListener(ca, phase) && !AnyListener(cb, phase)) return;
    Ref<Collider> a(ca);
    Ref<Collider> b(cb);
    if (!a || !b) return;
    // Both still taking part: an earlier callback of this step may have switched one off.
    auto live = [&] { return a && b && a->IsActiveAndEnabled() && b->IsActiveAndEnabled(); };
    auto deliver = [&](Collider* self, Collider* other) {
        Ref<SceneObject> targets[2] = {Ref<SceneObject>(self->Owner()), {}};
        if (Rigidbody* rb = self->AttachedRigidbody(); rb && rb->Owner() != self->Owner())
            targets[1] = rb->Owner();
        for (auto& targetRef : targets) {
            SceneObject* target = targetRef.Get();
            if (!target) continue;
            // The components as they were, in a list of the system's own that grows once; a
            // callback's own dispatch would stack its list above this one.
            const size_t from = comps_.size();
            for (const auto& c : target->AllComponents()) comps_.emplace_back(c.get());
            const size_t to = comps_.size();
            struct Trim {
                std::vector<Ref<Component>>& list;
                size_t keep;
                ~Trim() { list.resize(keep); }
            } trim{comps_, from};
            for (size_t i = from; i < to; ++i) {
                if (!live()) return;
                Component* c = comps_[i].Get();
                if (!c || !c->IsActiveAndEnabled()) continue;
                switch (e.phase) {
                    case TriggerPhase::Enter:
                        c->OnTriggerEnter(*other);
                        break;
                    case TriggerPhase::Stay:
                        c->OnTriggerStay(*other);
                        break;
                    case TriggerPhase::Exit:
                        c->OnTriggerExit(*other);
                        break;
                }
            }
        }
    };
    if (!live()) return;
    deliver(a.Get(), b.Get());
    if (live()) deliver(b.Get(), a.Get());
}

Collider* PhysicsSystem::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                 RaycastHit* hit, bool hitTriggers) const {
    auto h = world_.Raycast(origin, direction, maxDistance, hitTriggers);
    if (!h) return nullptr;
    if (hit) *hit = *h;
    return static_cast<Collider*>(world_.ColliderUser(h->collider));
}

}  // namespace engine
