// Bullet's raycast vehicle with our raycaster (solid surfaces only, never the bus itself) and the
// per-step work of turning a Command into wheel forces.
#include "packages/vehicle/RaycastVehicle.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace pkg {
namespace {

constexpr float kDegToRad = 3.14159265f / 180.0f;
constexpr float kGravity = 9.81f;

// Wheel rays see solid surfaces only, never the bus itself.
struct SolidRaycaster : btVehicleRaycaster {
    engine::PhysicsWorld& world;
    engine::BodyId self;

    SolidRaycaster(engine::PhysicsWorld& w, engine::BodyId s) : world(w), self(s) {}

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        btVector3 d = to - from;
        float length = float(d.length());
        if (length <= 0) return nullptr;
        auto hit = world.Raycast({float(from.x()), float(from.y()), float(from.z())},
                                 {float(d.x()), float(d.y()), float(d.z())}, length, false, self);
        if (!hit) return nullptr;
        const btRigidBody* body =
            btRigidBody::upcast(static_cast<const btCollisionObject*>(hit->native));
        if (!body) return nullptr;
        result.m_hitPointInWorld = btVector3(hit->point.x, hit->point.y, hit->point.z);
        result.m_hitNormalInWorld =
            btVector3(hit->normal.x, hit->normal.y, hit->normal.z).normalized();
        result.m_distFraction = hit->distance / length;
        return const_cast<btRigidBody*>(body);
    }
};

}  // namespace

struct RaycastVehicle::Impl : btActionInterface {
    engine::PhysicsWorld& world;
    engine::BodyId chassis;
    btRigidBody* rb;
    VehicleSpec ratings;
    Command command;
    std::unique_ptr<SolidRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    float steerAngle = 0;  // radians, positive to the right

    Impl(engine::PhysicsWorld& w, engine::BodyId c) : world(w), chassis(c), rb(w.NativeBody(c)) {}

    void Build() {
        world.SetMass(chassis, ratings.mass);
        btRaycastVehicle::btVehicleTuning tuning;
        raycaster = std::make_unique<SolidRaycaster>(world, chassis);
        vehicle = std::make_unique<btRaycastVehicle>(tuning, rb, raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);  // right X, up Y, forward Z
        const btVector3 down(0, -1, 0), axle(-1, 0, 0);
        const float zs[2] = {ratings.frontAxle, ratings.rearAxle};
        for (int axleIndex = 0; axleIndex < 2; ++axleIndex) {
            for (float side : {-1.0f, 1.0f}) {
                btVector3 at(side * ratings.halfTrack, ratings.axleHeight, zs[axleIndex]);
                btWheelInfo& w = vehicle->addWheel(at, down, axle, ratings.suspensionRest,
                                                   ratings.wheelRadius, tuning, axleIndex == 0);
                w.m_suspensionStiffness = ratings.suspensionStiffness;
                w.m_wheelsDampingRelaxation = ratings.suspensionDamping;
                w.m_wheelsDampingCompression = ratings.suspensionCompression;
                w.m_frictionSlip = ratings.frictionSlip;
                w.m_rollInfluence = ratings.rollInfluence;
                w.m_maxSuspensionTravelCm = ratings.suspensionTravel * 100;
                w.m_maxSuspensionForce = ratings.mass * kGravity * 4;
            }
        }
        vehicle->resetSuspension();
    }

    btVector3 Forward() const { return rb->getWorldTransform().getBasis() * btVector3(0, 0, 1); }
    float Speed() const { return float(rb->getLinearVelocity().dot(Forward())); }

    // Brake impulse for one wheel this step, at most what its grip holds when ABS is on.
    float GripImpulse(int i, float dt) const {
        const btWheelInfo& w = vehicle->getWheelInfo(i);
        float load = std::max(float(w.m_wheelsSuspensionForce), ratings.mass * kGravity * 0.25f);
        return load * dt * float(w.m_frictionSlip);
    }

    void updateAction(btCollisionWorld*, btScalar step) override {
        float dt = float(step);
        // A kinematic chassis (boarding, replay) is placed, not driven.
        if (rb->isStaticOrKinematicObject() || rb->getInvMass() == 0) return;
        float v = Speed();
        float topSpeed = std::max(ratings.topSpeed, 1.0f);
        int n = vehicle->getNumWheels();

        // Steering: the wheels turn at a limited rate towards the asked angle.
        float lock = ratings.maxSteerDeg * kDegToRad;
        if (command.steerHelper)
            lock *= 1.0f - 0.6f * std::clamp(std::fabs(v) / topSpeed, 0.0f, 1.0f);
        float target = std::clamp(command.steer, -1.0f, 1.0f) * lock;
        float rate = ratings.steerSpeedDeg * kDegToRad * dt;
        steerAngle += std::clamp(target - steerAngle, -rate, rate);
        for (int i = 0; i < n; ++i)
            if (vehicle->getWheelInfo(i).m_bIsFrontWheel) vehicle->setSteeringValue(steerAngle, i);

        // Drive on the rear axle; brakes on all wheels; the handbrake on the rear.
        float brake = std::clamp(command.brake, 0.0f, 1.0f);
        float drive = brake > 0 ? 0.0f : command.driveForce;
        int driven = 0;
        for (int i = 0; i < n; ++i) driven += vehicle->getWheelInfo(i).m_bIsFrontWheel ? 0 : 1;
        float coast = drive == 0 && brake == 0 ? ratings.rollingResistance : 0.0f;
        for (int i = 0; i < n; ++i) {
            btWheelInfo& w = vehicle->getWheelInfo(i);
            bool rear = !w.m_bIsFrontWheel;
            float force = rear && driven ? drive / float(driven) : 0.0f;
            if (command.tcs && force != 0) {
                float grip = 0.9f * GripImpulse(i, dt) / dt;
                force = std::clamp(force, -grip, grip);
            }
            float impulse = (ratings.brakeDecel * brake + coast) * ratings.mass * dt / float(n);
            if (command.abs)
                impulse = std::min(impulse, 0.85f * GripImpulse(i, dt));
            else if (brake > 0.9f)
                impulse =
                    std::max(impulse, 1.5f * GripImpulse(i, dt));  // a panic stop locks the wheel
            w.m_frictionSlip = ratings.frictionSlip;
            if (rear && command.handbrake) {
                force = 0;
                impulse += ratings.handbrakeDecel * ratings.mass * dt / float(std::max(driven, 1));
                w.m_frictionSlip =
                    ratings.frictionSlip * 0.6f;  // the rear lets go: a handbrake turn
            }
            vehicle->applyEngineForce(force, i);
            vehicle->setBrake(impulse, i);
        }

        // Air drag against the motion.
        btVector3 vel = rb->getLinearVelocity();
        rb->applyCentralForce(-vel * vel.length() * ratings.dragCoefficient *
                              (ratings.mass / 1000.0f));

        vehicle->updateVehicle(step);

        // ESP: a yaw rate beyond what the steering asks for is pulled back.
        if (command.esp && WheelsOnGround() >= 3 && std::fabs(v) > 2) {
            float wheelbase = std::max(ratings.frontAxle - ratings.rearAxle, 0.5f);
            float expected = v * std::tan(steerAngle) / wheelbase;
            btVector3 up = rb->getWorldTransform().getBasis() * btVector3(0, 1, 0);
            btVector3 w = rb->getAngularVelocity();
            float yaw = float(w.dot(up));
            float excess = yaw - expected;
            if (std::fabs(excess) > 0.05f) rb->setAngularVelocity(w - up * (excess * 0.2f));
        }
    }

    int WheelsOnGround() const {
        int count = 0;
        for (int i = 0; i < vehicle->getNumWheels(); ++i)
            count += vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
        return count;
    }

    void debugDraw(btIDebugDraw*) override {}
};

RaycastVehicle::RaycastVehicle(engine::PhysicsWorld& world, engine::BodyId chassis,
                               const VehicleSpec& ratings)
    : impl_(std::make_unique<Impl>(world, chassis)) {
    impl_->ratings = ratings;
    if (!impl_->rb) return;
    impl_->Build();
    world.AttachAction(chassis, impl_.get());
}

RaycastVehicle::~RaycastVehicle() {
    if (impl_->rb && impl_->world.HasBody(impl_->chassis)) impl_->world.DetachAction(impl_.get());
}

void RaycastVehicle::SetCommand(const Command& c) { impl_->command = c; }
const RaycastVehicle::Command& RaycastVehicle::GetCommand() const { return impl_->command; }

void RaycastVehicle::SetTuning(const VehicleSpec& ratings) {
    impl_->ratings = ratings;
    if (!impl_->rb || !impl_->world.HasBody(impl_->chassis)) return;
    impl_->Build();
}

const VehicleSpec& RaycastVehicle::Tuning() const { return impl_->ratings; }

float RaycastVehicle::ForwardSpeed() const {
    return impl_->rb && impl_->world.HasBody(impl_->chassis) ? impl_->Speed() : 0.0f;
}

float RaycastVehicle::SteerAngleDeg() const { return impl_->steerAngle / kDegToRad; }

int RaycastVehicle::WheelsOnGround() const { return impl_->vehicle ? impl_->WheelsOnGround() : 0; }

bool RaycastVehicle::Skidding() const {
    if (!impl_->vehicle) return false;
    for (int i = 0; i < impl_->vehicle->getNumWheels(); ++i)
        if (impl_->vehicle->getWheelInfo(i).m_skidInfo < 0.99f) return true;
    return false;
}

int RaycastVehicle::WheelCount() const {
    return impl_->vehicle ? impl_->vehicle->getNumWheels() : 0;
}

engine::Pose RaycastVehicle::WheelPose(int wheel) const {
    if (!impl_->vehicle || wheel < 0 || wheel >= impl_->vehicle->getNumWheels()) return {};
    const btTransform& t = impl_->vehicle->getWheelInfo(wheel).m_worldTransform;
    btQuaternion q = t.getRotation();
    return {{float(t.getOrigin().x()), float(t.getOrigin().y()), float(t.getOrigin().z())},
            {float(q.w()), float(q.x()), float(q.y()), float(q.z())}};
}

}  // namespace pkg
