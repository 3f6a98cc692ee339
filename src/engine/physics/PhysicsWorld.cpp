// Bullet behind the physics handles: one rigid body per body (a compound of its solid colliders),
// one static object per unattached collider or attached trigger, and the trigger pass.
#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/physics/PhysicsNative.h"

namespace engine {
namespace {

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) {
    return {float(q.w()), float(q.x()), float(q.y()), float(q.z())};
}
btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
Pose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

uint64_t PairKey(ColliderId a, ColliderId b) {
    if (b < a) std::swap(a, b);
    return (uint64_t(a.value) << 32) | b.value;
}
ColliderId PairFirst(uint64_t k) { return {uint32_t(k >> 32)}; }
ColliderId PairSecond(uint64_t k) { return {uint32_t(k & 0xffffffffu)}; }

struct BodyRec;

// Bullet objects carry a Node in their user pointer so filters and queries can find their owner.
struct Node {
    bool isBody;
};

struct ColliderRec : Node {
    ColliderId id;
    BodyRec* body = nullptr;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> object;  // static colliders and attached triggers
    Pose pose;
    bool trigger = false;
    bool enabled = true;
    bool inWorld = false;
    float friction = 0.6f;
    void* user = nullptr;
};

struct BodyRec : Node {
    BodyId id;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    float mass = 1;
    bool kinematic = false;
    bool active = true;
    bool inWorld = false;
    uint8_t constraints = 0;
    std::vector<ColliderRec*> colliders;  // every attached collider
    std::vector<ColliderRec*> children;   // compound child order
    std::vector<btActionInterface*> actions;
};

BodyRec* BodyOf(const btCollisionObject* o) {
    auto* n = static_cast<Node*>(o->getUserPointer());
    if (!n) return nullptr;
    return n->isBody ? static_cast<BodyRec*>(n) : static_cast<ColliderRec*>(n)->body;
}

bool IsTriggerObject(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

bool IsTriggerPair(const btBroadphasePair& p) {
    return IsTriggerObject(static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject)) ||
           IsTriggerObject(static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject));
}

// The simulation's own collision pass skips trigger pairs; the trigger pass after it runs only
// those, on the placements the step ends with.
void SolidPairsOnly(btBroadphasePair& p, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    if (!IsTriggerPair(p)) btCollisionDispatcher::defaultNearCallback(p, d, info);
}
// Cached contact points can outlive the overlap they came from, so a trigger pair starts afresh.
void TriggerPairsOnly(btBroadphasePair& p, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    if (!IsTriggerPair(p)) return;
    if (p.m_algorithm) {
        btManifoldArray manifolds;
        p.m_algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    }
    btCollisionDispatcher::defaultNearCallback(p, d, info);
}

// Pairs: never within one body, never static-static; solids only when one side is dynamic.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        BodyRec* b0 = BodyOf(o0);
        BodyRec* b1 = BodyOf(o1);
        if (b0 && b0 == b1) return false;
        if (!b0 && !b1) return false;
        if (IsTriggerObject(o0) || IsTriggerObject(o1)) return true;
        return (b0 && !b0->kinematic) || (b1 && !b1->kinematic);
    }
};

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& d,
                                            std::unique_ptr<btTriangleMesh>& mesh) {
    switch (d.kind) {
        case ShapeKind::Box:
            return std::make_unique<btBoxShape>(ToBt(d.halfExtents));
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(d.radius);
        case ShapeKind::Capsule: {
            float cyl = std::max(0.0f, d.height - 2 * d.radius);
            return std::make_unique<btCapsuleShape>(d.radius, cyl);
        }
        case ShapeKind::Mesh: {
            mesh = std::make_unique<btTriangleMesh>();
            for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
                auto at = [&](size_t k) {
                    uint32_t ix = d.indices[k];
                    return ix < d.vertices.size() ? ToBt(d.vertices[ix]) : btVector3(0, 0, 0);
                };
                mesh->addTriangle(at(i), at(i + 1), at(i + 2));
            }
            if (mesh->getNumTriangles() == 0) return std::make_unique<btEmptyShape>();
            return std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        }
    }
    return std::make_unique<btEmptyShape>();
}

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    uint32_t nextId = 1;
    std::unordered_map<uint32_t, std::unique_ptr<BodyRec>> bodies;
    std::unordered_map<uint32_t, std::unique_ptr<ColliderRec>> colliders;
    std::vector<ColliderRec*> attached;    // attached triggers follow their body
    std::vector<uint64_t> pairs, current;  // sorted overlap keys
    std::vector<TriggerEvent> events;
    uint64_t steps = 0;

    Impl() {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.setNearCallback(SolidPairsOnly);
        world.setGravity(btVector3(0, -9.81f, 0));
        // Only moving objects get new bounds each step; every other move here updates the
        // bounds of what it moved, so the city's static colliders are left alone.
        world.setForceUpdateAllAabbs(false);
        // A moved body's bounds stretch ahead along its motion, so a car driving its lane
        // stays inside them for several steps instead of being re-filed in the tree each step.
        broadphase.setVelocityPrediction(0.5f);
    }

    ~Impl() {
        // Bullet objects leave the world before their records go.
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }

    BodyRec* Body(BodyId id) const {
        auto it = bodies.find(id.value);
        return it == bodies.end() ? nullptr : it->second.get();
    }
    ColliderRec* Collider(ColliderId id) const {
        auto it = colliders.find(id.value);
        return it == colliders.end() ? nullptr : it->second.get();
    }

    void AddObject(btRigidBody* o) {
        world.addRigidBody(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }

    // Trigger contacts of a collider that stops taking part end without an exit.
    void DropPairs(ColliderId id) {
        std::erase_if(pairs, [&](uint64_t k) { return PairFirst(k) == id || PairSecond(k) == id; });
    }

    bool ColliderLive(const ColliderRec* c) const {
        return c->enabled && (!c->body || c->body->active);
    }

    // Puts a standalone collider object into or out of the world according to its state.
    void PlaceStandalone(ColliderRec* c) {
        bool want = ColliderLive(c) && (!c->body || c->trigger);
        if (c->inWorld && !want) {
            world.removeRigidBody(c->object.get());
            c->inWorld = false;
        }
        if (!want) return;
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c->object->setCollisionFlags(flags);
        btTransform t = c->body ? c->body->rb->getWorldTransform() * ToBt(c->pose) : ToBt(c->pose);
        c->object->setWorldTransform(t);
        c->object->setInterpolationWorldTransform(t);
        if (!c->inWorld) {
            AddObject(c->object.get());
            c->inWorld = true;
        } else {
            world.updateSingleAabb(c->object.get());
        }
    }

    void ApplyMass(BodyRec* b) {
        btRigidBody* rb = b->rb.get();
        int flags = rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b->kinematic) {
            rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb->setMassProps(0, btVector3(0, 0, 0));
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
        } else {
            rb->setCollisionFlags(flags);
            btVector3 inertia(0, 0, 0);
            if (b->compound->getNumChildShapes() > 0)
                b->compound->calculateLocalInertia(b->mass, inertia);
            rb->setMassProps(b->mass, inertia);
            rb->setGravity(world.getGravity());
        }
        rb->updateInertiaTensor();
        ApplyFactors(b);
    }

    void ApplyFactors(BodyRec* b) {
        uint8_t f = b->constraints;
        btVector3 lin(f & FreezePositionX ? 0 : 1, f & FreezePositionY ? 0 : 1,
                      f & FreezePositionZ ? 0 : 1);
        btVector3 ang(f & FreezeRotationX ? 0 : 1, f & FreezeRotationY ? 0 : 1,
                      f & FreezeRotationZ ? 0 : 1);
        b->rb->setLinearFactor(lin);
        b->rb->setAngularFactor(ang);
        b->rb->setLinearVelocity(b->rb->getLinearVelocity() * lin);
        b->rb->setAngularVelocity(b->rb->getAngularVelocity() * ang);
    }

    // Rebuilds the compound from the enabled solid colliders; the body re-enters the world so
    // its pairs are filtered anew.
    void RebuildBody(BodyRec* b) {
        if (b->inWorld) {
            world.removeRigidBody(b->rb.get());
            for (btActionInterface* a : b->actions) world.removeAction(a);
            b->inWorld = false;
        }
        while (b->compound->getNumChildShapes() > 0) b->compound->removeChildShapeByIndex(0);
        b->children.clear();
        for (ColliderRec* c : b->colliders) {
            if (c->trigger || !c->enabled) continue;
            b->compound->addChildShape(ToBt(c->pose), c->shape.get());
            b->children.push_back(c);
        }
        b->compound->recalculateLocalAabb();
        if (!b->children.empty()) b->rb->setFriction(b->children.front()->friction);
        ApplyMass(b);
        if (b->active) {
            AddObject(b->rb.get());
            for (btActionInterface* a : b->actions) world.addAction(a);
            b->inWorld = true;
        }
        for (ColliderRec* c : b->colliders) PlaceStandalone(c);
    }

    void Detach(ColliderRec* c) {
        BodyRec* b = c->body;
        if (!b) return;
        std::erase(b->colliders, c);
        std::erase(attached, c);
        c->body = nullptr;
        RebuildBody(b);
    }

    ColliderId ColliderAt(const btCollisionObject* o, int index) const {
        auto* n = static_cast<Node*>(o->getUserPointer());
        if (!n) return {};
        if (!n->isBody) return static_cast<ColliderRec*>(n)->id;
        auto* b = static_cast<BodyRec*>(n);
        if (b->children.empty()) return {};
        if (index >= 0 && size_t(index) < b->children.size()) return b->children[size_t(index)]->id;
        return b->children.front()->id;
    }

    void TriggerPass() {
        for (ColliderRec* c : attached) {
            if (!c->inWorld) continue;
            c->object->setWorldTransform(c->body->rb->getWorldTransform() * ToBt(c->pose));
            world.updateSingleAabb(c->object.get());
        }
        world.updateAabbs();
        world.computeOverlappingPairs();
        dispatcher.setNearCallback(TriggerPairsOnly);
        dispatcher.dispatchAllCollisionPairs(broadphase.getOverlappingPairCache(),
                                             world.getDispatchInfo(), &dispatcher);
        dispatcher.setNearCallback(SolidPairsOnly);

        current.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (!IsTriggerObject(a) && !IsTriggerObject(b)) continue;
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                if (pt.getDistance() > 0) continue;
                ColliderId ca = ColliderAt(a, pt.m_index0);
                ColliderId cb = ColliderAt(b, pt.m_index1);
                if (ca && cb && ca != cb) current.push_back(PairKey(ca, cb));
            }
        }
        std::sort(current.begin(), current.end());
        current.erase(std::unique(current.begin(), current.end()), current.end());

        events.clear();
        auto emit = [&](TriggerPhase ph, uint64_t k) {
            events.push_back({ph, PairFirst(k), PairSecond(k)});
        };
        for (uint64_t k : pairs)
            if (!std::binary_search(current.begin(), current.end(), k)) emit(TriggerPhase::Exit, k);
        for (uint64_t k : current)
            if (!std::binary_search(pairs.begin(), pairs.end(), k)) emit(TriggerPhase::Enter, k);
        for (uint64_t k : current)
            if (std::binary_search(pairs.begin(), pairs.end(), k)) emit(TriggerPhase::Stay, k);
        pairs.swap(current);
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step() {
    Impl& m = *impl_;
    m.world.stepSimulation(kFixedStep, 0, kFixedStep);
    m.TriggerPass();
    ++m.steps;
}

const std::vector<TriggerEvent>& PhysicsWorld::TriggerEvents() const { return impl_->events; }
uint64_t PhysicsWorld::StepCount() const { return impl_->steps; }

void PhysicsWorld::SetGravity(Vector3 g) {
    impl_->world.setGravity(ToBt(g));
    for (auto& [id, b] : impl_->bodies)
        if (!b->kinematic) b->rb->setGravity(ToBt(g));
}

BodyId PhysicsWorld::CreateBody(const BodyDesc& d) {
    Impl& m = *impl_;
    auto b = std::make_unique<BodyRec>();
    b->isBody = true;
    b->id = {m.nextId++};
    b->mass = d.mass > 0 ? d.mass : 1.0f;
    b->kinematic = d.kinematic;
    b->constraints = d.constraints;
    b->compound = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo ci(b->mass, nullptr, b->compound.get());
    ci.m_startWorldTransform = ToBt(d.pose);
    ci.m_linearDamping = d.linearDamping;
    ci.m_angularDamping = d.angularDamping;
    ci.m_friction = d.friction;
    b->rb = std::make_unique<btRigidBody>(ci);
    b->rb->setUserPointer(static_cast<Node*>(b.get()));
    // Sleeping bodies get no narrow phase, and a parked bus must keep feeling its zone.
    b->rb->setActivationState(DISABLE_DEACTIVATION);
    BodyId id = b->id;
    BodyRec* raw = b.get();
    m.bodies.emplace(id.value, std::move(b));
    m.RebuildBody(raw);
    return id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& m = *impl_;
    BodyRec* b = m.Body(id);
    if (!b) return;
    if (b->inWorld) {
        m.world.removeRigidBody(b->rb.get());
        for (btActionInterface* a : b->actions) m.world.removeAction(a);
    }
    for (ColliderRec* c : b->colliders) {
        if (c->inWorld) m.world.removeRigidBody(c->object.get());
        c->inWorld = false;
        c->body = nullptr;
        c->enabled = false;
        m.DropPairs(c->id);
        std::erase(m.attached, c);
    }
    m.bodies.erase(id.value);
}

bool PhysicsWorld::HasBody(BodyId id) const { return impl_->Body(id) != nullptr; }

void PhysicsWorld::SetBodyActive(BodyId id, bool active) {
    Impl& m = *impl_;
    BodyRec* b = m.Body(id);
    if (!b || b->active == active) return;
    b->active = active;
    if (!active)
        for (ColliderRec* c : b->colliders) m.DropPairs(c->id);
    m.RebuildBody(b);
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
    BodyRec* b = impl_->Body(id);
    return b && b->kinematic;
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    BodyRec* b = impl_->Body(id);
    if (!b || b->kinematic == kinematic) return;
    b->kinematic = kinematic;
    impl_->RebuildBody(b);
}

float PhysicsWorld::Mass(BodyId id) const {
    BodyRec* b = impl_->Body(id);
    return b ? b->mass : 0.0f;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    BodyRec* b = impl_->Body(id);
    if (!b || !(mass > 0)) return;
    b->mass = mass;
    impl_->ApplyMass(b);
}

uint8_t PhysicsWorld::Constraints(BodyId id) const {
    BodyRec* b = impl_->Body(id);
    return b ? b->constraints : 0;
}

void PhysicsWorld::SetConstraints(BodyId id, uint8_t flags) {
    BodyRec* b = impl_->Body(id);
    if (!b) return;
    b->constraints = flags & FreezeAll;
    impl_->ApplyFactors(b);
}

Vector3 PhysicsWorld::Velocity(BodyId id) const {
    BodyRec* b = impl_->Body(id);
    return b ? FromBt(b->rb->getLinearVelocity()) : Vector3{};
}

void PhysicsWorld::SetVelocity(BodyId id, Vector3 v) {
    BodyRec* b = impl_->Body(id);
    if (!b || b->kinematic) return;
    b->rb->setLinearVelocity(ToBt(v) * b->rb->getLinearFactor());
}

Vector3 PhysicsWorld::AngularVelocity(BodyId id) const {
    BodyRec* b = impl_->Body(id);
    return b ? FromBt(b->rb->getAngularVelocity()) : Vector3{};
}

void PhysicsWorld::SetAngularVelocity(BodyId id, Vector3 w) {
    BodyRec* b = impl_->Body(id);
    if (!b || b->kinematic) return;
    b->rb->setAngularVelocity(ToBt(w) * b->rb->getAngularFactor());
}

void PhysicsWorld::AddForce(BodyId id, Vector3 f, ForceMode mode) {
    BodyRec* b = impl_->Body(id);
    if (!b || b->kinematic) return;
    btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force:
            b->rb->applyCentralForce(v);
            break;
        case ForceMode::Acceleration:
            b->rb->applyCentralForce(v * b->mass);
            break;
        case ForceMode::Impulse:
            b->rb->applyCentralImpulse(v);
            break;
        case ForceMode::VelocityChange:
            b->rb->applyCentralImpulse(v * b->mass);
            break;
    }
}

void PhysicsWorld::AddTorque(BodyId id, Vector3 t, ForceMode mode) {
    BodyRec* b = impl_->Body(id);
    if (!b || b->kinematic) return;
    btVector3 v = ToBt(t);
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration:
            b->rb->applyTorque(v);
            break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange:
            b->rb->applyTorqueImpulse(v);
            break;
    }
}

Pose PhysicsWorld::BodyPose(BodyId id) const {
    BodyRec* b = impl_->Body(id);
    return b ? FromBt(b->rb->getWorldTransform()) : Pose{};
}

void PhysicsWorld::SetBodyPose(BodyId id, const Pose& pose) {
    BodyRec* b = impl_->Body(id);
    if (!b) return;
    btTransform t = ToBt(pose);
    if (b->kinematic) {
        // The step derives the kinematic velocity from the previous placement.
        b->rb->setWorldTransform(t);
    } else {
        b->rb->setCenterOfMassTransform(t);
        b->rb->setInterpolationWorldTransform(t);
    }
    if (b->inWorld) impl_->world.updateSingleAabb(b->rb.get());
}

void PhysicsWorld::TeleportBody(BodyId id, const Pose& pose) {
    BodyRec* b = impl_->Body(id);
    if (!b) return;
    btTransform t = ToBt(pose);
    b->rb->setCenterOfMassTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    if (b->kinematic) {
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (b->inWorld) impl_->world.updateSingleAabb(b->rb.get());
}

void PhysicsWorld::SetDamping(BodyId id, float linear, float angular) {
    BodyRec* b = impl_->Body(id);
    if (b) b->rb->setDamping(linear, angular);
}

ColliderId PhysicsWorld::CreateCollider(BodyId body, const ColliderDesc& d) {
    Impl& m = *impl_;
    BodyRec* b = m.Body(body);
    auto c = std::make_unique<ColliderRec>();
    c->isBody = false;
    c->id = {m.nextId++};
    c->body = b;
    c->shape = MakeShape(d.shape, c->mesh);
    c->pose = d.pose;
    c->trigger = d.isTrigger;
    c->friction = d.friction;
    c->user = d.user;
    btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, c->shape.get());
    ci.m_friction = d.friction;
    c->object = std::make_unique<btRigidBody>(ci);
    c->object->setUserPointer(static_cast<Node*>(c.get()));
    c->object->setActivationState(DISABLE_DEACTIVATION);
    ColliderRec* raw = c.get();
    ColliderId id = c->id;
    m.colliders.emplace(id.value, std::move(c));
    if (b) {
        b->colliders.push_back(raw);
        m.attached.push_back(raw);
        m.RebuildBody(b);
    } else {
        m.PlaceStandalone(raw);
    }
    return id;
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    Impl& m = *impl_;
    ColliderRec* c = m.Collider(id);
    if (!c) return;
    m.DropPairs(id);
    if (c->inWorld) m.world.removeRigidBody(c->object.get());
    c->inWorld = false;
    m.Detach(c);
    m.colliders.erase(id.value);
}

bool PhysicsWorld::HasCollider(ColliderId id) const { return impl_->Collider(id) != nullptr; }

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    Impl& m = *impl_;
    ColliderRec* c = m.Collider(id);
    if (!c || c->enabled == enabled) return;
    c->enabled = enabled;
    if (!enabled) m.DropPairs(id);
    if (c->body && !c->trigger)
        m.RebuildBody(c->body);
    else
        m.PlaceStandalone(c);
}

bool PhysicsWorld::ColliderEnabled(ColliderId id) const {
    ColliderRec* c = impl_->Collider(id);
    return c && c->enabled;
}

bool PhysicsWorld::IsTrigger(ColliderId id) const {
    ColliderRec* c = impl_->Collider(id);
    return c && c->trigger;
}

void PhysicsWorld::SetTrigger(ColliderId id, bool trigger) {
    Impl& m = *impl_;
    ColliderRec* c = m.Collider(id);
    if (!c || c->trigger == trigger) return;
    c->trigger = trigger;
    m.DropPairs(id);
    if (c->inWorld) {
        m.world.removeRigidBody(c->object.get());
        c->inWorld = false;
    }
    if (c->body)
        m.RebuildBody(c->body);
    else
        m.PlaceStandalone(c);
}

void PhysicsWorld::SetColliderPose(ColliderId id, const Pose& pose) {
    Impl& m = *impl_;
    ColliderRec* c = m.Collider(id);
    if (!c) return;
    c->pose = pose;
    if (c->body && !c->trigger)
        m.RebuildBody(c->body);
    else
        m.PlaceStandalone(c);
}

BodyId PhysicsWorld::ColliderBody(ColliderId id) const {
    ColliderRec* c = impl_->Collider(id);
    return c && c->body ? c->body->id : BodyId{};
}

void* PhysicsWorld::ColliderUser(ColliderId id) const {
    ColliderRec* c = impl_->Collider(id);
    return c ? c->user : nullptr;
}

namespace {

// Closest solid hit of a sweep, ignoring the mover itself and surfaces it moves away from.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const BodyRec* self)
        : ClosestConvexResultCallback(from, to), self_(self), dir_((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (IsTriggerObject(o) || BodyOf(o) == self_) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        if (n.dot(dir_) >= -1e-4f) return btScalar(1);
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }

    const BodyRec* self_;
    btVector3 dir_;
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, bool triggers, const BodyRec* ignore)
        : ClosestRayResultCallback(from, to), triggers_(triggers), ignore_(ignore) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!triggers_ && IsTriggerObject(o)) return false;
        if (ignore_ && BodyOf(o) == ignore_) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }

    bool triggers_;
    const BodyRec* ignore_;
    int child = -1;
};

// Exact ray against a box (slab test in its frame); rays starting inside do not hit.
bool RayBox(const btVector3& from, const btVector3& to, const btTransform& t, const btVector3& half,
            float& fraction, btVector3& normal) {
    btVector3 p = t.invXform(from);
    btVector3 d = t.getBasis().transpose() * (to - from);
    float lo = 0, hi = 1;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        float pi = float(p[i]), di = float(d[i]), h = float(half[i]);
        if (std::fabs(di) < 1e-9f) {
            if (pi < -h || pi > h) return false;
            continue;
        }
        float t1 = (-h - pi) / di, t2 = (h - pi) / di;
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > lo) {
            lo = t1;
            axis = i;
            sign = s;
        }
        hi = std::min(hi, t2);
        if (lo > hi) return false;
    }
    if (axis < 0) return false;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    normal = t.getBasis() * n;
    fraction = lo;
    return true;
}

// Walks the broad phase along the ray: boxes by the exact test (Bullet's general one loses
// precision on large slabs such as a road), everything else by Bullet's own.
struct BroadphaseRay : btBroadphaseRayCallback {
    BroadphaseRay(RayCallback& r, const btVector3& a, const btVector3& b)
        : result(r), from(a), to(b) {
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(o->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            float f;
            btVector3 n;
            auto* box = static_cast<const btBoxShape*>(shape);
            if (RayBox(from, to, o->getWorldTransform(), box->getHalfExtentsWithMargin(), f, n) &&
                f < result.m_closestHitFraction) {
                result.m_closestHitFraction = f;
                result.m_collisionObject = o;
                result.m_hitNormalWorld = n;
                result.m_hitPointWorld = from.lerp(to, f);
                result.child = -1;
            }
            return true;
        }
        btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
        btCollisionWorld::rayTestSingle(a, b, o, shape, o->getWorldTransform(), result);
        return true;
    }

    RayCallback& result;
    btVector3 from, to;
};

}  // namespace

uint8_t PhysicsWorld::MoveCharacter(BodyId id, Vector3 displacement, float slopeLimit) {
    Impl& m = *impl_;
    BodyRec* b = m.Body(id);
    if (!b || !b->active || b->children.empty()) return CollidedNone;
    ColliderRec* c = b->children.front();
    auto* convex = dynamic_cast<btConvexShape*>(c->shape.get());
    if (!convex) return CollidedNone;

    constexpr float kSkin = 0.01f;
    const float groundCos = std::cos(slopeLimit * Quaternion::kDegToRad);
    btTransform body = b->rb->getWorldTransform();
    btTransform local = ToBt(c->pose);
    btVector3 pos = body.getOrigin();
    btVector3 remaining = ToBt(displacement);
    uint8_t flags = CollidedNone;

    for (int iter = 0; iter < 4 && remaining.length2() > 1e-10f; ++iter) {
        btTransform from(body.getBasis(), pos);
        btTransform to(body.getBasis(), pos + remaining);
        btTransform fromShape = from * local, toShape = to * local;
        SweepCallback cb(fromShape.getOrigin(), toShape.getOrigin(), b);
        m.world.convexSweepTest(convex, fromShape, toShape, cb, 0);
        if (!cb.hasHit()) {
            pos += remaining;
            break;
        }
        float len = remaining.length();
        float travel = std::max(0.0f, float(cb.m_closestHitFraction) * len - kSkin);
        pos += remaining / len * travel;
        btVector3 n = cb.m_hitNormalWorld.normalized();
        if (n.y() >= groundCos)
            flags |= CollidedBelow;
        else if (n.y() <= -0.7f)
            flags |= CollidedAbove;
        else
            flags |= CollidedSides;
        remaining *= (1.0f - float(cb.m_closestHitFraction));
        remaining -= n * remaining.dot(n);  // slide along the surface
    }
    body.setOrigin(pos);
    b->rb->setWorldTransform(body);
    if (b->inWorld) m.world.updateSingleAabb(b->rb.get());
    return flags;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction,
                                                float maxDistance, bool hitTriggers,
                                                BodyId ignore) const {
    return PhysicsNative::Raycast(*this, origin, direction, maxDistance, hitTriggers, ignore,
                                  nullptr);
}

std::optional<RaycastHit> PhysicsNative::Raycast(const PhysicsWorld& world, Vector3 origin,
                                                 Vector3 direction, float maxDistance,
                                                 bool hitTriggers, BodyId ignore,
                                                 const btCollisionObject** object) {
    PhysicsWorld::Impl& m = *world.impl_;
    Vector3 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0 || !(maxDistance > 0)) return std::nullopt;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    RayCallback cb(from, to, hitTriggers, m.Body(ignore));
    BroadphaseRay walk(cb, from, to);
    m.broadphase.rayTest(from, to, walk);
    if (!cb.hasHit()) return std::nullopt;
    RaycastHit hit;
    hit.collider = m.ColliderAt(cb.m_collisionObject, cb.child);
    BodyRec* b = BodyOf(cb.m_collisionObject);
    hit.body = b ? b->id : BodyId{};
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld);
    hit.distance = float(cb.m_closestHitFraction) * maxDistance;
    if (object) *object = cb.m_collisionObject;
    return hit;
}

btRigidBody* PhysicsNative::Body(const PhysicsWorld& world, BodyId id) {
    BodyRec* b = world.impl_->Body(id);
    return b ? b->rb.get() : nullptr;
}

void PhysicsNative::AttachAction(PhysicsWorld& world, BodyId id, btActionInterface* action) {
    BodyRec* b = world.impl_->Body(id);
    if (!b || !action) return;
    DetachAction(world, action);
    b->actions.push_back(action);
    if (b->inWorld) world.impl_->world.addAction(action);
}

void PhysicsNative::DetachAction(PhysicsWorld& world, btActionInterface* action) {
    for (auto& [id, b] : world.impl_->bodies) {
        if (std::find(b->actions.begin(), b->actions.end(), action) == b->actions.end()) continue;
        std::erase(b->actions, action);
        if (b->inWorld) world.impl_->world.removeAction(action);
    }
}

}  // namespace engine
