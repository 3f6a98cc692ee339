// Bullet behind the physics handles: one rigid body per body (a compound of its solid colliders),
// one static object per unattached collider or attached trigger, and the trigger pass.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "engine/core/Pool.h"
#include "engine/math/SameBits.h"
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

// Bit for bit the same placement (the three used components of the origin and of each row),
// origin first, where a moved body differs. A -0 for a 0 counts as moved, which only costs a
// look that finds what it found before.
bool SamePlace(const btTransform& a, const btTransform& b) {
    constexpr std::size_t kUsed = 3 * sizeof(btScalar);
    return std::memcmp(&a.getOrigin(), &b.getOrigin(), kUsed) == 0 &&
           std::memcmp(&a.getBasis()[0], &b.getBasis()[0], kUsed) == 0 &&
           std::memcmp(&a.getBasis()[1], &b.getBasis()[1], kUsed) == 0 &&
           std::memcmp(&a.getBasis()[2], &b.getBasis()[2], kUsed) == 0;
}

uint64_t PairKey(ColliderId a, ColliderId b) {
    if (b < a) std::swap(a, b);
    return (uint64_t(a.value) << 32) | b.value;
}
ColliderId PairFirst(uint64_t k) { return {uint32_t(k >> 32)}; }
ColliderId PairSecond(uint64_t k) { return {uint32_t(k & 0xffffffffu)}; }

struct BodyRec;

// Bullet objects carry a Node in their user pointer so filters and queries can find their owner.
// The records come from the slab pool: a scene's load makes and frees a few hundred of them.
struct Node {
    static void* operator new(std::size_t size) {
        return PoolTakes(size) ? PoolAllocate(size) : ::operator new(size);
    }
    static void operator delete(void* p, std::size_t size) noexcept {
        if (PoolTakes(size))
            PoolRelease(p, size);
        else
            ::operator delete(p);
    }
    bool isBody;
    // What the trigger pass saw of the object last time, to tell whether it has moved since.
    btTransform seenPose;
    btVector3 seenMin, seenMax;
    bool moved = true;
    bool placed = true;  // a static object put somewhere since the last pass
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
    // A trigger's overlaps of the last pass: the other object and the collider pair.
    struct Found {
        const Node* other;
        uint64_t key;
    };
    std::vector<Found> found;
    // An attached trigger: its body's placement when the trigger was last put after it.
    btTransform followed;
    bool followKnown = false;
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
    btTransform boundsPose;  // where the trigger pass last refreshed the bounds
    bool boundsKnown = false;
    bool boundsPending = false;  // teleported with its broad phase bounds left to the step
    // A body the step does not move keeps the rotation it was teleported with until it is
    // placed otherwise: its matrix, and so the rotation read back from it, depends on that
    // rotation alone, and the last one read back is kept with the rotation it came from.
    bool teleported = false;
    Quaternion teleportRotation, readFrom, readRotation;
    bool readKnown = false;
    // A dynamic body frozen on every axis cannot be moved by anything: it is simulated as a
    // kinematic one (no integration, no contacts with the city) until an axis is let go.
    bool Moves() const { return !kinematic && constraints != FreezeAll; }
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

// The simulation's own collision pass skips trigger pairs; the trigger pass after it tests
// those for overlap alone, on the placements the step ends with.
void SolidPairsOnly(btBroadphasePair& p, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    if (!IsTriggerPair(p)) btCollisionDispatcher::defaultNearCallback(p, d, info);
}

// One convex piece of a trigger pair: a standalone collider, or one child of a body's compound.
struct Leaf {
    const btCollisionObject* object;
    const btCollisionShape* shape;
    btTransform pose;
    int child;  // compound child index, -1 for a standalone object
    btVector3 lo, hi;
};

// Boxes overlap (touching counts) unless one of the 15 axes separates them.
bool BoxesOverlap(const btTransform& ta, const btVector3& ha, const btTransform& tb,
                  const btVector3& hb) {
    const btMatrix3x3& a = ta.getBasis();
    const btMatrix3x3& b = tb.getBasis();
    btVector3 d = tb.getOrigin() - ta.getOrigin();
    btVector3 ax[3] = {a.getColumn(0), a.getColumn(1), a.getColumn(2)};
    btVector3 bx[3] = {b.getColumn(0), b.getColumn(1), b.getColumn(2)};
    auto separates = [&](const btVector3& axis) {
        btScalar ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += ha[i] * btFabs(ax[i].dot(axis));
            rb += hb[i] * btFabs(bx[i].dot(axis));
        }
        return btFabs(d.dot(axis)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i)
        if (separates(ax[i]) || separates(bx[i])) return false;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            btVector3 axis = ax[i].cross(bx[j]);
            // Parallel edges give no axis of their own; the face axes cover them.
            if (axis.length2() < btScalar(1e-6)) continue;
            if (separates(axis.normalized())) return false;
        }
    }
    return true;
}

// A sphere or capsule as its core segment (world space) and radius.
bool RoundShape(const Leaf& l, btVector3& a, btVector3& b, btScalar& r) {
    switch (l.shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            a = b = l.pose.getOrigin();
            r = static_cast<const btSphereShape*>(l.shape)->getRadius();
            return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(l.shape);
            btVector3 half(0, 0, 0);
            half[c->getUpAxis()] = c->getHalfHeight();
            a = l.pose * half;
            b = l.pose * -half;
            r = c->getRadius();
            return true;
        }
        default:
            return false;
    }
}

// Squared distance from the segment p0..p1 to the box [-h, h] in the box's frame. Between the
// points where the segment crosses a face plane the distance is one quadratic in t, so the
// least value of each piece is exact.
btScalar SegmentBoxDistance2(const btVector3& p0, const btVector3& p1, const btVector3& h) {
    btVector3 d = p1 - p0;
    btScalar ts[8] = {0, 1};
    int n = 2;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (btScalar bound : {-h[i], h[i]}) {
            btScalar t = (bound - p0[i]) / d[i];
            if (t > 0 && t < 1) ts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // at most eight: insertion order
        for (int j = i; j > 0 && ts[j] < ts[j - 1]; --j) std::swap(ts[j], ts[j - 1]);
    btScalar best = BT_LARGE_FLOAT;
    for (int k = 0; k + 1 < n; ++k) {
        btScalar lo = ts[k], hi = ts[k + 1];
        btVector3 mid = p0 + d * ((lo + hi) / 2);
        btScalar qa = 0, qb = 0, qc = 0;  // qa t^2 + qb t + qc on this piece
        for (int i = 0; i < 3; ++i) {
            btScalar bound;
            if (mid[i] > h[i])
                bound = h[i];
            else if (mid[i] < -h[i])
                bound = -h[i];
            else
                continue;
            btScalar e = p0[i] - bound;
            qa += d[i] * d[i];
            qb += 2 * d[i] * e;
            qc += e * e;
        }
        btScalar t = qa > 0 ? btClamped(-qb / (2 * qa), lo, hi) : lo;
        best = std::min(best, std::max(btScalar(0), (qa * t + qb) * t + qc));
    }
    return best;
}

// Squared distance between the segments p1..q1 and p2..q2 (closest points of two segments).
btScalar SegmentsDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                           const btVector3& q2) {
    const btScalar eps = btScalar(1e-12);
    btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (a <= eps && e <= eps) return r.length2();
    if (a <= eps) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        btScalar c = d1.dot(r);
        if (e <= eps) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > eps ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// Convex pieces by an exact test for boxes, spheres and capsules (GJK for anything else);
// touching counts.
bool ConvexOverlap(const Leaf& a, const Leaf& b) {
    const bool boxA = a.shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
    const bool boxB = b.shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
    if (boxA && boxB)
        return BoxesOverlap(
            a.pose, static_cast<const btBoxShape*>(a.shape)->getHalfExtentsWithMargin(), b.pose,
            static_cast<const btBoxShape*>(b.shape)->getHalfExtentsWithMargin());
    btVector3 a0, a1, b0, b1;
    btScalar ra, rb;
    const bool roundA = RoundShape(a, a0, a1, ra);
    const bool roundB = RoundShape(b, b0, b1, rb);
    if (roundA && roundB) return SegmentsDistance2(a0, a1, b0, b1) <= (ra + rb) * (ra + rb);
    if ((roundA && boxB) || (roundB && boxA)) {
        const Leaf& box = boxA ? a : b;
        btVector3 p0 = box.pose.invXform(boxA ? b0 : a0);
        btVector3 p1 = box.pose.invXform(boxA ? b1 : a1);
        btScalar r = boxA ? rb : ra;
        btVector3 h = static_cast<const btBoxShape*>(box.shape)->getHalfExtentsWithMargin();
        return SegmentBoxDistance2(p0, p1, h) <= r * r;
    }
    // Without a penetration solver, GJK gives no result exactly when the cores overlap, which
    // answers the question without working out how deep.
    btVoronoiSimplexSolver simplex;
    btGjkPairDetector gjk(static_cast<const btConvexShape*>(a.shape),
                          static_cast<const btConvexShape*>(b.shape), &simplex, nullptr);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = a.pose;
    in.m_transformB = b.pose;
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    return !out.m_hasResult || out.m_distance <= 0;
}

// Collects the broad phase proxies whose tree bounds meet a volume.
struct NearQuery : btDbvt::ICollide {
    explicit NearQuery(std::vector<const btBroadphaseProxy*>& out) : found(out) {}
    void Process(const btDbvtNode* leaf) override {
        found.push_back(static_cast<const btBroadphaseProxy*>(leaf->data));
    }
    std::vector<const btBroadphaseProxy*>& found;
};

// A piece against a concave one (a static mesh): Bullet's own contact test, which tells only
// penetrating or touching points apart by their distance.
struct TouchCallback : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) touching = true;
        return 0;
    }
    bool touching = false;
};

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
        return (b0 && b0->Moves()) || (b1 && b1->Moves());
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

// The library's pools hold 4096 contact manifolds and 4096 pair algorithms up front (about
// 4 MB); the busiest level with traffic uses some 35 and 95. Past its pool the library
// allocates one at a time, so a busier scene still works.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

// The library's own objects (rigid bodies, shapes, broad phase proxies and tree nodes) come from
// the engine's slab pool: a scene's load makes and frees some fifteen hundred of them, each a
// trip through the heap otherwise. A block carries a 16-byte header naming its size; larger or
// more aligned blocks are laid out as the library's own allocator lays them out (the heap block
// just before), so a block made before this allocator was set is freed the same way.
constexpr uint64_t kPooledBlock = 0x52425f504f4f4c31;  // marks a header written here
constexpr std::size_t kHeader = 16;

void* LibraryAlloc(std::size_t size, int alignment) {
    const std::size_t total = size + kHeader;
    if (alignment <= 16 && PoolTakes(total)) {
        auto* block = static_cast<uint64_t*>(PoolAllocate(total));
        block[0] = kPooledBlock;
        block[1] = total;
        return block + 2;
    }
    const std::size_t align = std::max<std::size_t>(alignment, alignof(void*));
    auto* real = static_cast<char*>(std::malloc(total + align));
    if (!real) return nullptr;
    auto at = reinterpret_cast<std::uintptr_t>(real) + kHeader;
    at = (at + align - 1) & ~(std::uintptr_t(align) - 1);
    auto* ret = reinterpret_cast<void**>(at);
    ret[-1] = real;
    reinterpret_cast<uint64_t*>(ret)[-2] = 0;
    return ret;
}

void LibraryFree(void* p) {
    if (!p) return;
    auto* header = static_cast<uint64_t*>(p) - 2;
    if (header[0] == kPooledBlock) {
        header[0] = 0;
        PoolRelease(header, static_cast<std::size_t>(header[1]));
    } else {
        std::free(static_cast<void**>(p)[-1]);
    }
}

// Set once, before the first world makes anything (never under the address sanitizer, which
// watches the library's blocks one by one).
bool UseLibraryPool() {
    if (PoolTakes(64)) btAlignedAllocSetCustomAligned(LibraryAlloc, LibraryFree);
    return true;
}

// The library's world, which can also forget every object it holds at once: when a whole scene
// leaves, the objects need not be taken out of its lists one by one.
struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // Only when each object is a rigid body already out of the broad phase.
    void ForgetAll() {
        for (int i = 0; i < m_collisionObjects.size(); ++i)
            m_collisionObjects[i]->setWorldArrayIndex(-1);
        m_collisionObjects.resize(0);
        m_nonStaticRigidBodies.resize(0);
    }
};

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    uint32_t nextId = 1;
    template <class Rec>
    using RecordMap =
        std::unordered_map<uint32_t, std::unique_ptr<Rec>, std::hash<uint32_t>,
                           std::equal_to<uint32_t>,
                           PoolAllocator<std::pair<const uint32_t, std::unique_ptr<Rec>>>>;
    RecordMap<BodyRec> bodies;
    // The bodies side by side in the map's own order, made again after a body comes or goes:
    // the trigger pass walks them twice a step.
    std::vector<BodyRec*> bodyList;
    bool bodyListStale = true;
    const std::vector<BodyRec*>& BodyList() {
        if (bodyListStale) {
            bodyList.clear();
            for (auto& [id, b] : bodies) bodyList.push_back(b.get());
            bodyListStale = false;
        }
        return bodyList;
    }
    RecordMap<ColliderRec> colliders;
    std::vector<ColliderRec*> attached;    // attached triggers follow their body
    std::vector<uint64_t> pairs, current;  // sorted overlap keys
    std::vector<TriggerEvent> events;
    std::vector<Leaf> leavesA, leavesB;  // scratch of the trigger pass
    std::vector<ColliderRec*> triggers;  // trigger objects in the world
    bool triggersDirty = true;
    std::vector<const btBroadphaseProxy*> near;  // scratch: proxies a trigger's bounds reach
    btNodeStack stack;
    // Set whenever objects enter or leave the world or pairs are dropped: every trigger then
    // looks round afresh instead of keeping what it found last time.
    bool pairsStale = true;
    std::vector<const btBroadphaseProxy*> movers;  // objects moved since the last pass
    struct Bounds {
        btVector3 lo, hi;
    };
    std::vector<Bounds> moverBounds;  // their bounds side by side, for the quick test
    // The movers in order of their bounds' low x, so a still trigger tests only those whose
    // x range can reach its own.
    std::vector<uint32_t> moverOrder;
    std::vector<btScalar> moverLoX;
    std::vector<Node*> movedNodes;         // what the last pass counted as moved
    std::vector<ColliderRec*> placedList;  // static objects placed since the last pass
    // Bodies teleported since the last step whose broad phase bounds wait for it: the step
    // refreshes the bounds of every awake object before it looks at any, so a traffic car
    // placed each step is filed in the tree once, not twice.
    std::vector<BodyId> boundsPending;
    uint64_t steps = 0;
    // Between BeginRemovals and EndRemovals: the objects to take out of the world, and the
    // records that own them, kept until then.
    bool batching = false;
    std::vector<btRigidBody*> leaving;
    std::vector<std::unique_ptr<ColliderRec>> goneColliders;
    std::vector<std::unique_ptr<BodyRec>> goneBodies;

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

    // Every car's body is asked for several times a step: the map's search (a division and a
    // walk to its node) goes behind a small table by the low bits of the id. Ids are never
    // used again, and a body's entry goes with it.
    struct Recent {
        uint32_t id = 0;
        BodyRec* body = nullptr;
    };
    static constexpr uint32_t kRecent = 512;
    mutable Recent recent[kRecent];
    BodyRec* Body(BodyId id) const {
        Recent& r = recent[id.value % kRecent];
        if (r.body && r.id == id.value) return r.body;
        auto it = bodies.find(id.value);
        if (it == bodies.end()) return nullptr;
        r = {id.value, it->second.get()};
        return r.body;
    }
    ColliderRec* Collider(ColliderId id) const {
        auto it = colliders.find(id.value);
        return it == colliders.end() ? nullptr : it->second.get();
    }

    // The bounds left to the step. A query between a teleport and the step needs them all
    // (`all`); before the step only the ones asleep, since it refreshes the awake ones itself.
    void SettleBounds(bool all) {
        for (BodyId id : boundsPending) {
            BodyRec* b = Body(id);
            if (!b || !b->boundsPending) continue;
            b->boundsPending = false;
            if (b->inWorld && (all || !b->rb->isActive())) world.updateSingleAabb(b->rb.get());
        }
        boundsPending.clear();
    }

    void NotePlaced(ColliderRec* c) {
        if (c->placed) return;
        c->placed = true;
        placedList.push_back(c);
    }

    void Remove(btRigidBody* o) {
        pairsStale = true;
        if (batching)
            leaving.push_back(o);
        else
            world.removeRigidBody(o);
    }

    void AddObject(btRigidBody* o) {
        pairsStale = true;
        // Something joins while a scene ends: what left goes first, one by one, so an object
        // that left and comes back is in the world once.
        if (!leaving.empty()) TakeOut(false);
        world.addRigidBody(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }

    // Takes the leaving objects out of the world. When they are all there is, the pairs go, the
    // proxies are freed and the broad phase is reset, instead of each proxy leaving its tree
    // and the pair cache on its own.
    void TakeOut(bool mayReset) {
        if (mayReset && !leaving.empty() &&
            leaving.size() == static_cast<size_t>(world.getNumCollisionObjects())) {
            btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
            while (int n = cache->getNumOverlappingPairs()) {
                btBroadphasePair& p = cache->getOverlappingPairArray()[n - 1];
                cache->removeOverlappingPair(p.m_pProxy0, p.m_pProxy1, &dispatcher);
            }
            for (btRigidBody* o : leaving) {
                btBroadphaseProxy* proxy = o->getBroadphaseHandle();
                o->setBroadphaseHandle(nullptr);
                btAlignedFree(proxy);  // made by the broad phase with btAlignedAlloc
            }
            world.ForgetAll();
            for (btDbvt& set : broadphase.m_sets) {
                set.clear();
                set.m_leaves = 0;  // clear() frees the nodes but leaves the count
            }
            broadphase.resetPool(&dispatcher);
        } else {
            for (btRigidBody* o : leaving) world.removeRigidBody(o);
        }
        leaving.clear();
        goneColliders.clear();
        goneBodies.clear();
    }

    // Trigger contacts of a collider that stops taking part end without an exit.
    void DropPairs(ColliderId id) {
        pairsStale = true;
        std::erase_if(pairs, [&](uint64_t k) { return PairFirst(k) == id || PairSecond(k) == id; });
    }

    bool ColliderLive(const ColliderRec* c) const {
        return c->enabled && (!c->body || c->body->active);
    }

    // Puts a standalone collider object into or out of the world according to its state.
    void PlaceStandalone(ColliderRec* c) {
        bool want = ColliderLive(c) && (!c->body || c->trigger);
        if (c->inWorld && !want) {
            Remove(c->object.get());
            c->inWorld = false;
            triggersDirty = true;
        }
        if (!want) return;
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c->object->setCollisionFlags(flags);
        btTransform t = c->body ? c->body->rb->getWorldTransform() * ToBt(c->pose) : ToBt(c->pose);
        c->followKnown = false;
        c->object->setWorldTransform(t);
        c->object->setInterpolationWorldTransform(t);
        NotePlaced(c);
        if (!c->inWorld) {
            AddObject(c->object.get());
            c->inWorld = true;
            triggersDirty = true;
        } else {
            world.updateSingleAabb(c->object.get());
        }
    }

    void ApplyMass(BodyRec* b) {
        btRigidBody* rb = b->rb.get();
        b->teleported = false;
        int flags = rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (!b->Moves()) {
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
            Remove(b->rb.get());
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

    // The convex pieces of one side of a trigger pair that reach into the other side's bounds.
    void LeavesOf(const btCollisionObject* o, const btVector3& lo, const btVector3& hi,
                  std::vector<Leaf>& out) const {
        out.clear();
        auto* n = static_cast<Node*>(o->getUserPointer());
        if (!n) return;
        auto add = [&](const btCollisionShape* shape, const btTransform& pose, int child) {
            if (shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE) return;
            Leaf leaf{o, shape, pose, child, {}, {}};
            shape->getAabb(pose, leaf.lo, leaf.hi);
            if (TestAabbAgainstAabb2(leaf.lo, leaf.hi, lo, hi)) out.push_back(leaf);
        };
        if (!n->isBody) {
            add(o->getCollisionShape(), o->getWorldTransform(), -1);
            return;
        }
        auto* b = static_cast<const BodyRec*>(n);
        const btTransform& t = o->getWorldTransform();
        for (int i = 0; i < b->compound->getNumChildShapes(); ++i)
            add(b->compound->getChildShape(i), t * b->compound->getChildTransform(i), i);
    }

    bool LeavesOverlap(const Leaf& a, const Leaf& b) {
        if (a.shape->isConvex() && b.shape->isConvex()) return ConvexOverlap(a, b);
        btCollisionObject pa, pb;
        pa.setCollisionShape(const_cast<btCollisionShape*>(a.shape));
        pa.setWorldTransform(a.pose);
        pb.setCollisionShape(const_cast<btCollisionShape*>(b.shape));
        pb.setWorldTransform(b.pose);
        TouchCallback cb;
        world.contactPairTest(&pa, &pb, cb);
        return cb.touching;
    }

    // Enter, stay and exit come from overlap alone: the broad phase names the candidates, the
    // pieces' bounds and one exact test per piece pair decide. No contact points are made.
    void TriggerPass() {
        for (ColliderRec* c : attached) {
            if (!c->inWorld) continue;
            // A parked bus or a waiting worker leaves its triggers' bounds as they are.
            const btTransform& bt = c->body->rb->getWorldTransform();
            if (c->followKnown && SamePlace(bt, c->followed)) continue;
            c->followed = bt;
            c->followKnown = true;
            btTransform t = bt * ToBt(c->pose);
            if (SamePlace(t, c->object->getWorldTransform())) continue;
            c->object->setWorldTransform(t);
            NotePlaced(c);
            world.updateSingleAabb(c->object.get());
        }
        if (triggersDirty) {
            triggers.clear();
            for (auto& [id, c] : colliders)
                if (c->inWorld && c->trigger) triggers.push_back(c.get());
            triggersDirty = false;
        }
        // What moved since the last pass. Static objects move only where placed.
        movers.clear();
        moverBounds.clear();
        const bool fresh = pairsStale;
        pairsStale = false;
        auto mark = [&](Node* n, const btCollisionObject* o, const btBroadphaseProxy* p) {
            n->moved = true;
            n->seenPose = o->getWorldTransform();
            n->seenMin = p->m_aabbMin;
            n->seenMax = p->m_aabbMax;
            movers.push_back(p);
            moverBounds.push_back({p->m_aabbMin, p->m_aabbMax});
            movedNodes.push_back(n);
        };
        if (!fresh) {
            for (Node* n : movedNodes) n->moved = false;
            movedNodes.clear();
        }
        // One walk of the bodies: the bounds of each, then (unless every object is looked at
        // below) whether it moved. A body's bounds change only with its own update.
        for (BodyRec* b : BodyList()) {
            if (!b->inWorld) continue;
            const btCollisionObject* o = b->rb.get();
            // Only dynamic bodies moved during the step: a kinematic one was placed before it,
            // and static objects stay put. A body at rest since the last pass is still inside
            // the bounds it had then.
            if (b->Moves() &&
                !(b->boundsKnown && SamePlace(o->getWorldTransform(), b->boundsPose))) {
                world.updateSingleAabb(b->rb.get());
                b->boundsPose = o->getWorldTransform();
                b->boundsKnown = true;
            }
            if (fresh) continue;
            // Bodies move by the step or by placement; static objects only where placed.
            const btBroadphaseProxy* p = o->getBroadphaseHandle();
            if (!p || (SamePlace(b->seenPose, o->getWorldTransform()) &&
                       b->seenMin == p->m_aabbMin && b->seenMax == p->m_aabbMax))
                continue;
            mark(b, o, p);
        }
        if (fresh) {
            // Objects may have gone since the lists were made: only the world's own are read.
            movedNodes.clear();
            placedList.clear();
            const btCollisionObjectArray& objects = world.getCollisionObjectArray();
            for (int i = 0; i < objects.size(); ++i) {
                const btCollisionObject* o = objects[i];
                auto* n = static_cast<Node*>(o->getUserPointer());
                const btBroadphaseProxy* p = o->getBroadphaseHandle();
                if (!n || !p) continue;
                n->placed = false;
                mark(n, o, p);
            }
        } else {
            for (ColliderRec* c : placedList) {
                c->placed = false;
                const btBroadphaseProxy* p = c->object->getBroadphaseHandle();
                if (c->inWorld && p) mark(c, c->object.get(), p);
            }
            placedList.clear();
        }
        moverOrder.resize(movers.size());
        btScalar widest = 0;
        for (uint32_t i = 0; i < moverOrder.size(); ++i) {
            moverOrder[i] = i;
            widest = std::max(widest, moverBounds[i].hi.x() - moverBounds[i].lo.x());
        }
        std::sort(moverOrder.begin(), moverOrder.end(), [&](uint32_t a, uint32_t b) {
            return moverBounds[a].lo.x() < moverBounds[b].lo.x();
        });
        moverLoX.resize(movers.size());
        for (size_t k = 0; k < moverOrder.size(); ++k)
            moverLoX[k] = moverBounds[moverOrder[k]].lo.x();
        current.clear();
        for (ColliderRec* t : triggers) {
            const btBroadphaseProxy* tp = t->object->getBroadphaseHandle();
            if (!tp) continue;
            near.clear();
            if (t->moved) {
                // A trigger that moved asks the broad phase's trees for what its bounds reach.
                t->found.clear();
                NearQuery query(near);
                const btDbvtVolume volume = btDbvtVolume::FromMM(tp->m_aabbMin, tp->m_aabbMax);
                for (const btDbvt& set : broadphase.m_sets)
                    if (set.m_root) set.collideTVNoStackAlloc(set.m_root, volume, stack, query);
            } else {
                // One that stayed keeps what stayed with it, and looks only at what moved.
                std::erase_if(t->found, [](const ColliderRec::Found& f) { return f.other->moved; });
                for (const ColliderRec::Found& f : t->found) current.push_back(f.key);
                // A mover reaches the trigger's x range only if its low x lies within the widest
                // mover's width (and a metre to spare) below it.
                const auto from = std::lower_bound(moverLoX.begin(), moverLoX.end(),
                                                   tp->m_aabbMin.x() - widest - 1);
                const btScalar hiX = tp->m_aabbMax.x();
                for (auto k = from; k != moverLoX.end() && !(hiX < *k); ++k) {
                    const uint32_t i = moverOrder[size_t(k - moverLoX.begin())];
                    if (TestAabbAgainstAabb2(tp->m_aabbMin, tp->m_aabbMax, moverBounds[i].lo,
                                             moverBounds[i].hi))
                        near.push_back(movers[i]);
                }
            }
            for (const btBroadphaseProxy* op : near) {
                if (op == tp || !TestAabbAgainstAabb2(tp->m_aabbMin, tp->m_aabbMax, op->m_aabbMin,
                                                      op->m_aabbMax))
                    continue;
                auto* a = static_cast<const btCollisionObject*>(tp->m_clientObject);
                auto* b = static_cast<const btCollisionObject*>(op->m_clientObject);
                // Two triggers meet once, from the one made first.
                if (IsTriggerObject(b) && op->m_uniqueId < tp->m_uniqueId) continue;
                if (!filter.needBroadphaseCollision(const_cast<btBroadphaseProxy*>(tp),
                                                    const_cast<btBroadphaseProxy*>(op)))
                    continue;
                LeavesOf(a, op->m_aabbMin, op->m_aabbMax, leavesA);
                if (leavesA.empty()) continue;
                LeavesOf(b, tp->m_aabbMin, tp->m_aabbMax, leavesB);
                const auto* other = static_cast<const Node*>(b->getUserPointer());
                for (const Leaf& la : leavesA) {
                    for (const Leaf& lb : leavesB) {
                        if (!TestAabbAgainstAabb2(la.lo, la.hi, lb.lo, lb.hi)) continue;
                        ColliderId ca = ColliderAt(a, la.child);
                        ColliderId cb = ColliderAt(b, lb.child);
                        if (!ca || !cb || ca == cb) continue;
                        if (!LeavesOverlap(la, lb)) continue;
                        current.push_back(PairKey(ca, cb));
                        t->found.push_back({other, PairKey(ca, cb)});
                    }
                }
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

PhysicsWorld::PhysicsWorld() {
    static const bool pooled = UseLibraryPool();
    (void)pooled;
    impl_ = std::make_unique<Impl>();
}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step() {
    Impl& m = *impl_;
    m.SettleBounds(false);
    m.world.stepSimulation(kFixedStep, 0, kFixedStep);
    m.TriggerPass();
    ++m.steps;
}

void PhysicsWorld::SimulateOnly() {
    impl_->SettleBounds(false);
    impl_->world.stepSimulation(kFixedStep, 0, kFixedStep);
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
    m.bodyListStale = true;
    m.RebuildBody(raw);
    return id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& m = *impl_;
    BodyRec* b = m.Body(id);
    if (!b) return;
    if (b->inWorld) {
        m.Remove(b->rb.get());
        for (btActionInterface* a : b->actions) m.world.removeAction(a);
    }
    for (ColliderRec* c : b->colliders) {
        if (c->inWorld) m.Remove(c->object.get());
        c->inWorld = false;
        m.triggersDirty = true;
        c->body = nullptr;
        c->enabled = false;
        m.DropPairs(c->id);
        std::erase(m.attached, c);
    }
    if (Impl::Recent& r = m.recent[id.value % Impl::kRecent]; r.id == id.value) r = {};
    auto it = m.bodies.find(id.value);
    if (m.batching) m.goneBodies.push_back(std::move(it->second));
    m.bodies.erase(it);
    m.bodyListStale = true;
}

void PhysicsWorld::BeginRemovals() { impl_->batching = true; }

void PhysicsWorld::EndRemovals() {
    Impl& m = *impl_;
    m.batching = false;
    m.TakeOut(true);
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
    const bool moved = b->Moves();
    b->constraints = flags & FreezeAll;
    // Frozen on every axis or let go: the body changes its kind, and its pairs are sorted anew.
    if (b->Moves() != moved)
        impl_->RebuildBody(b);
    else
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
    if (!b) return Pose{};
    const btTransform& t = b->rb->getWorldTransform();
    if (!b->teleported || b->Moves()) return FromBt(t);
    if (!b->readKnown || !SameBits(b->readFrom, b->teleportRotation)) {
        b->readFrom = b->teleportRotation;
        b->readRotation = FromBt(t.getRotation());
        b->readKnown = true;
    }
    return {FromBt(t.getOrigin()), b->readRotation};
}

void PhysicsWorld::SetBodyPose(BodyId id, const Pose& pose) {
    BodyRec* b = impl_->Body(id);
    if (!b) return;
    btTransform t = ToBt(pose);
    b->teleported = false;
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
    if (!b->Moves()) {
        // Nothing turns it, so its inertia (none) needs no update: only the placement and rest.
        // Teleported with the same rotation again (a car along its lane), it keeps the matrix.
        btTransform t = b->rb->getWorldTransform();
        if (b->teleported && SameBits(b->teleportRotation, pose.rotation))
            t.setOrigin(ToBt(pose.position));
        else
            t = ToBt(pose);
        b->rb->setWorldTransform(t);
        b->rb->setInterpolationWorldTransform(t);
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
        b->teleported = true;
        b->teleportRotation = pose.rotation;
        // Nothing else moves it before the step, which files it anew anyway.
        if (b->inWorld && !b->boundsPending) {
            b->boundsPending = true;
            impl_->boundsPending.push_back(id);
        }
        return;
    }
    b->teleported = false;
    const btTransform t = ToBt(pose);
    b->rb->setCenterOfMassTransform(t);
    b->rb->setInterpolationWorldTransform(t);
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
    ColliderRec* raw = c.get();
    ColliderId id = c->id;
    m.colliders.emplace(id.value, std::move(c));
    if (b) {
        b->colliders.push_back(raw);
        m.attached.push_back(raw);
        // A trigger is an object of its own that follows the body, whose shape stays as it was:
        // the body need not leave the world and come back (a waiting worker's capsule).
        if (raw->trigger)
            m.PlaceStandalone(raw);
        else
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
    if (c->inWorld) m.Remove(c->object.get());
    c->inWorld = false;
    m.triggersDirty = true;
    m.Detach(c);
    auto it = m.colliders.find(id.value);
    if (m.batching) m.goneColliders.push_back(std::move(it->second));
    m.colliders.erase(it);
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
        m.Remove(c->object.get());
        c->inWorld = false;
        m.triggersDirty = true;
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
    m.SettleBounds(true);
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
    b->teleported = false;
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
    m.SettleBounds(true);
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
