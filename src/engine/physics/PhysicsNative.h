// Inside the physics folder only: the Bullet objects behind the handles, for the physics kinds
// that drive Bullet directly (the wheel vehicle). Nothing outside src/engine/physics includes it.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <optional>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

struct PhysicsNative {
    static btRigidBody* Body(const PhysicsWorld& world, BodyId id);
    // A per-step action that lives with the body: it runs only while the body is active and
    // leaves the world when the body is destroyed. The caller keeps ownership.
    static void AttachAction(PhysicsWorld& world, BodyId id, btActionInterface* action);
    static void DetachAction(PhysicsWorld& world, btActionInterface* action);
    // PhysicsWorld::Raycast that also hands back the Bullet object hit.
    static std::optional<RaycastHit> Raycast(const PhysicsWorld& world, Vector3 origin,
                                             Vector3 direction, float maxDistance, bool hitTriggers,
                                             BodyId ignore, const btCollisionObject** object);
};

}  // namespace engine
