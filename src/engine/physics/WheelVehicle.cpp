// Bullet's raycast vehicle on a body of ours, with a raycaster that sees solid surfaces only and
// never the chassis itself.
#include "engine/physics/WheelVehicle.h"

#include "engine/physics/PhysicsNative.h"

namespace engine {
namespace {

struct SolidRaycaster : btVehicleRaycaster {
    PhysicsWorld& world;
    BodyId self;

    SolidRaycaster(PhysicsWorld& w, BodyId s) : world(w), self(s) {}

    // Returns the body under the wheel, or null for no contact; the result is filled in only on a
    // hit.
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        btVector3 d = to - from;
        float length = float(d.length());
        // A ray without length has no direction, and the hit fraction below would divide by zero.
        if (length <= 0) return nullptr;
        const btCollisionObject* object = nullptr;
        auto hit = PhysicsNative::Raycast(
            world, {float(from.x()), float(from.y()), float(from.z())},
            {float(d.x()), float(d.y()), float(d.z())}, length, false, self, &object);
        if (!hit) return nullptr;
        // Bullet's vehicle treats the returned pointer as a rigid body, so a hit on another kind
        // of collision object has to count as a miss.
        const btRigidBody* body = btRigidBody::upcast(object);
        if (!body) return nullptr;
        result.m_hitPointInWorld = btVector3(hit->point.x, hit->point.y, hit->point.z);
        result.m_hitNormalInWorld =
            btVector3(hit->normal.x, hit->normal.y, hit->normal.z).normalized();
        // Bullet wants the share of the ray travelled: a hit 0.5 along a ray of length 2 gives
        // 0.25.
        result.m_distFraction = hit->distance / length;
        return const_cast<btRigidBody*>(body);
    }
};

Vector3 FromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }

}  // namespace

struct WheelVehicle::Impl : btActionInterface {
    PhysicsWorld& world;
    BodyId chassis;
    btRigidBody* rb;
    // Declared before the vehicle, which keeps a raw pointer to it, so that it is destroyed after
    // the vehicle.
    std::unique_ptr<SolidRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::function<void(float)> handler;

    Impl(PhysicsWorld& w, BodyId c) : world(w), chassis(c), rb(PhysicsNative::Body(w, c)) {}

    // The body pointer is good only while its handle is known.
    btRigidBody* Body() const { return rb && world.HasBody(chassis) ? rb : nullptr; }

    // Null before SetWheels and for an index out of range. The per-wheel setters then do nothing
    // and the getters return a neutral value.
    btWheelInfo* At(int i) const {
        if (!vehicle || i < 0 || i >= vehicle->getNumWheels()) return nullptr;
        return &vehicle->getWheelInfo(i);
    }

    // Bullet calls this in each simulation step. Only this action is attached, not the vehicle, so
    // the wheels do nothing unless the handler calls Simulate.
    void updateAction(btCollisionWorld*, btScalar step) override {
        if (handler) handler(float(step));
    }
    void debugDraw(btIDebugDraw*) override {}
};

WheelVehicle::WheelVehicle(PhysicsWorld& world, BodyId chassis)
    : impl_(std::make_unique<Impl>(world, chassis)) {
    // Registers the address of the Impl itself, which stays put on the heap until the destructor
    // detaches it.
    if (impl_->rb) PhysicsNative::AttachAction(world, chassis, impl_.get());
}

WheelVehicle::~WheelVehicle() {
    if (impl_->Body()) PhysicsNative::DetachAction(impl_->world, impl_.get());
}

bool WheelVehicle::HasChassis() const { return impl_->Body() != nullptr; }

void WheelVehicle::SetWheels(const std::vector<Wheel>& wheels) {
    btRigidBody* rb = impl_->Body();
    if (!rb) return;
    btRaycastVehicle::btVehicleTuning tuning;
    impl_->raycaster = std::make_unique<SolidRaycaster>(impl_->world, impl_->chassis);
    impl_->vehicle = std::make_unique<btRaycastVehicle>(tuning, rb, impl_->raycaster.get());
    btRaycastVehicle& v = *impl_->vehicle;
    // Axis indices for right, up and forward: X, Y, Z. Forward, Up and ForwardSpeed use the same
    // frame and must change with it.
    v.setCoordinateSystem(0, 1, 2);
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    for (const Wheel& d : wheels) {
        // The reference points into Bullet's own wheel array, which may move when the next wheel
        // is added, so it must not outlive this pass.
        btWheelInfo& w = v.addWheel(btVector3(d.connection.x, d.connection.y, d.connection.z), down,
                                    axle, d.restLength, d.radius, tuning, d.front);
        w.m_suspensionStiffness = d.stiffness;
        w.m_wheelsDampingRelaxation = d.dampingRelaxation;
        w.m_wheelsDampingCompression = d.dampingCompression;
        w.m_frictionSlip = d.frictionSlip;
        w.m_rollInfluence = d.rollInfluence;
        // Bullet takes the travel in centimetres: the default 0.5 m becomes 50.
        w.m_maxSuspensionTravelCm = d.maxTravel * 100;
        w.m_maxSuspensionForce = d.maxForce;
    }
    // Puts each spring at its rest length with no relative speed, so the first step starts from a
    // defined state.
    v.resetSuspension();
}

void WheelVehicle::SetStepHandler(std::function<void(float)> handler) {
    impl_->handler = std::move(handler);
}

void WheelVehicle::Simulate(float step) {
    // The vehicle holds a raw pointer to the chassis body, so it may run only while that body
    // exists. Forces become impulses over the given step, which should therefore be the one the
    // handler received.
    if (impl_->vehicle && impl_->Body()) impl_->vehicle->updateVehicle(step);
}

bool WheelVehicle::ChassisDynamic() const {
    btRigidBody* rb = impl_->Body();
    // Bullet stores the inverse of the mass, and zero there means a body that forces cannot move.
    return rb && !rb->isStaticOrKinematicObject() && rb->getInvMass() != 0;
}

Vector3 WheelVehicle::Forward() const {
    btRigidBody* rb = impl_->Body();
    return rb ? FromBt(rb->getWorldTransform().getBasis() * btVector3(0, 0, 1)) : Vector3{};
}

Vector3 WheelVehicle::Up() const {
    btRigidBody* rb = impl_->Body();
    return rb ? FromBt(rb->getWorldTransform().getBasis() * btVector3(0, 1, 0)) : Vector3{};
}

float WheelVehicle::ForwardSpeed() const {
    btRigidBody* rb = impl_->Body();
    if (!rb) return 0;
    // Only the part of the velocity along the chassis counts: facing +Z at velocity (3, 0, 4)
    // gives 4, and reversing gives a negative speed.
    return float(
        rb->getLinearVelocity().dot(rb->getWorldTransform().getBasis() * btVector3(0, 0, 1)));
}

int WheelVehicle::WheelCount() const { return impl_->vehicle ? impl_->vehicle->getNumWheels() : 0; }

bool WheelVehicle::IsFront(int wheel) const {
    const btWheelInfo* w = impl_->At(wheel);
    return w && w->m_bIsFrontWheel;
}

void WheelVehicle::SetSteering(int wheel, float radians) {
    // At serves as the range check here, because Bullet itself only asserts on the index.
    if (impl_->At(wheel)) impl_->vehicle->setSteeringValue(radians, wheel);
}

void WheelVehicle::SetEngineForce(int wheel, float newtons) {
    if (impl_->At(wheel)) impl_->vehicle->applyEngineForce(newtons, wheel);
}

void WheelVehicle::SetBrake(int wheel, float impulse) {
    if (impl_->At(wheel)) impl_->vehicle->setBrake(impulse, wheel);
}

void WheelVehicle::SetFrictionSlip(int wheel, float slip) {
    if (btWheelInfo* w = impl_->At(wheel)) w->m_frictionSlip = slip;
}

bool WheelVehicle::InContact(int wheel) const {
    const btWheelInfo* w = impl_->At(wheel);
    // Set by the wheel's ray during the last Simulate, so it does not follow later movement of the
    // chassis.
    return w && w->m_raycastInfo.m_isInContact;
}

float WheelVehicle::SuspensionForce(int wheel) const {
    const btWheelInfo* w = impl_->At(wheel);
    return w ? float(w->m_wheelsSuspensionForce) : 0.0f;
}

float WheelVehicle::FrictionSlip(int wheel) const {
    const btWheelInfo* w = impl_->At(wheel);
    return w ? float(w->m_frictionSlip) : 0.0f;
}

float WheelVehicle::SkidInfo(int wheel) const {
    const btWheelInfo* w = impl_->At(wheel);
    // A missing wheel reads as 1, full grip, so it is not mistaken for a skidding one.
    return w ? float(w->m_skidInfo) : 1.0f;
}

Pose WheelVehicle::WheelPose(int wheel) const {
    const btWheelInfo* w = impl_->At(wheel);
    if (!w) return {};
    const btTransform& t = w->m_worldTransform;
    btQuaternion q = t.getRotation();
    // Quaternion is built here with w first, whereas Bullet's own order is x, y, z, w.
    return {FromBt(t.getOrigin()), {float(q.w()), float(q.x()), float(q.y()), float(q.z())}};
}

}  // namespace engine
