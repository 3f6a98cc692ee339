#include "packages/vehicle/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "packages/vehicle/VehicleController.h"

namespace pkg {

using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr float kArriveRadius = 1.0f;   // metres from the destination counted as there
constexpr float kReplanSeconds = 1.0f;  // the route is worked out afresh this often
constexpr float kLookAhead = 45;        // metres of lane searched for traffic
constexpr float kCorridor = 2.4f;       // half width of the lane searched, from the bus's axis
constexpr float kCarHalfLength = 2.2f;
const std::string kCarTag = "Car";     // made once: asked of every child every step
constexpr float kComfortBrake = 3.0f;  // m/s² planned for stopping behind traffic
constexpr float kStuckSeconds = 2.5f;  // pushing without moving this long: back out
constexpr float kBlockedSeconds = 6;   // held up this long: creep on and let physics decide
constexpr float kQueueSeconds = 15;    // the same behind a car going our way
constexpr float kReverseSeconds = 3.5f;

Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}

// The point `ahead` metres further along the path from the path point nearest `at`, shifted
// `lane` metres to the left of the path there (right when negative).
Vector3 LookAhead(const std::vector<Vector3>& path, const Vector3& at, float ahead, float lane) {
    size_t seg = 0;
    float bestD = 1e9f, bestT = 0;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        Vector3 a = Flat(path[i]), b = Flat(path[i + 1]);
        Vector3 d = b - a;
        float len2 = d.SqrMagnitude();
        float t = len2 > 0 ? std::clamp(Vector3::Dot(Flat(at) - a, d) / len2, 0.0f, 1.0f) : 0;
        float dist = Vector3::Distance(a + d * t, Flat(at));
        if (dist < bestD) {
            bestD = dist;
            seg = i;
            bestT = t;
        }
    }
    float left = ahead;
    Vector3 p = Vector3::Lerp(Flat(path[seg]), Flat(path[seg + 1]), bestT);
    for (size_t i = seg; i + 1 < path.size(); ++i) {
        Vector3 b = Flat(path[i + 1]);
        float rest = Vector3::Distance(p, b);
        Vector3 dir = (b - Flat(path[i])).Normalized();
        if (rest >= left || i + 2 == path.size()) {
            Vector3 q = p + dir * std::min(left, rest);
            Vector3 leftOf{-dir.z, 0, dir.x};
            // The last piece steps off the road onto the stop: no lane shift there.
            return i + 2 == path.size() ? q : q + leftOf * lane;
        }
        left -= rest;
        p = b;
    }
    return Flat(path.back());
}

}  // namespace

void Autopilot::SetDestination(const Vector3& point) {
    if (hasDestination_ && Vector3::Distance(point, destination_) < 0.01f) return;
    destination_ = point;
    hasDestination_ = true;
    arrived_ = false;
    routedAt_ = -1e9;
}

VehicleController* Autopilot::Controller() {
    if (!controller_) controller_ = Owner()->GetComponent<VehicleController>();
    return controller_.Get();
}

void Autopilot::OnDisable() {
    if (VehicleController* car = Controller()) car->ReleaseInputs();
}

void Autopilot::Replan() {
    SceneObject* me = Owner();
    path_ = roads ? roads->Route(me->Position(), destination_) : std::vector<Vector3>{};
    routedDestination_ = destination_;
    routedAt_ = engine::Time::GameTime();
}

float Autopilot::DistanceToTrafficAhead() {
    SceneObject* root = traffic.Get();
    if (!root || !root->Shown()) return 1e9f;
    const SceneObject* me = Owner();
    float best = 1e9f;
    // Unscaled all the way up, the bus's own frame is its world placement turned: a car more
    // than a metre outside the searched box by the bus's world axes is outside it by its own.
    bool unscaled = true;
    for (const SceneObject* o = me; o; o = o->Parent())
        unscaled = unscaled && o->LocalScale() == Vector3::One();
    const Vector3 at = me->Position(), ahead = me->Forward(), side = me->Right();
    const float reach = kLookAhead + halfLength;
    const float wide = kCorridor + std::max(0.0f, reach) * 0.03f;
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        SceneObject* car = root->Child(i);
        if (car->IsDestroyed()) continue;
        if (unscaled) {
            const Vector3 d = car->Position() - at;
            const float z = Vector3::Dot(d, ahead);
            if (z < -1 || z > reach + 1 || std::fabs(Vector3::Dot(d, side)) > wide + 1) continue;
        }
        if (!car->Shown() || !car->CompareTag(kCarTag)) continue;
        Vector3 local = me->InverseTransformPoint(car->Position());
        if (local.z <= 0 || local.z > kLookAhead + halfLength) continue;
        // The corridor widens a little with distance so a car in a bend ahead still counts.
        if (std::fabs(local.x) > kCorridor + local.z * 0.03f) continue;
        // A car crossing or coming the other way yields to the bus; it counts only when close,
        // so the bus does not run into one that has not moved off yet.
        const bool sameWay = Vector3::Dot(car->Forward(), me->Forward()) > 0.5f;
        const float ahead = local.z - halfLength - kCarHalfLength;
        if (!sameWay && ahead > 6) continue;
        if (ahead < best) {
            best = ahead;
            aheadSameWay_ = sameWay;
        }
    }
    return best;
}

void Autopilot::FixedUpdate() {
    VehicleController* car = Controller();
    if (!car) return;
    const float dt = engine::Time::DeltaTime();
    DriverInput in;
    auto* body = Owner()->GetComponent<engine::Rigidbody>();
    SceneObject* me = Owner();
    if (!hasDestination_ || (body && body->IsKinematic())) {
        in.brake = 1;
        stuckFor_ = blockedFor_ = 0;
        last_ = in;
        car->HoldInputs(in);
        return;
    }
    const double now = engine::Time::GameTime();
    if (now - routedAt_ > kReplanSeconds) Replan();
    const float speed = car->ForwardSpeed();
    const float toStop = Vector3::Distance(Flat(me->Position()), Flat(destination_));
    clearAhead_ = DistanceToTrafficAhead();

    if (reverseFor_ > 0) {
        // Backing out of a jam, the wheels turned the other way so the nose swings round.
        reverseFor_ -= dt;
        if (car->Gear() >= 0 && !car->ChangingGear()) car->RequestGear(-1);
        in.throttle = car->Gear() < 0 ? 0.8f : 0;
        in.steer = -last_.steer;
        if (reverseFor_ <= 0) car->RequestGear(0);
        car->HoldInputs(in);
        return;
    }
    if (car->Gear() < 0 && !car->ChangingGear()) car->RequestGear(0);

    if (path_.size() < 2) {
        in.brake = 1;
        last_ = in;
        car->HoldInputs(in);
        return;
    }
    const float lane = driveOnLeft ? laneOffset : -laneOffset;
    Vector3 aim = LookAhead(path_, me->Position(), 7 + std::fabs(speed) * 0.6f, lane);
    Vector3 local = me->InverseTransformPoint(aim + Vector3{0, me->Position().y, 0});
    const float angle = std::atan2(local.x, local.z);
    in.steer = std::clamp(angle * 2.5f, -1.0f, 1.0f);

    // Slow for the junctions the route turns at within the next 30 m, and for the stop.
    float wanted = cruiseSpeed;
    float walked = 0;
    Vector3 prev = Flat(me->Position());
    // The first piece only joins the road from the lane, the last one leaves it for the stop.
    for (size_t i = 2; i + 2 < path_.size(); ++i) {
        walked += Vector3::Distance(prev, Flat(path_[i]));
        prev = Flat(path_[i]);
        if (walked > 30) break;
        Vector3 d1 = (Flat(path_[i]) - Flat(path_[i - 1])).Normalized();
        Vector3 d2 = (Flat(path_[i + 1]) - Flat(path_[i])).Normalized();
        if (Vector3::Dot(d1, d2) < 0.8f) wanted = std::min(wanted, cornerSpeed);
    }
    if (std::fabs(angle) > 0.5f) wanted = std::min(wanted, 4.0f);
    wanted = std::min(wanted, std::max(0.0f, (toStop - kArriveRadius) * 0.6f));

    // Keep the distance to traffic: a speed from which a gentle stop ends `stopGap` short of it.
    const float free = clearAhead_ - stopGap;
    const bool heldUp = clearAhead_ < 1e8f && free < 20;
    float trafficSpeed = free > 0 ? std::sqrt(2 * kComfortBrake * free) : 0;
    blockedFor_ = heldUp && trafficSpeed < 0.5f && wanted > 1 ? blockedFor_ + dt : 0;
    // A car going our way moves on by itself; one across or against us may be waiting for the
    // bus: after a while the bus nudges through such a knot.
    if (blockedFor_ > (aheadSameWay_ ? kQueueSeconds : kBlockedSeconds)) trafficSpeed = 1.5f;
    wanted = std::min(wanted, trafficSpeed);

    const float err = wanted - speed;
    in.throttle = std::clamp(err * 0.6f, 0.0f, 1.0f);
    in.brake = wanted < 0.2f ? 1.0f : std::clamp(-err * 0.5f, 0.0f, 1.0f);
    arrived_ = toStop < kArriveRadius + 2 && std::fabs(speed) < 0.3f;

    // Pushing against something that does not give: back out and try again.
    stuckFor_ = in.throttle > 0.3f && std::fabs(speed) < 0.3f ? stuckFor_ + dt : 0;
    if (stuckFor_ > kStuckSeconds) {
        stuckFor_ = 0;
        reverseFor_ = kReverseSeconds;
    }
    last_ = in;
    car->HoldInputs(in);
}

}  // namespace pkg
