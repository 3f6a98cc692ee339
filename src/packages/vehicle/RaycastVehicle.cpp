// The engine's wheel vehicle under a bus: the per-step work of turning a Command into steering,
// wheel forces, brakes and the driving aids.
#include "packages/vehicle/RaycastVehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/WheelVehicle.h"

namespace pkg {
namespace {

constexpr float kDegToRad = 3.14159265f / 180.0f;
constexpr float kGravity = 9.81f;

}  // namespace

struct RaycastVehicle::Impl {
    engine::PhysicsWorld& world;
    engine::BodyId chassis;
    engine::WheelVehicle wheels;
    VehicleSpec ratings;
    Command command;
    // Kept between steps, as the wheels move from it towards the asked angle at a limited rate.
    float steerAngle = 0;  // radians, positive to the right

    Impl(engine::PhysicsWorld& w, engine::BodyId c) : world(w), chassis(c), wheels(w, c) {
        // The handler captures this, so an Impl must stay at one address; the owner holds it on
        // the heap.
        wheels.SetStepHandler([this](float step) { Step(step); });
    }

    // Takes mass and wheels from ratings, which must be set first. The command and the steering
    // angle are left alone, so new tuning can come in mid-drive.
    void Build() {
        world.SetMass(chassis, ratings.mass);
        std::vector<engine::WheelVehicle::Wheel> list;
        const float zs[2] = {ratings.frontAxle, ratings.rearAxle};
        // Front axle first, and within an axle the wheel at negative x before the one at positive
        // x.
        for (int axleIndex = 0; axleIndex < 2; ++axleIndex) {
            for (float side : {-1.0f, 1.0f}) {
                engine::WheelVehicle::Wheel w;
                w.connection = {side * ratings.halfTrack, ratings.axleHeight, zs[axleIndex]};
                w.restLength = ratings.suspensionRest;
                w.radius = ratings.wheelRadius;
                w.front = axleIndex == 0;
                w.stiffness = ratings.suspensionStiffness;
                w.dampingRelaxation = ratings.suspensionDamping;
                w.dampingCompression = ratings.suspensionCompression;
                w.frictionSlip = ratings.frictionSlip;
                w.rollInfluence = ratings.rollInfluence;
                w.maxTravel = ratings.suspensionTravel;
                // One spring may push with up to four times the whole weight: 392,400 N for 10,000
                // kg.
                w.maxForce = ratings.mass * kGravity * 4;
                list.push_back(w);
            }
        }
        wheels.SetWheels(list);
    }

    float Speed() const { return wheels.ForwardSpeed(); }

    // Brake impulse for one wheel this step, at most what its grip holds when ABS is on.
    float GripImpulse(int i, float dt) const {
        // The load counts as at least a quarter of the weight, so a wheel that is barely loaded
        // still gets a limit above zero. At 10,000 kg that is 24,525 N, or 490.5 N·s in a 0.02 s
        // step with a friction slip of 1.
        float load = std::max(wheels.SuspensionForce(i), ratings.mass * kGravity * 0.25f);
        return load * dt * wheels.FrictionSlip(i);
    }

    void Step(float dt) {
        // A kinematic chassis (boarding, replay) is placed, not driven.
        if (!wheels.ChassisDynamic()) return;
        // Read once, before the wheels are simulated; the ESP part at the end still uses this
        // value.
        float v = Speed();
        // The floor of 1 keeps the division below valid when the top speed is zero.
        float topSpeed = std::max(ratings.topSpeed, 1.0f);
        int n = wheels.WheelCount();

        // Steering: the wheels turn at a limited rate towards the asked angle.
        float lock = ratings.maxSteerDeg * kDegToRad;
        // Up to 60% of the lock goes as speed rises: at half the top speed, 40 degrees become 28.
        if (command.steerHelper)
            lock *= 1.0f - 0.6f * std::clamp(std::fabs(v) / topSpeed, 0.0f, 1.0f);
        float target = std::clamp(command.steer, -1.0f, 1.0f) * lock;
        float rate = ratings.steerSpeedDeg * kDegToRad * dt;
        // The clamp is on the remaining difference, so the angle lands on the target without
        // passing it. At 60 degrees a second, a 0.02 s step turns the wheels by at most 1.2
        // degrees.
        steerAngle += std::clamp(target - steerAngle, -rate, rate);
        for (int i = 0; i < n; ++i)
            if (wheels.IsFront(i)) wheels.SetSteering(i, steerAngle);

        // Drive on the rear axle; brakes on all wheels; the handbrake on the rear.
        float brake = std::clamp(command.brake, 0.0f, 1.0f);
        // Any braking cuts the drive, so the two do not work against each other.
        float drive = brake > 0 ? 0.0f : command.driveForce;
        int driven = 0;
        // Counts the rear wheels, since driveForce is the total for the axle and has to be shared
        // out.
        for (int i = 0; i < n; ++i) driven += wheels.IsFront(i) ? 0 : 1;
        // Rolling resistance is a deceleration like brakeDecel, and applies only with neither
        // drive nor brake.
        float coast = drive == 0 && brake == 0 ? ratings.rollingResistance : 0.0f;
        for (int i = 0; i < n; ++i) {
            bool rear = !wheels.IsFront(i);
            float force = rear && driven ? drive / float(driven) : 0.0f;
            if (command.tcs && force != 0) {
                // Dividing by dt turns the grip impulse back into a force; the drive may use 90%
                // of it in either direction.
                float grip = 0.9f * GripImpulse(i, dt) / dt;
                force = std::clamp(force, -grip, grip);
            }
            // Deceleration times mass times dt, shared by all wheels: 6 m/s² at 10,000 kg over
            // 0.02 s gives 300 N·s on each of four.
            float impulse = (ratings.brakeDecel * brake + coast) * ratings.mass * dt / float(n);
            if (command.abs)
                impulse = std::min(impulse, 0.85f * GripImpulse(i, dt));
            else if (brake > 0.9f)
                impulse =
                    std::max(impulse, 1.5f * GripImpulse(i, dt));  // a panic stop locks the wheel
            // Set anew on each step, so the handbrake's cut ends when it is released. The grip
            // limits above have already read the earlier value.
            wheels.SetFrictionSlip(i, ratings.frictionSlip);
            if (rear && command.handbrake) {
                force = 0;
                // Added after the ABS limit and therefore not held by it; the rear wheels alone
                // share this impulse.
                impulse += ratings.handbrakeDecel * ratings.mass * dt / float(std::max(driven, 1));
                // The rear lets go: a handbrake turn.
                wheels.SetFrictionSlip(i, ratings.frictionSlip * 0.6f);
            }
            wheels.SetEngineForce(i, force);
            wheels.SetBrake(i, impulse);
        }

        // Air drag against the motion.
        engine::Vector3 vel = world.Velocity(chassis);
        // Grows with the square of the speed and is scaled by mass in tonnes: at 20 m/s, a
        // coefficient of 0.5 and 10 tonnes it is 2,000 N.
        world.AddForce(chassis,
                       -vel * vel.Magnitude() * ratings.dragCoefficient * (ratings.mass / 1000.0f));

        wheels.Simulate(dt);

        // ESP: a yaw rate beyond what the steering asks for is pulled back.
        if (command.esp && WheelsOnGround() >= 3 && std::fabs(v) > 2) {
            // The floor avoids a division by zero when both axles have the same position.
            float wheelbase = std::max(ratings.frontAxle - ratings.rearAxle, 0.5f);
            // Yaw rate of a vehicle rolling without slip: 10 m/s with the wheels at 0.1 rad and 5
            // m between the axles gives about 0.2 rad/s.
            float expected = v * std::tan(steerAngle) / wheelbase;
            engine::Vector3 up = wheels.Up();
            engine::Vector3 w = world.AngularVelocity(chassis);
            float yaw = engine::Vector3::Dot(w, up);
            // Signed, and a fifth of it is taken off per step. A yaw of 0.5 against an expected
            // 0.2 loses 0.06 rad/s; only the part about the up axis changes, so pitch and roll
            // stay.
            float excess = yaw - expected;
            if (std::fabs(excess) > 0.05f)
                world.SetAngularVelocity(chassis, w - up * (excess * 0.2f));
        }
    }

    int WheelsOnGround() const {
        int count = 0;
        for (int i = 0; i < wheels.WheelCount(); ++i) count += wheels.InContact(i) ? 1 : 0;
        return count;
    }
};

RaycastVehicle::RaycastVehicle(engine::PhysicsWorld& world, engine::BodyId chassis,
                               const VehicleSpec& ratings)
    : impl_(std::make_unique<Impl>(world, chassis)) {
    // Has to come before Build, which reads the ratings.
    impl_->ratings = ratings;
    if (impl_->wheels.HasChassis()) impl_->Build();
}

RaycastVehicle::~RaycastVehicle() = default;

void RaycastVehicle::SetCommand(const Command& c) { impl_->command = c; }
const RaycastVehicle::Command& RaycastVehicle::GetCommand() const { return impl_->command; }

void RaycastVehicle::SetTuning(const VehicleSpec& ratings) {
    // Stored even without a chassis, so Tuning returns what was last set.
    impl_->ratings = ratings;
    if (!impl_->wheels.HasChassis()) return;
    impl_->Build();
}

const VehicleSpec& RaycastVehicle::Tuning() const { return impl_->ratings; }

float RaycastVehicle::ForwardSpeed() const { return impl_->Speed(); }

float RaycastVehicle::SteerAngleDeg() const { return impl_->steerAngle / kDegToRad; }

int RaycastVehicle::WheelsOnGround() const { return impl_->WheelsOnGround(); }

bool RaycastVehicle::Skidding() const {
    // One wheel below 0.99 is enough; values a hair under 1 do not count.
    for (int i = 0; i < impl_->wheels.WheelCount(); ++i)
        if (impl_->wheels.SkidInfo(i) < 0.99f) return true;
    return false;
}

int RaycastVehicle::WheelCount() const { return impl_->wheels.WheelCount(); }

engine::Pose RaycastVehicle::WheelPose(int wheel) const { return impl_->wheels.WheelPose(wheel); }

}  // namespace pkg
