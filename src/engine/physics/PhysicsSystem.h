// The world's physics: keeps bodies and colliders in step with their objects and raises the
// trigger callbacks after each simulation step.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class Component;
class Rigidbody;

class PhysicsSystem : public WorldSystem {
  public:
    // The current world's physics, made on first use.
    static PhysicsSystem& Get();
    static PhysicsSystem* Find();  // without making one

    PhysicsWorld& Physics() { return world_; }

    // One step: objects -> kinematic bodies and colliders, simulate, dynamic bodies -> objects,
    // then OnTriggerEnter/Stay/Exit on the enabled components of both objects of each contact.
    void PhysicsStep(float dt) override;
    // The ending scene's bodies and colliders leave the simulation together.
    void SceneUnloading(Scene&) override { world_.BeginRemovals(); }
    void SceneUnloaded(Scene&) override { world_.EndRemovals(); }

    // Closest solid collider along the ray (triggers too when asked).
    Collider* Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                      RaycastHit* hit = nullptr, bool hitTriggers = false) const;

    // Registration by the components while they take part.
    void Add(Rigidbody* body);
    void Remove(Rigidbody* body);
    void Add(Collider* collider);
    void Remove(Collider* collider);
    std::vector<Collider*> AttachedTo(const Rigidbody* body) const;

  private:
    void Dispatch(const TriggerEvent& e);
    template <class T>
    static void AddIndexed(std::vector<T*>& list, T* item);
    template <class T>
    static void RemoveIndexed(std::vector<T*>& list, T* item);

    PhysicsWorld world_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<TriggerEvent> events_;   // the step's events, as the callbacks go through them
    std::vector<Ref<Component>> comps_;  // scratch of the dispatch
};

}  // namespace engine
