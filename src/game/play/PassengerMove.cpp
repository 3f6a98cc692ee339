/*
 * Walks an object along a chain of waypoints by steering its rigid body, then destroys it. GetData
 * fills the list and Update works through it by index, one target at a time. An empty list counts
 * as a finished walk, so Start has to fill it before the first Update.
 */
#include "game/play/PassengerMove.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "game/play/Gameplay.h"

using engine::Vector3;

void PassengerMove::Awake() {
    // By then the bus of the level exists.
    Invoke("GetData", 5.0f, [this] { GetData(); });
}

// Runs from Start and again from the delayed call. The rebuild leaves curWaypoint alone, so a walk
// under way goes on at the same index.
void PassengerMove::GetData() {
    wayPoints.clear();
    numberOfWaypoints = 0;
    wayPointsObject = Gameplay::Instance() ? Gameplay::Instance()->WayPointsObject.Get() : nullptr;
    if (!wayPointsObject) return;
    numberOfWaypoints = static_cast<int32_t>(wayPointsObject->ChildCount());
    for (engine::SceneObject* child : wayPointsObject->Children()) wayPoints.emplace_back(child);
}

void PassengerMove::Update() {
    engine::Rigidbody* body = Owner()->GetComponent<engine::Rigidbody>();
    if (curWaypoint < static_cast<int32_t>(wayPoints.size())) {
        // The waypoints ride with the bus, so the target is read every frame.
        engine::SceneObject* point = wayPoints[curWaypoint].Get();
        if (point) target = point->Position();
        moveDirection = target - Owner()->Position();
        velocity = body ? body->Velocity() : Vector3::Zero();
        // Within one unit the point counts as reached; the body keeps its present velocity for
        // this frame.
        if (moveDirection.Magnitude() < 1.0f) {
            curWaypoint = curWaypoint + 1;
            engine::Log::Debug(std::to_string(curWaypoint));
        } else {
            velocity = moveDirection.Normalized() * speed;
        }
    } else {
        velocity = Vector3::Zero();
        if (!IsSit) {
            IsSit = true;
            Sit();
        }
    }
    if (body) body->SetVelocity(velocity);
    Vector3 look = target - Owner()->Position();
    // A zero vector gives no direction to face.
    if (look.SqrMagnitude() > 1e-8f) Owner()->SetRotation(engine::Quaternion::LookRotation(look));
}

void PassengerMove::Sit() { engine::Destroy(Owner()); }
